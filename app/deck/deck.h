// NEC-2 input decks: telling a card deck from a listing, running the NEC-2
// engine on a deck into a listing in a temporary directory, and keeping that
// listing in a file of the user's choice.
#pragma once

#include <cstddef>

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// What the first file name of the command line holds.
enum input_kind {
    INPUT_UNREADABLE,   // it cannot be opened for reading
    INPUT_LISTING,      // anything that does not read as a card deck
    INPUT_DECK,         // a NEC-2 card deck
};

// How a run of the engine ended.
enum engine_result {
    ENGINE_LISTING,     // the engine wrote its listing
    ENGINE_MISSING,     // no engine on PATH
    ENGINE_FAILED,      // the engine failed, rejected the deck or wrote nothing
};

// The engine antview runs on an input deck, looked for on PATH.
constexpr const char* ENGINE_NAME = "nec2c";

// ----------------------------------------------------------------------------
// Telling a deck from a listing (deck_detect.cpp)
// ----------------------------------------------------------------------------

// A deck's first line that is not blank begins with a card mnemonic (CM, CE,
// GW, ... in either case) followed by a blank, a tab, a comma or the line's
// end, and none of its lines is a heading of a listing.
input_kind classify_input(const char* path);
// True when line begins with a card mnemonic as a deck's lines do.
bool begins_with_card_mnemonic(const char* line);

// ----------------------------------------------------------------------------
// Running the engine (engine_run.cpp)
// ----------------------------------------------------------------------------

// Runs the engine on deck into a listing in a fresh temporary directory. Says
// so in one line on standard output, and shows the elapsed seconds while the
// engine runs when standard output is a terminal. On ENGINE_LISTING the
// listing's path is in listing; otherwise a message (with what the engine
// said) has been printed and nothing is left behind. Until
// remove_engine_listing, SIGINT, SIGTERM and SIGHUP stop the engine and
// remove the temporary directory before the program ends by that signal.
engine_result run_engine_on_deck(const char* deck, char* listing, size_t size);
// Removes the temporary directory and the listing in it (a stream that has the
// listing open still reads it) and puts the signal handling back. Nothing when
// there is none.
void remove_engine_listing();

// ----------------------------------------------------------------------------
// Keeping the listing (keep_listing.cpp)
// ----------------------------------------------------------------------------

// Copies the listing to path as an output of the run (a temporary file
// beside path takes its place only when it is complete). False, told on
// standard error and counted for the exit status, when it cannot be done;
// path is then as it was and no temporary file stays.
bool keep_listing(const char* listing, const char* path);
