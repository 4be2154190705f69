// Individual segment tests: length to radius ratio, segment length against
// the wavelength, wavelength against radius; their report sections.
#include "checks.h"

#include <cmath>
#include <iterator>

#include "checks_internal.h"
#include "commands.h"
#include "listing.h"
#include "program.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

using segment_test_fn = void (*)(int16_t i, int16_t* result);

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

// NOTE: the two ERROR lines have one opening parenthesis fewer than the
// WARNING lines; the report has always read like this.
static const char* const RAD_RATIO_HEAD[] = {
    "INDIVIDUAL SEGMENT LENGTH TO RADIUS RATIO TEST",
    "WITH EXTENDED THIN WIRE KERNEL",
    "  WARNING - 0.5 < (SEGMENT LENGTH)/(WIRE RADIUS) < 2.0",
    "  ERROR   - (SEGMENT LENGTH)/WIRE RADIUS) < 0.5",
    "WITH THIN WIRE KERNEL",
    "  WARNING - 2.0 < (SEGMENT LENGTH)/(WIRE RADIUS) < 8.0",
    "  ERROR   - (SEGMENT LENGTH)/WIRE RADIUS) < 2.0",
};

static const char* const SEG_LENGTH_HEAD[] = {
    "INDIVIDUAL SEGMENT LENGTH TEST",
    "  WARNING - (LAMBDA/10) < (SEGMENT LENGTH) < (LAMBDA/5)",
    "  ERROR   - (SEGMENT LENGTH) > (LAMBDA/5)",
};

static const char* const SEG_RADIUS_HEAD[] = {
    "INDIVIDUAL SEGMENT RADIUS TEST",
    "  WARNING - 30 < LAMBDA/(WIRE RADIUS) < 100",
    "  ERROR   - LAMBDA/(WIRE RADIUS) < 30",
};

// Written under the head of the length and radius tests when the listing
// gives no positive frequency to take the wavelength from.
static const char NO_FREQUENCY_NOTE[] = "  TEST NOT RUN - NO POSITIVE FREQUENCY IN THE LISTING\n";

// ----------------------------------------------------------------------------
// Helpers (declarations)
// ----------------------------------------------------------------------------

static void run_segment_test(check_test which, const char* const* head, size_t num_head_lines,
                             segment_test_fn test, bool needs_frequency);
static void individual_rad_ratio(int16_t i, int16_t* result);
static bool stored_index(int16_t i);
static bool finite_values(const segment_list& seg);

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Runs the selected individual tests over every wire segment, each with its
// report section, in the order ratio, length, radius.
void process_segment_tests()
{
    if (rad_ratio != 0)
        run_segment_test(TEST_RR, RAD_RATIO_HEAD, std::size(RAD_RATIO_HEAD), individual_rad_ratio, false);
    if (seg_length != 0)
        run_segment_test(TEST_SL, SEG_LENGTH_HEAD, std::size(SEG_LENGTH_HEAD), seg_length_test, true);
    if (seg_radius != 0)
        run_segment_test(TEST_SR, SEG_RADIUS_HEAD, std::size(SEG_RADIUS_HEAD), seg_radius_test, true);
}

// Length to radius ratio of segment i against the bounds of the kernel and
// of an individual or a junction segment; 2 or 1 in *rad_ok on a finding.
void rad_ratio_test(int16_t i, int16_t* rad_ok, int16_t etwk, int16_t junction)
{
    if (!stored_index(i))
        return;
    double low = 2.0;
    double high = (junction != 0) ? 6.0 : 8.0;
    if (etwk != 0 && junction == 0) {
        low = 0.5;
        high = 2.0;
    }
    const segment_list& seg = seg_list[i];
    // NOTE: a radius of 0 (a wire thinner than the listing prints) leaves the
    // ratio undefined; such a segment gives no finding, and neither does a
    // value or a ratio that is not a finite number.
    if (seg.radius == 0.0f || !finite_values(seg))
        return;
    // WARNING: the ratio must stay single precision; the bounds compare with it.
    const float ratio = seg.length / seg.radius;
    if (!std::isfinite(ratio))
        return;
    const char* label;
    if (ratio < low) {
        *rad_ok = 2;
        label = "SEG LENGTH TO SEG RADIUS RATIO ERROR  : TAG=";
    } else if (ratio < high) {
        *rad_ok = 1;
        label = "SEG LENGTH TO SEG RADIUS RATIO WARNING: TAG=";
    } else {
        return;
    }
    note_finding(i, -1, *rad_ok, seg.length, seg.radius, ratio);
    if (antview_err_fp == nullptr)
        return;
    std::fprintf(antview_err_fp, "%s%4i%s%4i\n", label, seg.tag, " SEG=", seg.segnum);
    std::fprintf(antview_err_fp, "%s%12.6f%s%12.6f%s%12.6f\n", "   LENGTH=", seg.length,
                 "   RADIUS=", seg.radius, "   RADIUS RATIO=", ratio);
}

