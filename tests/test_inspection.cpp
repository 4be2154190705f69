// Inspection: "in N" highlights a record and writes what the listing says
// about it, its current when current colours are shown, and each finding of
// the selected tests; "in" alone walks through the marked records; neither
// runs the tests again nor adds to the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checks.h"
#include "pointer_test_support.h"
#include "view_test_support.h"

using namespace cmdtest;
using namespace ptest;

namespace {

std::string faults()
{
    return read_file_text(std::string(ANTVIEW_SOURCE_DIR) + "/examples/guideline_faults.out");
}

std::vector<std::string> window_rows(int first, int last)
{
    std::vector<std::string> rows;
    for (int r = first; r <= last; r++)
        rows.push_back(window_row(r));
    return rows;
}

}  // namespace

// A wire: number, tag, segment, the end points as "ep" writes them, length
// and radius; with "cu" on, the current's magnitude and phase.
TEST(Inspection, AWireRecordIsDescribedInTheWindow)
{
    scene_loop loop(make_listing({7.0}, true, 4));
    loop.run({"ep 2"});
    std::vector<std::string> ep = window_rows(1, 6);
    loop.run({"cl", "in 2"});
    std::vector<std::string> want = {"RECORD 2", "WIRE TAG 1", "SEG 2"};
    want.insert(want.end(), ep.begin(), ep.end());
    want.push_back("LEN        0.25");
    want.push_back("RAD       0.001");
    want.push_back("");
    EXPECT_EQ(window_rows(1, 12), want);

    loop.run({"cu 7", "cl", "in 3"});
    EXPECT_EQ(window_rows(12, 13), (std::vector<std::string>{"CUR       0.003", "PHS        0.00"}));
}

TEST(Inspection, APatchRecordIsDescribedByItsCentreAndArea)
{
    scene_loop loop(listing_of({{0, 0, 1, 0.5, 90, 0, 1}}, {{0.25, -0.5, 0, 0, 0, 1, 0.04, 1, 0, 0, 0, 1, 0}}));
    loop.run({"in 2"});
    EXPECT_EQ(window_rows(1, 6), (std::vector<std::string>{"RECORD 2", "PATCH 1", "X=     0.250", "Y=    -0.500",
                                                            "Z=     0.000", "AREA       0.04"}));
}

// The findings of the selected tests for the record, each with its test,
// severity and values.
TEST(Inspection, EachFindingOfTheSelectedTestsIsWritten)
{
    scene_loop loop(faults());
    loop.run({"sl", "cl", "in 1"});
    EXPECT_EQ(window_rows(12, 16), (std::vector<std::string>{"sl ERROR", " LEN          3", " WL/10    1.429",
                                                              " WL/5     2.857", ""}));
    // A junction finding names the other segment of the pair; the pair's
    // finding from the other side is that segment's own, not shown here.
    loop.run({"jl", "cl", "in 3"});
    EXPECT_EQ(window_rows(12, 17), (std::vector<std::string>{"jl ERROR", " WITH 5", " LEN          2",
                                                              " LEN2       0.2", " RATIO       10", ""}))
        << window_text();
}

// An extra-check finding names its rule; a pair rule marks both segments,
// so both show it, each naming the other.
TEST(Inspection, ExtraCheckFindingsNameTheirRuleAndShowAtBothSegments)
{
    // Two parallel wires 1 mm apart whose radii (2 mm) overlap.
    scene_loop loop(listing_of({{0.5, 0, 0, 1, 0, 0, 1, 0.002}, {0.5, 0.001, 0, 1, 0, 0, 2, 0.002}}));
    loop.run({"xc", "cl", "in 1"});
    std::string first = window_text();
    EXPECT_NE(first.find("xc ERROR"), std::string::npos) << first;
    EXPECT_NE(first.find(" WITH 2"), std::string::npos) << first;
    loop.run({"cl", "in 2"});
    std::string second = window_text();
    EXPECT_NE(second.find("xc ERROR"), std::string::npos) << second;
    EXPECT_NE(second.find(" WITH 1"), std::string::npos) << second;
    for (const std::string& text : {first, second}) {
        bool named = text.find(" CROSSING") != std::string::npos || text.find(" CLOSE WIRES") != std::string::npos ||
                     text.find(" DUPLICATE") != std::string::npos;
        EXPECT_TRUE(named) << text;
        EXPECT_EQ(text.find(" V1"), std::string::npos) << "every value has its name: " << text;
    }
}

