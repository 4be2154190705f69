// The section headings of the listing in every dialect the reader knows,
// each with what it opens and the layout of that section.
#include <cstring>
#include <iterator>
#include <string>

#include "listing_internal.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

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
static const listing_heading HEADINGS[] = {
    heading_row("- - - - COMMENTS - - - -", false, false, ACT_COMMENTS, DIALECT_ORIGINAL, ORIGINAL_COMMENTS),
    heading_row("- - - STRUCTURE SPECIFICATION - - -", false, true, ACT_NONE, DIALECT_ORIGINAL, NO_LAYOUT),
    heading_row("- MULTIPLE WIRE JUNCTIONS -", false, true, ACT_JUNCTIONS, DIALECT_ORIGINAL, ORIGINAL_JUNCTIONS),
    heading_row("- - - - SEGMENTATION DATA - - - -", false, true, ACT_SEGMENTS, DIALECT_ORIGINAL, ORIGINAL_SEGMENTS),
    heading_row("- - - SURFACE PATCH DATA - - -", false, true, ACT_PATCH, DIALECT_ORIGINAL, ORIGINAL_PATCHES),
    heading_row("- - - - - - FREQUENCY - - - - - -", false, true, ACT_FREQ, DIALECT_ORIGINAL, ORIGINAL_FREQUENCY),
    heading_row("- - - STRUCTURE IMPEDANCE LOADING - - -", false, true, ACT_NONE, DIALECT_ORIGINAL, NO_LAYOUT),
    heading_row("- - - ANTENNA ENVIRONMENT - - -", false, true, ACT_NONE, DIALECT_ORIGINAL, NO_LAYOUT),
    heading_row("- - - MATRIX TIMING - - -", false, true, ACT_NONE, DIALECT_ORIGINAL, NO_LAYOUT),
    heading_row("- - - ANTENNA INPUT PARAMETERS - - -", false, true, ACT_NONE, DIALECT_ORIGINAL, NO_LAYOUT),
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
    heading_row("-------- ANTENNA ENVIRONMENT --------", false, true, ACT_NONE, DIALECT_NEC2C, NO_LAYOUT),
    heading_row("---------- MATRIX TIMING ----------", false, true, ACT_NONE, DIALECT_NEC2C, NO_LAYOUT),
    heading_row("--------- ANTENNA INPUT PARAMETERS ---------", false, true, ACT_NONE, DIALECT_NEC2C, NO_LAYOUT),
    heading_row("-------- CURRENTS AND LOCATION --------", false, true, ACT_CURRENTS, DIALECT_NEC2C,
                NEC2C_CURRENTS),
    heading_row("--------- SURFACE PATCH CURRENTS ---------", false, true, ACT_NONE, DIALECT_NEC2C, NO_LAYOUT),
    heading_row("---------- POWER BUDGET ---------", false, true, ACT_NONE, DIALECT_NEC2C, NO_LAYOUT),
    heading_row("---------- RADIATION PATTERNS -----------", false, true, ACT_NONE, DIALECT_NEC2C, NO_LAYOUT),
    heading_row("DATA CARD No:", true, false, ACT_DATA_CARD, DIALECT_NEC2C, NO_LAYOUT),
};

constexpr int NUM_HEADINGS = static_cast<int>(std::size(HEADINGS));

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// NOTE: every line of the listing comes through here, so the length of the
// line is compared before its characters: most rows are passed over on one
// integer comparison.
const listing_heading* find_heading(const char* text)
{
    const size_t length = std::strlen(text);
    for (const listing_heading& h : HEADINGS) {
        const size_t n = static_cast<size_t>(h.length);
        if (h.prefix ? length < n : length != n)
            continue;
        if (std::memcmp(text, h.text, n) == 0)
            return &h;
    }
    return nullptr;
}

const listing_heading* heading_table(int* count)
{
    *count = NUM_HEADINGS;
    return HEADINGS;
}
