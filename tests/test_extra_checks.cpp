// The extra group of rules (xc) on small models built segment by segment:
// each rule tripped and just missed on both sides of its bound, the report
// section and the findings it keeps, and the spatial grid against the
// slow search through every pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "checks.h"
#include "checks_test_util.h"
#include "extra_checks_internal.h"
#include "listing_test_support.h"

namespace {

using point = std::array<double, 3>;

// A straight wire of n equal segments from p to q, joined end to end; its
// first and last ends joined as given (0: free, the segment's own number:
// the ground). Returns the number of its first segment.
int16_t add_wire(int16_t tag, int n, point p, point q, float radius, int16_t first_end = 0, int16_t last_end = 0)
{
    const int16_t first = static_cast<int16_t>(num_segs + 1);
    for (int k = 0; k < n; k++) {
        point a, b;
        for (int c = 0; c < 3; c++) {
            a[c] = p[c] + (q[c] - p[c]) * k / n;
            b[c] = p[c] + (q[c] - p[c]) * (k + 1) / n;
        }
        const int16_t number = static_cast<int16_t>(first + k);
        add_wire_between(tag, a, b, radius, k == 0 ? first_end : static_cast<int16_t>(number - 1),
                    k == n - 1 ? last_end : static_cast<int16_t>(number + 1));
    }
    return first;
}

void add_patch_of_area(point centre, float area)
{
    segment_list& s = seg_list[num_segs];
    s = segment_list{};
    s.type = 1;
    s.segnum = static_cast<int16_t>(num_segs + 1);
    s.x1 = s.x2 = static_cast<float>(centre[0]);
    s.y1 = s.y2 = static_cast<float>(centre[1]);
    s.z1 = s.z2 = static_cast<float>(centre[2]);
    patch_shapes[num_segs] = patch_shape{0, 0, 1, area, 1, 0, 0, 0, 1, 0, 1};
    num_segs++;
}

// A finding of the extra group by the numbers a user reads: the rule, the
// segment (or patch) number marked first and the other one (0 for none).
struct xc_finding {
    check_rule rule;
    int seg;
    int other;
    bool operator==(const xc_finding&) const = default;
};

std::ostream& operator<<(std::ostream& os, const xc_finding& f)
{
    return os << "{" << check_rule_name(f.rule) << " " << f.seg << " " << f.other << "}";
}

// Runs the extra group alone, as a redraw after "xc" does.
std::vector<xc_finding> run_xc()
{
    false_test_flags();
    extra_checks = 1;
    run_selected_checks();
    size_t count = 0;
    const check_finding* f = last_findings(&count);
    std::vector<xc_finding> found;
    for (size_t k = 0; k < count; k++) {
        EXPECT_EQ(f[k].test, TEST_XC);
        found.push_back({f[k].rule, seg_list[f[k].record].segnum, f[k].other >= 0 ? seg_list[f[k].other].segnum : 0});
    }
    return found;
}

class ExtraChecks : public testing::Test {
protected:
    void SetUp() override { reset_checks_world(); }
    void TearDown() override { reset_checks_world(); }
};

// Two wires of three 1 m segments crossing at right angles, h apart.
void crossed_wires(double h)
{
    add_wire(1, 3, {-1.5, 0, 0}, {1.5, 0, 0}, 1e-4f);
    add_wire(2, 3, {0, -1.5, h}, {0, 1.5, h}, 1e-4f);
}

// A wire of two 1 m segments along x; a 0.4 m stub joined to its start
// that runs along it, its free end off the wire by d.
void stub_along(double d)
{
    add_wire_between(1, {0, 0, 0}, {1, 0, 0}, 1e-4f, 3, 2);
    add_wire_between(1, {1, 0, 0}, {2, 0, 0}, 1e-4f, 1, 0);
    add_wire_between(2, {0, 0, 0}, {0.4, d, 0}, 1e-4f, 1, 0);
}

// A wire of two 1 m segments along x and a wire of two 1 m segments going
// up along y from (1, g, 0): its free first end is g from the joint of the
// first wire.
void end_near_wire(double g)
{
    add_wire(1, 2, {0, 0, 0}, {2, 0, 0}, 1e-4f);
    add_wire(2, 2, {1, g, 0}, {1, g + 2, 0}, 1e-4f);
}

// Two parallel wires of three 1 m segments and radius 0.01, s apart, with
// their ends on the ground (no free end).
void parallel_wires(double s)
{
    add_wire(1, 3, {0, 0, 0}, {3, 0, 0}, 0.01f, 1, 3);
    add_wire(2, 3, {0, s, 0}, {3, s, 0}, 0.01f, 4, 6);
}

}  // namespace

