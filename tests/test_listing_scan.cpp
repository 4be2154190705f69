// The start-up scan: the heading vocabulary and its echo, comments and the
// report head, frequency blocks, the kernel note, and the table capacity.
#include <gtest/gtest.h>

#include <string>

#include "listing_test_support.h"

using namespace listing_test;

namespace {

const char* const BLOCK_HEADINGS =
    "- - - STRUCTURE IMPEDANCE LOADING - - -\n"
    "- - - ANTENNA ENVIRONMENT - - -\n"
    "- - - MATRIX TIMING - - -\n"
    "- - - ANTENNA INPUT PARAMETERS - - -\n"
    "- - - CURRENTS AND LOCATION - - -\n"
    "- - - POWER BUDGET - - -\n";

std::string frequency_echo(const char* value)
{
    return std::string("- - - - - - FREQUENCY - - - - - -\n") + value + "\n";
}

}  // namespace

TEST(ListingScan, LogReportAndModelOfAFullListing)
{
    temp_dir dir;
    std::string report = dir.file("r.err");
    std::string log = scan_listing(fixture("bent_dipole_sweep.out"), report.c_str());

    std::string expected = std::string("COMMENTS\n\n"
                                       "BENT DIPOLE FOR THE READER TESTS\n"
                                       "SECOND COMMENT LINE,  WITH  SPACES\n"
                                       "- - - STRUCTURE SPECIFICATION - - -\n"
                                       "- MULTIPLE WIRE JUNCTIONS -\n"
                                       "- - - - SEGMENTATION DATA - - - -\n"
                                       "number of segs 4\n") +
                           frequency_echo("30.000000") + "THE EXTENDED THIN WIRE KERNEL WILL BE USED\n" +
                           BLOCK_HEADINGS + frequency_echo("10.000000") + BLOCK_HEADINGS +
                           frequency_echo("20.000000") + BLOCK_HEADINGS +
                           "- - - RADIATION PATTERNS - - -\n"
                           "PROCESS TERMINATING NORMALLY.\n";
    EXPECT_EQ(log, expected);
    EXPECT_EQ(read_file_bytes(report), "COMMENTS\n\n"
                                       "BENT DIPOLE FOR THE READER TESTS\n"
                                       "SECOND COMMENT LINE,  WITH  SPACES\n"
                                       "THE EXTENDED THIN WIRE KERNEL WILL BE USED\n");

    EXPECT_EQ(num_segs, 4);
    ASSERT_EQ(num_freqs, 3);
    EXPECT_EQ(freqlist[0], 30.0) << "listing order until the driver sorts";
    EXPECT_EQ(freqlist[1], 10.0);
    EXPECT_EQ(freqlist[2], 20.0);
    EXPECT_EQ(etw_kernel, 1) << "the kernel line after the segmentation data counts";
    // The currents of the last table, and its largest magnitude undivided.
    const float last[4] = {1.5f, 3.0f, 1.0f, 0.5f};
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(seg_list[k].cur_amp, last[k]) << k;
        EXPECT_EQ(seg_list[k].cur_phase, -10.0f * static_cast<float>(k + 1)) << k;
    }
    EXPECT_EQ(mag_max, 3.0f);
}

// Indentation and trailing blanks do not matter; a doubled blank, lower case
// or anything after a heading does. Data cards print nothing, headings after
// the end-of-run line are still handled, a comment block may run to the end.
TEST(ListingScan, HeadingVariants)
{
    const std::string expected =
        "- - - STRUCTURE SPECIFICATION - - -\n"
        "- MULTIPLE WIRE JUNCTIONS -\n"
        "PROCESS TERMINATING NORMALLY.\n"
        "- - - STRUCTURE IMPEDANCE LOADING - - -\n"
        "- - - ANTENNA ENVIRONMENT - - -\n"
        "- - - MATRIX TIMING - - -\n"
        "- - - ANTENNA INPUT PARAMETERS - - -\n"
        "- - - - SURFACE PATCH CURRENTS - - - -\n"
        "- - - POWER BUDGET - - -\n"
        "- - - RADIATION PATTERNS - - -\n"
        "THE EXTENDED THIN WIRE KERNEL WILL BE USED\n"
        "COMMENTS\n\n"
        "A COMMENT THAT RUNS TO THE END OF THE FILE\n"
        "LAST COMMENT LINE, NO BLANK LINE AFTER IT\n";

    // Only the listing's name: no report, the same log.
    EXPECT_EQ(scan_listing(fixture("heading_variants.out")), expected);
    EXPECT_EQ(etw_kernel, 1);
    EXPECT_EQ(num_segs, 0);
    EXPECT_EQ(num_freqs, 0);

    temp_dir dir;
    std::string report = dir.file("r.err");
    EXPECT_EQ(scan_listing(fixture("heading_variants.out"), report.c_str()), expected);
    EXPECT_EQ(read_file_bytes(report), "THE EXTENDED THIN WIRE KERNEL WILL BE USED\n"
                                       "COMMENTS\n\n"
                                       "A COMMENT THAT RUNS TO THE END OF THE FILE\n"
                                       "LAST COMMENT LINE, NO BLANK LINE AFTER IT\n");
}

