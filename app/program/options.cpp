// Command-line options of antview and its exit codes.
#include "program.h"

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "checks.h"
#include "commands.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// The options, one code each (beyond the character range, so that getopt's
// own answers stay apart).
enum option_code {
    // OPT_HELP is the character 'h', so getopt_long returns the same code for "-h" (from
    // SHORT_OPTIONS) and "--help", and option_name maps 'h' back to "help".
    OPT_HELP = 'h',
    // From 256 on, each code is one above the last, up to 270 for OPT_SVG. These are the val
    // fields in LONG_OPTIONS, so getopt_long returns them directly. describe_refusal relies on
    // optopt >= OPT_VERSION to tell a known long option from an unknown short character.
    OPT_VERSION = 256,
    OPT_HEADLESS,
    OPT_CHECK,
    OPT_SCRIPT,
    OPT_SCREENSHOT,
    OPT_TEXTDUMP,
    OPT_SCALE,
    OPT_KEEP_LISTING,
    OPT_EXTRA,
    OPT_TESTS,
    OPT_FORMAT,
    OPT_VIEW,
    OPT_EXPORT_CSV,
    OPT_FREQ,
    OPT_SVG,
};

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

const char* const USAGE_LINE = "Usage: antview nec_output_file error_file_name";

// NOTE: getopt_long takes any unambiguous abbreviation of these names,
// "--name=value" and "--name value", and options before or after the file
// names; "--" ends the options.
static const option LONG_OPTIONS[] = {
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {"headless", no_argument, nullptr, OPT_HEADLESS},
    {"check", no_argument, nullptr, OPT_CHECK},
    {"script", required_argument, nullptr, OPT_SCRIPT},
    {"screenshot", required_argument, nullptr, OPT_SCREENSHOT},
    {"textdump", required_argument, nullptr, OPT_TEXTDUMP},
    {"scale", required_argument, nullptr, OPT_SCALE},
    {"keep-listing", required_argument, nullptr, OPT_KEEP_LISTING},
    {"extra", no_argument, nullptr, OPT_EXTRA},
    {"tests", required_argument, nullptr, OPT_TESTS},
    {"format", required_argument, nullptr, OPT_FORMAT},
    {"view", required_argument, nullptr, OPT_VIEW},
    {"export-csv", required_argument, nullptr, OPT_EXPORT_CSV},
    {"freq", required_argument, nullptr, OPT_FREQ},
    {"svg", required_argument, nullptr, OPT_SVG},
    {nullptr, 0, nullptr, 0},
};

// A leading ':' makes getopt answer ':' for a missing value and stay quiet.
static const char SHORT_OPTIONS[] = ":h";

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// The long name of an option code, for messages.
static const char* option_name(int code)
{
    // The loop also reaches the terminating entry, whose null name the test skips.
    for (const option& o : LONG_OPTIONS)
        if (o.name && o.val == code)
            return o.name;
    // A code that no entry carries, such as an optopt left at 0, gets "?".
    return "?";
}

// The long options whose names begin with the text of arg after its "--"
// (up to an "="), listed into names; how many there are.
static int options_named_by(const char* arg, char* names, int size)
{
    // names starts empty so that the strlen below starts at 0, and a caller gets "" when nothing
    // matches.
    names[0] = '\0';
    // A single-dash argument names no long option, so it counts as zero matches.
    if (std::strncmp(arg, "--", 2) != 0)
        return 0;
    const char* name = arg + 2;
    // n is the length of the typed name before any '='. For example, "--sc=2" gives n = 2, which
    // matches only "scale".
    size_t n = std::strcspn(name, "=");
    int count = 0;
    for (const option& o : LONG_OPTIONS) {
        // Prefix match in table order. "--s" matches script, screenshot, scale and svg.
        if (!o.name || std::strncmp(o.name, name, n) != 0)
            continue;
        size_t used = std::strlen(names);
        // Each match is appended after a ", " separator, except the first. "--s" builds "--script,
        // --screenshot, --scale, --svg" and returns 4. snprintf cuts the list short rather than
        // writing past size.
        std::snprintf(names + used, static_cast<size_t>(size) - used, "%s--%s", count ? ", " : "", o.name);
        count++;
    }
    // Only a count above 1 matters to describe_refusal: it marks the argument as ambiguous.
    return count;
}

