// Junction and connection tests: length and radius ratios of segments that
// meet, length to radius ratio of junction segments, unconnected ends.
#include "checks.h"

#include <cmath>
#include <iterator>

#include "checks_internal.h"
#include "listing.h"
#include "program.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// The quantity two meeting segments are compared in.
enum class compared { length, radius };

using junction_fn = void (*)(const int16_t* junc_segs);

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

// NOTE: the table title of the length ratio test has no "FROM", and the two
// radius ratio ERROR lines place their blanks differently; the report has
// always read like this.
static const char* const SEG_LEN_RAT_LIST_HEAD[] = {
    "JUNCTION SEGMENT LENGTH RATIO TEST FROM SEGMENT LIST",
    "ERROR - (SEGMENT LENGTH BIG)/SEGMENT LENGTH SMALL > 5",
};
static const char* const SEG_LEN_RAT_TABLE_HEAD[] = {
    "JUNCTION SEGMENT LENGTH RATIO TEST MULTIPLE WIRE JUNCTION TABLE",
    "ERROR - (SEGMENT LENGTH BIG)/SEGMENT LENGTH SMALL > 5",
};
static const char* const RAD_RAT_LIST_HEAD[] = {
    "JUNCTION RADIUS RATIO TEST FROM SEGMENT LIST",
    "WARNING - 5 < (RADIUS BIG)/(RADIUS SMALL) < 10",
    "ERROR   - (RADIUS BIG)/(RADIUS SMALL) > 10",
};
static const char* const RAD_RAT_TABLE_HEAD[] = {
    "JUNCTION RADIUS RATIO TEST FROM MULTIPLE WIRE JUNCTION TABLE",
    "WARNING - 5 < (RADIUS BIG)/(RADIUS SMALL) < 10",
    "ERROR -   (RADIUS BIG)/(RADIUS SMALL) > 10",
};
static const char* const SEG_RAD_RAT_LIST_HEAD[] = {
    "JUNCTION SEGMENT LENGTH TO RADIUS RATIO TEST FROM SEGMENT LIST",
    "WARNING - 2.0 < (SEGMENT LENGTH)/(WIRE RADIUS) < 6.0",
    "ERROR   - (SEGMENT LENGTH)/(WIRE RADIUS) < 2.0",
};
static const char* const SEG_RAD_RAT_TABLE_HEAD[] = {
    "JUNCTION SEGMENT LENGTH TO RADIUS RATIO TEST FROM MULTIPLE WIRE JUNCTION TABLE",
    "WARNING - 2.0 < (SEGMENT LENGTH)/(WIRE RADIUS) < 6.0",
    "ERROR   - (SEGMENT LENGTH)/(WIRE RADIUS) < 2.0",
};
static const char* const CONNECT_HEAD[] = {
    "UNCONNECTED SEGMENTS TEST",
};

// ----------------------------------------------------------------------------
// Helpers (declarations)
// ----------------------------------------------------------------------------

static void walk_junction_table(check_test which, const char* const* head, size_t num_head_lines,
                                junction_fn test);
static void list_ratio_test(compared what);
static void table_ratio_test(compared what, const int16_t* junc_segs);
static void compare_pair(compared what, long a, long b, int16_t* status);
static bool pair_ratio(float xa, float xb, float* ratio);
static int16_t classify_ratio(compared what, float ratio);
static void write_pair_entry(compared what, int16_t severity, long a, long b, float ratio);
static bool is_junction_segment(long i);
static int junction_count(const int16_t* junc_segs);

// ----------------------------------------------------------------------------
// Public functions: the three ratio tests
// ----------------------------------------------------------------------------

// Length ratio of meeting segments, from the segment list and then from the
// junction table of the listing.
void do_junc_seg_len_rat()
{
    process_junc_seg_len_rat();
    walk_junction_table(TEST_JL, SEG_LEN_RAT_TABLE_HEAD, std::size(SEG_LEN_RAT_TABLE_HEAD),
                        process_junc_seg_len_rat2);
}

// Radius ratio of meeting segments, from the segment list and the table.
void do_junc_rad_rat()
{
    process_junc_rad_rat();
    walk_junction_table(TEST_JR, RAD_RAT_TABLE_HEAD, std::size(RAD_RAT_TABLE_HEAD), process_junc_rad_rat2);
}

// Length to radius ratio of junction segments, from the list and the table.
void do_junc_seg_rad_rat()
{
    process_junc_seg_rad_rat();
    walk_junction_table(TEST_JS, SEG_RAD_RAT_TABLE_HEAD, std::size(SEG_RAD_RAT_TABLE_HEAD),
                        process_junc_seg_rad_rat2);
}

