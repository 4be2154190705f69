// End-to-end runs of the installed program: cmake --install into a temporary
// prefix, then antview started through PATH from another folder, headless.
//
// Each listing (the shared real listings and the bundled examples) is run
// twice: once with "qu" alone, for its start-up log and frequencies; then
// with a key script that selects every test and both groups in turn, turns,
// scales, undoes, switches numbers, tags, markers and solids, selects the
// segment group, resets, and colours the wires at every frequency. The
// report must hold exactly the sections those commands call for, in order.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "listing_test_support.h"

namespace {

using listing_test::file_exists;
using listing_test::read_file_bytes;
using listing_test::split_lines;
using listing_test::trimmed;
using listing_test::temp_dir;
using listing_test::write_file;

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

struct program_run {
    int exit_code;       // -1 when the program did not end normally
    std::string out;
    std::string err;
};

// The tests in the order a redraw runs them.
enum test_id { JL, JR, JS, JC, RR, SL, SR, NUM_TESTS };

struct end_to_end_case {
    std::string name;    // test name
    std::string path;    // the listing
};

void PrintTo(const end_to_end_case& c, std::ostream* os)
{
    *os << c.path;
}

// What a key script does to the test selection, as the command loop does it.
struct selection_state {
    bool on[NUM_TESTS];
    int history;         // view commands that "un" can undo
};

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

const char* const DIVIDER_EQ = "===============================================================================";
const char* const DIVIDER_DASH = "-------------------------------------------------------------------------------";
const char* const NO_GEOMETRY = "NO SEGMENT OR PATCH DATA FOUND.\n";

// Section titles by test: from the segment list, then from the junction
// table (none for the tests that do not read the table).
const char* const LIST_TITLES[NUM_TESTS] = {
    "JUNCTION SEGMENT LENGTH RATIO TEST FROM SEGMENT LIST",
    "JUNCTION RADIUS RATIO TEST FROM SEGMENT LIST",
    "JUNCTION SEGMENT LENGTH TO RADIUS RATIO TEST FROM SEGMENT LIST",
    "UNCONNECTED SEGMENTS TEST",
    "INDIVIDUAL SEGMENT LENGTH TO RADIUS RATIO TEST",
    "INDIVIDUAL SEGMENT LENGTH TEST",
    "INDIVIDUAL SEGMENT RADIUS TEST",
};
const char* const TABLE_TITLES[NUM_TESTS] = {
    "JUNCTION SEGMENT LENGTH RATIO TEST MULTIPLE WIRE JUNCTION TABLE",
    "JUNCTION RADIUS RATIO TEST FROM MULTIPLE WIRE JUNCTION TABLE",
    "JUNCTION SEGMENT LENGTH TO RADIUS RATIO TEST FROM MULTIPLE WIRE JUNCTION TABLE",
    nullptr, nullptr, nullptr, nullptr,
};

// The commands of the script before the "cu" lines.
const char* const SCRIPT_COMMANDS[] = {
    "rr", "sr", "sl", "jc", "jl", "jr", "js", "sa", "ja",
    "ro x 30", "sc a 2", "un", "nu", "ta", "ma", "3d", "sa", "re",
};

// The installed program, shared by the tests of one process.
std::unique_ptr<temp_dir> install_dir;
std::string install_failure;

// ----------------------------------------------------------------------------
// Helpers: text
// ----------------------------------------------------------------------------

bool parse_number(const std::string& text, double* value)
{
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return !text.empty() && end != text.c_str() && *end == '\0';
}

bool is_frequency_heading(const std::string& text)
{
    return text == "- - - - - - FREQUENCY - - - - - -" || text == "--------- FREQUENCY --------";
}

bool is_comments_heading(const std::string& text)
{
    return text == "- - - - COMMENTS - - - -" || text == "---------------- COMMENTS ----------------";
}

bool is_junction_heading(const std::string& text)
{
    return text == "- MULTIPLE WIRE JUNCTIONS -" || text == "---------- MULTIPLE WIRE JUNCTIONS ----------";
}

// The first junction heading, its title line skipped, followed by a row
// whose first field is a non-zero number.
bool has_junction_rows(const std::vector<std::string>& listing)
{
    for (size_t k = 0; k < listing.size(); k++) {
        if (!is_junction_heading(trimmed(listing[k])))
            continue;
        if (k + 2 >= listing.size())
            return false;
        return std::strtol(listing[k + 2].c_str(), nullptr, 10) != 0;
    }
    return false;
}

long count_lines(const std::vector<std::string>& lines, bool (*match)(const std::string&))
{
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return match(trimmed(l)); });
}

// ----------------------------------------------------------------------------
// Helpers: the installed program
// ----------------------------------------------------------------------------