// The message for an option getopt refused: without its value, with a value
// it does not take, ambiguous or unknown. arg is the argument as given.
static void describe_refusal(int answer, const char* arg, char* err, int errsize)
{
    // Holds the list that options_named_by builds for the ambiguity message.
    char names[256];
    // The chain reads optopt, which parse_options resets to 0 before each getopt_long call. ':'
    // means a required value was missing, and optopt holds that option's code. A code of 256 or
    // more means a no_argument long option was given "=value". Any other nonzero value is an
    // unknown short character. 0 means a long option getopt could not match, and options_named_by
    // decides between ambiguous and unknown.
    if (answer == ':')
        std::snprintf(err, errsize, "antview: option --%s needs a value", option_name(optopt));
    else if (optopt >= OPT_VERSION)
        std::snprintf(err, errsize, "antview: option --%s takes no value", option_name(optopt));
    else if (optopt > 0)
        std::snprintf(err, errsize, "antview: unknown option '-%c'", optopt);
    else if (options_named_by(arg, names, sizeof names) > 1)
        std::snprintf(err, errsize, "antview: option '%s' is ambiguous (%s)", arg, names);
    else
        std::snprintf(err, errsize, "antview: unknown option '%s'", arg);
}

// A whole number from low to high, or false.
static bool whole_number(const char* text, long low, long high, long* value)
{
    // strtol sets end to the first character it did not use.
    char* end = nullptr;
    // errno is cleared so that only an ERANGE from this call is seen.
    errno = 0;
    long v = std::strtol(text, &end, 10);
    // Each test rejects something. end == text rejects an empty or digitless text, and *end
    // rejects trailing text such as "4x". errno rejects overflow, and the bounds reject values
    // outside the range. "17" fails for 1 to 16; " 8" passes, because strtol skips leading spaces.
    if (end == text || *end != '\0' || errno != 0 || v < low || v > high)
        return false;
    *value = v;
    return true;
}

// The tests named in a list such as "rr,sl,xc" as bits of *bits; false
// with a message for an empty list or an unknown name.
static bool test_list(const char* list, uint32_t* bits, char* err, int errsize)
{
    *bits = 0;
    // p walks the list one comma-separated item at a time; *bits was cleared above, so a repeated
    // --tests keeps only its last list.
    const char* p = list;
    for (;;) {
        // n is the length of the current item, up to the next comma or the end.
        const size_t n = std::strcspn(p, ",");
        bool known = false;
        // n > 0 makes an empty item unknown, as in "", "rr,,sl" or a trailing comma.
        for (int t = 0; t < NUM_CHECK_TESTS && n > 0; t++) {
            const char* name = check_test_name(static_cast<check_test>(t));
            // Comparing lengths first makes the match exact, so "r" does not match "rr". A name
            // given twice only sets the same bit again.
            if (std::strlen(name) == n && std::strncmp(p, name, n) == 0) {
                *bits |= test_bit(static_cast<check_test>(t));
                known = true;
            }
        }
        if (!known) {
            std::snprintf(err, static_cast<size_t>(errsize),
                          "antview: --tests takes test names separated by commas (rr,sl,sr,jl,jr,js,jc,xc), "
                          "not '%.*s'",
                          static_cast<int>(n > 64 ? 64 : n), p);
            return false;
        }
        // p[n] is either the comma or the terminator. Reaching the terminator means every item was
        // known.
        if (p[n] == '\0')
            return true;
        // Steps past the comma to the next item.
        p += n + 1;
    }
}