// ----------------------------------------------------------------------------
// Public functions: segment-list variants
// ----------------------------------------------------------------------------

// Every wire segment against the segments its two ends are connected to.
void process_junc_seg_len_rat()
{
    write_section_head(SEG_LEN_RAT_LIST_HEAD, std::size(SEG_LEN_RAT_LIST_HEAD));
    begin_test_findings(TEST_JL, false);
    list_ratio_test(compared::length);
    end_report_section();
}

void process_junc_rad_rat()
{
    write_section_head(RAD_RAT_LIST_HEAD, std::size(RAD_RAT_LIST_HEAD));
    begin_test_findings(TEST_JR, false);
    list_ratio_test(compared::radius);
    end_report_section();
}

// Tests every junction segment (an end that is free, on a patch, or joined
// to a segment of another direction or radius) with the junction bounds.
void process_junc_seg_rad_rat()
{
    write_section_head(SEG_RAD_RAT_LIST_HEAD, std::size(SEG_RAD_RAT_LIST_HEAD));
    begin_test_findings(TEST_JS, false);
    for (long i = 0; i < num_segs && i < MAX_SEGS; ++i) {
        if (seg_list[i].type != 0 || !is_junction_segment(i))
            continue;
        int16_t result = 0;
        rad_ratio_test(static_cast<int16_t>(i), &result, etw_kernel, 1);
        tests_ok_max(&seg_list[i].err, result);
    }
    end_report_section();
}

// ----------------------------------------------------------------------------
// Public functions: junction-table variants (one junction each)
// ----------------------------------------------------------------------------

void process_junc_seg_len_rat2(const int16_t* junc_segs)
{
    table_ratio_test(compared::length, junc_segs);
}

void process_junc_rad_rat2(const int16_t* junc_segs)
{
    table_ratio_test(compared::radius, junc_segs);
}

void process_junc_seg_rad_rat2(const int16_t* junc_segs)
{
    const int count = junction_count(junc_segs);
    for (int k = 0; k < count; ++k) {
        const long p = wire_index_of(junc_segs[k]);
        if (p < 0)
            continue;
        int16_t result = 0;
        rad_ratio_test(static_cast<int16_t>(p), &result, etw_kernel, 1);
        tests_ok_max(&seg_list[p].err, result);
    }
}

// ----------------------------------------------------------------------------
// Public functions: unconnected segments
// ----------------------------------------------------------------------------

// Marks every wire segment with a free end as a warning, one entry each.
void junc_connect_test()
{
    write_section_head(CONNECT_HEAD, std::size(CONNECT_HEAD));
    begin_test_findings(TEST_JC, false);
    for (long i = 0; i < num_segs && i < MAX_SEGS; ++i) {
        const segment_list& seg = seg_list[i];
        if (seg.type != 0 || (seg.iplus != 0 && seg.iminus != 0))
            continue;
        tests_ok_max(&seg_list[i].err, 1);
        note_finding(i, -1, 1, 0.0, 0.0, 0.0);
        if (antview_err_fp != nullptr)
            std::fprintf(antview_err_fp, "%s%4i%s%4i\n", "UNCONNECTED SEGMENTS TEST : TAG=",
                         seg.tag, " SEG=", seg.segnum);
    }
    end_report_section();
}

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// Finds the junction table of the listing again and runs test on each of
// its junctions, under the table section's head.
static void walk_junction_table(check_test which, const char* const* head, size_t num_head_lines,
                                junction_fn test)
{
    if (find_mult_junc_table() == 0)
        return;
    begin_test_findings(which, true);
    write_section_head(head, num_head_lines);
    int16_t junc_num = 0;
    int16_t junc_segs[JUNC_SEGS_SIZE] = {};
    get_junc_data(&junc_num, junc_segs);
    while (junc_num != 0) {
        test(junc_segs);
        get_junc_data(&junc_num, junc_segs);
    }
    end_report_section();
}

static void list_ratio_test(compared what)
{
    for (long i = 0; i < num_segs && i < MAX_SEGS; ++i) {
        if (seg_list[i].type != 0)
            continue;
        int16_t status = seg_list[i].err;
        const long j_minus = wire_index_of(seg_list[i].iminus);
        if (j_minus >= 0)
            compare_pair(what, i, j_minus, &status);
        const long j_plus = wire_index_of(seg_list[i].iplus);
        if (j_plus >= 0)
            compare_pair(what, i, j_plus, &status);
        seg_list[i].err = status;
    }
}

