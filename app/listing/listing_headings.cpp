// The section headings of the listing in every dialect the reader knows,
// each with what it opens and the layout of that section.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "listing_internal.h"
#include "strp_lib.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// One row of the vocabulary, its length counted.
static constexpr listing_heading heading_row(const char* text, bool prefix, bool echo, heading_action action,
                                             listing_dialect dialect, section_layout layout)
{
    return {text, static_cast<int>(std::char_traits<char>::length(text)), prefix, echo, action, dialect, layout};
}

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

// Tested in this order; the first match wins. The original rows come first,
// in their historical order; then nec2c's, one for each original row that
// nec2c prints differently. The kernel line and the closing line read the
// same in both dialects. Sections nec2c prints that have no row here (charge
// densities, near fields, excitation, network data and the like) are skipped
// as the original ones without a row are.
static constexpr listing_heading HEADINGS[] = {
    heading_row("- - - - COMMENTS - - - -", false, false, ACT_COMMENTS, DIALECT_ORIGINAL, ORIGINAL_COMMENTS),
    heading_row("- - - STRUCTURE SPECIFICATION - - -", false, true, ACT_NONE, DIALECT_ORIGINAL, NO_LAYOUT),
    heading_row("- MULTIPLE WIRE JUNCTIONS -", false, true, ACT_JUNCTIONS, DIALECT_ORIGINAL, ORIGINAL_JUNCTIONS),
    heading_row("- - - - SEGMENTATION DATA - - - -", false, true, ACT_SEGMENTS, DIALECT_ORIGINAL, ORIGINAL_SEGMENTS),
    heading_row("- - - SURFACE PATCH DATA - - -", false, true, ACT_PATCH, DIALECT_ORIGINAL, ORIGINAL_PATCHES),
    heading_row("- - - - - - FREQUENCY - - - - - -", false, true, ACT_FREQ, DIALECT_ORIGINAL, ORIGINAL_FREQUENCY),
    heading_row("- - - STRUCTURE IMPEDANCE LOADING - - -", false, true, ACT_NONE, DIALECT_ORIGINAL, NO_LAYOUT),
    heading_row("- - - ANTENNA ENVIRONMENT - - -", false, true, ACT_ENVIRONMENT, DIALECT_ORIGINAL, NO_LAYOUT),
    heading_row("- - - MATRIX TIMING - - -", false, true, ACT_NONE, DIALECT_ORIGINAL, NO_LAYOUT),
    heading_row("- - - ANTENNA INPUT PARAMETERS - - -", false, true, ACT_INPUT_PARAMS, DIALECT_ORIGINAL, NO_LAYOUT),
    heading_row("- - - CURRENTS AND LOCATION - - -", false, true, ACT_CURRENTS, DIALECT_ORIGINAL, ORIGINAL_CURRENTS),
    heading_row("- - - - SURFACE PATCH CURRENTS - - - -", false, true, ACT_NONE, DIALECT_ORIGINAL, NO_LAYOUT),
    heading_row("- - - POWER BUDGET - - -", false, true, ACT_NONE, DIALECT_ORIGINAL, NO_LAYOUT),
    heading_row("- - - RADIATION PATTERNS - - -", false, true, ACT_NONE, DIALECT_ORIGINAL, NO_LAYOUT),
    heading_row("***** DATA CARD NO.", true, false, ACT_DATA_CARD, DIALECT_ORIGINAL, NO_LAYOUT),
    heading_row("THE EXTENDED THIN WIRE KERNEL WILL BE USED", false, true, ACT_KERNEL, DIALECT_ORIGINAL, NO_LAYOUT),
    heading_row("PROCESS TERMINATING NORMALLY.", false, true, ACT_NONE, DIALECT_ORIGINAL, NO_LAYOUT),

    heading_row("---------------- COMMENTS ----------------", false, false, ACT_COMMENTS, DIALECT_NEC2C,
                NEC2C_COMMENTS),
    heading_row("-------- STRUCTURE SPECIFICATION --------", false, true, ACT_NONE, DIALECT_NEC2C, NO_LAYOUT),
    heading_row("---------- MULTIPLE WIRE JUNCTIONS ----------", false, true, ACT_JUNCTIONS, DIALECT_NEC2C,
                NEC2C_JUNCTIONS),
    heading_row("---------- SEGMENTATION DATA ----------", false, true, ACT_SEGMENTS, DIALECT_NEC2C,
                NEC2C_SEGMENTS),
    heading_row("--------- SURFACE PATCH DATA ---------", false, true, ACT_PATCH, DIALECT_NEC2C, NEC2C_PATCHES),
    heading_row("--------- FREQUENCY --------", false, true, ACT_FREQ, DIALECT_NEC2C, NEC2C_FREQUENCY),
    heading_row("------ STRUCTURE IMPEDANCE LOADING ------", false, true, ACT_NONE, DIALECT_NEC2C, NO_LAYOUT),
    heading_row("-------- ANTENNA ENVIRONMENT --------", false, true, ACT_ENVIRONMENT, DIALECT_NEC2C, NO_LAYOUT),
    heading_row("---------- MATRIX TIMING ----------", false, true, ACT_NONE, DIALECT_NEC2C, NO_LAYOUT),
    heading_row("--------- ANTENNA INPUT PARAMETERS ---------", false, true, ACT_INPUT_PARAMS, DIALECT_NEC2C, NO_LAYOUT),
    heading_row("-------- CURRENTS AND LOCATION --------", false, true, ACT_CURRENTS, DIALECT_NEC2C,
                NEC2C_CURRENTS),
    heading_row("--------- SURFACE PATCH CURRENTS ---------", false, true, ACT_NONE, DIALECT_NEC2C, NO_LAYOUT),
    heading_row("---------- POWER BUDGET ---------", false, true, ACT_NONE, DIALECT_NEC2C, NO_LAYOUT),
    heading_row("---------- RADIATION PATTERNS -----------", false, true, ACT_NONE, DIALECT_NEC2C, NO_LAYOUT),
    heading_row("DATA CARD No:", true, false, ACT_DATA_CARD, DIALECT_NEC2C, NO_LAYOUT),
};

