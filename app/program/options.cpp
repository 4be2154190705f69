// Command-line options of antview and its exit codes.
#include "program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

const char* const USAGE_LINE = "Usage: antview nec_output_file error_file_name";

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// Option taking a value: --name VALUE or --name=VALUE. Returns the value, or
// null after writing a message when it is missing.
static const char* option_value(int argc, char** argv, int* k, const char* name, char* err,
                                int errsize)
{
    const char* arg = argv[*k];
    size_t n = std::strlen(name);
    if (arg[n] == '=')
        return arg + n + 1;
    if (*k + 1 >= argc) {
        std::snprintf(err, errsize, "antview: option %s needs a value", name);
        return nullptr;
    }
    *k += 1;
    return argv[*k];
}

static bool option_is(const char* arg, const char* name)
{
    size_t n = std::strlen(name);
    return std::strncmp(arg, name, n) == 0 && (arg[n] == '\0' || arg[n] == '=');
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

bool parse_options(int argc, char** argv, program_options* opt, char* err, int errsize)
{
    std::memset(opt, 0, sizeof *opt);
    bool only_names = false;
    for (int k = 1; k < argc; k++) {
        char* arg = argv[k];
        if (only_names || arg[0] != '-' || arg[1] == '\0') {
            if (opt->num_files < MAX_FILE_ARGS)
                opt->files[opt->num_files] = arg;
            opt->num_files++;
            continue;
        }
        if (std::strcmp(arg, "--") == 0) {
            only_names = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            opt->show_help = true;
        } else if (std::strcmp(arg, "--version") == 0) {
            opt->show_version = true;
        } else if (std::strcmp(arg, "--headless") == 0) {
            opt->headless = true;
        } else if (std::strcmp(arg, "--check") == 0) {
            opt->check = true;
        } else if (option_is(arg, "--script")) {
            if (!(opt->script_path = option_value(argc, argv, &k, "--script", err, errsize)))
                return false;
        } else if (option_is(arg, "--screenshot")) {
            if (!(opt->screenshot_path = option_value(argc, argv, &k, "--screenshot", err, errsize)))
                return false;
        } else if (option_is(arg, "--textdump")) {
            if (!(opt->textdump_path = option_value(argc, argv, &k, "--textdump", err, errsize)))
                return false;
        } else if (option_is(arg, "--scale")) {
            const char* value = option_value(argc, argv, &k, "--scale", err, errsize);
            if (!value)
                return false;
            char* end = nullptr;
            long scale = std::strtol(value, &end, 10);
            if (end == value || *end != '\0' || scale < 1 || scale > 16) {
                std::snprintf(err, errsize, "antview: --scale needs a whole number from 1 to 16, not '%s'", value);
                return false;
            }
            opt->scale = static_cast<int>(scale);
        } else {
            std::snprintf(err, errsize, "antview: unknown option '%s'", arg);
            return false;
        }
    }
    if (opt->num_files > MAX_FILE_ARGS && !opt->show_help && !opt->show_version) {
        std::snprintf(err, errsize, "antview: too many file names (%d); give the listing and at most one report file",
                      opt->num_files);
        return false;
    }
    return true;
}

void print_help(const char* program_name)
{
    (void)program_name;
    std::printf(
        "antview - view and check the wire structure of a NEC-2 output listing\n"
        "\n"
        "Usage: antview [options] nec_output_file [error_file_name]\n"
        "\n"
        "  nec_output_file   the listing NEC-2 wrote\n"
        "  error_file_name   the error report to write (emptied first); without it\n"
        "                    the checks still mark segments but no report is written\n"
        "\n"
        "Options:\n"
        "  --headless          draw into memory only; no window is opened\n"
        "  --script FILE       take keys from FILE first (a line feed is Enter;\n"
        "                      {Esc} {Enter} {Bksp} {Tab} {PgUp} {PgDn} {Up} {Down}\n"
        "                      {Left} {Right} {Home} {End} {Ins} {Del} {F1}..{F10},\n"
        "                      {{ for a brace; {Dump} and {Shot} below; a line of\n"
        "                      nothing but them is no Enter); headless runs then\n"
        "                      read standard input when it is not a terminal, and\n"
        "                      end as on \"qu\" when the keys run out\n"
        "  --screenshot FILE   write the screen as a PNG when the command loop ends\n"
        "                      (and at each {Shot} in a script a numbered one\n"
        "                      beside it: shot.png gives shot-1.png, shot-2.png...)\n"
        "  --textdump FILE     write the characters of the text cells to FILE when\n"
        "                      the command loop ends (and at each {Dump} in a script)\n"
        "  --scale N           show each screen pixel as N x N window pixels, N from\n"
        "                      1 to 16 (default: the largest that fits the desktop)\n"
        "  --check             run all seven checks once without a screen, write the\n"
        "                      report (to standard output when no report file is\n"
        "                      named) and a summary line, and exit (see exit codes)\n"
        "  --help              show this text\n"
        "  --version           show the version\n"
        "  --                  the arguments after it are file names\n"
        "\n"
        "In the window, type two-letter commands at the left and Enter: he shows\n"
        "the help pages, qu quits.\n"
        "\n"
        "Exit codes:\n"
        "  0  normal end\n"
        "  1  no file name given, or the font file TMSRB.FON cannot be used\n"
        "  2  the listing cannot be opened\n"
        "  3  the report file cannot be opened for writing\n"
        "  4  the listing and the report are the same file\n"
        "  5  unknown option, bad option value, unreadable key script, unwritable\n"
        "     screenshot or text dump, or too many file names\n"
        "  6  no display available (use --headless)\n"
        "  7  --check found warnings but no errors\n"
        "  8  --check found at least one error\n"
        "  9  --check found no segment or patch data in the listing\n");
}
