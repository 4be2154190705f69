// The extra group of rules (xc): the pair rules of wire_pairs.cpp, segments
// below the ground, voltage sources on unsuitable segments and patches too
// large for the wavelength, in one report section after the other tests.
#include "checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "checks_internal.h"
#include "extra_checks_internal.h"
#include "listing.h"
#include "program.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

constexpr int NUM_HEAD_LINES = 8;
constexpr int HEAD_LINE_SIZE = 100;

// Written under the head when the patches cannot be measured in wavelengths.
static const char PATCH_SIZE_NOT_RUN[] = "  PATCH SIZE NOT CHECKED - NO POSITIVE FREQUENCY IN THE LISTING\n";

// ----------------------------------------------------------------------------
// Helpers (declarations)
// ----------------------------------------------------------------------------

static void write_head();
static std::vector<wire_geom> wires_of_model();
static void report_finding(const pair_finding& f, int16_t severity);
static void write_entry(const pair_finding& f);
static void check_below_ground(const std::vector<wire_geom>& wires);
static void check_sources(const std::vector<wire_geom>& wires, const wire_meetings& meetings);
static void check_source_end(const std::vector<wire_geom>& wires, const wire_meetings& meetings, int32_t s,
                             int end);
static bool patch_wavelength(float* lambda);
static void check_patch_sizes(float lambda);

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// The rules in the order of the head: the pair rules (crossing, duplicate,
// near end, close wires) by segment, then below ground, sources and patch
// size.
void run_extra_checks()
{
    begin_test_findings(TEST_XC, false);
    write_head();
    float lambda = 0.0f;
    const bool patches_measured = patch_wavelength(&lambda);
    const std::vector<wire_geom> wires = wires_of_model();
    wire_meetings meetings;
    std::vector<pair_finding> pairs;
    find_pair_faults(wires, SEARCH_GRID, &meetings, &pairs);
    std::sort(pairs.begin(), pairs.end(), [](const pair_finding& x, const pair_finding& y) {
        if (x.rule != y.rule)
            return x.rule < y.rule;
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    });
    for (const pair_finding& f : pairs)
        report_finding(f, 2);
    check_below_ground(wires);
    check_sources(wires, meetings);
    if (patches_measured)
        check_patch_sizes(lambda);
    end_report_section();
}

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// The head, its criteria written from the bounds themselves.
static void write_head()
{
    char lines[NUM_HEAD_LINES][HEAD_LINE_SIZE];
    std::snprintf(lines[0], HEAD_LINE_SIZE, "EXTRA CHECKS OF THE NEC-2 MODELLING RULES");
    std::snprintf(lines[1], HEAD_LINE_SIZE, "  ERROR   - CROSSING: (DISTANCE) < %g (SHORTER LENGTH), NO COMMON END",
                  CROSSING_FRACTION);
    std::snprintf(lines[2], HEAD_LINE_SIZE, "  ERROR   - DUPLICATE: TWO SEGMENTS WITH THE SAME ENDS");
    std::snprintf(lines[3], HEAD_LINE_SIZE, "  ERROR   - NEAR END: (FREE END TO WIRE) < %g (OWN LENGTH), NOT JOINED",
                  NEAR_END_LENGTHS);
    std::snprintf(lines[4], HEAD_LINE_SIZE, "  ERROR   - CLOSE WIRES: (SURFACE GAP) < %g (RADIUS 1 + RADIUS 2)",
                  CLOSE_WIRES_RADII);
    std::snprintf(lines[5], HEAD_LINE_SIZE, "  ERROR   - BELOW GROUND: (Z) < %g WHERE THE LISTING SHOWS A GROUND",
                  GROUND_Z);
    std::snprintf(lines[6], HEAD_LINE_SIZE, "  WARNING - SOURCE: FREE END, JUNCTION, OR NEIGHBOUR OFF BY > %g%%",
                  100.0 * SOURCE_MATCH_FRACTION);
    std::snprintf(lines[7], HEAD_LINE_SIZE, "  WARNING - PATCH SIZE: (PATCH AREA) > %g (LAMBDA**2)",
                  MAX_PATCH_WAVELENGTHS2);
    const char* text[NUM_HEAD_LINES];
    for (int k = 0; k < NUM_HEAD_LINES; k++)
        text[k] = lines[k];
    write_section_head(text, NUM_HEAD_LINES);
}

// Every record as the rules see it; only wire segments with finite numbers
// are usable.
static std::vector<wire_geom> wires_of_model()
{
    const int n = std::min<int>(num_segs, MAX_SEGS);
    std::vector<wire_geom> wires(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; i++) {
        const segment_list& s = seg_list[i];
        wire_geom& w = wires[static_cast<size_t>(i)];
        const double v[8] = {s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.length, s.radius};
        w.usable = s.type == 0 && s.length >= 0.0f && s.radius >= 0.0f;
        for (double x : v)
            w.usable = w.usable && std::isfinite(x);
        w.end[0][0] = s.x1;
        w.end[0][1] = s.y1;
        w.end[0][2] = s.z1;
        w.end[1][0] = s.x2;
        w.end[1][1] = s.y2;
        w.end[1][2] = s.z2;
        w.length = s.length;
        w.radius = s.radius;
        w.free_end[0] = s.iminus == 0;
        w.free_end[1] = s.iplus == 0;
    }
    return wires;
}