// Every pair rule on both sides of its bound: crossing (0.001 of the shorter
// length), duplicate (the joining distance), near end (the free end's own
// segment length) and close wires (surfaces nearer than the sum of radii).
TEST_F(ExtraChecks, PairRulesOnBothSidesOfTheirBounds)
{
    struct pair_case {
        const char* name;
        void (*build)();
        std::vector<xc_finding> expected;
    } cases[] = {
        {"crossing 0.0009 apart (bound 0.001)", [] { crossed_wires(0.0009); }, {{RULE_CROSSING, 2, 5}}},
        {"crossing 0.0011 apart", [] { crossed_wires(0.0011); }, {}},
        {"stub along a wire, end 0.0003 off (bound 0.0004)", [] { stub_along(0.0003); }, {{RULE_CROSSING, 1, 3}}},
        {"stub along a wire, end 0.0005 off", [] { stub_along(0.0005); }, {}},
        {"reversed copy, ends 0.0012 apart (bound 0.0013)",
         [] {
             add_wire_between(1, {0, 0, 0}, {1, 0, 0}, 1e-4f, 0, 0);
             add_wire_between(2, {1, 0.0012, 0}, {0, 0, 0}, 1e-4f, 0, 0);
         },
         {{RULE_DUPLICATE, 1, 2}}},
        {"copy with ends 0.0014 apart: touching, not joined",
         [] {
             add_wire_between(1, {0, 0, 0}, {1, 0, 0}, 1e-4f, 0, 0);
             add_wire_between(2, {1, 0.0014, 0}, {0, 0, 0}, 1e-4f, 0, 0);
         },
         {{RULE_CROSSING, 1, 2}}},
        {"free end 0.0009 from a joint: crossing both", [] { end_near_wire(0.0009); },
         {{RULE_CROSSING, 1, 3}, {RULE_CROSSING, 2, 3}}},
        {"free end 0.0011 from a joint", [] { end_near_wire(0.0011); }, {{RULE_NEAR_END, 3, 1}}},
        {"free end 0.99 from a joint (bound 1)", [] { end_near_wire(0.99); }, {{RULE_NEAR_END, 3, 1}}},
        {"free end 1.01 from a joint", [] { end_near_wire(1.01); }, {}},
        {"parallel wires, gap 0.019 (bound 0.02)", [] { parallel_wires(0.039); },
         {{RULE_CLOSE_WIRES, 1, 4},
          {RULE_CLOSE_WIRES, 1, 5},
          {RULE_CLOSE_WIRES, 2, 4},
          {RULE_CLOSE_WIRES, 2, 5},
          {RULE_CLOSE_WIRES, 2, 6},
          {RULE_CLOSE_WIRES, 3, 5},
          {RULE_CLOSE_WIRES, 3, 6}}},
        {"parallel wires, gap 0.021", [] { parallel_wires(0.041); }, {}},
        // Segments of one straight wire are never close wires, however thick
        // the wire: here segments four apart come within the radii.
        {"thick straight wire", [] { add_wire(1, 8, {0, 0, 0}, {0.4, 0, 0}, 0.05f, 1, 8); }, {}},
        // A wire folded back 0.015 apart (radii 0.005 each): close all along,
        // but for the segments within three joints of the fold.
        {"hairpin",
         [] {
             add_wire(1, 5, {0, 0, 0}, {1, 0, 0}, 0.005f, 0, 6);
             add_wire_between(1, {1, 0, 0}, {1, 0.015, 0}, 0.005f, 5, 7);
             add_wire(1, 5, {1, 0.015, 0}, {0, 0.015, 0}, 0.005f, 6, 0);
         },
         {{RULE_CLOSE_WIRES, 1, 10},
          {RULE_CLOSE_WIRES, 1, 11},
          {RULE_CLOSE_WIRES, 2, 9},
          {RULE_CLOSE_WIRES, 2, 10},
          {RULE_CLOSE_WIRES, 2, 11},
          {RULE_CLOSE_WIRES, 3, 8},
          {RULE_CLOSE_WIRES, 3, 9},
          {RULE_CLOSE_WIRES, 3, 10},
          {RULE_CLOSE_WIRES, 4, 8},
          {RULE_CLOSE_WIRES, 4, 9}}},
        // Two pieces of one straight wire with a gap: one finding for the pair.
        {"gap in a straight wire",
         [] {
             add_wire(1, 2, {0, 0, 0}, {2, 0, 0}, 1e-4f);
             add_wire(2, 2, {2.3, 0, 0}, {4.3, 0, 0}, 1e-4f);
         },
         {{RULE_NEAR_END, 2, 3}}},
        // The free ends of parallel wires side by side have stopped short of
        // nothing.
        {"parallel wires side by side",
         [] {
             add_wire(1, 2, {0, 0, 0}, {2, 0, 0}, 1e-4f);
             add_wire(2, 2, {0.5, 0.3, 0}, {2.5, 0.3, 0}, 1e-4f);
         },
         {}},
        // A free end on a wire is a crossing, and not near the wire beside it
        // as well.
        {"end on a wire, another wire near",
         [] {
             add_wire(1, 2, {0, 0, 0}, {2, 0, 0}, 1e-4f);
             add_wire(2, 2, {0.5, 0, 0}, {0.5, 0, 2}, 1e-4f);
             add_wire(3, 2, {0, 0.3, 0}, {2, 0.3, 0}, 1e-4f);
         },
         {{RULE_CROSSING, 1, 3}}},
    };
    for (const pair_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_checks_world();
        c.build();
        EXPECT_EQ(run_xc(), c.expected);
        // Every segment of a finding is marked as an error.
        for (const xc_finding& f : c.expected) {
            EXPECT_EQ(seg_list[f.seg - 1].err, 2);
            EXPECT_EQ(seg_list[f.other - 1].err, 2);
        }
    }
}