// The value is read from the 48th character on; a block whose value line
// holds no finite number there is left out of the frequency list.
TEST(ListingScan, FrequencyValueLines)
{
    const std::string heading = "- - - - - - FREQUENCY - - - - - -\n";
    std::string expected = heading + "14.200000\n" +   // the usual layout
                           heading +                    // ********
                           heading +                    // a short line
                           heading +                    // beyond the double range
                           heading +                    // NAN
                           heading + "4.200000\n" +     // "=1.4200E+01": read from its '.', .42E+01
                           heading + "7.500000\n" +     // the number right at column 48
                           heading + "0.000000\n" +     // 0x1A is read as a decimal 0
                           heading + "14.200000\n" +    // a duplicate stays
                           heading +                    // the end of the file
                           "NOTE: FREQUENCY BLOCKS IGNORED FOR WANT OF A READABLE FREQUENCY: 5\n";
    EXPECT_EQ(scan_listing(fixture("frequency_values.out")), expected);
    ASSERT_EQ(num_freqs, 5);
    const double values[5] = {14.2, 4.2, 7.5, 0.0, 14.2};
    for (int k = 0; k < 5; k++)
        EXPECT_EQ(freqlist[k], values[k]) << k;
}

// Beyond the tables' capacity the surplus is left out with one note each.
TEST(ListingScan, SurplusBeyondCapacity)
{
    std::string text = "  - - - - SEGMENTATION DATA - - - -\n";
    for (int k = 0; k < 8; k++)
        text += "  head\n";
    for (int n = 1; n <= MAX_SEGS + 10; n++)
        text += std::to_string(n) + " 1.0 2.0 3.0 0.1 0.0 0.0 0.001 0 " + std::to_string(n) + " 0 1\n";
    text += "\n - - - SURFACE PATCH DATA - - -\n\n\n\n\n\n 1 0.5 0.5 0.5\n 2 0.5 0.5 0.5\n\n";
    for (int f = 0; f < MAX_FREQS + 3; f++)
        text += " - - - - - - FREQUENCY - - - - - -\n\n" + std::string(47, ' ') + std::to_string(f + 1) + "\n";
    temp_dir dir;
    write_file(dir.file("big.out"), text);

    std::string log = scan_listing(dir.file("big.out"));
    EXPECT_EQ(num_segs, MAX_SEGS);
    EXPECT_EQ(seg_list[MAX_SEGS - 1].segnum, MAX_SEGS);
    EXPECT_EQ(seg_list[MAX_SEGS - 1].type, 0);
    ASSERT_EQ(num_freqs, MAX_FREQS);
    EXPECT_EQ(freqlist[MAX_FREQS - 1], static_cast<double>(MAX_FREQS));

    std::string counts = "number of segs 32767\n- - - SURFACE PATCH DATA - - -\nnumber of segs 32767\n";
    EXPECT_NE(log.find(counts), std::string::npos);
    std::string notes = "NOTE: SEGMENT AND PATCH LINES IGNORED BEYOND THE FIRST 32767 RECORDS: 12\n"
                        "NOTE: FREQUENCY BLOCKS IGNORED BEYOND THE FIRST 32767: 3\n";
    ASSERT_GE(log.size(), notes.size());
    EXPECT_EQ(log.substr(log.size() - notes.size()), notes);
    EXPECT_EQ(log.find("32768.000000"), std::string::npos) << "an ignored block is not echoed";
}
