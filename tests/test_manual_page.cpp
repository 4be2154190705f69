// The manual page: it formats without a warning, and it names every option
// that --help names and every exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "listing_test_support.h"
#include "program.h"

using namespace listing_test;

namespace {

// The page is read from the source tree, not the build tree, so the test checks the file that is
// installed alongside the program.
const std::string MANUAL = std::string(ANTVIEW_SOURCE_DIR) + "/docs/antview.1";

// Runs a shell command and returns what it wrote on both streams.
std::string shell_output(const std::string& command)
{
    std::string out;
    // Appending " 2>&1" merges stderr into the pipe, so warnings that man writes to stderr land in
    // the returned text. If popen fails, a marker string is returned, so a comparison against ""
    // fails and shows that marker.
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return "<cannot run " + command + ">";
    char buf[4096];
    size_t n;
    // Output is read in 4096-byte chunks until fread returns 0. The command's exit status from
    // pclose is ignored; only the text counts.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// The long options --help lists, as "--name".
std::set<std::string> help_options()
{
    std::string help = capture_stdout([] { print_help("antview"); });
    std::set<std::string> names;
    for (const std::string& line : split_lines(help)) {
        size_t at = line.find("--");
        // Only lines whose first non-blank characters are "--" are kept, so an option mentioned in
        // the middle of a description is not picked up.
        if (at == std::string::npos || line.find_first_not_of(' ') != at)
            continue;
        size_t end = line.find_first_of(" =", at);
        // The name ends at the first blank or '=', so a line starting "--name=VALUE  text" yields
        // "--name". With neither present, the rest of the line is taken.
        std::string name = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // A bare "--" is two characters long and is dropped.
        if (name.size() > 2)
            names.insert(name);
    }
    return names;
}

}  // namespace

TEST(ManualPage, FormatsWithoutWarnings)
{
    ASSERT_TRUE(file_exists(MANUAL)) << MANUAL;
    // When man is missing, the echo prints a message, so the test fails rather than passing on
    // empty output. The formatted page goes to /dev/null, leaving only warnings. A fixed width and
    // locale keep the result the same on every machine.
    std::string out = shell_output("command -v man >/dev/null || echo 'man is not installed'; "
                                   "MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l '" + MANUAL +
                                   "' >/dev/null");
    EXPECT_EQ(out, "") << "man --warnings says:\n" << out;
}

TEST(ManualPage, NamesEveryOptionAndExitCode)
{
    std::string page = read_file_bytes(MANUAL);
    ASSERT_FALSE(page.empty());
    std::set<std::string> options = help_options();
    ASSERT_GE(options.size(), 8u) << "the options of --help";
    // In the page a "-" is written "\-".
    for (const std::string& o : options) {
        std::string escaped;
        for (char c : o)
            escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find(escaped), std::string::npos) << o << " is not in the manual page";
    }
    for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH OPTIONS", ".SH COMMANDS",
                                ".SH EXIT STATUS", ".SH FILES", ".SH EXAMPLES"})
        EXPECT_NE(page.find(section), std::string::npos) << section;
    std::string help = capture_stdout([] { print_help("antview"); });
    // Each code from 0 to 99 must appear in both texts or in neither: as "\n  N  " in the help and
    // as ".B N" on its own line in the page. A mismatch in either direction fails.
    for (int code = 0; code <= 99; code++) {
        bool in_help = help.find("\n  " + std::to_string(code) + "  ") != std::string::npos;
        bool in_page = page.find(".B " + std::to_string(code) + "\n") != std::string::npos;
        EXPECT_EQ(in_page, in_help) << "exit code " << code << (in_help ? " is missing from" : " is only in")
                                    << " the manual page";
    }
}