// Over a ground, a segment whose lowest end is below z = 0 by more than the
// joining distance (0.001 of its length and the printed rounding, 0.0003 m)
// is an error; a patch centre by more than the rounding. In free space
// nothing is below ground.
TEST_F(ExtraChecks, BelowGroundOnlyOverAGround)
{
    struct ground_case {
        const char* name;
        int16_t ground;
        double wire_bottom;   // the wire runs from here to z = 1 in one segment
        double patch_z;
        std::vector<xc_finding> expected;
    } cases[] = {
        {"both below", 1, -0.0014, -0.0004, {{RULE_BELOW_GROUND, 1, 0}, {RULE_BELOW_GROUND, 2, 0}}},
        {"both within the joining distance", 1, -0.0012, -0.0002, {}},
        {"free space", 0, -0.5, -0.5, {}},
    };
    for (const ground_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_checks_world();
        run_facts.ground = c.ground;
        // Joined to itself at the bottom: on the ground, as NEC-2 prints it.
        add_wire_between(1, {0, 0, c.wire_bottom}, {0, 0, 1}, 0.001f, 1, 0);
        add_patch_of_area({2, 0, c.patch_z}, 0.001f);
        EXPECT_EQ(run_xc(), c.expected);
    }
}

// A voltage source on a free end, at a junction of three wires, or next to
// a segment more than 1 % longer or thicker, is a warning; one between two
// like segments, on the ground or on a patch, is not.
TEST_F(ExtraChecks, SourceSegments)
{
    struct source_case {
        const char* name;
        int16_t source;         // segment number of the source
        void (*change)();       // what differs from a straight five-segment wire
        std::vector<xc_finding> expected;
    } cases[] = {
        {"middle of a straight wire", 3, [] {}, {}},
        {"first segment: free end", 1, [] {}, {{RULE_SOURCE_FREE_END, 1, 0}}},
        {"first segment on the ground", 1, [] { seg_list[0].iminus = 1; }, {}},
        {"next segment 1.05 % longer", 3, [] { seg_list[3].length *= 1.0105f; }, {{RULE_SOURCE_NEIGHBOUR, 3, 4}}},
        {"next segment 0.95 % longer", 3, [] { seg_list[3].length *= 1.0095f; }, {}},
        {"previous segment thicker", 3, [] { seg_list[1].radius *= 1.5f; }, {{RULE_SOURCE_NEIGHBOUR, 3, 2}}},
        {"a branch at its second end", 3,
         [] { add_wire_between(2, {0.6, 0, 0}, {0.6, 0.5, 0}, 0.001f, 3, 0); },
         {{RULE_SOURCE_JUNCTION, 3, 0}}},
        // NEC-2's own examples feed a monopole where it stands on a patch.
        {"first segment on a patch", 1, [] { seg_list[0].iminus = 10001; }, {}},
    };
    for (const source_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_checks_world();
        add_wire(1, 5, {0, 0, 0}, {1, 0, 0}, 0.001f);
        c.change();
        run_facts.num_sources = 1;
        run_facts.source_segs[0] = c.source;
        run_facts.is_source[c.source] = 1;
        EXPECT_EQ(run_xc(), c.expected);
        for (const xc_finding& f : c.expected)
            EXPECT_EQ(seg_list[f.seg - 1].err, 1) << "a source finding is a warning";
    }
}