// Marks the segments of a finding (both of a pair; the source alone, not
// the segment next to it), keeps it and writes its entry.
static void report_finding(const pair_finding& f, int16_t severity)
{
    note_rule_finding(f.rule, f.a, f.b, severity, f.values[0], f.values[1], f.values[2]);
    size_t count = 0;
    const check_finding& noted = last_findings(&count)[count - 1];
    tests_ok_max(&seg_list[f.a].err, severity);
    if (f.b >= 0 && finding_marks(noted, f.b))
        tests_ok_max(&seg_list[f.b].err, severity);
    write_entry(f);
}

// One line per finding: the rule and severity, the segments by tag and
// number as the listing prints them, and the values compared.
static void write_entry(const pair_finding& f)
{
    FILE* out = antview_err_fp;
    if (out == nullptr)
        return;
    const segment_list& a = seg_list[f.a];
    const segment_list& b = seg_list[f.b >= 0 ? f.b : f.a];
    const double* v = f.values;
    switch (f.rule) {
    case RULE_CROSSING:
        std::fprintf(out, "%-18s: TAG=%4d SEG=%4d TO TAG=%4d SEG=%4d   DISTANCE=%12.6f   LIMIT=%12.6f\n",
                     "CROSSING ERROR", a.tag, a.segnum, b.tag, b.segnum, v[0], v[1]);
        break;
    case RULE_DUPLICATE:
        std::fprintf(out, "%-18s: TAG=%4d SEG=%4d TO TAG=%4d SEG=%4d   SAME ENDS\n", "DUPLICATE ERROR", a.tag,
                     a.segnum, b.tag, b.segnum);
        break;
    case RULE_NEAR_END:
        std::fprintf(out, "%-18s: TAG=%4d SEG=%4d END %d TO TAG=%4d SEG=%4d   DISTANCE=%12.6f   LENGTH=%12.6f\n",
                     "NEAR END ERROR", a.tag, a.segnum, static_cast<int>(v[2]), b.tag, b.segnum, v[0], v[1]);
        break;
    case RULE_CLOSE_WIRES:
        std::fprintf(out, "%-18s: TAG=%4d SEG=%4d TO TAG=%4d SEG=%4d   GAP=%12.6f   RADII=%12.6f\n",
                     "CLOSE WIRES ERROR", a.tag, a.segnum, b.tag, b.segnum, v[0], v[1]);
        break;
    case RULE_BELOW_GROUND:
        if (a.type == 1)
            std::fprintf(out, "%-18s: PATCH=%4d   CENTRE Z=%12.6f\n", "BELOW GROUND ERROR", a.segnum, v[0]);
        else
            std::fprintf(out, "%-18s: TAG=%4d SEG=%4d   LOWEST Z=%12.6f\n", "BELOW GROUND ERROR", a.tag, a.segnum,
                         v[0]);
        break;
    case RULE_SOURCE_FREE_END:
        std::fprintf(out, "%-18s: TAG=%4d SEG=%4d   SOURCE ON A FREE END (END %d)\n", "SOURCE WARNING", a.tag,
                     a.segnum, static_cast<int>(v[0]));
        break;
    case RULE_SOURCE_JUNCTION:
        std::fprintf(out, "%-18s: TAG=%4d SEG=%4d   SOURCE AT A JUNCTION OF %d SEGMENTS (END %d)\n",
                     "SOURCE WARNING", a.tag, a.segnum, static_cast<int>(v[1]) + 1, static_cast<int>(v[0]));
        break;
    case RULE_SOURCE_NEIGHBOUR:
        std::fprintf(out,
                     "%-18s: TAG=%4d SEG=%4d   END %d TO TAG=%4d SEG=%4d   LENGTH=%12.6f /%12.6f   RADIUS=%12.6f /%12.6f\n",
                     "SOURCE WARNING", a.tag, a.segnum, static_cast<int>(v[0]), b.tag, b.segnum, a.length, v[1],
                     a.radius, v[2]);
        break;
    case RULE_PATCH_SIZE:
        std::fprintf(out, "%-18s: PATCH=%4d   AREA=%12.6f   LIMIT=%12.6f\n", "PATCH SIZE WARNING", a.segnum, v[0],
                     v[1]);
        break;
    default:
        break;
    }
}

