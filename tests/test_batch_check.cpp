// The batch check (--check): all seven tests once without a screen, the
// report, the summary line and the exit codes, through the real program.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "listing_test_support.h"
#include "program.h"

using namespace listing_test;

namespace {

struct wire_seg {
    double x, y, z, length, alpha, beta, radius;
    int iminus, i, iplus, tag;
};

// An original-layout listing holding a segmentation table and one
// FREQUENCY block (the number starts in the 48th column).
std::string listing_text(const std::vector<wire_seg>& segs, double mhz)
{
    std::string s = "\n                                     - - - - COMMENTS - - - -\n\n\n"
                    "                          BATCH CHECK FIXTURE\n\n";
    s += "                                 - - - - SEGMENTATION DATA - - - -\n";
    for (int k = 0; k < 8; ++k)
        s += "\n";
    int n = 1;
    for (const wire_seg& w : segs) {
        char line[200];
        std::snprintf(line, sizeof line, "%6d %9.5f %9.5f %9.5f %9.5f %10.5f %9.5f %9.5f %5d %4d %4d %6d\n",
                      n++, w.x, w.y, w.z, w.length, w.alpha, w.beta, w.radius, w.iminus, w.i,
                      w.iplus, w.tag);
        s += line;
    }
    s += "\n\n                                 - - - - - - FREQUENCY - - - - - -\n\n";
    char fline[100];
    std::snprintf(fline, sizeof fline, "%46s %.4E MHZ\n", "FREQUENCY=", mhz);
    s += fline;
    s += "\n";
    return s;
}

// A square loop of four 1 m segments of radius 1 mm, joined end to end.
std::vector<wire_seg> square_loop(double radius)
{
    return {
        {0.5, 0.0, 0.0, 1.0, 0.0, 0.0, radius, 4, 1, 2, 1},
        {1.0, 0.5, 0.0, 1.0, 0.0, 90.0, radius, 1, 2, 3, 1},
        {0.5, 1.0, 0.0, 1.0, 0.0, 180.0, radius, 2, 3, 4, 1},
        {0.0, 0.5, 0.0, 1.0, 0.0, 270.0, radius, 3, 4, 1, 1},
    };
}

// A straight two-segment dipole: both outer ends are free.
std::vector<wire_seg> dipole()
{
    return {
        {0.0, 0.0, -0.5, 1.0, 90.0, 0.0, 0.001, 0, 1, 2, 1},
        {0.0, 0.0, 0.5, 1.0, 90.0, 0.0, 0.001, 1, 2, 0, 1},
    };
}

}  // namespace

TEST(BatchCheck, ExitCodeAndSummaryTellTheResult)
{
    struct result_case {
        const char* name;
        std::vector<wire_seg> segs;
        double mhz;
        int exit_code;
        const char* summary;
    } cases[] = {
        {"clean", square_loop(0.001), 10.0, EXIT_NORMAL, "checks: 0 errors, 0 warnings in 4 segments\n"},
        {"warnings", dipole(), 10.0, EXIT_CHECK_WARNINGS, "checks: 0 errors, 2 warnings in 2 segments\n"},
        // At 100 MHz the 1 m segments are longer than lambda/5 (0.6 m).
        {"errors", square_loop(0.001), 100.0, EXIT_CHECK_ERRORS, "checks: 4 errors, 0 warnings in 4 segments\n"},
        // One error and one warning: a 1 m dipole at 65 MHz (lambda/5 = 0.92 m)
        // has error segments; both ends are free (warnings), the error wins.
        {"mixed", dipole(), 65.0, EXIT_CHECK_ERRORS, "checks: 2 errors, 0 warnings in 2 segments\n"},
    };
    for (const auto& c : cases) {
        temp_dir dir;
        write_file(dir.file("x.out"), listing_text(c.segs, c.mhz));
        run_result r = run_antview({"--check", dir.file("x.out"), dir.file("x.err")});
        EXPECT_EQ(r.exit_code, c.exit_code) << c.name << "\n" << r.out;
        ASSERT_GE(r.out.size(), std::string(c.summary).size()) << c.name;
        EXPECT_EQ(r.out.substr(r.out.size() - std::string(c.summary).size()), c.summary) << c.name;
        EXPECT_EQ(r.out.find("Thank you"), std::string::npos) << "no closing notice in batch mode";
    }
}

