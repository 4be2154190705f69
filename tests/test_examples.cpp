// The bundled example listings: in the original layout throughout, read into
// the model they describe, and found at fault exactly where each is meant to be.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "checks.h"
#include "commands.h"
#include "listing.h"
#include "listing_internal.h"
#include "listing_model_util.h"

namespace {

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

struct example_case {
    const char* name;
    int num_records;          // segments and patches
    int num_wires;
    std::vector<double> freqs;  // sorted
    bool junction_table;
    int num_errors;           // segments at error after every check
    int num_warnings;         // segments at warning only
};

void PrintTo(const example_case& ex, std::ostream* os)
{
    *os << ex.name;
}

const example_case EXAMPLES[] = {
    {"dipole_sweep", 21, 21, {13.8, 13.9, 14.0, 14.1, 14.2, 14.3, 14.4}, false, 0, 2},
    {"yagi_tmatch", 59, 59, {28.0, 28.5, 29.0}, true, 0, 6},
    {"monopole_plate", 33, 5, {146.0}, false, 0, 1},
    {"guideline_faults", 18, 18, {14.0, 21.0}, true, 10, 7},
};

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

std::string example_path(const char* name)
{
    return std::string(ANTVIEW_SOURCE_DIR) + "/examples/" + name + ".out";
}

int count_severity(int16_t severity)
{
    int n = 0;
    for (int k = 0; k < num_segs; k++)
        n += seg_list[k].err == severity;
    return n;
}

class ExampleListing : public ::testing::TestWithParam<example_case> {
protected:
    void TearDown() override { listing_model::close_listing(); }
};

// ----------------------------------------------------------------------------
// Tests
// ----------------------------------------------------------------------------

// Every line the reader takes for a heading is a heading of the original
// listing; nothing of nec2c's layout is left over.
TEST_P(ExampleListing, HoldsOnlyOriginalHeadings)
{
    const example_case& ex = GetParam();
    std::string text = listing_test::read_file_bytes(example_path(ex.name));
    ASSERT_FALSE(text.empty()) << example_path(ex.name);
    int num_headings = 0;
    for (const std::string& line : listing_test::split_lines(text)) {
        const listing_heading* h = find_heading(listing_test::trimmed(line).c_str());
        if (h == nullptr)
            continue;
        num_headings++;
        EXPECT_EQ(h->dialect, DIALECT_ORIGINAL) << ex.name << ": " << line;
    }
    EXPECT_GT(num_headings, 10) << ex.name;
}

// The model read from the listing: records, frequencies, currents, the
// junction table, and the severities after every check (what --check sums up).
TEST_P(ExampleListing, ReadsIntoTheModelItDescribes)
{
    const example_case& ex = GetParam();
    listing_model::listing_outcome o = listing_model::scan_and_check(example_path(ex.name));
    ASSERT_TRUE(o.opened);
    EXPECT_EQ(num_segs, ex.num_records);
    EXPECT_NE(o.log.find("number of segs " + std::to_string(ex.num_wires) + "\n"), std::string::npos) << o.log;
    ASSERT_EQ(num_freqs, static_cast<int>(ex.freqs.size()));
    for (size_t k = 0; k < ex.freqs.size(); k++)
        EXPECT_NEAR(freqlist[k], ex.freqs[k], 1e-9) << ex.name << " frequency " << k;
    EXPECT_EQ(o.log.rfind("COMMENTS\n\n", 0), 0u) << o.log;
    EXPECT_EQ(o.report.rfind("COMMENTS\n\n", 0), 0u);
    EXPECT_GT(mag_max, 0.0f) << "the last current table was read";
    EXPECT_EQ(find_mult_junc_table(), ex.junction_table ? 1 : 0);
    EXPECT_EQ(count_severity(2), ex.num_errors) << o.report;
    EXPECT_EQ(count_severity(1), ex.num_warnings) << o.report;
}

// The committed listing and nec2c's own listing of the same deck, made now,
// read into the same model and give the same report: re-laying kept every
// number nec2c printed.
TEST_P(ExampleListing, MatchesWhatNec2cWritesForItsDeck)
{
    const example_case& ex = GetParam();
    if (!listing_test::file_exists("/usr/bin/nec2c"))
        GTEST_SKIP() << "nec2c is not installed";
    listing_test::temp_dir dir;
    const std::string deck = std::string(ANTVIEW_SOURCE_DIR) + "/examples/" + ex.name + ".nec";
    const std::string out = dir.file("nec2c.out");
    const std::string cmd = "/usr/bin/nec2c -i'" + deck + "' -o'" + out + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

    listing_model::listing_outcome fresh = listing_model::scan_and_check(out);
    ASSERT_TRUE(fresh.opened);
    const std::string fresh_model = listing_model::model_digest();
    listing_model::close_listing();
    listing_model::listing_outcome bundled = listing_model::scan_and_check(example_path(ex.name));
    ASSERT_TRUE(bundled.opened);
    EXPECT_EQ(listing_model::model_digest(), fresh_model);
    EXPECT_EQ(bundled.report, fresh.report);
}

INSTANTIATE_TEST_SUITE_P(Bundled, ExampleListing, ::testing::ValuesIn(EXAMPLES),
                         [](const ::testing::TestParamInfo<example_case>& info) { return info.param.name; });

// The wire of the plate example stands on patch 13 (the centre patch, split
// in four): its first end is numbered 10000 + 13 as in the original listing.
TEST(ExampleListings, WireOnAPatchIsNumberedAsInTheOriginal)
{
    listing_model::listing_outcome o = listing_model::scan_and_check(example_path("monopole_plate"));
    ASSERT_TRUE(o.opened);
    EXPECT_EQ(seg_list[0].iminus, 10013);
    EXPECT_EQ(seg_list[0].type, 0);
    EXPECT_EQ(seg_list[5].type, 1);
    EXPECT_EQ(seg_list[num_segs - 1].segnum, 28);
    listing_model::close_listing();
}

// The faulty model trips each of the seven checks when it runs alone, with
// the severity the notes of the example promise.
TEST(ExampleListings, FaultyModelTripsEveryCheck)
{
    struct one_check {
        const char* name;
        int16_t* flag;
        void (*run)();
        int16_t worst;
        const char* entry;
    };
    const one_check CHECKS[] = {
        {"rr", &rad_ratio, process_segment_tests, 2, "SEG LENGTH TO SEG RADIUS RATIO WARNING: TAG=   6"},
        {"sl", &seg_length, process_segment_tests, 2, "SEGMENT LENGTH WARNING  : FREQ=      21.00000 TAG=   2"},
        {"sr", &seg_radius, process_segment_tests, 2, "SEGMENT RADIUS WARNING: FREQ=      21.00000 TAG=   3"},
        {"jl", &junc_seg_len_rat, do_junc_seg_len_rat, 2, "SEGMENT LENGTH RATIO ERROR: TAG=   3 SEG=   5"},
        {"jr", &junc_rad_rat, do_junc_rad_rat, 2, "RADIUS RATIO WARNING: TAG=   4 SEG=   8"},
        {"js", &junc_seg_rad_rat, do_junc_seg_rad_rat, 2, "SEG LENGTH TO SEG RADIUS RATIO ERROR  : TAG=   3"},
        {"jc", &junc_unconnected, junc_connect_test, 1, "UNCONNECTED SEGMENTS TEST : TAG=   6 SEG=  18"},
    };
    listing_model::listing_outcome o = listing_model::scan_and_check(example_path("guideline_faults"));
    ASSERT_TRUE(o.opened);
    for (const one_check& c : CHECKS) {
        reset_flags();
        *c.flag = 1;
        zero_err_field();
        report_capture report;
        c.run();
        std::fflush(antview_err_fp);
        int16_t worst = 0;
        for (int k = 0; k < num_segs; k++)
            worst = std::max(worst, seg_list[k].err);
        EXPECT_EQ(worst, c.worst) << c.name;
        EXPECT_NE(report.on_disk().find(c.entry), std::string::npos) << c.name << "\n" << report.on_disk();
    }
    reset_flags();
    listing_model::close_listing();
}

}  // namespace