// cmake --install of the build tree into a fresh prefix, once per process.
const std::string& installed_prefix()
{
    static std::string prefix;
    if (!prefix.empty() || !install_failure.empty())
        return prefix;
    install_dir = std::make_unique<temp_dir>();
    std::string log = install_dir->file("install.log");
    std::string cmd = std::string("'") + ANTVIEW_CMAKE + "' --install '" + ANTVIEW_BUILD_DIR + "' --prefix '" +
                      install_dir->file("prefix") + "' > '" + log + "' 2>&1";
    if (std::system(cmd.c_str()) != 0)
        install_failure = "cmake --install failed:\n" + read_file_bytes(log);
    else
        prefix = install_dir->file("prefix");
    return prefix;
}

// Runs "antview args..." found through PATH (the installed bin/ first), in
// folder cwd, standard input from /dev/null.
program_run run_installed(const std::string& bin_dir, const std::string& cwd, const std::vector<std::string>& args)
{
    program_run r{-1, "", ""};
    temp_dir io;
    const std::string out_path = io.file("out");
    const std::string err_path = io.file("err");
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        int in_fd = open("/dev/null", O_RDONLY);
        int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in_fd < 0 || out_fd < 0 || err_fd < 0 || chdir(cwd.c_str()) != 0)
            _exit(126);
        dup2(in_fd, STDIN_FILENO);
        dup2(out_fd, STDOUT_FILENO);
        dup2(err_fd, STDERR_FILENO);
        const char* old_path = std::getenv("PATH");
        std::string path = bin_dir + ":" + (old_path ? old_path : "/usr/bin:/bin");
        setenv("PATH", path.c_str(), 1);
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        std::string name = "antview";
        argv.push_back(name.data());
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("antview", argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.exit_code = WEXITSTATUS(status);
    r.out = read_file_bytes(out_path);
    r.err = read_file_bytes(err_path);
    return r;
}

// The closing notice, as the installed program prints it after a listing
// without geometry.
std::string closing_notice(const std::string& bin_dir, const temp_dir& work)
{
    write_file(work.file("empty.out"), "no listing here\n");
    program_run r = run_installed(bin_dir, work.path(), {"empty.out"});
    if (r.exit_code != 0 || r.out.rfind(NO_GEOMETRY, 0) != 0)
        return "";
    return r.out.substr(std::strlen(NO_GEOMETRY));
}