// Over a ground, every segment with an end, and every patch with its
// centre, below the ground surface by more than the joining distance.
static void check_below_ground(const std::vector<wire_geom>& wires)
{
    if (run_facts.ground == 0)
        return;
    for (size_t i = 0; i < wires.size(); i++) {
        const segment_list& s = seg_list[i];
        double lowest = 0.0;
        double limit = 0.0;
        if (wires[i].usable) {
            lowest = std::min(wires[i].end[0][2], wires[i].end[1][2]);
            limit = GROUND_Z - (JOIN_FRACTION * wires[i].length + PRINTED_ROUNDING);
        } else if (s.type == 1 && std::isfinite(s.z1)) {
            lowest = s.z1;
            limit = GROUND_Z - PRINTED_ROUNDING;
        } else {
            continue;
        }
        if (lowest < limit)
            report_finding(pair_finding{RULE_BELOW_GROUND, static_cast<int32_t>(i), -1, {lowest, limit, 0.0}}, 2);
    }
}

// Every voltage source of the listing that names a stored wire segment.
static void check_sources(const std::vector<wire_geom>& wires, const wire_meetings& meetings)
{
    for (int k = 0; k < run_facts.num_sources && k < MAX_SEGS; k++) {
        const long s = wire_index_of(run_facts.source_segs[k]);
        if (s < 0 || !wires[static_cast<size_t>(s)].usable)
            continue;
        for (int end = 0; end < 2; end++)
            check_source_end(wires, meetings, static_cast<int32_t>(s), end);
    }
}

// One end of a source segment: free, at a junction of more than two
// segments, or joined to one segment of another length or radius.
static void check_source_end(const std::vector<wire_geom>& wires, const wire_meetings& meetings, int32_t s,
                             int end)
{
    const segment_list& seg = seg_list[s];
    const int16_t conn = end == 0 ? seg.iminus : seg.iplus;
    const long n = std::labs(static_cast<long>(conn));
    const std::vector<int32_t>& met = meetings.meets[2 * static_cast<size_t>(s) + static_cast<size_t>(end)];
    const double end_number = end + 1;
    if (conn == 0) {
        report_finding(pair_finding{RULE_SOURCE_FREE_END, s, -1, {end_number, 0.0, 0.0}}, 1);
        return;
    }
    // NOTE: an end on the ground (joined to itself) or on a patch is where
    // NEC-2 feeds a monopole (the manual's own examples feed at a patch).
    if (n == seg.segnum || n > MAX_WIRE_CONN)
        return;
    if (met.size() >= 2) {
        report_finding(pair_finding{RULE_SOURCE_JUNCTION, s, -1, {end_number, static_cast<double>(met.size()), 0.0}}, 1);
        return;
    }
    const long other = met.size() == 1 ? met[0] : wire_index_of(conn);
    if (other < 0 || !wires[static_cast<size_t>(other)].usable)
        return;
    const wire_geom& a = wires[static_cast<size_t>(s)];
    const wire_geom& b = wires[static_cast<size_t>(other)];
    const bool length_differs = std::fabs(a.length - b.length) > SOURCE_MATCH_FRACTION * std::max(a.length, b.length);
    const bool radius_differs = std::fabs(a.radius - b.radius) > SOURCE_MATCH_FRACTION * std::max(a.radius, b.radius);
    if (length_differs || radius_differs)
        report_finding(
            pair_finding{RULE_SOURCE_NEIGHBOUR, s, static_cast<int32_t>(other), {end_number, b.length, b.radius}}, 1);
}

// The wavelength the patches are measured in; false when there is no patch
// to measure, or, with a note under the head, no wavelength to measure it in.
static bool patch_wavelength(float* lambda)
{
    const int n = std::min<int>(num_segs, MAX_SEGS);
    bool any_patch = false;
    for (int i = 0; i < n && !any_patch; i++)
        any_patch = seg_list[i].type == 1 && patch_shapes[i].known != 0;
    if (!any_patch)
        return false;
    double freq = 0.0;
    if (highest_frequency(&freq, lambda))
        return true;
    note_not_run(TEST_XC, RULE_PATCH_SIZE, NO_POSITIVE_FREQUENCY);
    if (antview_err_fp != nullptr)
        std::fputs(PATCH_SIZE_NOT_RUN, antview_err_fp);
    return false;
}

// Every patch whose area the listing gives, against the square of the
// shortest wavelength.
static void check_patch_sizes(float lambda)
{
    const int n = std::min<int>(num_segs, MAX_SEGS);
    const double lambda2 = static_cast<double>(lambda) * lambda;
    const double limit = MAX_PATCH_WAVELENGTHS2 * lambda2;
    for (int i = 0; i < n; i++) {
        const float area = patch_shapes[i].area;
        if (seg_list[i].type != 1 || patch_shapes[i].known == 0 || !std::isfinite(area))
            continue;
        if (area > limit)
            report_finding(pair_finding{RULE_PATCH_SIZE, i, -1, {area, limit, area / lambda2}}, 1);
    }
}
