// The built program's start-up: the refusals with their exit codes, the same
// file under two names, long names, and the start-up log of whole runs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "listing_test_support.h"

using namespace listing_test;

namespace {

// Every refusal text ends with this usage line; the cases whose exit code is 5 check only their
// second line against it.
const std::string USAGE = "Usage: antview nec_output_file error_file_name\n";
// The listing, report and same-file refusals expect exit codes 2, 3 and 4 below, except that a run
// with no argument at all gives the listing text with code 1.
const std::string NO_LISTING = "ERROR OPENING NEC OUTPUT FILE.\n" + USAGE;
const std::string NO_REPORT = "ERROR OPENING ANTVIEW ERROR FILE.\n" + USAGE;
const std::string SAME_FILE = "ERROR - SAME FILENAME FOR NEC OUTPUT FILE AND ANTVIEW ERR FILE.\n" + USAGE;

// The start-up log of bent_dipole_sweep.out and its sorted frequency list.
std::string bent_dipole_log()
{
    // The six section headers the log repeats after each frequency header; the fixture has three
    // frequencies, so the log holds three copies.
    const std::string blocks = "- - - STRUCTURE IMPEDANCE LOADING - - -\n"
                               "- - - ANTENNA ENVIRONMENT - - -\n"
                               "- - - MATRIX TIMING - - -\n"
                               "- - - ANTENNA INPUT PARAMETERS - - -\n"
                               "- - - CURRENTS AND LOCATION - - -\n"
                               "- - - POWER BUDGET - - -\n";
    const std::string fh = "- - - - - - FREQUENCY - - - - - -\n";
    // Frequencies appear first in listing order (30, 10, 20) and again, sorted ascending, after
    // the normal termination line; the kernel line appears only after the first frequency header.
    return "COMMENTS\n\nBENT DIPOLE FOR THE READER TESTS\nSECOND COMMENT LINE,  WITH  SPACES\n"
           "- - - STRUCTURE SPECIFICATION - - -\n- MULTIPLE WIRE JUNCTIONS -\n"
           "- - - - SEGMENTATION DATA - - - -\nnumber of segs 4\n" +
           fh + "30.000000\nTHE EXTENDED THIN WIRE KERNEL WILL BE USED\n" + blocks + fh + "10.000000\n" + blocks + fh +
           "20.000000\n" + blocks + "- - - RADIATION PATTERNS - - -\nPROCESS TERMINATING NORMALLY.\n" +
           "10.000000\n20.000000\n30.000000\n";
}

// The output is the log followed by a closing notice of a few lines.
void expect_log_then_notice(const run_result& r, const std::string& log)
{
    // Without this guard, substr(log.size()) below would throw std::out_of_range on a shorter
    // output instead of failing with the output shown.
    ASSERT_GE(r.out.size(), log.size()) << r.out;
    EXPECT_EQ(r.out.substr(0, log.size()), log);
    // Only the notice's line count is checked, not its wording.
    EXPECT_GE(split_lines(r.out.substr(log.size())).size(), 3u) << "closing notice";
}

}  // namespace

