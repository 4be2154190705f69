// Listings written by the real nec2c from the decks in the fixtures: the
// model read from each against what its deck describes (segment ends from
// the GW cards, the frequencies of the FR card, the junctions where wires
// meet), the currents against the numbers nec2c printed, and the checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dialect_test_util.h"
#include "listing_model_util.h"

using namespace dialect_test;
using namespace listing_model;
using listing_test::temp_dir;

namespace {

const char* const NEC2C = "/usr/bin/nec2c";

// What a deck describes, worked out by hand from its cards.
struct deck_case {
    const char* deck;
    int segments;
    int patches;
    std::vector<double> freqs;   // ascending
    int16_t kernel;
    std::vector<std::vector<int>> junctions;
};

const deck_case DECKS[] = {
    // 13.5 MHz and four steps of 0.5 MHz.
    {"dipole_sweep", 11, 0, {13.5, 14.0, 14.5, 15.0, 15.5}, 0, {}},
    // Wire 1 ends (+5) where wires 2, 3 and 4 begin (-6, -10, -14).
    {"three_wire_junction", 16, 0, {30.0}, 0, {{1, 5, -6, -10, -14}}},
    // Two patches reflected in x and y give 8; the top patch that the wire
    // stands on is split into 4.
    {"box_patches", 4, 12, {299.8}, 0, {}},
    {"ek_dipole", 9, 0, {299.8}, 1, {}},
    // The mast (from segment 1) and four radials (7, 12, 17, 22) start at
    // one point.
    {"ground_monopole", 26, 0, {14.0, 14.2}, 0, {{1, -1, -7, -12, -17, -22}}},
};

// One GW card: tag, segments, the two ends and the radius.
struct wire_card {
    int tag;
    int segments;
    double end1[3];
    double end2[3];
    double radius;
};

std::vector<wire_card> wire_cards(const std::string& deck_path)
{
    std::vector<wire_card> wires;
    std::ifstream in(deck_path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("GW", 0) != 0)
            continue;
        std::istringstream f(line.substr(2));
        wire_card w{};
        f >> w.tag >> w.segments >> w.end1[0] >> w.end1[1] >> w.end1[2] >> w.end2[0] >> w.end2[1] >> w.end2[2] >>
            w.radius;
        if (f)
            wires.push_back(w);
    }
    return wires;
}

std::string deck_path(const std::string& deck)
{
    return listing_test::fixture(deck + ".nec");
}

// Runs nec2c on the deck; the listing's path, or "" when nec2c failed.
std::string run_nec2c(const std::string& deck, const temp_dir& dir)
{
    std::string out = dir.file(deck + ".out");
    std::string cmd = std::string(NEC2C) + " -i '" + deck_path(deck) + "' -o '" + out + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0 || !listing_test::file_exists(out))
        return "";
    return out;
}

#define SKIP_WITHOUT_NEC2C()                                                   \
    do {                                                                       \
        if (!listing_test::file_exists(NEC2C))                                 \
            GTEST_SKIP() << NEC2C << " is not installed";                      \
    } while (0)

// The report lines that name a segment as unconnected.
std::set<std::string> unconnected_entries(const std::string& report)
{
    std::set<std::string> entries;
    for (const std::string& l : listing_test::split_lines(report)) {
        if (l.rfind("UNCONNECTED SEGMENTS TEST :", 0) == 0)
            entries.insert(l);
    }
    return entries;
}

}  // namespace

