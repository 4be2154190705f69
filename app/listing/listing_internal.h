// What the listing readers share among themselves: the headings they look
// for in every dialect with the layouts of their sections, the line helpers,
// and the notes on what they could not use.
#pragma once

#include <cstdint>
#include <cstdio>

#include "listing.h"
#include "strp_lib.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// The two tables of the structure's geometry.
enum geometry_table { TABLE_NONE, TABLE_SEGMENTS, TABLE_PATCHES };

// Irregularities met while reading the listing, reported once after the scan.
struct listing_notes {
    long table_lines_incomplete;   // segmentation or patch lines short of numbers
    long records_beyond_capacity;  // segment and patch lines past MAX_SEGS
    long freqs_beyond_capacity;    // FREQUENCY blocks past MAX_FREQS
    long freqs_without_value;      // FREQUENCY blocks with no finite number
    long current_lines_skipped;    // bad segment number or numbers
    geometry_table cut_short_table; // a table ended by the end of the file
    long cut_short_records;         // records read from that table
};

// The engines whose listings the reader knows. Each prints the same tables
// under its own headings and in its own layout; a listing may mix them.
enum listing_dialect {
    DIALECT_ORIGINAL,   // the Fortran NEC-2 listing
    DIALECT_NEC2C,      // nec2c; nec2++ prints the same headings
};

// What the scan does with the section a heading opens.
enum heading_action {
    ACT_NONE,
    ACT_COMMENTS,
    ACT_JUNCTIONS,      // found again later by the junction tests
    ACT_SEGMENTS,
    ACT_PATCH,
    ACT_FREQ,
    ACT_CURRENTS,
    ACT_DATA_CARD,
    ACT_KERNEL,
    ACT_ENVIRONMENT,    // read ahead for the ground, then read again
    ACT_INPUT_PARAMS,   // read ahead for the sources, then read again
};

// Where a FREQUENCY block keeps its frequency, after its dropped lines.
enum freq_rule {
    FREQ_NONE,          // not a FREQUENCY block
    FREQ_AT_COLUMN,     // the next line, from its 48th character on
    FREQ_AFTER_SIGN,    // the next line that is not blank (one blank line
                        // may come first), after its first '=' or ':'
};

// The layout of a section, counted from its heading line.
struct section_layout {
    int16_t head_lines;   // lines read and dropped before the data
    freq_rule freq;
    long patch_base;      // segmentation: a connection number beyond this
                          // names surface patch (number - patch_base)
};

// One heading of the vocabulary: its text, how it is matched and echoed,
// what it opens, and in which dialect and layout.
struct listing_heading {
    const char* text;
    int length;           // characters of text
    bool prefix;          // the line only has to begin with text
    bool echo;            // the line is printed when it matches
    heading_action action;
    listing_dialect dialect;
    section_layout layout;
};

// The model numbers a wire-to-patch connection 10000 + patch.
constexpr long MODEL_PATCH_BASE = 10000;
constexpr long NEC2C_PATCH_BASE = 100000;

// The original layouts, also those of the readers' own entry points
// (comments, segments, patch, freq, currents).
constexpr section_layout ORIGINAL_COMMENTS = {2, FREQ_NONE, 0};
constexpr section_layout ORIGINAL_JUNCTIONS = {1, FREQ_NONE, 0};
constexpr section_layout ORIGINAL_SEGMENTS = {8, FREQ_NONE, MODEL_PATCH_BASE};
constexpr section_layout ORIGINAL_PATCHES = {5, FREQ_NONE, 0};
constexpr section_layout ORIGINAL_FREQUENCY = {1, FREQ_AT_COLUMN, 0};
constexpr section_layout ORIGINAL_CURRENTS = {6, FREQ_NONE, 0};
// nec2c's layouts; nec2++ prints its FREQUENCY value line as "FREQUENCY=",
// which the same rule reads.
constexpr section_layout NEC2C_COMMENTS = {0, FREQ_NONE, 0};
constexpr section_layout NEC2C_JUNCTIONS = {1, FREQ_NONE, 0};
constexpr section_layout NEC2C_SEGMENTS = {5, FREQ_NONE, NEC2C_PATCH_BASE};
constexpr section_layout NEC2C_PATCHES = {4, FREQ_NONE, 0};
constexpr section_layout NEC2C_FREQUENCY = {0, FREQ_AFTER_SIGN, 0};
constexpr section_layout NEC2C_CURRENTS = {4, FREQ_NONE, 0};
constexpr section_layout NO_LAYOUT = {0, FREQ_NONE, 0};

// The frequency of an original FREQUENCY block stands from this character
// on (0-based).
constexpr int FREQ_VALUE_COLUMN = 47;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

extern listing_notes scan_notes;

// ----------------------------------------------------------------------------
// Public functions (listing_headings.cpp)
// ----------------------------------------------------------------------------