// A patch larger than 0.04 square wavelengths at the highest frequency is
// a warning; without a positive frequency the rule cannot run, and says so.
TEST_F(ExtraChecks, PatchSizeAgainstTheShortestWavelength)
{
    struct patch_case {
        const char* name;
        std::vector<double> freqs;
        float area;
        std::vector<xc_finding> expected;
        size_t not_run;
    } cases[] = {
        // 150 and 300 MHz: the highest gives lambda 1 m and the limit 0.04 m2.
        {"0.0401 at 300 MHz", {150.0, 300.0}, 0.0401f, {{RULE_PATCH_SIZE, 1, 0}}, 0},
        {"0.0399 at 300 MHz", {150.0, 300.0}, 0.0399f, {}, 0},
        {"no frequency", {}, 10.0f, {}, 1},
        {"only a negative frequency", {-300.0}, 10.0f, {}, 1},
    };
    for (const patch_case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_checks_world();
        for (double f : c.freqs)
            add_freq(f);
        add_patch_of_area({0, 0, 0}, c.area);
        report_capture report;
        EXPECT_EQ(run_xc(), c.expected);
        size_t count = 0;
        const check_not_run* n = last_tests_not_run(&count);
        ASSERT_EQ(count, c.not_run);
        const bool noted = report.text().find("  PATCH SIZE NOT CHECKED - NO POSITIVE FREQUENCY IN THE LISTING\n") !=
                           std::string::npos;
        EXPECT_EQ(noted, c.not_run == 1);
        if (count == 1) {
            EXPECT_EQ(n[0].test, TEST_XC);
            EXPECT_EQ(n[0].rule, RULE_PATCH_SIZE);
            EXPECT_STREQ(n[0].reason, "no positive frequency in the listing");
        }
    }
}