TEST(BatchCheck, ReportHoldsEverySectionInRedrawOrder)
{
    temp_dir dir;
    write_file(dir.file("x.out"), listing_text(dipole(), 10.0));
    run_result r = run_antview({"--check", dir.file("x.out"), dir.file("x.err")});
    ASSERT_EQ(r.exit_code, EXIT_CHECK_WARNINGS) << r.out;
    std::string report = read_file_bytes(dir.file("x.err"));
    const char* titles[] = {
        "COMMENTS\n\nBATCH CHECK FIXTURE\n",
        "JUNCTION SEGMENT LENGTH RATIO TEST FROM SEGMENT LIST\n",
        "JUNCTION RADIUS RATIO TEST FROM SEGMENT LIST\n",
        "JUNCTION SEGMENT LENGTH TO RADIUS RATIO TEST FROM SEGMENT LIST\n",
        "UNCONNECTED SEGMENTS TEST\n",
        "UNCONNECTED SEGMENTS TEST : TAG=   1 SEG=   1\n",
        "UNCONNECTED SEGMENTS TEST : TAG=   1 SEG=   2\n",
        "INDIVIDUAL SEGMENT LENGTH TO RADIUS RATIO TEST\n",
        "INDIVIDUAL SEGMENT LENGTH TEST\n",
        "INDIVIDUAL SEGMENT RADIUS TEST\n",
    };
    size_t at = 0;
    for (const char* t : titles) {
        size_t found = report.find(t, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << t << "\n" << report;
        at = found + 1;
    }
    // No junction table in the listing: no table sections.
    EXPECT_EQ(report.find("MULTIPLE WIRE JUNCTION TABLE"), std::string::npos);
}

TEST(BatchCheck, WithoutReportFileTheReportFollowsTheLogOnStandardOutput)
{
    temp_dir dir;
    write_file(dir.file("x.out"), listing_text(dipole(), 10.0));
    run_result to_file = run_antview({"--check", dir.file("x.out"), dir.file("x.err")});
    run_result to_stdout = run_antview({"--check", dir.file("x.out")});
    EXPECT_EQ(to_stdout.exit_code, EXIT_CHECK_WARNINGS);
    std::string report = read_file_bytes(dir.file("x.err"));
    // Standard output: the start-up log (the same in both runs), then the
    // report exactly as the file holds it, then the summary line.
    std::string summary = "checks: 0 errors, 2 warnings in 2 segments\n";
    ASSERT_EQ(to_file.out.substr(to_file.out.size() - summary.size()), summary);
    std::string log = to_file.out.substr(0, to_file.out.size() - summary.size());
    EXPECT_EQ(to_stdout.out, log + report + summary);
}

TEST(BatchCheck, StartUpFailuresAndNoGeometry)
{
    temp_dir dir;
    EXPECT_EQ(run_antview({"--check"}).exit_code, EXIT_NO_ARGUMENT);
    EXPECT_EQ(run_antview({"--check", dir.file("missing.out")}).exit_code, EXIT_LISTING_OPEN);
    write_file(dir.file("x.out"), listing_text(dipole(), 10.0));
    EXPECT_EQ(run_antview({"--check", dir.file("x.out"), dir.file("x.out")}).exit_code, EXIT_SAME_FILE);
    EXPECT_EQ(run_antview({"--check", dir.file("x.out"), dir.file("no/such/dir.err")}).exit_code,
              EXIT_REPORT_OPEN);

    run_result none = run_antview({"--check", fixture("no_geometry.out")});
    EXPECT_EQ(none.exit_code, EXIT_CHECK_NO_GEOMETRY);
    // The message ends the start-up log; the report head follows, then the
    // summary line.
    size_t message = none.out.find("NO SEGMENT OR PATCH DATA FOUND.\n");
    ASSERT_NE(message, std::string::npos) << none.out;
    std::string summary = "checks: no segment or patch data to check\n";
    ASSERT_GE(none.out.size(), summary.size());
    EXPECT_EQ(none.out.substr(none.out.size() - summary.size()), summary);
}

// The batch report equals what an interactive run writes when it selects the
// junction group and then the segment group: the same sections in the same
// order, byte for byte.
TEST(BatchCheck, ReportEqualsTheInteractiveOneOnSharedListings)
{
    std::vector<std::string> names = listing_names(SHARED_LISTINGS_DIR);
    if (names.empty())
        GTEST_SKIP() << "no shared listings";
    temp_dir dir;
    write_file(dir.file("keys"), "ja\nsa\nqu\n");
    for (const std::string& n : names) {
        std::string listing = std::string(SHARED_LISTINGS_DIR) + "/" + n;
        run_result batch = run_antview({"--check", listing, dir.file("batch.err")});
        run_result live = run_antview({"--headless", "--script", dir.file("keys"), listing, dir.file("live.err")});
        EXPECT_TRUE(batch.exit_code == EXIT_NORMAL || batch.exit_code == EXIT_CHECK_WARNINGS ||
                    batch.exit_code == EXIT_CHECK_ERRORS)
            << n << " exit " << batch.exit_code;
        EXPECT_EQ(live.exit_code, EXIT_NORMAL) << n;
        EXPECT_EQ(read_file_bytes(dir.file("batch.err")), read_file_bytes(dir.file("live.err"))) << n;
        EXPECT_NE(batch.out.find("\nchecks: "), std::string::npos) << n;
    }
}
