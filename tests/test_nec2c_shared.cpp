// The shared decks written by nec2c against their original-format namesakes:
// the same records, frequencies, kernel flag, junction rows, start-up log (but
// for the heading texts) and report of every check, within the precision the
// listings print; and the currents as each listing prints them.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialect_test_util.h"
#include "listing_model_util.h"

using namespace dialect_test;
using namespace listing_model;

namespace {

// The decks that both folders hold.
std::vector<std::string> paired_listings()
{
    std::vector<std::string> names;
    for (const std::string& n : listing_test::listing_names(SHARED_NEC2C_DIR))
        if (listing_test::file_exists(std::string(SHARED_LISTINGS_DIR) + "/" + n))
            names.push_back(n);
    return names;
}

std::string original_path(const std::string& name)
{
    return std::string(SHARED_LISTINGS_DIR) + "/" + name;
}

std::string nec2c_path(const std::string& name)
{
    return std::string(SHARED_NEC2C_DIR) + "/" + name;
}

// nec2c prints coordinates, lengths, radii and angles with four decimals,
// the original with five.
constexpr double PRINT_TOL = 6e-5;

bool near(double a, double b, double abs_tol)
{
    return std::fabs(a - b) <= abs_tol + 2e-6 * std::fmax(std::fabs(a), std::fabs(b));
}

// The log with every heading reduced to its name (dashes and blanks around
// it taken off), and without the junction heading, which the original
// prints even when there is no junction and nec2c only when there is one.
std::vector<std::string> log_by_name(const std::string& log)
{
    std::vector<std::string> out;
    for (const std::string& line : listing_test::split_lines(log)) {
        size_t a = line.find_first_not_of("- ");
        size_t b = line.find_last_not_of("- ");
        std::string name = (a == std::string::npos) ? "" : line.substr(a, b - a + 1);
        if (name != "MULTIPLE WIRE JUNCTIONS")
            out.push_back(name);
    }
    return out;
}

}  // namespace

TEST(Nec2cSharedListings, SameRecordsFrequenciesKernelJunctionsAndLog)
{
    std::vector<std::string> names = paired_listings();
    if (names.empty())
        GTEST_SKIP() << "no shared nec2c listings with original namesakes";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        snapshot o = take(original_path(name));
        snapshot c = take(nec2c_path(name));
        ASSERT_FALSE(o.records.empty());

        ASSERT_EQ(c.records.size(), o.records.size());
        for (size_t k = 0; k < o.records.size(); k++) {
            const segment_list& a = o.records[k];
            const segment_list& b = c.records[k];
            SCOPED_TRACE("record " + std::to_string(k));
            EXPECT_EQ(b.type, a.type);
            EXPECT_EQ(b.segnum, a.segnum);
            EXPECT_EQ(b.tag, a.tag);
            EXPECT_EQ(b.iminus, a.iminus) << "patch connections in the model's numbering";
            EXPECT_EQ(b.i, a.i);
            EXPECT_EQ(b.iplus, a.iplus);
            const float ea[6] = {a.x1, a.y1, a.z1, a.x2, a.y2, a.z2};
            const float eb[6] = {b.x1, b.y1, b.z1, b.x2, b.y2, b.z2};
            for (int e = 0; e < 6; e++)
                EXPECT_TRUE(near(ea[e], eb[e], 2 * PRINT_TOL)) << "end coordinate " << e << ": " << ea[e] << " "
                                                              << eb[e];
            EXPECT_TRUE(near(a.length, b.length, PRINT_TOL)) << a.length << " " << b.length;
            EXPECT_TRUE(near(a.radius, b.radius, PRINT_TOL)) << a.radius << " " << b.radius;
            EXPECT_EQ(b.err, a.err) << "severity left by the checks";
        }
        ASSERT_EQ(c.freqs.size(), o.freqs.size());
        for (size_t k = 0; k < o.freqs.size(); k++)
            EXPECT_TRUE(near(c.freqs[k], o.freqs[k], 0.0)) << o.freqs[k] << " " << c.freqs[k];
        EXPECT_EQ(c.kernel, o.kernel);
        EXPECT_EQ(c.junctions, o.junctions);
        EXPECT_EQ(log_by_name(c.outcome.log), log_by_name(o.outcome.log));
    }
}

// The report of every check: the same entries for the same segments, the
// numbers in them within what four printed decimals against five allow.
TEST(Nec2cSharedListings, SameReportWithinPrintPrecision)
{
    std::vector<std::string> names = paired_listings();
    if (names.empty())
        GTEST_SKIP() << "no shared nec2c listings with original namesakes";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        snapshot o = take(original_path(name));
        snapshot c = take(nec2c_path(name));
        ASSERT_GT(o.outcome.report.size(), 0u);
        EXPECT_EQ(report_difference(o.outcome.report, c.outcome.report, 1e-4, 2e-3), "");
    }
}

// "cu" at every frequency loads what each listing prints for it; where the
// two engines printed the same currents, the two models agree as well.
TEST(Nec2cSharedListings, CurrentsAsPrintedAndAsTheOriginalWhereTheEnginesAgree)
{
    std::vector<std::string> names = paired_listings();
    if (names.empty())
        GTEST_SKIP() << "no shared nec2c listings with original namesakes";
    int agreeing = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        snapshot o = take(original_path(name));
        snapshot c = take(nec2c_path(name));
        expect_currents_as_printed(c, nec2c_path(name));
        expect_currents_as_printed(o, original_path(name));

        std::vector<printed_table> to = printed_currents(original_path(name));
        std::vector<printed_table> tc = printed_currents(nec2c_path(name));
        bool engines_agree = to.size() == tc.size();
        for (size_t t = 0; engines_agree && t < to.size(); t++) {
            const auto& ro = to[t].rows;
            const auto& rc = tc[t].rows;
            engines_agree = ro.size() == rc.size();
            for (size_t r = 0; engines_agree && r < ro.size(); r++)
                engines_agree = ro[r].size() == 10 && rc[r].size() == 10 &&
                                near(ro[r][8], rc[r][8], 1e-4 * std::fabs(ro[r][8])) && near(ro[r][9], rc[r][9], 0.0011);
        }
        if (!engines_agree)
            continue;
        agreeing++;
        ASSERT_EQ(c.currents.size(), o.currents.size());
        for (size_t k = 0; k < o.currents.size(); k++) {
            EXPECT_EQ(c.currents[k].found, o.currents[k].found);
            for (size_t n = 0; n < o.currents[k].amp.size(); n++) {
                EXPECT_TRUE(near(c.currents[k].amp[n], o.currents[k].amp[n], 1e-4 * std::fabs(o.currents[k].amp[n])));
                EXPECT_TRUE(near(c.currents[k].phase[n], o.currents[k].phase[n], 0.0011));
            }
            EXPECT_TRUE(near(c.currents[k].band, o.currents[k].band, 1e-4 * std::fabs(o.currents[k].band)));
        }
    }
    EXPECT_GT(agreeing, 0) << "no pair of listings with the same printed currents";
}