// The section follows the layout of the others (dividers, title, criteria
// written from the bounds) with one line per finding that names the
// segments by tag and number as the listing prints them.
TEST_F(ExtraChecks, ReportSectionOneLinePerFinding)
{
    add_freq(300.0);
    run_facts.ground = 1;
    crossed_wires(0.0);                                                    // segments 1-6
    add_wire_between(7, {5, 0, -0.25}, {5, 0, 0.75}, 0.001f, 0, 0);             // 7: below ground
    add_patch_of_area({9, 0, 1}, 0.05f);                                   // patch 8
    seg_list[6].segnum = 70;   // numbers as the listing printed them
    seg_list[7].segnum = 3;
    run_facts.num_sources = 1;
    run_facts.source_segs[0] = 1;
    report_capture report;
    run_xc();
    const std::string expected = divider('=') +
                                 "EXTRA CHECKS OF THE NEC-2 MODELLING RULES\n"
                                 "  ERROR   - CROSSING: (DISTANCE) < 0.001 (SHORTER LENGTH), NO COMMON END\n"
                                 "  ERROR   - DUPLICATE: TWO SEGMENTS WITH THE SAME ENDS\n"
                                 "  ERROR   - NEAR END: (FREE END TO WIRE) < 1 (OWN LENGTH), NOT JOINED\n"
                                 "  ERROR   - CLOSE WIRES: (SURFACE GAP) < 1 (RADIUS 1 + RADIUS 2)\n"
                                 "  ERROR   - BELOW GROUND: (Z) < 0 WHERE THE LISTING SHOWS A GROUND\n"
                                 "  WARNING - SOURCE: FREE END, JUNCTION, OR NEIGHBOUR OFF BY > 1%\n"
                                 "  WARNING - PATCH SIZE: (PATCH AREA) > 0.04 (LAMBDA**2)\n" +
                                 divider('-') +
                                 "CROSSING ERROR    : TAG=   1 SEG=   2 TO TAG=   2 SEG=   5   DISTANCE=    0.000000"
                                 "   LIMIT=    0.001000\n"
                                 "BELOW GROUND ERROR: TAG=   7 SEG=  70   LOWEST Z=   -0.250000\n"
                                 "SOURCE WARNING    : TAG=   1 SEG=   1   SOURCE ON A FREE END (END 1)\n"
                                 "PATCH SIZE WARNING: PATCH=   3   AREA=    0.050000   LIMIT=    0.040000\n";
    EXPECT_EQ(report.text(), expected);
}

// The findings keep the values the entry prints, under the names machine
// output gives them.
TEST_F(ExtraChecks, FindingsKeepTheirValues)
{
    end_near_wire(0.25);
    run_xc();
    size_t count = 0;
    const check_finding* f = last_findings(&count);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(f[0].rule, RULE_NEAR_END);
    EXPECT_EQ(f[0].severity, 2);
    EXPECT_NEAR(f[0].values[0], 0.25, 1e-6);
    EXPECT_NEAR(f[0].values[1], 1.0, 1e-6);
    EXPECT_EQ(f[0].values[2], 1.0) << "the first end of the segment is the free one";
    const char* names[3];
    check_value_names(TEST_XC, RULE_NEAR_END, names);
    EXPECT_STREQ(names[0], "distance");
    EXPECT_STREQ(names[1], "length");
    EXPECT_STREQ(names[2], "end");
    EXPECT_STREQ(check_rule_name(RULE_NEAR_END), "near-end");
    EXPECT_STREQ(check_test_name(TEST_XC), "xc");
}

// Records whose numbers are not finite, a wire of radius 0 and one of length
// 0 give no finding and no fault.
TEST_F(ExtraChecks, UnusableRecordsAreSkipped)
{
    add_wire_between(1, {0, 0, 0}, {1, 0, 0}, 0.001f, 0, 0);
    add_wire_between(2, {0, 0, 0}, {1, 0, 0}, 0.001f, 0, 0);
    seg_list[1].x1 = NAN;
    add_wire_between(3, {5, 0, 0}, {5, 0, 0}, 0.0f, 0, 0);
    run_facts.ground = 1;
    EXPECT_EQ(run_xc(), (std::vector<xc_finding>{}));
}