// Takes the value of one option into opt; false with a message when the
// value is not one the option takes.
static bool take_option(int code, const char* value, program_options* opt, char* err, int errsize)
{
    // Path and view values are kept as the optarg pointers themselves. They point into argv, so
    // argv must outlive opt.
    switch (code) {
    case OPT_HELP:
        opt->show_help = true;
        break;
    case OPT_VERSION:
        opt->show_version = true;
        break;
    case OPT_HEADLESS:
        opt->headless = true;
        break;
    case OPT_CHECK:
        opt->check = true;
        break;
    case OPT_SCRIPT:
        opt->script_path = value;
        break;
    case OPT_SCREENSHOT:
        opt->screenshot_path = value;
        break;
    case OPT_TEXTDUMP:
        opt->textdump_path = value;
        break;
    case OPT_KEEP_LISTING:
        opt->keep_listing_path = value;
        break;
    case OPT_EXTRA:
        opt->extra = true;
        break;
    case OPT_TESTS:
        opt->tests_given = true;
        // The validity of the whole run rests on the list, so a bad name fails parsing.
        return test_list(value, &opt->test_bits, err, errsize);
    case OPT_FORMAT:
        opt->format_given = true;
        // Only the two exact words are accepted; a repeated --format keeps the last.
        if (std::strcmp(value, "json") != 0 && std::strcmp(value, "text") != 0) {
            std::snprintf(err, errsize, "antview: --format takes text or json, not '%s'", value);
            return false;
        }
        opt->json = std::strcmp(value, "json") == 0;
        break;
    case OPT_SCALE: {
        long scale = 0;
        // The range check lives in whole_number. "0", "17" and "2.5" are all refused.
        if (!whole_number(value, 1, 16, &scale)) {
            std::snprintf(err, errsize, "antview: --scale needs a whole number from 1 to 16, not '%s'", value);
            return false;
        }
        opt->scale = static_cast<int>(scale);
        break;
    }
    case OPT_EXPORT_CSV:
        opt->export_csv_path = value;
        break;
    case OPT_SVG:
        opt->svg_path = value;
        break;
    case OPT_FREQ: {
        char* end = nullptr;
        errno = 0;
        const double mhz = std::strtod(value, &end);
        // NOTE: only plain decimal numbers: no hexadecimal, inf or nan.
        const bool plain = std::strpbrk(value, "xXiInN") == nullptr;
        // !(mhz > 0.0) also rejects nan, and errno catches ERANGE as in "1e400". "14.2" is stored;
        // "0" and "-3" fail. Because of this, freq stays 0.0 only when --freq was not given.
        if (end == value || *end != '\0' || errno != 0 || !plain || !(mhz > 0.0) || !std::isfinite(mhz)) {
            std::snprintf(err, errsize, "antview: --freq needs a frequency in MHz above 0, not '%s'", value);
            return false;
        }
        opt->freq = mhz;
        break;
    }
    case OPT_VIEW:
        // is_view_name decides which names are accepted.
        if (!is_view_name(value)) {
            std::snprintf(err, errsize, "antview: --view needs iso, top, front or side, not '%s'", value);
            return false;
        }
        opt->view = value;
        break;
    // Any other code is ignored and counts as success.
    default:
        break;
    }
    return true;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

bool parse_options(int argc, char** argv, program_options* opt, char* err, int errsize)
{
    // Zeroing sets the defaults that program.h describes. Flags start false, scale 0 means choose
    // from the desktop, freq 0 means not given, pointers start null and num_files starts at 0.
    std::memset(opt, 0, sizeof *opt);
    // NOTE: 0, not 1: getopt starts afresh, so that the options can be
    // parsed more than once in one process.
    optind = 0;
    // With opterr 0 and the ':' prefix, getopt prints nothing, and every message comes from
    // describe_refusal.
    opterr = 0;
    for (;;) {
        // Reset so that a refusal leaves 0 in optopt only when getopt set nothing.
        optopt = 0;
        int code = getopt_long(argc, argv, SHORT_OPTIONS, LONG_OPTIONS, nullptr);
        // -1 comes at "--" or when no options remain. By then getopt_long has moved the file names
        // to the positions from optind on.
        if (code == -1)
            break;
        if (code == '?' || code == ':') {
            // The refused argument is the one getopt just stepped past.
            describe_refusal(code, optind > 0 && optind <= argc ? argv[optind - 1] : "", err, errsize);
            return false;
        }
        // optarg is null for no_argument options, which take_option never reads.
        if (!take_option(code, optarg, opt, err, errsize))
            return false;
    }
    // Every leftover argument is counted, but only the first MAX_FILE_ARGS are stored. With three
    // names, files[0] and files[1] are filled and num_files is 3, which the check below reports.
    for (int k = optind; k < argc; k++) {
        if (opt->num_files < MAX_FILE_ARGS)
            opt->files[opt->num_files] = argv[k];
        opt->num_files++;
    }
    // --help and --version waive the checks that tie one option to another. When several
    // check-only options are given, the message names --extra before --tests before --format.
    if (!opt->check && !opt->show_help && !opt->show_version && (opt->extra || opt->tests_given || opt->format_given)) {
        const char* which = opt->extra ? "--extra" : (opt->tests_given ? "--tests" : "--format");
        std::snprintf(err, errsize, "antview: %s works with --check only", which);
        return false;
    }
    // freq > 0.0 can only hold after a valid --freq.
    if (!opt->show_help && !opt->show_version && opt->freq > 0.0 && !opt->export_csv_path) {
        std::snprintf(err, errsize, "antview: --freq works with --export-csv only");
        return false;
    }
    // --svg writes the screen, so it cannot be combined with --check.
    if (!opt->show_help && !opt->show_version && opt->check && opt->svg_path) {
        std::snprintf(err, errsize, "antview: --svg writes the screen and does not work with --check");
        return false;
    }
    // The stored count is exact even past MAX_FILE_ARGS, so the message shows how many names were
    // given.
    if (opt->num_files > MAX_FILE_ARGS && !opt->show_help && !opt->show_version) {
        std::snprintf(err, errsize, "antview: too many file names (%d); give the listing and at most one report file",
                      opt->num_files);
        return false;
    }
    return true;
}

// program_name is unused; the text always says "antview".
void print_help(const char* program_name)
{
    (void)program_name;
    // The exit codes listed here match the constants in program.h, from EXIT_NORMAL (0) to
    // EXIT_ENGINE_FAILED (12), so a change to either should be made in both.
    std::printf(
        "antview - view and check the wire structure of a NEC-2 output listing\n"
        "\n"
        "Usage: antview [options] nec_output_file [error_file_name]\n"
        "\n"
        "  nec_output_file   the listing NEC-2 wrote, or a NEC-2 input deck (a file\n"
        "                    whose first line that is not blank is a card: CM, CE,\n"
        "                    GW, ...): antview runs nec2c on the deck in a temporary\n"
        "                    directory and reads the listing it writes\n"
        "  error_file_name   the error report to write (emptied first); without it\n"
        "                    the checks still mark segments but no report is written\n"
        "\n"
        "Options:\n"
        "  --headless          draw into memory only; no window is opened (SIGTERM\n"
        "                      and Ctrl+C end the run as \"qu\" would)\n"
        "  --script FILE       take keys from FILE first (a line feed is Enter;\n"
        "                      {Esc} {Enter} {Bksp} {Tab} {PgUp} {PgDn} {Up} {Down}\n"
        "                      {Left} {Right} {Home} {End} {Ins} {Del} {F1}..{F10},\n"
        "                      {{ for a brace; {Dump}, {Shot}, {Svg} and {Csv}\n"
        "                      below; pointer gestures in screen pixels: {Drag\n"
        "                      X1 Y1 X2 Y2} (left button), {RDrag X1 Y1 X2 Y2}\n"
        "                      (right), {Click X Y}, {Wheel N} (N notches,\n"
        "                      negative toward you); a line of nothing but these\n"
        "                      is no Enter); headless runs then read standard\n"
        "                      input when it is not a terminal, and end as on\n"
        "                      \"qu\" when the keys run out\n"
        "  --screenshot FILE   write the screen as a PNG when the command loop ends\n"
        "                      (and at each {Shot} in a script a numbered one\n"
        "                      beside it: shot.png gives shot-1.png, shot-2.png...)\n"
        "  --textdump FILE     write the characters of the text cells to FILE when\n"
        "                      the command loop ends (and at each {Dump} in a script)\n"
        "  --svg FILE          write the screen as an SVG picture (lines, colours,\n"
        "                      markers and labels as vectors, 640 x 480 units) when\n"
        "                      the command loop ends, and numbered ones beside it\n"
        "                      at each {Svg} in a script and each \"ex\" command\n"
        "  --export-csv FILE   write the table of records as CSV: record, number,\n"
        "                      type, tag, both ends, length, radius, frequency,\n"
        "                      current magnitude and phase, severity, findings and\n"
        "                      the tests selected; at the end of the run (with\n"
        "                      --check after the checks), and numbered ones beside\n"
        "                      it at each {Csv} in a script and each \"ex\" command\n"
        "  --freq MHZ          with --export-csv: the currents of that frequency\n"
        "                      (default: those \"cu\" shows, else the last FREQUENCY\n"
        "                      block of the listing)\n"
        "  --scale N           show each screen pixel as N x N window pixels, N from\n"
        "                      1 to 16 (default: the largest that fits the desktop;\n"
        "                      a scale whose window would not fit is refused)\n"
        "  --view VIEW         start turned to iso, top, front or side and fitted to\n"
        "                      the plot, as if \"vi VIEW\" had been typed first\n"
        "  --check             run all seven checks once without a screen, write the\n"
        "                      report (to standard output when no report file is\n"
        "                      named) and a summary line, and exit (see exit codes)\n"
        "  --keep-listing FILE keep the listing nec2c wrote for an input deck in FILE\n"
        "                      (it replaces FILE only once it is complete)\n"
        "  --extra             with --check: run the extra group (xc) as well:\n"
        "                      crossing and duplicate segments, free ends near a\n"
        "                      wire, wires closer than their radii, segments below\n"
        "                      the ground, badly placed sources, patch size\n"
        "  --tests LIST        with --check: run only the tests named, separated by\n"
        "                      commas: rr,sl,sr,jl,jr,js,jc,xc\n"
        "  --format FMT        with --check: text (the summary line) or json (one\n"
        "                      JSON document on standard output instead; all other\n"
        "                      output then goes to standard error)\n"
        "  --help              show this text\n"
        "  --version           show the version\n"
        "  --                  the arguments after it are file names\n"
        "Long options may be abbreviated while they stay unambiguous; a value may\n"
        "follow as --name=value or as the next argument.\n"
        "No file the run writes may be the listing, the key script or another\n"
        "output; a picture or text dump that cannot be written leaves the old file.\n"
        "\n"
        "In the window, type two-letter commands at the left and Enter: he shows\n"
        "the help pages, qu quits. In the plot, a left drag turns the structure,\n"
        "a right or middle drag moves it, the wheel scales it and a click\n"
        "inspects the segment under the pointer.\n"
        "\n"
        "Exit codes:\n"
        "  0  normal end\n"
        "  1  no file name given, or the font file TMSRB.FON cannot be used\n"
        "  2  the listing cannot be opened\n"
        "  3  the report file cannot be opened for writing\n"
        "  4  the listing and the report are the same file, or a file the run\n"
        "     writes is the listing, the key script or another of its outputs\n"
        "  5  unknown option, bad option value (a --freq the listing does not\n"
        "     have), unreadable key script, unwritable screenshot, text dump,\n"
        "     export or kept listing, --keep-listing without an input deck, a\n"
        "     --scale too large for the desktop, or too many file names\n"
        "  6  no display available (use --headless)\n"
        "  7  --check found warnings but no errors\n"
        "  8  --check found at least one error\n"
        "  9  --check found no segment or patch data in the listing\n"
        "  10  the run went to its end, but an output could not be written: the\n"
        "      report, a text dump, a picture, an export, the JSON result or the\n"
        "      kept listing (in place of 0, 7, 8 or 9)\n"
        "  11  an input deck was given, but no NEC-2 engine (nec2c) is on PATH\n"
        "  12  the engine could not be run, failed or rejected the deck (what it\n"
        "      said is shown)\n");
}