// Every deck: the counts, frequencies, kernel flag and junction rows it
// describes; every segment's ends where its GW card puts them (nec2c prints
// four decimals), its tag, radius and the connections inside each wire; the
// currents of every frequency as nec2c printed them.
TEST(Nec2cDecks, ModelAsTheDeckDescribes)
{
    SKIP_WITHOUT_NEC2C();
    temp_dir dir;
    for (const deck_case& d : DECKS) {
        SCOPED_TRACE(d.deck);
        std::string out = run_nec2c(d.deck, dir);
        ASSERT_NE(out, "") << "nec2c did not run";
        snapshot s = take(out);

        ASSERT_EQ(s.records.size(), static_cast<size_t>(d.segments + d.patches));
        EXPECT_EQ(s.freqs, d.freqs);
        EXPECT_EQ(s.kernel, d.kernel);
        EXPECT_EQ(s.junctions, d.junctions);

        int n = 0;   // segment number - 1
        for (const wire_card& w : wire_cards(deck_path(d.deck))) {
            for (int k = 0; k < w.segments; k++, n++) {
                ASSERT_LT(n, d.segments);
                const segment_list& r = s.records[n];
                SCOPED_TRACE("segment " + std::to_string(n + 1));
                EXPECT_EQ(r.type, 0);
                EXPECT_EQ(r.segnum, n + 1);
                EXPECT_EQ(r.tag, w.tag);
                EXPECT_NEAR(r.radius, w.radius, 5e-5);
                const float got1[3] = {r.x1, r.y1, r.z1};
                const float got2[3] = {r.x2, r.y2, r.z2};
                for (int a = 0; a < 3; a++) {
                    double step = (w.end2[a] - w.end1[a]) / w.segments;
                    EXPECT_NEAR(got1[a], w.end1[a] + step * k, 1e-4) << "axis " << a;
                    EXPECT_NEAR(got2[a], w.end1[a] + step * (k + 1), 1e-4) << "axis " << a;
                }
                EXPECT_EQ(r.i, n + 1);
                if (k > 0) {
                    EXPECT_EQ(r.iminus, n);
                }
                if (k < w.segments - 1) {
                    EXPECT_EQ(r.iplus, n + 2);
                }
            }
        }
        EXPECT_EQ(n, d.segments);
        for (int k = d.segments; k < d.segments + d.patches; k++) {
            EXPECT_EQ(s.records[k].type, 1);
            EXPECT_EQ(s.records[k].segnum, k - d.segments + 1);
        }
        expect_currents_as_printed(s, out);
    }
}

// The log echoes nec2c's headings as they stand in the listing, trimmed;
// the comments, counts and frequencies are as for an original listing.
TEST(Nec2cDecks, StartupLogOfTheSweep)
{
    SKIP_WITHOUT_NEC2C();
    temp_dir dir;
    std::string out = run_nec2c("dipole_sweep", dir);
    ASSERT_NE(out, "");
    listing_outcome o = scan_and_check(out);
    close_listing();

    const char* const freqs[] = {"13.500000", "14.000000", "14.500000", "15.000000", "15.500000"};
    std::string expected = "COMMENTS\n\n"
                           "HALF-WAVE DIPOLE WITH A FREQUENCY SWEEP\n"
                           "10 M LONG, 11 SEGMENTS, 13.5 TO 15.5 MHZ IN 0.5 MHZ STEPS\n"
                           "-------- STRUCTURE SPECIFICATION --------\n"
                           "---------- SEGMENTATION DATA ----------\n"
                           "number of segs 11\n";
    for (const char* f : freqs)
        expected += std::string("--------- FREQUENCY --------\n") + f +
                    "\n"
                    "------ STRUCTURE IMPEDANCE LOADING ------\n"
                    "-------- ANTENNA ENVIRONMENT --------\n"
                    "---------- MATRIX TIMING ----------\n"
                    "--------- ANTENNA INPUT PARAMETERS ---------\n"
                    "-------- CURRENTS AND LOCATION --------\n"
                    "---------- POWER BUDGET ---------\n";
    for (const char* f : freqs)
        expected += std::string(f) + "\n";
    EXPECT_EQ(o.log, expected);
    EXPECT_EQ(unconnected_entries(o.report),
              (std::set<std::string>{"UNCONNECTED SEGMENTS TEST : TAG=   1 SEG=   1",
                                     "UNCONNECTED SEGMENTS TEST : TAG=   1 SEG=  11"}));
}