// The spatial grid finds exactly what the search through every pair finds,
// on random tangles of wires that hold every kind of pair finding, segments
// of very different lengths and one segment too long for the grid.
TEST(ExtraChecksGrid, SameFindingsAsEveryPair)
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> in_box(0.0, 6.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int round = 0; round < 12; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<wire_geom> wires;
        auto add = [&](point p, point q, double radius, bool free0, bool free1) {
            wire_geom w{};
            for (int c = 0; c < 3; c++) {
                w.end[0][c] = p[c];
                w.end[1][c] = q[c];
            }
            w.length = std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
            w.radius = radius;
            w.free_end[0] = free0;
            w.free_end[1] = free1;
            w.usable = true;
            wires.push_back(w);
        };
        for (int k = 0; k < 300; k++) {
            point p{in_box(rng), in_box(rng), in_box(rng)};
            const double len = 0.05 + 0.5 * (unit(rng) + 1.0) * (k % 7 == 0 ? 4.0 : 1.0);
            point d{unit(rng), unit(rng), unit(rng)};
            const double n = std::hypot(d[0], d[1], d[2]) + 1e-9;
            point q{p[0] + d[0] / n * len, p[1] + d[1] / n * len, p[2] + d[2] / n * len};
            add(p, q, 0.002 + 0.02 * (unit(rng) + 1.0), k % 3 == 0, k % 5 == 0);
            if (k % 11 == 0)   // a joined continuation
                add(q, {q[0] + 0.3, q[1], q[2]}, 0.01, false, k % 2 == 0);
            if (k % 17 == 0)   // an exact copy
                add(q, p, 0.01, true, true);
            if (k % 13 == 0) {   // a segment through its middle
                const point m{(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2};
                add({m[0], m[1], m[2] - 0.2}, {m[0], m[1], m[2] + 0.2}, 0.001, true, true);
            }
        }
        add({-50, 3, 3}, {60, 3, 3.1}, 0.01, true, true);   // far longer than the cells
        add({3, 3, 3}, {3, 3, 3}, 0.0, true, true);           // a point

        auto run = [&](pair_search search) {
            wire_meetings meetings;
            std::vector<pair_finding> found;
            find_pair_faults(wires, search, &meetings, &found);
            std::vector<std::tuple<int, int, int, double, double, double>> list;
            for (const pair_finding& f : found)
                list.emplace_back(f.rule, f.a, f.b, f.values[0], f.values[1], f.values[2]);
            std::sort(list.begin(), list.end());
            for (auto& m : meetings.meets)
                std::sort(m.begin(), m.end());
            return std::make_pair(list, meetings.meets);
        };
        const auto grid = run(SEARCH_GRID);
        const auto every = run(SEARCH_EVERY_PAIR);
        EXPECT_EQ(grid.first, every.first);
        EXPECT_EQ(grid.second, every.second);
        int rules[NUM_CHECK_RULES] = {};
        for (const auto& f : every.first)
            rules[std::get<0>(f)]++;
        for (check_rule r : {RULE_CROSSING, RULE_DUPLICATE, RULE_NEAR_END, RULE_CLOSE_WIRES})
            EXPECT_GT(rules[r], 0) << check_rule_name(r) << ": the tangle should hold every kind";
    }
}

// The distance helpers on the cases that trip naive formulas: parallel and
// collinear segments, a segment of zero length, crossing lines whose closest
// points lie beyond the ends.
TEST(ExtraChecksGrid, SegmentDistances)
{
    struct distance_case {
        point p1, q1, p2, q2;
        double expected;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, 1.0},           // parallel, side by side
        {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {2, 0, 0}, 1.0},           // collinear, apart
        {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, 0.0},           // collinear, overlapping
        {{0, 0, 0}, {1, 0, 0}, {0.5, -1, 2}, {0.5, 1, 2}, 2.0},      // crossing over
        {{0, 0, 0}, {1, 0, 0}, {3, -1, 0}, {3, 1, 0}, 2.0},          // lines cross beyond an end
        {{0, 0, 0}, {0, 0, 0}, {0, 3, 4}, {0, 3, 4}, 5.0},           // two points
        {{0, 0, 0}, {0, 0, 0}, {-1, 1, 0}, {1, 1, 0}, 1.0},          // a point and a segment
    };
    for (const distance_case& c : cases) {
        EXPECT_NEAR(segment_distance(c.p1.data(), c.q1.data(), c.p2.data(), c.q2.data()), c.expected, 1e-12);
        EXPECT_NEAR(segment_distance(c.p2.data(), c.q2.data(), c.p1.data(), c.q1.data()), c.expected, 1e-12);
    }
    const point p{2, 1, 0}, a{0, 0, 0}, b{1, 0, 0};
    EXPECT_NEAR(point_segment_distance(p.data(), a.data(), b.data()), std::sqrt(2.0), 1e-12);
}
