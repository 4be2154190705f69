// Telling a NEC-2 card deck from a listing by what the file holds: a deck is
// lines of cards, each beginning with its two-letter mnemonic in the first
// column; a listing begins with its banner and is laid out under headings.
#include <cctype>
#include <cstring>

#include "deck.h"
#include "listing.h"
#include "strp_lib.h"

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

// The cards of NEC-2 and nec2c: comments, geometry, program control.
static const char* const CARD_MNEMONICS[] = {
    "CM", "CE",
    "GA", "GC", "GE", "GF", "GH", "GM", "GR", "GS", "GW", "GX", "SC", "SM", "SP",
    "CP", "EK", "EN", "EX", "FR", "GD", "GN", "KH", "LD", "NE", "NH", "NT", "NX", "PQ", "PT", "RP",
    "TL", "WG", "XQ",
};

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

bool begins_with_card_mnemonic(const char* line)
{
    if (line[0] == '\0' || line[1] == '\0')
        return false;
    const char after = line[2];
    if (after != '\0' && after != ' ' && after != '\t' && after != ',')
        return false;
    const char code[3] = {static_cast<char>(std::toupper(static_cast<unsigned char>(line[0]))),
                          static_cast<char>(std::toupper(static_cast<unsigned char>(line[1]))), '\0'};
    for (const char* mnemonic : CARD_MNEMONICS)
        if (std::strcmp(code, mnemonic) == 0)
            return true;
    return false;
}

// NOTE: a listing never passes the first test (its first line is a banner or
// a carriage-control digit), so only a deck is read to its end.
input_kind classify_input(const char* path)
{
    text_stream* fp = open_text_stream(path);
    if (!fp)
        return INPUT_UNREADABLE;
    char line[LINE_BUF_SIZE];
    while (fget_line(fp, line) == 0) {
    }
    // NOTE: a last line without a line end is still in line at the end of
    // the file, so a deck of one card counts too.
    input_kind kind = begins_with_card_mnemonic(line) ? INPUT_DECK : INPUT_LISTING;
    while (kind == INPUT_DECK && fget_line(fp, line) != -1) {
        if (is_listing_heading(line))
            kind = INPUT_LISTING;
    }
    close_text_stream(fp);
    return kind;
}