// Length of segment i against a fifth and a tenth of the shortest wavelength.
void seg_length_test(int16_t i, int16_t* sl_ok)
{
    double freq;
    float lambda;
    if (!stored_index(i) || !highest_frequency(&freq, &lambda))
        return;
    const segment_list& seg = seg_list[i];
    if (!finite_values(seg))
        return;
    // The bounds are taken in double from the single-precision wavelength,
    // so the comparison is exact.
    const double lambda_10 = lambda / 10.0;
    const double lambda_5 = lambda / 5.0;
    const char* label;
    if (seg.length >= lambda_5) {
        *sl_ok = 2;
        label = "SEGMENT LENGTH ERROR  : FREQ=";
    } else if (seg.length > lambda_10) {
        *sl_ok = 1;
        label = "SEGMENT LENGTH WARNING  : FREQ=";
    } else {
        return;
    }
    note_finding(i, -1, *sl_ok, seg.length, lambda_10, lambda_5);
    if (antview_err_fp == nullptr)
        return;
    std::fprintf(antview_err_fp, "%s%14.5f%s%4i%s%4i\n", label, freq, " TAG=", seg.tag, " SEG=",
                 seg.segnum);
    std::fprintf(antview_err_fp, "%s%12.5f%s%12.5f%s%12.5f\n", "   LENGTH=", seg.length,
                 "   LAMBDA/10.0=", lambda_10, "   LAMBDA/5.0=", lambda_5);
}

// Shortest wavelength over the radius of segment i.
void seg_radius_test(int16_t i, int16_t* sr_ok)
{
    double freq;
    float lambda;
    if (!stored_index(i) || !highest_frequency(&freq, &lambda))
        return;
    const segment_list& seg = seg_list[i];
    // NOTE: as in the ratio test, a radius of 0 gives no finding.
    if (seg.radius == 0.0f || !finite_values(seg))
        return;
    const float ratio = lambda / seg.radius;
    if (!std::isfinite(ratio))
        return;
    const char* label;
    if (ratio <= 30.0f) {
        *sr_ok = 2;
        label = "SEGMENT RADIUS ERROR  : FREQ=";
    } else if (ratio < 100.0f) {
        *sr_ok = 1;
        label = "SEGMENT RADIUS WARNING: FREQ=";
    } else {
        return;
    }
    note_finding(i, -1, *sr_ok, lambda, seg.radius, ratio);
    if (antview_err_fp == nullptr)
        return;
    std::fprintf(antview_err_fp, "%s%14.5f%s%4i%s%4i\n", label, freq, " TAG=", seg.tag, " SEG=",
                 seg.segnum);
    std::fprintf(antview_err_fp, "%s%12.6f%s%12.6f%s%12.6f\n", "   LAMBDA=", lambda,
                 "   RADIUS=", seg.radius, "   LAMBDA/RADIUS=", ratio);
}

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// One selected test: its head, then every wire segment in index order with
// its result raised into err; the section is flushed at its end.
static void run_segment_test(check_test which, const char* const* head, size_t num_head_lines,
                             segment_test_fn test, bool needs_frequency)
{
    begin_test_findings(which, false);
    write_section_head(head, num_head_lines);
    double freq;
    float lambda;
    if (needs_frequency && !highest_frequency(&freq, &lambda)) {
        note_not_run(which, RULE_NONE, NO_POSITIVE_FREQUENCY);
        if (antview_err_fp != nullptr)
            std::fputs(NO_FREQUENCY_NOTE, antview_err_fp);
        end_report_section();
        return;
    }
    for (int16_t i = 0; i < num_segs && i < MAX_SEGS; ++i) {
        if (seg_list[i].type == 1)
            continue;
        int16_t result = 0;
        test(i, &result);
        tests_ok_max(&seg_list[i].err, result);
    }
    end_report_section();
}

static void individual_rad_ratio(int16_t i, int16_t* result)
{
    rad_ratio_test(i, result, etw_kernel, 0);
}

static bool stored_index(int16_t i)
{
    return i >= 0 && i < num_segs && i < MAX_SEGS;
}

static bool finite_values(const segment_list& seg)
{
    return std::isfinite(seg.length) && std::isfinite(seg.radius);
}
