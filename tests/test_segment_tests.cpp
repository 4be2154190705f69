// Individual segment tests: the bounds on both sides of every boundary, the
// single-precision rules, the report's exact text and the undefined cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "checks.h"
#include "checks_test_util.h"

namespace {

float below(float x)
{
    return std::nextafter(x, -1.0e30f);
}

float above(float x)
{
    return std::nextafter(x, 1.0e30f);
}

class SegmentTests : public ::testing::Test {
protected:
    void SetUp() override { reset_checks_world(); }
    void TearDown() override { reset_checks_world(); }
};

// ----------------------------------------------------------------------------
// Length to radius ratio: the four bound pairs
// ----------------------------------------------------------------------------

struct ratio_case {
    const char* name;
    int16_t etwk;
    int16_t junction;
    float length;
    float radius;
    int16_t expected;
};

// With a radius of 0.125 the single-precision ratio is exactly 8 * length,
// so the neighbours of a bound are one float step away from it.
const ratio_case RATIO_CASES[] = {
    {"etw individual below 0.5", 1, 0, below(0.0625f), 0.125f, 2},
    {"etw individual at 0.5", 1, 0, 0.0625f, 0.125f, 1},
    {"etw individual below 2.0", 1, 0, below(0.25f), 0.125f, 1},
    {"etw individual at 2.0", 1, 0, 0.25f, 0.125f, 0},
    {"etw junction below 2.0", 1, 1, below(0.25f), 0.125f, 2},
    {"etw junction at 2.0", 1, 1, 0.25f, 0.125f, 1},
    {"etw junction below 6.0", 1, 1, below(0.75f), 0.125f, 1},
    {"etw junction at 6.0", 1, 1, 0.75f, 0.125f, 0},
    {"thin individual below 2.0", 0, 0, below(0.25f), 0.125f, 2},
    {"thin individual at 2.0", 0, 0, 0.25f, 0.125f, 1},
    {"thin individual 7.0", 0, 0, 0.875f, 0.125f, 1},
    {"thin individual below 8.0", 0, 0, below(1.0f), 0.125f, 1},
    {"thin individual at 8.0", 0, 0, 1.0f, 0.125f, 0},
    {"thin junction below 2.0", 0, 1, below(0.25f), 0.125f, 2},
    {"thin junction at 2.0", 0, 1, 0.25f, 0.125f, 1},
    {"thin junction below 6.0", 0, 1, below(0.75f), 0.125f, 1},
    {"thin junction at 6.0", 0, 1, 0.75f, 0.125f, 0},
    {"thin junction 7.0", 0, 1, 0.875f, 0.125f, 0},
    // 2.35529757 / 0.392549604 is 5.99999985 in double but 6.0 in single
    // precision: the single-precision ratio passes.
    {"single precision ratio reaches 6.0", 0, 1, 2.35529757f, 0.392549604f, 0},
    {"zero length", 0, 0, 0.0f, 0.125f, 2},
    {"zero radius", 0, 0, 0.5f, 0.0f, 0},
    {"zero length and radius", 1, 0, 0.0f, 0.0f, 0},
    {"infinite length", 0, 0, INFINITY, 0.125f, 0},
    {"infinite radius", 0, 0, 0.5f, INFINITY, 0},
};

TEST_F(SegmentTests, RatioBoundsOfBothKernels)
{
    for (const ratio_case& c : RATIO_CASES) {
        reset_checks_world();
        add_wire(3, c.length, c.radius, 0, 0);
        report_capture report;
        int16_t result = 0;
        rad_ratio_test(0, &result, c.etwk, c.junction);
        EXPECT_EQ(result, c.expected) << c.name;
        const std::string text = report.text();
        EXPECT_EQ(text.empty(), c.expected == 0) << c.name << "\n" << text;
        EXPECT_EQ(text.find("inf"), std::string::npos) << c.name;
        EXPECT_EQ(text.find("nan"), std::string::npos) << c.name;
    }
}

TEST_F(SegmentTests, SingleTestsLeaveResultUntouchedWithoutFinding)
{
    add_wire(1, 1.0f, 0.001f, 0, 0);
    add_freq(30.0);
    int16_t result = 7;
    rad_ratio_test(0, &result, 0, 0);
    seg_length_test(0, &result);
    seg_radius_test(0, &result);
    EXPECT_EQ(result, 7);
    // An index outside the model is no segment at all.
    rad_ratio_test(-1, &result, 0, 0);
    seg_length_test(1, &result);
    seg_radius_test(32000, &result);
    EXPECT_EQ(result, 7);
}

// ----------------------------------------------------------------------------
// Segment length and radius against the wavelength
// ----------------------------------------------------------------------------

struct wave_case {
    const char* name;
    double freq;
    float length;
    float radius;
    int16_t expected_length;
    int16_t expected_radius;
};

const wave_case WAVE_CASES[] = {
    // 30 MHz: lambda 10 m, bounds 1 m and 2 m for the length.
    {"length at lambda/5", 30.0, 2.0f, 0.001f, 2, 0},
    {"length below lambda/5", 30.0, below(2.0f), 0.001f, 1, 0},
    {"length 1.5", 30.0, 1.5f, 0.001f, 1, 0},
    {"length above lambda/10", 30.0, above(1.0f), 0.001f, 1, 0},
    {"length at lambda/10", 30.0, 1.0f, 0.001f, 0, 0},
    // 24 MHz: lambda 12.5 m.
    {"radius ratio 100", 24.0, 0.01f, 0.125f, 0, 0},
    {"radius ratio just below 100", 24.0, 0.01f, above(0.125f), 0, 1},
    {"radius ratio 50", 24.0, 0.01f, 0.25f, 0, 1},
    // 12.5 / 0.416666657 is 30.0000007 in double, 30.0 in single precision.
    {"single precision radius ratio reaches 30", 24.0, 0.01f, 0.416666657f, 0, 2},
    // 40 MHz: lambda 7.5 m.
    {"radius ratio 30", 40.0, 0.01f, 0.25f, 0, 2},
    {"radius ratio just above 30", 40.0, 0.01f, below(0.25f), 0, 1},
    // 1.001 MHz: lambda 299.7002997 m is 299.700287 in single precision; a
    // length of 59.9400597 reaches a fifth of the rounded wavelength but not
    // of the exact one, and the radius 9.99000931 gives a ratio of exactly 30
    // only with the rounded wavelength.
    {"rounded wavelength for the length", 1.001, 59.9400597f, 0.001f, 2, 0},
    {"rounded wavelength for the radius", 1.001, 0.01f, 9.99000931f, 0, 2},
    {"zero radius", 30.0, 0.5f, 0.0f, 0, 0},
    {"infinite length", 30.0, INFINITY, 0.001f, 0, 0},
};

TEST_F(SegmentTests, LengthAndRadiusBounds)
{
    for (const wave_case& c : WAVE_CASES) {
        reset_checks_world();
        add_freq(c.freq / 3.0);  // a lower frequency before it: only the last counts
        add_freq(c.freq);
        add_wire(1, c.length, c.radius, 0, 0);
        report_capture report;
        int16_t sl = 0;
        int16_t sr = 0;
        seg_length_test(0, &sl);
        seg_radius_test(0, &sr);
        EXPECT_EQ(sl, c.expected_length) << c.name;
        EXPECT_EQ(sr, c.expected_radius) << c.name;
        const std::string text = report.text();
        const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
        EXPECT_EQ(lines, 2u * ((sl != 0) + (sr != 0))) << c.name;
        EXPECT_EQ(text.find("inf"), std::string::npos) << c.name;
    }
}

// ----------------------------------------------------------------------------
// The report of process_segment_tests
// ----------------------------------------------------------------------------

const char* const EXPECTED_RATIO_HEAD =
    "INDIVIDUAL SEGMENT LENGTH TO RADIUS RATIO TEST\n"
    "WITH EXTENDED THIN WIRE KERNEL\n"
    "  WARNING - 0.5 < (SEGMENT LENGTH)/(WIRE RADIUS) < 2.0\n"
    "  ERROR   - (SEGMENT LENGTH)/WIRE RADIUS) < 0.5\n"
    "WITH THIN WIRE KERNEL\n"
    "  WARNING - 2.0 < (SEGMENT LENGTH)/(WIRE RADIUS) < 8.0\n"
    "  ERROR   - (SEGMENT LENGTH)/WIRE RADIUS) < 2.0\n";
const char* const EXPECTED_LENGTH_HEAD =
    "INDIVIDUAL SEGMENT LENGTH TEST\n"
    "  WARNING - (LAMBDA/10) < (SEGMENT LENGTH) < (LAMBDA/5)\n"
    "  ERROR   - (SEGMENT LENGTH) > (LAMBDA/5)\n";
const char* const EXPECTED_RADIUS_HEAD =
    "INDIVIDUAL SEGMENT RADIUS TEST\n"
    "  WARNING - 30 < LAMBDA/(WIRE RADIUS) < 100\n"
    "  ERROR   - LAMBDA/(WIRE RADIUS) < 30\n";

// Four wires and a patch at 10 and 30 MHz (lambda 10 m), thin-wire kernel.
void build_small_model()
{
    add_freq(10.0);
    add_freq(30.0);
    add_wire(1, 2.0f, 0.5f, 0, 2);      // ratio 4: warning; length error; radius 20: error
    add_wire(1, 1.5f, 0.125f, 1, 0);    // ratio 12; length warning; radius 80: warning
    add_patch(1);
    add_wire(-5, 1.0f, 0.001f, 0, 0);   // passes everything
    const int16_t w = add_wire(1234, 0.0625f, 0.125f, 0, 0);  // ratio 0.5: error; radius 80
    seg_list[w].segnum = 12345;
}

TEST_F(SegmentTests, ReportOfAllThreeTests)
{
    build_small_model();
    rad_ratio = 1;
    seg_length = 1;
    seg_radius = 1;
    report_capture report;
    process_segment_tests();
    const std::string expected =
        divider('=') + EXPECTED_RATIO_HEAD + divider('-') +
        "SEG LENGTH TO SEG RADIUS RATIO WARNING: TAG=   1 SEG=   1\n"
        "   LENGTH=    2.000000   RADIUS=    0.500000   RADIUS RATIO=    4.000000\n"
        "SEG LENGTH TO SEG RADIUS RATIO ERROR  : TAG=1234 SEG=12345\n"
        "   LENGTH=    0.062500   RADIUS=    0.125000   RADIUS RATIO=    0.500000\n" +
        divider('=') + EXPECTED_LENGTH_HEAD + divider('-') +
        "SEGMENT LENGTH ERROR  : FREQ=      30.00000 TAG=   1 SEG=   1\n"
        "   LENGTH=     2.00000   LAMBDA/10.0=     1.00000   LAMBDA/5.0=     2.00000\n"
        "SEGMENT LENGTH WARNING  : FREQ=      30.00000 TAG=   1 SEG=   2\n"
        "   LENGTH=     1.50000   LAMBDA/10.0=     1.00000   LAMBDA/5.0=     2.00000\n" +
        divider('=') + EXPECTED_RADIUS_HEAD + divider('-') +
        "SEGMENT RADIUS ERROR  : FREQ=      30.00000 TAG=   1 SEG=   1\n"
        "   LAMBDA=   10.000000   RADIUS=    0.500000   LAMBDA/RADIUS=   20.000000\n"
        "SEGMENT RADIUS WARNING: FREQ=      30.00000 TAG=   1 SEG=   2\n"
        "   LAMBDA=   10.000000   RADIUS=    0.125000   LAMBDA/RADIUS=   80.000000\n"
        "SEGMENT RADIUS WARNING: FREQ=      30.00000 TAG=1234 SEG=12345\n"
        "   LAMBDA=   10.000000   RADIUS=    0.125000   LAMBDA/RADIUS=   80.000000\n";
    // Every section is on the disk when the tests return, without a flush
    // of ours.
    EXPECT_EQ(report.on_disk(), expected);
    EXPECT_EQ(seg_list[0].err, 2);
    EXPECT_EQ(seg_list[1].err, 1);
    EXPECT_EQ(seg_list[2].err, 0);
    EXPECT_EQ(seg_list[3].err, 0);
    EXPECT_EQ(seg_list[4].err, 2);
}

TEST_F(SegmentTests, ExtendedKernelBoundsInTheSameReport)
{
    etw_kernel = 1;
    add_wire(7, 0.25f, 0.125f, 0, 0);    // ratio 2.0: passes with the extended kernel
    add_wire(7, 0.125f, 0.125f, 0, 0);   // ratio 1.0: warning
    rad_ratio = 1;
    report_capture report;
    process_segment_tests();
    EXPECT_EQ(report.on_disk(),
              divider('=') + EXPECTED_RATIO_HEAD + divider('-') +
                  "SEG LENGTH TO SEG RADIUS RATIO WARNING: TAG=   7 SEG=   2\n"
                  "   LENGTH=    0.125000   RADIUS=    0.125000   RADIUS RATIO=    1.000000\n");
    EXPECT_EQ(seg_list[0].err, 0);
    EXPECT_EQ(seg_list[1].err, 1);
}

TEST_F(SegmentTests, OnlySelectedTestsRunAndEachRedrawAppendsAgain)
{
    build_small_model();
    seg_length = 1;
    report_capture report;
    process_segment_tests();
    const std::string once = report.text();
    EXPECT_EQ(once.rfind(divider('=') + EXPECTED_LENGTH_HEAD, 0), 0u);
    EXPECT_EQ(once.find("RADIUS"), std::string::npos);
    EXPECT_EQ(seg_list[4].err, 0);  // its ratio error is not looked for
    process_segment_tests();
    EXPECT_EQ(report.text(), once + once);

    rad_ratio = 0;
    seg_length = 0;
    seg_radius = 0;
    process_segment_tests();
    EXPECT_EQ(report.text(), once + once);
}

TEST_F(SegmentTests, PatchesOnlyGiveHeadsAndNoMarks)
{
    add_freq(14.0);
    add_patch(1);
    add_patch(2);
    rad_ratio = 1;
    seg_length = 1;
    seg_radius = 1;
    report_capture report;
    process_segment_tests();
    EXPECT_EQ(report.text(), divider('=') + EXPECTED_RATIO_HEAD + divider('-') + divider('=') +
                                 EXPECTED_LENGTH_HEAD + divider('-') + divider('=') +
                                 EXPECTED_RADIUS_HEAD + divider('-'));
    EXPECT_EQ(seg_list[0].err, 0);
    EXPECT_EQ(seg_list[1].err, 0);
}

TEST_F(SegmentTests, NoFrequencySkipsLengthAndRadiusWithANote)
{
    add_wire(1, 50.0f, 0.5f, 0, 0);  // would be an error in both at any usual frequency
    add_wire(1, 0.5f, 0.5f, 0, 0);   // ratio 1: the ratio test still runs
    rad_ratio = 1;
    seg_length = 1;
    seg_radius = 1;
    const char* const note = "  TEST NOT RUN - NO POSITIVE FREQUENCY IN THE LISTING\n";
    const std::string expected =
        divider('=') + EXPECTED_RATIO_HEAD + divider('-') +
        "SEG LENGTH TO SEG RADIUS RATIO ERROR  : TAG=   1 SEG=   2\n"
        "   LENGTH=    0.500000   RADIUS=    0.500000   RADIUS RATIO=    1.000000\n" +
        divider('=') + EXPECTED_LENGTH_HEAD + divider('-') + note + divider('=') +
        EXPECTED_RADIUS_HEAD + divider('-') + note;
    {
        report_capture report;
        process_segment_tests();
        EXPECT_EQ(report.text(), expected);
        EXPECT_EQ(seg_list[0].err, 0);
        EXPECT_EQ(seg_list[1].err, 2);
    }
    // A listing whose only frequency is 0 MHz has no wavelength either.
    add_freq(0.0);
    zero_err_field();
    report_capture report;
    process_segment_tests();
    EXPECT_EQ(report.text(), expected);
    EXPECT_EQ(seg_list[0].err, 0);
}

// ----------------------------------------------------------------------------
// Severities, clearing and the closed report
// ----------------------------------------------------------------------------

TEST_F(SegmentTests, SeveritiesCombineByMaximumAndClear)
{
    add_freq(30.0);
    add_wire(1, 1.5f, 0.5f, 0, 0);   // ratio 3: warning; length 1.5: warning; radius 20: error
    add_wire(1, 0.5f, 0.125f, 0, 0); // ratio 4: warning; radius 80: warning
    seg_list[1].err = 2;             // an error found earlier in the same redraw stays
    rad_ratio = 1;
    seg_length = 1;
    seg_radius = 1;
    process_segment_tests();
    EXPECT_EQ(seg_list[0].err, 2);
    EXPECT_EQ(seg_list[1].err, 2);

    zero_err_field();
    EXPECT_EQ(seg_list[0].err, 0);
    EXPECT_EQ(seg_list[1].err, 0);
    seg_radius = 0;
    process_segment_tests();
    EXPECT_EQ(seg_list[0].err, 1);
    EXPECT_EQ(seg_list[1].err, 1);
}

TEST_F(SegmentTests, NoReportStreamStillMarks)
{
    build_small_model();
    rad_ratio = 1;
    seg_length = 1;
    seg_radius = 1;
    ASSERT_EQ(antview_err_fp, nullptr);
    process_segment_tests();
    const int16_t expected[] = {2, 1, 0, 0, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(seg_list[i].err, expected[i]) << i;
}

TEST_F(SegmentTests, SharedHelpers)
{
    int16_t sev = 1;
    tests_ok_max(&sev, 0);
    EXPECT_EQ(sev, 1);
    tests_ok_max(&sev, 2);
    EXPECT_EQ(sev, 2);
    tests_ok_max(&sev, 1);
    EXPECT_EQ(sev, 2);

    report_capture report;
    divider_line(antview_err_fp, '*');
    divider_line(nullptr, '*');
    EXPECT_EQ(report.text(), std::string(79, '*') + "\n");

    // Only the stored records are cleared.
    add_wire(1, 1.0f, 0.1f, 0, 0);
    seg_list[0].err = 2;
    seg_list[1].err = 2;
    zero_err_field();
    EXPECT_EQ(seg_list[0].err, 0);
    EXPECT_EQ(seg_list[1].err, 2);
}

}  // namespace