// Width and height from the IHDR chunk of a PNG file, or 0 x 0.
void png_size(const std::string& bytes, unsigned* width, unsigned* height)
{
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    *width = *height = 0;
    if (bytes.size() < 33 || std::memcmp(bytes.data(), SIGNATURE, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return;
    auto be32 = [&](size_t at) {
        unsigned v = 0;
        for (size_t k = 0; k < 4; k++)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
        return v;
    };
    *width = be32(16);
    *height = be32(20);
}

// ----------------------------------------------------------------------------
// Helpers: the sections the script calls for
// ----------------------------------------------------------------------------

void select_none(selection_state* s)
{
    std::fill(std::begin(s->on), std::end(s->on), false);
}

bool group_all_on(const selection_state& s, bool segment_group)
{
    for (int t = 0; t < NUM_TESTS; t++)
        if ((t >= RR) == segment_group && !s.on[t])
            return false;
    return true;
}

// One test command: that test alone, or nothing if it was alone.
void select_single(selection_state* s, test_id t)
{
    if (group_all_on(*s, t >= RR))
        select_none(s);
    bool now = !s->on[t];
    select_none(s);
    s->on[t] = now;
}

void select_group(selection_state* s, bool segment_group)
{
    bool all = group_all_on(*s, segment_group);
    select_none(s);
    for (int t = 0; t < NUM_TESTS; t++)
        if ((t >= RR) == segment_group)
            s->on[t] = !all;
}

// Carries out one command line; true when it redraws.
bool apply_command(selection_state* s, const std::string& line)
{
    static const std::pair<const char*, test_id> SINGLE[] = {{"rr", RR}, {"sr", SR}, {"sl", SL}, {"jc", JC},
                                                             {"jl", JL}, {"jr", JR}, {"js", JS}};
    const std::string cmd = line.substr(0, 2);
    for (const auto& [name, t] : SINGLE)
        if (cmd == name) {
            select_single(s, t);
            return true;
        }
    if (cmd == "sa" || cmd == "ja") {
        select_group(s, cmd == "sa");
        return true;
    }
    if (cmd == "cu") {
        select_none(s);     // the wires are drawn in current colours, no test runs
        return false;
    }
    if (cmd == "re") {
        select_none(s);
        s->history = 0;
        return true;
    }
    if (cmd == "un") {
        if (s->history == 0)
            return false;
        s->history--;
        return true;
    }
    if (cmd == "sc" || cmd == "tr" || cmd == "ro" || cmd == "sh")
        s->history++;
    return true;
}

std::vector<std::string> expected_titles(const std::vector<std::string>& script, bool junction_table)
{
    std::vector<std::string> titles;
    selection_state s{};
    for (const std::string& line : script) {
        if (!apply_command(&s, line))
            continue;
        for (int t = 0; t < NUM_TESTS; t++) {
            if (!s.on[t])
                continue;
            titles.push_back(LIST_TITLES[t]);
            if (TABLE_TITLES[t] != nullptr && junction_table)
                titles.push_back(TABLE_TITLES[t]);
        }
    }
    return titles;
}

// ----------------------------------------------------------------------------
// Helpers: the start-up log
// ----------------------------------------------------------------------------

struct startup_log {
    std::vector<std::string> lines;
    std::vector<double> scanned;          // the value after each FREQUENCY echo
    std::vector<std::string> sorted;      // the frequency list at its end
};

// Splits the start-up log and checks its frequencies: one value after each
// FREQUENCY heading, then the same values sorted as the last lines.
startup_log check_startup_log(const std::string& text, long num_freq_headings, const std::string& name)
{
    startup_log log;
    log.lines = split_lines(text);
    for (size_t k = 0; k + 1 < log.lines.size(); k++) {
        if (!is_frequency_heading(log.lines[k]))
            continue;
        double f = 0.0;
        EXPECT_TRUE(parse_number(log.lines[k + 1], &f)) << name << ": no value after line " << k + 1;
        log.scanned.push_back(f);
    }
    EXPECT_EQ(static_cast<long>(log.scanned.size()), num_freq_headings) << name;
    if (log.lines.size() < log.scanned.size())
        return log;
    log.sorted.assign(log.lines.end() - static_cast<long>(log.scanned.size()), log.lines.end());
    std::vector<double> sorted_values;
    for (const std::string& s : log.sorted) {
        double f = 0.0;
        EXPECT_TRUE(parse_number(s, &f)) << name << ": frequency list line '" << s << "'";
        sorted_values.push_back(f);
    }
    std::vector<double> expect = log.scanned;
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(sorted_values, expect) << name << ": the list at the end is the scanned values, sorted";
    long last_count = -1;
    for (const std::string& l : log.lines)
        if (l.rfind("number of segs ", 0) == 0)
            last_count = std::strtol(l.c_str() + 15, nullptr, 10);
    EXPECT_GT(last_count, 0) << name << ": segments read";
    return log;
}

// The key script: the commands above, then "cu" at every frequency.
std::vector<std::string> build_script(const std::vector<std::string>& sorted_freqs)
{
    std::vector<std::string> script(std::begin(SCRIPT_COMMANDS), std::end(SCRIPT_COMMANDS));
    for (const std::string& f : sorted_freqs)
        if (std::find(script.begin(), script.end(), "cu " + f) == script.end())
            script.push_back("cu " + f);
    return script;
}

// ----------------------------------------------------------------------------
// Helpers: the listings
// ----------------------------------------------------------------------------

std::vector<end_to_end_case> listings_in(const std::string& dir, const std::string& prefix)
{
    std::vector<end_to_end_case> cases;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        return cases;
    while (dirent* e = readdir(d)) {
        std::string file = e->d_name;
        if (file.size() < 5 || file.compare(file.size() - 4, 4, ".out") != 0)
            continue;
        std::string name = prefix + file.substr(0, file.size() - 4);
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                        '_');
        cases.push_back({name, dir + "/" + file});
    }
    closedir(d);
    std::sort(cases.begin(), cases.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return cases;
}

std::vector<end_to_end_case> all_listings()
{
    std::vector<end_to_end_case> cases = listings_in(SHARED_LISTINGS_DIR, "shared_");
    for (const end_to_end_case& c : listings_in(std::string(ANTVIEW_SOURCE_DIR) + "/examples", "example_"))
        cases.push_back(c);
    return cases;
}

class EndToEnd : public ::testing::TestWithParam<end_to_end_case> {
protected:
    void SetUp() override
    {
        const std::string& prefix = installed_prefix();
        ASSERT_FALSE(prefix.empty()) << install_failure;
        bin_dir = prefix + "/bin";
    }
    std::string bin_dir;
};

// ----------------------------------------------------------------------------
// Tests
// ----------------------------------------------------------------------------

// The installed layout, and the data found beside bin/ from any folder.
TEST(EndToEndInstall, InstalledProgramFindsItsDataFromAnyFolder)
{
    const std::string& prefix = installed_prefix();
    ASSERT_FALSE(prefix.empty()) << install_failure;
    for (const char* file : {"bin/antview", "share/antview/antview.hlp", "share/antview/TMSRB.FON",
                             "share/antview/examples/dipole_sweep.out", "share/antview/examples/README.md"})
        EXPECT_TRUE(file_exists(prefix + "/" + file)) << file;

    temp_dir work;
    program_run help = run_installed(prefix + "/bin", work.path(), {"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("Usage: antview"), std::string::npos) << help.out;

    // The help pages open from the installed text.
    write_file(work.file("keys.txt"), "he\n{Dump}{Esc}qu\n");
    program_run run = run_installed(prefix + "/bin", work.path(),
                                    {"--headless", "--script", "keys.txt", "--textdump", "cells.txt",
                                     prefix + "/share/antview/examples/dipole_sweep.out"});
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE(read_file_bytes(work.file("cells.txt")).find("ANTVIEW HELP"), std::string::npos);
    EXPECT_EQ(run.err, "");

    // The same program without share/ beside it has no font file.
    temp_dir bare;
    ASSERT_EQ(std::system(("mkdir '" + bare.file("bin") + "' && cp '" + prefix + "/bin/antview' '" +
                           bare.file("bin") + "/'").c_str()),
              0);
    program_run lost = run_installed(bare.file("bin"), work.path(),
                                     {"--headless", prefix + "/share/antview/examples/dipole_sweep.out"});
    EXPECT_EQ(lost.exit_code, 1) << lost.out;
}

TEST_P(EndToEnd, ScriptedSessionWritesEverySectionItCallsFor)
{
    const end_to_end_case& c = GetParam();
    const std::vector<std::string> listing = split_lines(read_file_bytes(c.path));
    ASSERT_FALSE(listing.empty()) << c.path;
    temp_dir work;
    const std::string notice = closing_notice(bin_dir, work);
    ASSERT_FALSE(notice.empty()) << "no closing notice after a listing without geometry";

    // The start-up log of a run that quits at once.
    write_file(work.file("quit.txt"), "qu\n");
    program_run probe = run_installed(bin_dir, work.path(), {"--headless", "--script", "quit.txt", c.path});
    ASSERT_EQ(probe.exit_code, 0) << probe.out << probe.err;
    EXPECT_EQ(probe.err, "");
    ASSERT_GE(probe.out.size(), notice.size());
    ASSERT_EQ(probe.out.substr(probe.out.size() - notice.size()), notice);
    const std::string startup = probe.out.substr(0, probe.out.size() - notice.size());
    startup_log log = check_startup_log(startup, count_lines(listing, is_frequency_heading), c.name);

    // The scripted session.
    const std::vector<std::string> script = build_script(log.sorted);
    std::string keys;
    for (const std::string& line : script)
        keys += line + "\n";
    write_file(work.file("keys.txt"), keys);
    program_run run = run_installed(bin_dir, work.path(),
                                    {"--headless", "--script", "keys.txt", "--screenshot", "shot.png", c.path,
                                     "report.txt"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "") << "standard error (sanitizer reports go there)";
    EXPECT_EQ(run.out, startup + notice) << "the same start-up log and the closing notice";

    unsigned width = 0, height = 0;
    png_size(read_file_bytes(work.file("shot.png")), &width, &height);
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);

    // The report: its head, then the sections in order.
    const std::vector<std::string> report = split_lines(read_file_bytes(work.file("report.txt")));
    std::vector<std::string> titles;
    size_t first_divider = report.size();
    for (size_t k = 0; k < report.size(); k++) {
        if (report[k] != DIVIDER_EQ)
            continue;
        first_divider = std::min(first_divider, k);
        titles.push_back(k + 1 < report.size() ? report[k + 1] : "");
        auto next = std::find(report.begin() + static_cast<long>(k) + 1, report.end(), DIVIDER_EQ);
        EXPECT_NE(std::find(report.begin() + static_cast<long>(k) + 1, next, DIVIDER_DASH), next)
            << c.name << ": section at report line " << k + 1 << " has no '-' divider";
    }
    const bool table = has_junction_rows(listing);
    EXPECT_EQ(titles, expected_titles(script, table)) << c.name << (table ? " (junction table)" : "");

    const std::vector<std::string> head(report.begin(), report.begin() + static_cast<long>(first_divider));
    const bool comments = count_lines(listing, is_comments_heading) > 0;
    EXPECT_EQ(!head.empty() && head[0] == "COMMENTS", comments) << c.name;
    auto kernel = [](const std::string& l) { return l == "THE EXTENDED THIN WIRE KERNEL WILL BE USED"; };
    EXPECT_EQ(std::count_if(head.begin(), head.end(), kernel), count_lines(listing, kernel)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Listings, EndToEnd, ::testing::ValuesIn(all_listings()),
                         [](const ::testing::TestParamInfo<end_to_end_case>& info) { return info.param.name; });

}  // namespace
