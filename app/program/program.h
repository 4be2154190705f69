// The program: command-line options and exit codes, the start-up checks that
// open the listing and the report, the frequency list and the closing notice.
#pragma once

#include <cstdint>
#include <cstdio>

#include "strp_lib.h"

// Exit codes. 1 to 4 are the start-up failures of the two file names; a font
// file that cannot be registered also ends the program with 1.
constexpr int EXIT_NORMAL = 0;
constexpr int EXIT_NO_ARGUMENT = 1;
constexpr int EXIT_FONT_FILE = 1;
constexpr int EXIT_LISTING_OPEN = 2;
constexpr int EXIT_REPORT_OPEN = 3;
constexpr int EXIT_SAME_FILE = 4;
constexpr int EXIT_BAD_USAGE = 5;      // unknown option, too many names, bad value
constexpr int EXIT_NO_DISPLAY = 6;     // no display and no --headless
constexpr int EXIT_CHECK_WARNINGS = 7; // --check: warnings but no errors
constexpr int EXIT_CHECK_ERRORS = 8;   // --check: at least one error
constexpr int EXIT_CHECK_NO_GEOMETRY = 9; // --check: no segment or patch data
// The run went to its end, but the report, a text dump or a picture could
// not be written. NOTE: it takes the place of --check's 0, 7, 8 and 9: a
// check result that did not reach its report cannot be trusted.
constexpr int EXIT_OUTPUT_FAILED = 10;
constexpr int EXIT_NO_ENGINE = 11;        // an input deck, but no NEC-2 engine on PATH
constexpr int EXIT_ENGINE_FAILED = 12;    // the engine failed or rejected the deck

constexpr int MAX_FILE_ARGS = 2;

// Roles of the run's files, as messages name them (output_files.h).
constexpr const char* ROLE_LISTING = "listing";
constexpr const char* ROLE_REPORT = "report";
constexpr const char* ROLE_KEY_SCRIPT = "key script";
constexpr const char* ROLE_TEXT_DUMP = "text dump";
constexpr const char* ROLE_SCREENSHOT = "screenshot";
constexpr const char* ROLE_KEPT_LISTING = "kept listing";
constexpr const char* ROLE_CSV_TABLE = "CSV table";
constexpr const char* ROLE_SVG_PICTURE = "SVG picture";

struct program_options {
    bool show_help;
    bool show_version;
    bool headless;
    bool check;
    bool extra;                 // --extra: the xc group besides the others
    bool tests_given;           // --tests: only the tests in test_bits
    uint32_t test_bits;         // bit (1 << check_test) for each test named
    bool json;                  // --format json
    bool format_given;
    int scale;                  // 0: choose from the desktop size
    const char* view;           // null: the first view looks down z as always
    const char* script_path;    // null: none
    const char* screenshot_path;
    const char* textdump_path;
    const char* keep_listing_path; // null: the listing of an input deck is not kept
    const char* export_csv_path;   // null: no table of records
    double freq;                   // --freq in MHz; 0: not given
    const char* svg_path;          // null: no SVG picture
    int num_files;              // file names given (may exceed MAX_FILE_ARGS)
    char* files[MAX_FILE_ARGS + 1];
};

// Parses argv. Returns true on success; on failure writes a one-line
// message (without newline) into err.
bool parse_options(int argc, char** argv, program_options* opt, char* err, int errsize);
// The usage line printed after every start-up failure.
extern const char* const USAGE_LINE;
// The text of --help.
void print_help(const char* program_name);

// ----------------------------------------------------------------------------
// Program driver (driver.cpp)
// ----------------------------------------------------------------------------

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

extern text_stream* necout_fp;
extern FILE* antview_err_fp;
extern char necfilename[];
extern char errfilename[];

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Fills progpath with the directory of the running program.
void getprogpath(char** argv, char* progpath);
// The directory part of path (up to and including its last '/' or '\\') into
// dir of dirsize bytes; empty when path has no separator or it does not fit.
void program_dir_from_path(const char* path, char* dir, int dirsize);
// Opens the listing and (with two names) the report. Returns 0, or 1 to 4
// (5 for more than two names) after printing the message and the usage
// line; nothing is left open then. argc counts the program. The listing and
// the report join the run's files (output_files.h) before the report is
// opened, so 4 also answers a report or listing that is the same file as
// another file of the run registered before.
int16_t open_files(int* argc, char** argv, text_stream** necout, FILE** antview_err);
// The files of a run on an input deck: the deck is written neither as the
// report nor as any other output, and the kept listing lands on no file the
// run reads or writes. Returns 0, or an exit code after printing the message
// and the usage line.
int refuse_deck_clashes(const program_options& opt, const char* deck);
void freq_sort();
void list_freqs();
void send_me_money();
// Says once, on standard output (standard error when the report is standard
// output), that the report could not be written; the run goes on, later
// failures are not told again, and the run ends with EXIT_OUTPUT_FAILED.
void tell_report_write_failure();
// Prints the message of two files of the run that are one file, and the
// usage line: "ERROR - SAME FILENAME FOR NEC OUTPUT FILE AND ANTVIEW ERR
// FILE." for the listing and the report, the same words for other roles.
void tell_same_file(const char* first_role, const char* second_role);