// The thick wire (radius 0.012 against 0.001) meets the others at the
// junction: every segment of the junction row is an error, from the table
// and from the connections, and the walk of the table can be repeated.
TEST(Nec2cDecks, JunctionTestsWalkTheNec2cTable)
{
    SKIP_WITHOUT_NEC2C();
    temp_dir dir;
    std::string out = run_nec2c("three_wire_junction", dir);
    ASSERT_NE(out, "");
    listing_outcome o = scan_and_check(out);
    for (int seg : {5, 6, 10, 14})
        EXPECT_EQ(seg_list[seg - 1].err, 2) << "segment " << seg;
    EXPECT_EQ(seg_list[7].err, 0) << "segment 8, inside wire 2";
    EXPECT_NE(o.report.find("RADIUS RATIO ERROR: TAG=   1 SEG=   5 TO TAG=   3 SEG=  10\n"), std::string::npos);
    EXPECT_NE(o.report.find("RADIUS RATIO ERROR: TAG=   2 SEG=   6 TO TAG=   3 SEG=  10\n"), std::string::npos);
    EXPECT_NE(o.report.find("JUNCTION RADIUS RATIO TEST FROM MULTIPLE WIRE JUNCTION TABLE\n"), std::string::npos);
    EXPECT_EQ(junction_rows(), junction_rows());
    close_listing();
}

// nec2c numbers the wire-to-patch connection 100000 + patch; the model has
// it as 10000 + patch, so the wire's end on the box is connected.
TEST(Nec2cDecks, WireOnAPatch)
{
    SKIP_WITHOUT_NEC2C();
    temp_dir dir;
    std::string out = run_nec2c("box_patches", dir);
    ASSERT_NE(out, "");
    listing_outcome o = scan_and_check(out);
    EXPECT_EQ(seg_list[0].iminus, 10009) << "the wire stands on patch 9";
    EXPECT_EQ(seg_list[3].iplus, 0);
    EXPECT_EQ(unconnected_entries(o.report),
              (std::set<std::string>{"UNCONNECTED SEGMENTS TEST : TAG=   1 SEG=   4"}));

    // Patch centres: the reflected side patches and the split top patch.
    std::set<std::vector<float>> centres;
    for (int k = 4; k < num_segs; k++) {
        const segment_list& p = seg_list[k];
        EXPECT_EQ(p.x1, p.x2);
        EXPECT_EQ(p.z1, p.z2);
        centres.insert({p.x1, p.y1, p.z1});
    }
    std::set<std::vector<float>> expected;
    for (float sx : {1.0f, -1.0f}) {
        for (float sy : {1.0f, -1.0f}) {
            expected.insert({0.1f * sx, 0.05f * sy, 0.05f});
            expected.insert({0.05f * sx, 0.1f * sy, 0.05f});
            expected.insert({0.05f * sx, 0.05f * sy, 0.1f});
        }
    }
    EXPECT_EQ(centres, expected);
    EXPECT_EQ(minval, -0.1f);
    EXPECT_NEAR(maxval, 0.3f, 1e-6);
    close_listing();
}

// The EK card's line sets the kernel flag and heads the report; the
// individual length to radius test then takes the extended kernel's bounds.
TEST(Nec2cDecks, ExtendedKernel)
{
    SKIP_WITHOUT_NEC2C();
    temp_dir dir;
    std::string out = run_nec2c("ek_dipole", dir);
    ASSERT_NE(out, "");
    listing_outcome o = scan_and_check(out);
    close_listing();
    EXPECT_EQ(o.report.rfind("COMMENTS\n\n"
                             "THICK DIPOLE WITH THE EXTENDED THIN WIRE KERNEL\n"
                             "THE EXTENDED THIN WIRE KERNEL WILL BE USED\n",
                             0),
              0u);
    EXPECT_NE(o.log.find("\nTHE EXTENDED THIN WIRE KERNEL WILL BE USED\n"), std::string::npos);

    // Length 0.0556 over radius 0.01 is 5.6: inside the extended kernel's
    // bounds (0.5 to 2 and above), a warning under the thin-wire bounds (2 to 8).
    reset_flags();
    rad_ratio = 1;
    zero_err_field();
    process_segment_tests();
    EXPECT_EQ(seg_list[4].err, 0);
    etw_kernel = 0;
    zero_err_field();
    process_segment_tests();
    EXPECT_EQ(seg_list[4].err, 1);
}
