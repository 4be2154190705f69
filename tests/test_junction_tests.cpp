// Junction and connection tests on models built record by record: ratio
// bounds and the reciprocal rule, connection numbers that name nothing,
// junction segments, unconnected ends and the report's exact text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <string>
#include <vector>

#include "checks.h"
#include "checks_test_util.h"
#include "listing.h"

namespace {

float above(float x)
{
    return std::nextafter(x, 1.0e30f);
}

size_t count_lines(const std::string& text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

class JunctionTests : public ::testing::Test {
protected:
    void SetUp() override { reset_checks_world(); }
    void TearDown() override { reset_checks_world(); }
};

const std::string LEN_LIST_HEAD = divider('=') +
                                  "JUNCTION SEGMENT LENGTH RATIO TEST FROM SEGMENT LIST\n"
                                  "ERROR - (SEGMENT LENGTH BIG)/SEGMENT LENGTH SMALL > 5\n" +
                                  divider('-');
const std::string RAD_LIST_HEAD = divider('=') +
                                  "JUNCTION RADIUS RATIO TEST FROM SEGMENT LIST\n"
                                  "WARNING - 5 < (RADIUS BIG)/(RADIUS SMALL) < 10\n"
                                  "ERROR   - (RADIUS BIG)/(RADIUS SMALL) > 10\n" +
                                  divider('-');
const std::string SEG_RAD_LIST_HEAD =
    divider('=') +
    "JUNCTION SEGMENT LENGTH TO RADIUS RATIO TEST FROM SEGMENT LIST\n"
    "WARNING - 2.0 < (SEGMENT LENGTH)/(WIRE RADIUS) < 6.0\n"
    "ERROR   - (SEGMENT LENGTH)/(WIRE RADIUS) < 2.0\n" +
    divider('-');
const std::string CONNECT_HEAD = divider('=') + "UNCONNECTED SEGMENTS TEST\n" + divider('-');

// ----------------------------------------------------------------------------
// Ratio bounds of two segments joined end to end
// ----------------------------------------------------------------------------

enum class quantity { length, radius };

struct pair_case {
    const char* name;
    quantity what;
    float xa;
    float xb;
    int16_t err_a;
    int16_t err_b;
};

const pair_case PAIR_CASES[] = {
    {"length ratio 6", quantity::length, 0.125f, 0.75f, 2, 2},
    {"length ratio 5", quantity::length, 0.125f, 0.625f, 0, 0},
    {"length ratio just above 5", quantity::length, 0.125f, above(0.625f), 2, 2},
    // 0.00500000035 / 0.001 is 5.0 in single precision, but 0.001 / 0.00500000035
    // is 0.199999988 whose single-precision reciprocal is 5.00000048: only the
    // first segment, whose ratio goes through the reciprocal, finds the error.
    {"length reciprocal rounds above 5", quantity::length, 0.001f, above(0.005f), 2, 0},
    {"length equal", quantity::length, 0.5f, 0.5f, 0, 0},
    {"radius ratio 7.5", quantity::radius, 0.001f, 0.0075f, 1, 1},
    {"radius ratio 5", quantity::radius, 0.125f, 0.625f, 0, 0},
    {"radius ratio just above 5", quantity::radius, 0.125f, above(0.625f), 1, 1},
    {"radius ratio 10", quantity::radius, 0.0625f, 0.625f, 1, 1},
    {"radius ratio just above 10", quantity::radius, 0.0625f, above(0.625f), 2, 2},
    {"radius ratio 40", quantity::radius, 0.001f, 0.04f, 2, 2},
    {"zero length", quantity::length, 0.0f, 0.5f, 0, 0},
    {"zero radius", quantity::radius, 0.01f, 0.0f, 0, 0},
    {"both radii zero", quantity::radius, 0.0f, 0.0f, 0, 0},
    {"infinite length", quantity::length, INFINITY, 0.5f, 0, 0},
    {"ratio overflows", quantity::length, 3.0e38f, 1.0e-30f, 0, 0},
};

TEST_F(JunctionTests, PairRatiosFromTheSegmentList)
{
    for (const pair_case& c : PAIR_CASES) {
        reset_checks_world();
        // Two wires joined at one end; lengths or radii as the case says,
        // the other quantity equal on both.
        const bool len = c.what == quantity::length;
        add_wire(1, len ? c.xa : 1.0f, len ? 0.001f : c.xa, 0, 2);
        add_wire(2, len ? c.xb : 1.0f, len ? 0.001f : c.xb, 1, 0);
        report_capture report;
        if (len)
            process_junc_seg_len_rat();
        else
            process_junc_rad_rat();
        EXPECT_EQ(seg_list[0].err, c.err_a) << c.name;
        EXPECT_EQ(seg_list[1].err, c.err_b) << c.name;
        const std::string text = report.text();
        EXPECT_EQ(count_lines(text), (len ? 4u : 5u) + 2u * ((c.err_a != 0) + (c.err_b != 0)))
            << c.name << "\n" << text;
        EXPECT_EQ(text.find("inf"), std::string::npos) << c.name;
        EXPECT_EQ(text.find("nan"), std::string::npos) << c.name;

        // The table variant classifies the same pairs the same way.
        reset_checks_world();
        add_wire(1, len ? c.xa : 1.0f, len ? 0.001f : c.xa, 0, 0);
        add_wire(2, len ? c.xb : 1.0f, len ? 0.001f : c.xb, 0, 0);
        const int16_t junc_segs[] = {-1, 2, 0};
        if (len)
            process_junc_seg_len_rat2(junc_segs);
        else
            process_junc_rad_rat2(junc_segs);
        EXPECT_EQ(seg_list[0].err, c.err_a) << c.name << " (table)";
        EXPECT_EQ(seg_list[1].err, c.err_b) << c.name << " (table)";
    }
}

TEST_F(JunctionTests, LengthRatioReportFromBothSides)
{
    add_wire(1, 0.125f, 0.001f, 0, 2);
    add_wire(2, 0.75f, 0.001f, 1, 0);
    report_capture report;
    do_junc_seg_len_rat();  // no listing open: the segment-list section only
    EXPECT_EQ(report.text(),
              LEN_LIST_HEAD +
                  "SEGMENT LENGTH RATIO ERROR: TAG=   1 SEG=   1 TO TAG=   2 SEG=   2\n"
                  "   LENGTH 1    0.125000   LENGTH 2    0.750000   RATIO =    6.000000\n"
                  "SEGMENT LENGTH RATIO ERROR: TAG=   2 SEG=   2 TO TAG=   1 SEG=   1\n"
                  "   LENGTH 1    0.750000   LENGTH 2    0.125000   RATIO =    6.000000\n");
}

TEST_F(JunctionTests, RadiusRatioReportWarningAndError)
{
    // A thick wire between two thin ones: 7.5 on one side, 16 on the other.
    add_wire(3, 1.0f, 0.001f, 0, 2);
    add_wire(4, 1.0f, 0.0075f, 1, 3);
    add_wire(-5, 1.0f, 0.0075f / 16.0f, 2, 0);
    report_capture report;
    do_junc_rad_rat();
    EXPECT_EQ(report.on_disk(),
              RAD_LIST_HEAD +
                  "RADIUS RATIO WARNING: TAG=   3 SEG=   1 TO TAG=   4 SEG=   2\n"
                  "   RADIUS 1    0.001000   RADIUS 2    0.007500   RATIO =    7.500000\n"
                  "RADIUS RATIO WARNING: TAG=   4 SEG=   2 TO TAG=   3 SEG=   1\n"
                  "   RADIUS 1    0.007500   RADIUS 2    0.001000   RATIO =    7.500000\n"
                  "RADIUS RATIO ERROR: TAG=   4 SEG=   2 TO TAG=  -5 SEG=   3\n"
                  "   RADIUS 1    0.007500   RADIUS 2    0.000469   RATIO =   16.000000\n"
                  "RADIUS RATIO ERROR: TAG=  -5 SEG=   3 TO TAG=   4 SEG=   2\n"
                  "   RADIUS 1    0.000469   RADIUS 2    0.007500   RATIO =   16.000000\n");
    EXPECT_EQ(seg_list[0].err, 1);
    EXPECT_EQ(seg_list[1].err, 2);
    EXPECT_EQ(seg_list[2].err, 2);
}

// ----------------------------------------------------------------------------
// Connection numbers that name no stored wire segment
// ----------------------------------------------------------------------------

TEST_F(JunctionTests, ConnectionNumbersThatNameNothingAreSkipped)
{
    // Segment 1 is joined (with a negative number, as NEC-2 prints a reversed
    // wire) to segment 2, six times as long. Its other end, and the ends of
    // the rest, name a patch connection, a number beyond the model, a patch
    // record and the extremes of a 16-bit number.
    add_wire(1, 0.125f, 0.001f, 10003, -2);
    add_wire(1, 0.75f, 0.001f, 1, 40);
    add_patch(1);
    add_wire(2, 0.0125f, 0.0001f, 3, -32768);
    add_wire(2, 0.0125f, 0.0001f, 32767, 10000);
    report_capture report;
    process_junc_seg_len_rat();
    process_junc_rad_rat();
    const std::string text = report.text();
    EXPECT_EQ(text,
              LEN_LIST_HEAD +
                  "SEGMENT LENGTH RATIO ERROR: TAG=   1 SEG=   1 TO TAG=   1 SEG=   2\n"
                  "   LENGTH 1    0.125000   LENGTH 2    0.750000   RATIO =    6.000000\n"
                  "SEGMENT LENGTH RATIO ERROR: TAG=   1 SEG=   2 TO TAG=   1 SEG=   1\n"
                  "   LENGTH 1    0.750000   LENGTH 2    0.125000   RATIO =    6.000000\n" +
                  RAD_LIST_HEAD);
    EXPECT_EQ(seg_list[0].err, 2);
    EXPECT_EQ(seg_list[1].err, 2);
    EXPECT_EQ(seg_list[2].err, 0);
    EXPECT_EQ(seg_list[3].err, 0);
    EXPECT_EQ(seg_list[4].err, 0);
}

TEST_F(JunctionTests, TableNumbersThatNameNothingAreSkipped)
{
    add_wire(1, 0.1f, 0.001f, 0, 0);
    add_wire(2, 0.1f, 0.001f, 0, 0);
    add_patch(1);
    add_wire(3, 0.7f, 0.001f, 0, 0);
    // Junction of segments 1, 2 and 4 with numbers naming a patch record, a
    // segment beyond the model and a patch connection mixed in.
    const int16_t junc_segs[] = {1, 3, -2, 999, 10004, -4, 0};
    report_capture report;
    process_junc_seg_len_rat2(junc_segs);
    EXPECT_EQ(report.text(),
              "SEGMENT LENGTH RATIO ERROR: TAG=   1 SEG=   1 TO TAG=   3 SEG=   4\n"
              "   LENGTH 1    0.100000   LENGTH 2    0.700000   RATIO =    7.000000\n"
              "SEGMENT LENGTH RATIO ERROR: TAG=   2 SEG=   2 TO TAG=   3 SEG=   4\n"
              "   LENGTH 1    0.100000   LENGTH 2    0.700000   RATIO =    7.000000\n"
              "SEGMENT LENGTH RATIO ERROR: TAG=   3 SEG=   4 TO TAG=   1 SEG=   1\n"
              "   LENGTH 1    0.700000   LENGTH 2    0.100000   RATIO =    7.000000\n"
              "SEGMENT LENGTH RATIO ERROR: TAG=   3 SEG=   4 TO TAG=   2 SEG=   2\n"
              "   LENGTH 1    0.700000   LENGTH 2    0.100000   RATIO =    7.000000\n");
    EXPECT_EQ(seg_list[0].err, 2);
    EXPECT_EQ(seg_list[1].err, 2);
    EXPECT_EQ(seg_list[2].err, 0);
    EXPECT_EQ(seg_list[3].err, 2);
}

TEST_F(JunctionTests, FullJunctionListWithoutTerminatorStaysInside)
{
    // 100 entries and no 0: the list ends where the array ends.
    add_wire(1, 0.1f, 0.001f, 0, 0);
    add_wire(2, 0.7f, 0.0001f, 0, 0);
    int16_t junc_segs[JUNC_SEGS_SIZE];
    for (int k = 0; k < JUNC_SEGS_SIZE; ++k)
        junc_segs[k] = static_cast<int16_t>((k % 2 == 0) ? 1 : -2);
    process_junc_seg_len_rat2(junc_segs);
    process_junc_rad_rat2(junc_segs);
    process_junc_seg_rad_rat2(junc_segs);
    EXPECT_EQ(seg_list[0].err, 2);
    EXPECT_EQ(seg_list[1].err, 2);
}

// ----------------------------------------------------------------------------
// Junction segments for the length to radius test
// ----------------------------------------------------------------------------

TEST_F(JunctionTests, WhichSegmentsAreJunctionSegments)
{
    // Every segment has ratio 4 (a warning with the junction bounds), so the
    // report names exactly the segments that were tested.
    const float len = 0.4f;
    const float rad = 0.1f;
    // A straight wire of four equal segments: only its free ends.
    add_wire(1, len, rad, 0, 2, 10.0f, 20.0f);        // 1: free end
    add_wire(1, len, rad, 1, 3, 10.0f, 20.0f);        // 2: straight on
    add_wire(1, len, rad, 2, 4, 10.0f, 20.0f);        // 3: straight on
    add_wire(1, len, rad, 3, 0, 10.0f, 20.0f);        // 4: free end
    // A bend and a change of radius, a patch connection and a number beyond
    // the model.
    add_wire(2, len, rad, 6, 6, 0.0f, 0.0f);          // 5: alpha differs at 6
    add_wire(2, len, rad, 5, 7, 90.0f, 0.0f);         // 6: alpha differs at 5
    add_wire(2, len, rad, 6, 8, 90.0f, 0.0f);         // 7: beta differs at 8
    add_wire(3, len, rad, 7, 9, 90.0f, 45.0f);        // 8: beta differs at 7
    add_wire(3, 2.0f * len, 2.0f * rad, 8, 10, 90.0f, 45.0f);  // 9: radius differs
    add_wire(3, len, rad, 10, 10, 90.0f, 45.0f);      // 10: joined to itself only
    add_wire(4, len, rad, 12, 10012, 0.0f, 0.0f);     // 11: on a patch
    add_wire(4, len, rad, 11, 500, 0.0f, 0.0f);       // 12: number beyond the model
    add_wire(4, len, rad, -14, 14, 0.0f, 0.0f);       // 13: straight both ways
    add_wire(4, len, rad, 13, -13, 0.0f, 0.0f);       // 14: straight both ways
    report_capture report;
    process_junc_seg_rad_rat();
    const std::string text = report.text();
    std::vector<int> named;
    for (size_t pos = text.find(" SEG="); pos != std::string::npos;
         pos = text.find(" SEG=", pos + 1))
        named.push_back(std::stoi(text.substr(pos + 5, 4)));
    EXPECT_EQ(named, (std::vector<int>{1, 4, 5, 6, 7, 8, 9, 11, 12}));
    EXPECT_EQ(text.rfind(SEG_RAD_LIST_HEAD, 0), 0u);
    EXPECT_NE(text.find("SEG LENGTH TO SEG RADIUS RATIO WARNING: TAG=   1 SEG=   1\n"
                        "   LENGTH=    0.400000   RADIUS=    0.100000   RADIUS RATIO=    4.000000\n"),
              std::string::npos);
    for (int i = 0; i < num_segs; ++i) {
        const bool tested = std::find(named.begin(), named.end(), i + 1) != named.end();
        EXPECT_EQ(seg_list[i].err, tested ? 1 : 0) << "segment " << i + 1;
    }
}

TEST_F(JunctionTests, ExtendedKernelUsesJunctionBounds)
{
    etw_kernel = 1;
    add_wire(1, 0.25f, 0.125f, 0, 0);  // ratio 2.0: a warning as a junction segment
    add_wire(1, 0.2f, 0.125f, 0, 0);   // ratio 1.6: an error
    const int16_t junc_segs[] = {1, -2, 0};
    process_junc_seg_rad_rat2(junc_segs);
    EXPECT_EQ(seg_list[0].err, 1);
    EXPECT_EQ(seg_list[1].err, 2);
}

// ----------------------------------------------------------------------------
// Unconnected segments
// ----------------------------------------------------------------------------

TEST_F(JunctionTests, UnconnectedSegments)
{
    add_wire(1, 1.0f, 0.001f, 0, 2);      // free end 1
    add_wire(1, 1.0f, 0.001f, 1, 3);
    add_wire(1, 1.0f, 0.001f, 2, 0);      // free end 2
    add_wire(22, 1.0f, 0.001f, 0, 0);     // both ends free: one line
    add_wire(-3, 1.0f, 0.001f, -10001, 10002);  // on patches: connected
    add_patch(1);                         // patches have 0 there but are no wires
    const int16_t w = add_wire(4, 1.0f, 0.001f, 6, 0);
    seg_list[w].segnum = 32767;
    seg_list[1].err = 2;                  // an earlier error stays
    report_capture report;
    junc_connect_test();
    EXPECT_EQ(report.on_disk(), CONNECT_HEAD +
                                    "UNCONNECTED SEGMENTS TEST : TAG=   1 SEG=   1\n"
                                    "UNCONNECTED SEGMENTS TEST : TAG=   1 SEG=   3\n"
                                    "UNCONNECTED SEGMENTS TEST : TAG=  22 SEG=   4\n"
                                    "UNCONNECTED SEGMENTS TEST : TAG=   4 SEG=32767\n");
    const int16_t expected[] = {1, 2, 1, 1, 0, 0, 1};
    for (int i = 0; i < num_segs; ++i)
        EXPECT_EQ(seg_list[i].err, expected[i]) << i;
}

// ----------------------------------------------------------------------------
// One redraw's tests together
// ----------------------------------------------------------------------------

// The tests in the order a redraw runs them.
void run_redraw_tests()
{
    zero_err_field();
    if (junc_seg_len_rat != 0)
        do_junc_seg_len_rat();
    if (junc_rad_rat != 0)
        do_junc_rad_rat();
    if (junc_seg_rad_rat != 0)
        do_junc_seg_rad_rat();
    if (junc_unconnected != 0)
        junc_connect_test();
    if (seg_radius != 0 || seg_length != 0 || rad_ratio != 0)
        process_segment_tests();
}

void build_mixed_model()
{
    add_freq(300.0);  // lambda 1 m
    add_wire(1, 0.125f, 0.001f, 0, 2);
    add_wire(2, 0.75f, 0.0075f, 1, 3, 90.0f);
    add_wire(2, 0.05f, 0.0075f, 2, 0, 90.0f);
    add_patch(1);
    add_wire(3, 0.006f, 0.004f, 10001, 0);
}

TEST_F(JunctionTests, NoReportStreamMarksTheSame)
{
    build_mixed_model();
    junc_seg_len_rat = junc_rad_rat = junc_seg_rad_rat = junc_unconnected = 1;
    rad_ratio = seg_length = seg_radius = 1;
    std::vector<int16_t> with_report;
    {
        report_capture report;
        run_redraw_tests();
        EXPECT_GT(count_lines(report.text()), 40u);
        for (int i = 0; i < num_segs; ++i)
            with_report.push_back(seg_list[i].err);
    }
    ASSERT_EQ(antview_err_fp, nullptr);
    run_redraw_tests();
    std::vector<int16_t> without;
    for (int i = 0; i < num_segs; ++i)
        without.push_back(seg_list[i].err);
    EXPECT_EQ(without, with_report);
    EXPECT_EQ(without, (std::vector<int16_t>{2, 2, 2, 0, 2}));
}

TEST_F(JunctionTests, EachRedrawClearsAndReportsAgain)
{
    build_mixed_model();
    junc_unconnected = 1;
    report_capture report;
    run_redraw_tests();
    const std::string once = report.text();
    EXPECT_EQ(seg_list[0].err, 1);
    run_redraw_tests();
    EXPECT_EQ(report.text(), once + once);
    // With the test switched off the next redraw clears the marks.
    junc_unconnected = 0;
    run_redraw_tests();
    EXPECT_EQ(report.text(), once + once);
    for (int i = 0; i < num_segs; ++i)
        EXPECT_EQ(seg_list[i].err, 0) << i;
}

}  // namespace

namespace {

// A run killed right after a redraw keeps that redraw's sections: each
// section is pushed to the file when it is complete.
TEST(ReportOnDisk, SectionsSurviveAKilledRun)
{
    char name[] = "/tmp/antview_report_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    const auto redraw_then_kill = [&name] {
        reset_checks_world();
        build_mixed_model();
        junc_unconnected = 1;
        seg_length = 1;
        antview_err_fp = std::fopen(name, "w");
        run_redraw_tests();
        std::raise(SIGKILL);
    };
    EXPECT_EXIT(redraw_then_kill(), ::testing::KilledBySignal(SIGKILL), "");
    std::FILE* in = std::fopen(name, "r");
    ASSERT_NE(in, nullptr);
    std::string text;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
        text.append(buf, n);
    std::fclose(in);
    std::remove(name);
    EXPECT_EQ(text, CONNECT_HEAD +
                        "UNCONNECTED SEGMENTS TEST : TAG=   1 SEG=   1\n"
                        "UNCONNECTED SEGMENTS TEST : TAG=   2 SEG=   3\n"
                        "UNCONNECTED SEGMENTS TEST : TAG=   3 SEG=   5\n" +
                        divider('=') +
                        "INDIVIDUAL SEGMENT LENGTH TEST\n"
                        "  WARNING - (LAMBDA/10) < (SEGMENT LENGTH) < (LAMBDA/5)\n"
                        "  ERROR   - (SEGMENT LENGTH) > (LAMBDA/5)\n" +
                        divider('-') +
                        "SEGMENT LENGTH WARNING  : FREQ=     300.00000 TAG=   1 SEG=   1\n"
                        "   LENGTH=     0.12500   LAMBDA/10.0=     0.10000   LAMBDA/5.0=     0.20000\n"
                        "SEGMENT LENGTH ERROR  : FREQ=     300.00000 TAG=   2 SEG=   2\n"
                        "   LENGTH=     0.75000   LAMBDA/10.0=     0.10000   LAMBDA/5.0=     0.20000\n");
}

}  // namespace
