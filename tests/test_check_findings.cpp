// The findings the checks keep for the screen and for machines agree with
// the report they write: one finding per entry, in the report's order, with
// the segment, the severity and the values the entry prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "checks.h"
#include "listing_model_util.h"

using namespace listing_model;
using listing_test::split_lines;

namespace {

// The identification lines of the report's entries, in order, and the
// entries' text as the findings would print it.
struct entry {
    std::string label;   // the text before the first "TAG="
    int tag;
    int seg;
};

std::vector<entry> report_entries(const std::string& report)
{
    std::vector<entry> found;
    for (const std::string& line : split_lines(report)) {
        size_t at = line.find("TAG=");
        if (at == std::string::npos || line.find(" SEG=", at) == std::string::npos)
            continue;
        entry e;
        e.label = line.substr(0, at);
        e.tag = std::atoi(line.c_str() + at + 4);
        e.seg = std::atoi(line.c_str() + line.find(" SEG=", at) + 5);
        found.push_back(e);
    }
    return found;
}

// The word of the entry label that tells the severity of a finding.
int16_t severity_of(const std::string& label)
{
    if (label.find("ERROR") != std::string::npos)
        return 2;
    return 1;
}

}  // namespace

TEST(CheckFindings, OneFindingPerReportEntryInOrder)
{
    listing_outcome o = scan_and_check(std::string(ANTVIEW_SOURCE_DIR) + "/examples/guideline_faults.out");
    ASSERT_TRUE(o.opened);
    size_t count = 0;
    const check_finding* f = last_findings(&count);
    std::vector<entry> entries = report_entries(o.report);
    ASSERT_GT(entries.size(), 10u) << "the example trips every check";
    ASSERT_EQ(count, entries.size());
    bool seen[NUM_CHECK_TESTS] = {};
    for (size_t k = 0; k < count; k++) {
        SCOPED_TRACE("entry " + std::to_string(k) + ": " + entries[k].label);
        const segment_list& s = seg_list[f[k].record];
        EXPECT_EQ(s.segnum, entries[k].seg);
        EXPECT_EQ(s.tag, entries[k].tag);
        EXPECT_EQ(f[k].severity, f[k].test == TEST_JC ? 1 : severity_of(entries[k].label));
        EXPECT_EQ(f[k].other >= 0, f[k].test == TEST_JL || f[k].test == TEST_JR);
        seen[f[k].test] = true;
    }
    // The seven tests every redraw can run (the extra group is not selected).
    for (int t = 0; t <= TEST_JC; t++)
        EXPECT_TRUE(seen[t]) << check_test_name(static_cast<check_test>(t)) << " found nothing";
    EXPECT_FALSE(seen[TEST_XC]);
    close_listing();
}

TEST(CheckFindings, ValuesAreThoseOfTheEntryAndClearedOnTheNextRun)
{
    listing_outcome o = scan_and_check(std::string(ANTVIEW_SOURCE_DIR) + "/examples/guideline_faults.out");
    ASSERT_TRUE(o.opened);
    size_t count = 0;
    const check_finding* f = last_findings(&count);
    // The first length ratio finding: its values line, printed as the report does.
    std::vector<std::string> lines = split_lines(o.report);
    bool checked = false;
    for (size_t k = 0; k < count && !checked; k++) {
        if (f[k].test != TEST_JL)
            continue;
        char printed[128];
        std::snprintf(printed, sizeof printed, "%s%12.6f%s%12.6f%s%12.6f", "   LENGTH 1", f[k].values[0],
                      "   LENGTH 2", f[k].values[1], "   RATIO =", f[k].values[2]);
        bool found = false;
        for (const std::string& line : lines)
            found = found || line == printed;
        EXPECT_TRUE(found) << printed;
        EXPECT_GT(f[k].values[2], 5.0);
        checked = true;
    }
    EXPECT_TRUE(checked);

    false_test_flags();
    run_selected_checks();
    last_findings(&count);
    EXPECT_EQ(count, 0u) << "no test selected, nothing found";
    close_listing();
}