// Every segment of the junction against every segment of it, itself
// included; a pair with a finding is so reported from both sides.
static void table_ratio_test(compared what, const int16_t* junc_segs)
{
    const int count = junction_count(junc_segs);
    for (int ka = 0; ka < count; ++ka) {
        const long p = wire_index_of(junc_segs[ka]);
        if (p < 0)
            continue;
        int16_t status = seg_list[p].err;
        for (int kb = 0; kb < count; ++kb) {
            const long q = wire_index_of(junc_segs[kb]);
            if (q >= 0)
                compare_pair(what, p, q, &status);
        }
        seg_list[p].err = status;
    }
}

// Classifies the ratio of segment a against b, raises *status and writes
// the entry of a finding.
static void compare_pair(compared what, long a, long b, int16_t* status)
{
    const float xa = (what == compared::length) ? seg_list[a].length : seg_list[a].radius;
    const float xb = (what == compared::length) ? seg_list[b].length : seg_list[b].radius;
    float ratio;
    if (!pair_ratio(xa, xb, &ratio))
        return;
    const int16_t severity = classify_ratio(what, ratio);
    if (severity == 0)
        return;
    tests_ok_max(status, severity);
    note_finding(a, b, severity, xa, xb, ratio);
    write_pair_entry(what, severity, a, b, ratio);
}

// Big over small in single precision: xa / xb, and its reciprocal when below
// 1. NOTE: a pair in which either value is 0 gives no ratio (the ratio 0 of
// a zero numerator never reports, so a zero denominator does not either),
// nor does a ratio that is not a finite number.
static bool pair_ratio(float xa, float xb, float* ratio)
{
    if (xa == 0.0f || xb == 0.0f || !std::isfinite(xa) || !std::isfinite(xb))
        return false;
    float r = xa / xb;
    if (r < 1.0f && r != 0.0f)
        r = 1.0f / r;
    if (!std::isfinite(r))
        return false;
    *ratio = r;
    return true;
}

static int16_t classify_ratio(compared what, float ratio)
{
    if (what == compared::length)
        return (ratio > 5.0f) ? 2 : 0;
    if (ratio > 10.0f)
        return 2;
    return (ratio > 5.0f) ? 1 : 0;
}

static void write_pair_entry(compared what, int16_t severity, long a, long b, float ratio)
{
    if (antview_err_fp == nullptr)
        return;
    const segment_list& sa = seg_list[a];
    const segment_list& sb = seg_list[b];
    const char* label;
    const char* value_1;
    const char* value_2;
    float xa;
    float xb;
    if (what == compared::length) {
        label = "SEGMENT LENGTH RATIO ERROR: TAG=";
        value_1 = "   LENGTH 1";
        value_2 = "   LENGTH 2";
        xa = sa.length;
        xb = sb.length;
    } else {
        label = (severity == 2) ? "RADIUS RATIO ERROR: TAG=" : "RADIUS RATIO WARNING: TAG=";
        value_1 = "   RADIUS 1";
        value_2 = "   RADIUS 2";
        xa = sa.radius;
        xb = sb.radius;
    }
    std::fprintf(antview_err_fp, "%s%4d%s%4d%s%4d%s%4d\n", label, sa.tag, " SEG=", sa.segnum,
                 " TO TAG=", sb.tag, " SEG=", sb.segnum);
    std::fprintf(antview_err_fp, "%s%12.6f%s%12.6f%s%12.6f\n", value_1, xa, value_2, xb,
                 "   RATIO =", ratio);
}

// A segment is a junction segment when an end is not joined to a stored wire
// segment (free, on a patch, or a number naming no stored wire segment) or
// is joined to one of another alpha, beta or radius.
static bool is_junction_segment(long i)
{
    const segment_list& seg = seg_list[i];
    const int16_t ends[2] = {seg.iminus, seg.iplus};
    for (int16_t c : ends) {
        const long j = wire_index_of(c);
        if (j < 0)
            return true;
        const segment_list& other = seg_list[j];
        if (other.alpha != seg.alpha || other.beta != seg.beta || other.radius != seg.radius)
            return true;
    }
    return false;
}

// Entries before the terminating 0, never more than the list holds.
static int junction_count(const int16_t* junc_segs)
{
    int count = 0;
    while (count < JUNC_SEGS_SIZE && junc_segs[count] != 0)
        ++count;
    return count;
}