TEST(StartupProgram, RefusalsAndTheirExitCodes)
{
    // The listing is copied into a scratch directory so the final check can prove the program
    // never wrote to it.
    temp_dir dir;
    std::string listing = dir.file("x.out");
    write_file(listing, read_file_bytes(fixture("bent_dipole_sweep.out")));
    mkdir(dir.file("sub").c_str(), 0755);
    // A hard link, a symbolic link and a linked directory give one file several names for the
    // same-file refusals.
    if (link(listing.c_str(), dir.file("hard.out").c_str()) != 0)
        FAIL() << "no hard link";
    if (symlink(listing.c_str(), dir.file("soft.out").c_str()) != 0)
        FAIL() << "no symbolic link";
    if (symlink(dir.path().c_str(), dir.file("alias").c_str()) != 0)
        FAIL() << "no symbolic link";

    // Cases with code 5 leave out empty, since their first line is only required to name the
    // program.
    struct refusal {
        const char* name;
        std::vector<std::string> args;
        int code;
        std::string out;
    } cases[] = {
        {"no argument", {}, 1, NO_LISTING},
        {"missing listing", {"missing.out"}, 2, NO_LISTING},
        {"missing listing and a report", {"missing.out", "new.err"}, 2, NO_LISTING},
        {"a directory as listing", {"sub"}, 2, NO_LISTING},
        {"report in a missing directory", {"x.out", "nodir/r.err"}, 3, NO_REPORT},
        {"a directory as report", {"x.out", "sub"}, 3, NO_REPORT},
        {"the same name", {"x.out", "x.out"}, 4, SAME_FILE},
        {"with and without a directory", {"x.out", "./x.out"}, 4, SAME_FILE},
        {"through a parent", {"x.out", "sub/../x.out"}, 4, SAME_FILE},
        {"full path", {"x.out", listing}, 4, SAME_FILE},
        {"a hard link", {"x.out", "hard.out"}, 4, SAME_FILE},
        {"a symbolic link", {"x.out", "soft.out"}, 4, SAME_FILE},
        {"a linked directory", {"alias/x.out", "x.out"}, 4, SAME_FILE},
        {"three names", {"x.out", "a.err", "b.err"}, 5, ""},
        {"an unknown option", {"--frobnicate", "x.out"}, 5, ""},
        {"a missing key script", {"--script", "nokeys.txt", "x.out"}, 5, ""},
        {"a directory as key script", {"--script", "sub", "x.out"}, 5, ""},
        {"a screenshot in a missing directory", {"--screenshot", "nodir/s.png", "x.out", "s.err"}, 5, ""},
        {"a directory as text dump", {"--textdump", "sub", "x.out", "s.err"}, 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs headless with its arguments after that flag, in the scratch directory, so
        // relative names such as "x.out" and "sub" resolve there.
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        run_result r = run_antview(args, dir.path());
        EXPECT_EQ(r.exit_code, c.code);
        if (c.code == 5) {
            // One line saying what is wrong, then the usage line.
            std::vector<std::string> lines = split_lines(r.out);
            ASSERT_EQ(lines.size(), 2u) << r.out;
            EXPECT_NE(lines[0].find("antview"), std::string::npos);
            EXPECT_EQ(lines[1] + "\n", USAGE);
        } else {
            EXPECT_EQ(r.out, c.out);
        }
    }
    // These names appear only in refused cases, so none of those files may exist once all cases
    // have run.
    EXPECT_FALSE(file_exists(dir.file("new.err"))) << "no report without a listing";
    EXPECT_FALSE(file_exists(dir.file("a.err")));
    EXPECT_FALSE(file_exists(dir.file("s.err"))) << "refused before the report is opened";
    // Compared after every case has run, including those naming the listing again as the report.
    EXPECT_EQ(read_file_bytes(listing), read_file_bytes(fixture("bent_dipole_sweep.out")))
        << "the listing is never emptied or written";
}

TEST(StartupProgram, WholeRunWithAndWithoutReport)
{
    temp_dir dir;
    std::string listing = fixture("bent_dipole_sweep.out");

    // Without a report the log still goes to standard output; the fixture has segments, so the
    // no-geometry line must be absent.
    run_result r = run_antview({"--headless", listing}, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    expect_log_then_notice(r, bent_dipole_log());
    EXPECT_EQ(r.out.find("NO SEGMENT OR PATCH DATA FOUND."), std::string::npos);

    r = run_antview({"--headless", listing, "r.err"}, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    expect_log_then_notice(r, bent_dipole_log());
    std::string report = read_file_bytes(dir.file("r.err"));
    // rfind with position 0 is a starts-with test: the report begins with the comment lines and
    // the kernel line.
    EXPECT_EQ(report.rfind("COMMENTS\n\nBENT DIPOLE FOR THE READER TESTS\nSECOND COMMENT LINE,  WITH  SPACES\n"
                           "THE EXTENDED THIN WIRE KERNEL WILL BE USED\n",
                           0),
              0u)
        << report;

    // An existing report is emptied first.
    write_file(dir.file("old.err"), std::string(5000, 'q'));
    // old.err starts with 5000 'q' bytes; after the run none remain, so the report was truncated
    // rather than appended to.
    r = run_antview({"--headless", listing, "old.err"}, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(read_file_bytes(dir.file("old.err")).find('q'), std::string::npos);
}

TEST(StartupProgram, FrequenciesWithoutGeometry)
{
    // Runs in the current directory, since no file is written.
    run_result r = run_antview({"--headless", fixture("no_geometry.out")});
    EXPECT_EQ(r.exit_code, 0);
    const std::string fh = "- - - - - - FREQUENCY - - - - - -\n";
    // No structure sections here; the geometry notice follows the sorted frequency list.
    std::string log = "COMMENTS\n\nNO GEOMETRY AT ALL\n" + fh + "30.000000\n" + fh + "10.000000\n" + fh +
                      "20.000000\nPROCESS TERMINATING NORMALLY.\n10.000000\n20.000000\n30.000000\n"
                      "NO SEGMENT OR PATCH DATA FOUND.\n";
    expect_log_then_notice(r, log);
}

// Names far longer than 99 characters, for the listing and the report.
TEST(StartupProgram, LongFileNames)
{
    temp_dir dir;
    // The directory name alone is 120 characters, and the file names 114 and 154, so both full
    // paths exceed 230.
    std::string sub = dir.file(std::string(120, 'd'));
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    std::string listing = sub + "/" + std::string(110, 'l') + ".out";
    std::string report = sub + "/" + std::string(150, 'r') + ".err";
    write_file(listing, read_file_bytes(fixture("bent_dipole_sweep.out")));
    ASSERT_GT(listing.size(), 230u);

    run_result r = run_antview({"--headless", listing, report});
    EXPECT_EQ(r.exit_code, 0);
    expect_log_then_notice(r, bent_dipole_log());
    EXPECT_EQ(read_file_bytes(report).rfind("COMMENTS\n\nBENT DIPOLE", 0), 0u);

    // Beyond what the system allows for a path: refused, not cut short.
    std::string too_long(5000, 'n');
    // A 5000-character name is refused with the same code and exact text as a missing file, first
    // as the listing and then as the report.
    r = run_antview({"--headless", too_long});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, NO_LISTING);
    r = run_antview({"--headless", listing, too_long});
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.out, NO_REPORT);
}

// True when /dev/full is the full device: a character device whose writes
// fail with "no space".
bool dev_full_is_full()
{
    struct stat st;
    // Anything other than a character device at that path means the test cannot rely on it.
    if (stat("/dev/full", &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    int fd = open("/dev/full", O_WRONLY);
    // True only when opening succeeds and a one-byte write fails with ENOSPC; the descriptor is
    // closed either way.
    bool full = fd >= 0 && write(fd, "x", 1) < 0 && errno == ENOSPC;
    if (fd >= 0)
        close(fd);
    return full;
}

// A report that cannot be written (a full disk) is told once on standard
// output, in a session that writes it again and again and in a batch check;
// the run goes on to its end, which says with exit code 10 that an output
// is missing, where --check would otherwise have said 8.
TEST(StartupProgram, AReportThatCannotBeWrittenIsToldOnce)
{
    if (!dev_full_is_full())
        GTEST_SKIP() << "/dev/full is not the full device here";
    temp_dir dir;
    std::string listing = fixture("bent_dipole_sweep.out");
    write_file(dir.file("keys.txt"), "sa\nja\nro z 10\nro z 10\n");
    const std::string told = "antview: cannot write to the report file /dev/full";
    // Two kinds of run, a scripted headless session and a --check batch, each with the report name
    // appended last.
    for (auto args : {std::vector<std::string>{"--headless", "--script", "keys.txt", listing},
                      std::vector<std::string>{"--check", listing}}) {
        SCOPED_TRACE(args[0]);
        args.push_back("r.err");
        // The same arguments with a writable report give the baseline output and exit code.
        run_result normal = run_antview(args, dir.path());
        args.back() = "/dev/full";
        run_result r = run_antview(args, dir.path());
        size_t at = r.out.find(told);
        ASSERT_NE(at, std::string::npos) << r.out;
        // Searching again from just past the first match proves the message appears exactly once.
        EXPECT_EQ(r.out.find(told, at + 1), std::string::npos) << "told once";
        EXPECT_EQ(r.exit_code, 10);
        // The baseline must not already exit with 10, so that code comes only from the failed
        // report.
        EXPECT_NE(normal.exit_code, 10);
        EXPECT_EQ(normal.out.find("cannot write"), std::string::npos) << normal.out;
        // Everything else of the run is as it would be.
        EXPECT_EQ(r.out.substr(0, at), normal.out.substr(0, at));
    }
}
