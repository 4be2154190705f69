// The driver's own work: the program directory, the frequency sort and list,
// and the closing notice.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "listing_test_support.h"
#include "output_files.h"
#include "progdir.h"

using namespace listing_test;

// Each case expects everything up to and including the last slash or backslash, whichever comes
// later, so a bare name or a drive prefix like "C:" gives the empty string.
TEST(Driver, ProgramDirectoryFromAPath)
{
    struct dir_case {
        const char* path;
        const char* dir;
    } cases[] = {
        {"C:\\TOOLS\\X.EXE", "C:\\TOOLS\\"},
        {"/usr/local/bin/antview", "/usr/local/bin/"},
        {"./antview", "./"},
        {"antview", ""},
        {"C:ANTVIEW.EXE", ""},
        {"a/b\\c", "a/b\\"},
        {"a\\b/c", "a\\b/"},
        {"/antview", "/"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The buffer starts as "garbage", so an empty expected result shows that the call wrote
        // its terminator and did not leave the buffer untouched.
        char dir[PROGPATH_SIZE] = "garbage";
        program_dir_from_path(c.path, dir, PROGPATH_SIZE);
        EXPECT_STREQ(dir, c.dir) << c.path;
    }
    // A directory longer than the buffer gives the empty string, never a cut one.
    std::string deep = std::string(300, 'd') + "/x";
    char small[100] = "garbage";
    program_dir_from_path(deep.c_str(), small, sizeof small);
    EXPECT_STREQ(small, "");
    // 98 characters plus the slash plus the terminator make exactly 100, the size of small, so
    // this is the longest directory that still fits.
    std::string fits = std::string(98, 'd') + "/x";
    program_dir_from_path(fits.c_str(), small, sizeof small);
    EXPECT_EQ(std::string(small), std::string(98, 'd') + "/");
}

// The directory of the running executable, whatever argv[0] says.
TEST(Driver, ProgramDirectoryOfTheRunningProgram)
{
    char exe[PATH_MAX];
    // On Linux, /proc/self/exe resolves to the test binary itself, and the expected value keeps
    // the path up to and including its last slash.
    ASSERT_NE(realpath("/proc/self/exe", exe), nullptr);
    std::string expected = exe;
    expected = expected.substr(0, expected.rfind('/') + 1);

    // argv[0] is a bare name with no directory, so a correct answer cannot have come from
    // splitting argv[0].
    char name[] = "antview_tests";
    char* argv[] = {name, nullptr};
    char dir[PROGPATH_SIZE] = "garbage";
    getprogpath(argv, dir);
    EXPECT_EQ(std::string(dir), expected);
}

TEST(Driver, FrequencySortIsAscendingAndStable)
{
    reset_model();
    // The values hold a duplicate 10.0, and a 0.0 listed before -0.0; the two zeros compare equal,
    // so only a stable sort keeps 0.0 first.
    const double found[] = {30.0, 10.0, 20.0, 10.0, 0.0, -0.0, 5.5};
    for (double f : found)
        freqlist[num_freqs++] = f;
    freq_sort();
    const double sorted[] = {-0.0, 0.0, 5.5, 10.0, 10.0, 20.0, 30.0};
    for (int k = 0; k < 7; k++)
        EXPECT_EQ(freqlist[k], sorted[k]) << k;
    // Equal values keep their order: 0.0 came before -0.0.
    EXPECT_FALSE(std::signbit(freqlist[0]));
    EXPECT_TRUE(std::signbit(freqlist[1]));
    // Index 7 lies past the seven entries sorted.
    EXPECT_EQ(freqlist[7], 0.0) << "nothing past num_freqs is touched";

    std::string out = capture_stdout(list_freqs);
    // -0.000000 in the output shows that the sign of the second zero survives printing.
    EXPECT_EQ(out, "0.000000\n-0.000000\n5.500000\n10.000000\n10.000000\n20.000000\n30.000000\n");

    // A long sweep in falling order, as a frequency sweep may list it.
    reset_model();
    // The values fall by 0.01 each step, so the smallest, 1000 - 0.01 * 19999 (about 800.01), was
    // written last and must end up first.
    for (int k = 0; k < 20000; k++)
        freqlist[num_freqs++] = 1000.0 - 0.01 * k;
    freq_sort();
    for (int k = 1; k < 20000; k++)
        ASSERT_LE(freqlist[k - 1], freqlist[k]) << k;
    EXPECT_EQ(freqlist[0], 1000.0 - 0.01 * 19999);

    // With no frequencies, the sort does nothing and the list prints nothing.
    reset_model();
    freq_sort();
    EXPECT_EQ(capture_stdout(list_freqs), "");
}

TEST(Driver, ClosingNotice)
{
    std::string notice = capture_stdout(send_me_money);
    EXPECT_GE(split_lines(notice).size(), 3u) << "several lines";
    EXPECT_EQ(notice.back(), '\n');
    EXPECT_EQ(notice.find('%'), std::string::npos);
}

// Each refusal leaves no stream open; with one name only the listing is open.
TEST(Driver, OpenFilesLeavesNothingOpenOnFailure)
{
    temp_dir dir;
    std::string listing = dir.file("x.out");
    write_file(listing, "1\n");
    std::string report = dir.file("r.err");
    std::string missing = dir.file("missing.out");
    std::string bad_report = dir.file("no/r.err");
    struct open_case {
        std::vector<std::string> names;
        int16_t status;
    } cases[] = {
        {{}, 1},
        {{missing}, 2},
        {{listing, bad_report}, 3},
        {{listing, listing}, 4},
        {{listing, report, report}, 5},
        {{listing}, 0},
        {{listing, report}, 0},
    };
    for (const auto& c : cases) {
        reset_run_files();
        std::vector<std::string> args = {"antview"};
        args.insert(args.end(), c.names.begin(), c.names.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(args.size());
        // Both outputs start pointing at argc, which is not null, so the later null checks prove
        // that open_files writes null itself on every refusal.
        text_stream* necout = reinterpret_cast<text_stream*>(&argc);   // must be overwritten
        FILE* err = reinterpret_cast<FILE*>(&argc);
        int16_t status = -1;
        std::string out = capture_stdout([&] { status = open_files(&argc, argv.data(), &necout, &err); });
        EXPECT_EQ(status, c.status) << c.names.size() << " names";
        if (status == 0) {
            EXPECT_EQ(out, "");
            EXPECT_NE(necout, nullptr);
            // A report stream is opened only when a second name is given.
            EXPECT_EQ(err != nullptr, c.names.size() == 2);
            close_text_stream(necout);
            if (err)
                std::fclose(err);
        } else {
            // Each refusal prints exactly two lines.
            EXPECT_EQ(split_lines(out).size(), 2u) << out;
            EXPECT_EQ(necout, nullptr);
            EXPECT_EQ(err, nullptr);
        }
    }
    // Naming the listing twice must not truncate or overwrite it.
    EXPECT_EQ(read_file_bytes(listing), "1\n");
}
