// What the listing readers share among themselves: the headings they look
// for, the line helpers, and the notes on what they could not use.
#pragma once

#include <cstdint>

#include "strp_lib.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// Irregularities met while reading the listing, reported once after the scan.
struct listing_notes {
    long table_lines_incomplete;   // segmentation or patch lines short of numbers
    long records_beyond_capacity;  // segment and patch lines past MAX_SEGS
    long freqs_beyond_capacity;    // FREQUENCY blocks past MAX_FREQS
    long freqs_without_value;      // FREQUENCY blocks with no finite number
    long current_lines_skipped;    // bad segment number or numbers
};

constexpr const char* HEADING_FREQUENCY = "- - - - - - FREQUENCY - - - - - -";
constexpr const char* HEADING_CURRENTS = "- - - CURRENTS AND LOCATION - - -";

// The frequency of a FREQUENCY block stands from this character on (0-based).
constexpr int FREQ_VALUE_COLUMN = 47;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

extern listing_notes scan_notes;

// ----------------------------------------------------------------------------
// Public functions (listing_scan.cpp)
// ----------------------------------------------------------------------------

void reset_listing_notes();
// One line on standard output for each kind of note that is not zero.
void print_listing_notes();

// The line from its first non-white character, trailing white space cut (in
// place): the form in which lines are compared with the headings.
char* heading_text(char* line);
// Reads and drops count lines.
void skip_lines(text_stream* fp, int count);
// The frequency on the value line of a FREQUENCY block (fget_line's result
// and buffer). False when the line holds no finite number from the 48th
// character on.
bool frequency_in_line(const char* line, int line_result, double* freq);
// Converts the numbers of a table line in the order of kinds ('d' integer,
// 'f' float, 's' a float that must convert but is not kept), into ints and
// floats in turn, stopping at the first number that does not convert.
// Returns how many converted.
int scan_numbers(const char* line, const char* kinds, long* ints, float* floats);