constexpr int NUM_HEADINGS = static_cast<int>(std::size(HEADINGS));

// For every line length, the rows a line of that length can match, in table
// order: the rows of exactly that length and the prefix rows not longer; and
// the characters a heading can begin with.
struct length_index {
    bool first_char[256];
    uint8_t count[LINE_MAX_CHARS + 1];
    uint8_t rows[LINE_MAX_CHARS + 1][NUM_HEADINGS];
};

static constexpr length_index build_length_index()
{
    length_index ix{};
    for (const listing_heading& h : HEADINGS)
        ix.first_char[static_cast<unsigned char>(h.text[0])] = true;
    for (int length = 0; length <= LINE_MAX_CHARS; length++) {
        for (int k = 0; k < NUM_HEADINGS; k++) {
            const listing_heading& h = HEADINGS[k];
            if (h.prefix ? length >= h.length : length == h.length)
                ix.rows[length][ix.count[length]++] = static_cast<uint8_t>(k);
        }
    }
    return ix;
}

static_assert(NUM_HEADINGS <= 255, "row numbers of the length index are bytes");
static constexpr length_index BY_LENGTH = build_length_index();

// ----------------------------------------------------------------------------
// Helpers (declarations)
// ----------------------------------------------------------------------------

static const listing_heading* find_heading_in_order(const char* text, size_t length);

// The standard white space, as the field routines take it.
static bool is_white(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

const listing_heading* find_heading(const char* text)
{
    return find_heading_text(text, std::strlen(text));
}

// NOTE: every line of the listing comes through here: a line whose first
// character begins no heading (a table row, a blank line) is passed over at
// once, and otherwise only the rows of the line's length are compared.
const listing_heading* find_heading_text(const char* text, size_t length)
{
    if (length == 0 || !BY_LENGTH.first_char[static_cast<unsigned char>(text[0])])
        return nullptr;
    if (length > static_cast<size_t>(LINE_MAX_CHARS))
        return find_heading_in_order(text, length);
    const uint8_t* rows = BY_LENGTH.rows[length];
    for (int k = 0; k < BY_LENGTH.count[length]; k++) {
        const listing_heading& h = HEADINGS[rows[k]];
        if (std::memcmp(text, h.text, static_cast<size_t>(h.length)) == 0)
            return &h;
    }
    return nullptr;
}

bool is_listing_heading(const char* line)
{
    char copy[LINE_BUF_SIZE];
    std::snprintf(copy, sizeof copy, "%s", line);
    return find_heading(heading_text(copy)) != nullptr;
}

const listing_heading* heading_in_line(const char* line, int length, const char** text, int* text_length)
{
    const int start = white_prefix_length(line, length);
    if (start == length || !BY_LENGTH.first_char[static_cast<unsigned char>(line[start])])
        return nullptr;
    int end = length;
    while (end > start && is_white(line[end - 1]))
        end--;
    *text = line + start;
    *text_length = end - start;
    return find_heading_text(line + start, static_cast<size_t>(end - start));
}

const bool* heading_first_characters()
{
    return BY_LENGTH.first_char;
}

const listing_heading* heading_table(int* count)
{
    *count = NUM_HEADINGS;
    return HEADINGS;
}

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// The match row by row, for a text longer than any line of the listing.
static const listing_heading* find_heading_in_order(const char* text, size_t length)
{
    for (const listing_heading& h : HEADINGS) {
        const size_t n = static_cast<size_t>(h.length);
        if ((h.prefix ? length >= n : length == n) && std::memcmp(text, h.text, n) == 0)
            return &h;
    }
    return nullptr;
}