// Through the program, where the listing's junction table is walked too: its
// finding of the same pair is written again, marked as the table's.
TEST(Inspection, AFindingOfTheJunctionTableSaysSo)
{
    temp_dir dir;
    session s = run_session(dir, faults(), "jl\ncl\nin 3\n");
    ASSERT_EQ(s.exit_code, 0) << s.stdout_text;
    std::vector<std::vector<std::string>> frames = dump_frames(s.dump);
    ASSERT_FALSE(frames.empty());
    std::vector<std::string> rows;
    for (int r = 12; r <= 19; r++)
        rows.push_back(frame_window_row(frames.back(), r));
    EXPECT_EQ(rows, (std::vector<std::string>{"jl ERROR", " WITH 5", " LEN          2", " LEN2       0.2",
                                               " RATIO       10", "jl ERROR", " (JUNC TABLE)", " WITH 5"}));
}

// "in" alone goes from one marked record to the next, after the one
// inspected last, and starts again at the end: every red and yellow mark.
TEST(Inspection, InAloneWalksThroughEveryMarkAndWraps)
{
    scene_loop loop(faults());
    loop.run({"sa"});
    std::vector<int> marked;
    for (int i = 0; i < num_segs; i++)
        if (seg_list[i].err > 0)
            marked.push_back(i);
    ASSERT_GE(marked.size(), 5u);
    std::vector<int> walked;
    for (size_t k = 0; k < marked.size() + 2; k++) {
        loop.run({"in"});
        walked.push_back(inspected_record());
    }
    std::vector<int> want = marked;
    want.push_back(marked[0]);
    want.push_back(marked[1]);
    EXPECT_EQ(walked, want);
    loop.run({"in 3", "in"});
    EXPECT_EQ(inspected_record(), *std::upper_bound(marked.begin(), marked.end(), 2));
}

TEST(Inspection, WhatInCannotShowIsSaid)
{
    scene_loop loop(faults());
    loop.run({"in"});
    EXPECT_EQ(window_row(1), "no findings.");
    for (const char* line : {"in 0", "in -3", "in 19", "in x"}) {
        loop.run({"cl", line});
        EXPECT_EQ(window_rows(1, 2), (std::vector<std::string>{"no such record.", ""})) << line;
    }
}

// The inspected record is drawn on top of every redraw, thick and white with
// a box about its middle, until "re".
TEST(Inspection, TheHighlightStaysUntilReset)
{
    scene_loop loop(faults());
    EXPECT_EQ(view_test::count_in_plot(8), 0);
    loop.run({"in 1"});
    int lit = view_test::count_in_plot(8);
    EXPECT_GT(lit, 40);
    loop.run({"ro z 20", "sl"});
    EXPECT_GT(view_test::count_in_plot(8), 40) << "still there after other commands";
    loop.run({"re"});
    EXPECT_EQ(view_test::count_in_plot(8), 0);
    EXPECT_EQ(inspected_record(), -1);
}

// Through the program: "in" redraws without running the tests again, so
// the report holds one section, of the test command itself.
TEST(Inspection, InspectingAddsNothingToTheReport)
{
    temp_dir dir;
    session s = run_session(dir, faults(), "jc\nin\nin\nin 2\n{Dump}");
    ASSERT_EQ(s.exit_code, 0) << s.stdout_text;
    size_t sections = 0;
    for (size_t at = s.report.find("UNCONNECTED SEGMENTS TEST\n"); at != std::string::npos;
         at = s.report.find("UNCONNECTED SEGMENTS TEST\n", at + 1))
        sections++;
    EXPECT_EQ(sections, 1u);
    EXPECT_NE(s.dump.find(" jc WARNING "), std::string::npos);
}