// The first heading of the vocabulary that text (as heading_text gives it)
// matches, or null.
const listing_heading* find_heading(const char* text);
// The same for the length characters at text (no terminator needed).
const listing_heading* find_heading_text(const char* text, size_t length);
// For every character, whether a heading begins with it (256 entries).
const bool* heading_first_characters();
// The whole vocabulary, in the order it is tested.
const listing_heading* heading_table(int* count);

// ----------------------------------------------------------------------------
// Public functions (the section readers, in the layout given)
// ----------------------------------------------------------------------------

void read_comments(text_stream* fp, FILE* err_fp, const section_layout& layout);
void read_frequency_block(text_stream* fp, const section_layout& layout);
void read_segments(text_stream* fp, segment_list** sp, int16_t* numsegs, const section_layout& layout);
void read_patches(text_stream* fp, segment_list** sp, int16_t* numsegs, const section_layout& layout);
void read_current_table(text_stream* fp, segment_list* sp, const section_layout& layout);

// ----------------------------------------------------------------------------
// Public functions (run_facts.cpp): the lines after an environment or input
// parameters heading are looked at and then left for the scan to read as
// though nothing had read them.
// ----------------------------------------------------------------------------

void note_environment(text_stream* fp);
void note_input_parameters(text_stream* fp);

// ----------------------------------------------------------------------------
// Public functions (what the start-up scan tells the later readers)
// ----------------------------------------------------------------------------

// currents.cpp: the FREQUENCY blocks of the stream the scan reads, in
// listing order, each with the position after its value line; the end of
// the listing; or, when the scan could not vouch for them, nothing (the
// current search then walks the listing itself).
void begin_freq_places(const text_stream* fp);
void add_freq_place(double freq, int64_t tables_pos);
void end_freq_places(int64_t end_pos);
void forget_freq_places();
// The position where the tables of the first FREQUENCY block of search_freq
// (+-0.00001 MHz) start; false when the listing has none.
bool find_freq_tables(text_stream* fp, double search_freq, int64_t* tables_pos);
// currents.cpp: while the scan runs, current tables are checked line by
// line and converted only when the scan ends (the lines that the model
// keeps).
void begin_deferred_currents(const text_stream* fp);
void end_deferred_currents(text_stream* fp);
// junction_table.cpp: whether the stream has a junction heading and where
// the line after the first one starts.
void remember_junction_heading(const text_stream* fp, bool found, int64_t after_heading, int16_t title_lines);

// ----------------------------------------------------------------------------
// Public functions (listing_scan.cpp)
// ----------------------------------------------------------------------------

void reset_listing_notes();
// One line on standard output for each kind of note that is not zero.
void print_listing_notes();

// The line from its first non-white character, trailing white space cut (in
// place): the form in which lines are compared with the headings.
char* heading_text(char* line);
// The heading of the vocabulary that the length characters of line match
// once trimmed as heading_text trims, or null; *text and *text_length give
// the trimmed text (within line) when there is a heading.
const listing_heading* heading_in_line(const char* line, int length, const char** text, int* text_length);
// Reads on to the next line that is a heading of the vocabulary and returns
// it, its trimmed text in *text and *text_length (within that line); null at
// the end of the listing. spare: LINE_BUF_SIZE bytes for fget_line_view.
const listing_heading* next_heading(text_stream* fp, char* spare, const char** text, int* text_length);
// Reads a line of a section (fget_line's result), watching it for a heading
// that the later readers would meet where the scan does not.
int read_section_line(text_stream* fp, char* line);
// The watch alone, for a line of a section read otherwise.
void watch_section_line(const char* line, int length);
// Reads a line of a segmentation or patch table whole (fget_table_line),
// watching it as read_section_line does; a line that fget_line would read
// as more than one line is one the scan cannot vouch for.
int read_table_line(text_stream* fp, char* line, int size);
// Reads and drops count lines of a section.
void skip_lines(text_stream* fp, int count);
// The frequency on the value line of a FREQUENCY block (fget_line's result
// and buffer). False when the line holds no finite number from the 48th
// character on.
bool frequency_in_line(const char* line, int line_result, double* freq);
// The same for a line whose frequency follows its first '=' or ':'.
bool frequency_after_sign(const char* line, int line_result, double* freq);
// Reads a FREQUENCY block after its heading up to its value line, as the
// layout says; false when that line holds no frequency.
bool read_frequency_lines(text_stream* fp, const section_layout& layout, double* freq);
// Converts the numbers of a table line in the order of kinds ('d' integer,
// 'f' float, 's' a float that must convert but is not kept), into ints and
// floats in turn, stopping at the first number that does not convert.
// Returns how many converted.
int scan_numbers(const char* line, const char* kinds, long* ints, float* floats);
