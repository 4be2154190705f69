// Current tables: the table reader, and the search for the table of a chosen
// frequency, which must give what a search from the start of the listing gives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "listing_test_support.h"

using namespace listing_test;

namespace {

struct current_state {
    int16_t result;
    std::vector<float> amp;
    std::vector<float> phase;
    float mag_max;
    bool operator==(const current_state&) const = default;
};

// The current fields of the first count records (and one past them, which
// must never be written), with the result of the search.
current_state snapshot(int16_t result, int count)
{
    current_state s{result, {}, {}, mag_max};
    for (int k = 0; k <= count && k < MAX_SEGS; k++) {
        s.amp.push_back(seg_list[k].cur_amp);
        s.phase.push_back(seg_list[k].cur_phase);
    }
    return s;
}

void mark_currents(int count)
{
    for (int k = 0; k <= count && k < MAX_SEGS; k++) {
        seg_list[k].cur_amp = -1.0f;
        seg_list[k].cur_phase = -2.0f;
    }
    mag_max = 123.0f;
}

std::string heading_of(const char* line)
{
    std::string s = line;
    size_t a = s.find_first_not_of(" \t\n\v\f\r");
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\n\v\f\r");
    return s.substr(a, b - a + 1);
}

// The search written out plainly: from the start of the listing, block by
// block, with no memory of earlier searches.
int16_t rescan_read_currents(double search, text_stream* fp)
{
    const std::string freq_heading = "- - - - - - FREQUENCY - - - - - -";
    const std::string current_heading = "- - - CURRENTS AND LOCATION - - -";
    rewind_text_stream(fp);
    char line[LINE_BUF_SIZE];
    for (;;) {
        bool found = false;
        while (fget_line(fp, line) != -1) {
            if (heading_of(line) == freq_heading) {
                found = true;
                break;
            }
        }
        if (!found || fget_line(fp, line) == -1 || fget_line(fp, line) == -1)
            return 0;
        double f = 0;
        if (std::strlen(line) <= 47 || std::sscanf(line + 47, "%lf", &f) != 1 || !std::isfinite(f))
            continue;
        if (f < search - 0.00001 || f > search + 0.00001)
            continue;
        while (fget_line(fp, line) != -1) {
            std::string h = heading_of(line);
            if (h == current_heading) {
                currents(fp, seg_list);
                mag_max = mag_max / 15;
                return 1;
            }
            if (h == freq_heading)
                return 0;
        }
        return 0;
    }
}

// Scans the listing, then asks both searches for every frequency it holds
// and for near and far misses, from the same starting state each time.
void expect_same_as_rescan(const std::string& path)
{
    SCOPED_TRACE(path);
    scan_listing(path);
    std::vector<double> asks;
    for (int k = 0; k < num_freqs; k++) {
        for (double d : {0.0, 0.000005, -0.000009, 0.00002, -0.5})
            asks.push_back(freqlist[k] + d);
    }
    asks.push_back(0.0);
    asks.push_back(1e9);
    asks.push_back(NAN);
    asks.push_back(-INFINITY);

    text_stream* fp = open_text_stream(path.c_str());
    ASSERT_NE(fp, nullptr);
    int count = num_segs;
    for (double ask : asks) {
        mark_currents(count);
        current_state plain = snapshot(ask != ask ? 0 : rescan_read_currents(ask, fp), count);
        mark_currents(count);
        // Move the read position somewhere else first, as other readers do.
        char line[LINE_BUF_SIZE];
        fget_line(fp, line);
        current_state indexed = snapshot(read_currents(ask, fp), count);
        EXPECT_TRUE(indexed == plain) << "asked for " << ask << ": result " << indexed.result << " vs "
                                      << plain.result << ", mag_max " << indexed.mag_max << " vs " << plain.mag_max;
    }
    close_text_stream(fp);
}

}  // namespace

// After the scan the records hold the last table of the listing; a record
// that a later table does not list keeps its earlier current.
TEST(Currents, TheScanLeavesTheLastTable)
{
    std::string log = scan_listing(fixture("current_search.out"));
    ASSERT_EQ(num_segs, 4);
    const float amps[4] = {8.1f, 8.2f, 9.3f, 9.4f};
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(seg_list[k].cur_amp, amps[k]) << k;
    EXPECT_EQ(mag_max, 8.2f) << "undivided after the scan";
    EXPECT_EQ(seg_list[4].cur_amp, 0.0f) << "no record past the table is written";
    EXPECT_NE(log.find("NOTE: CURRENT LINES SKIPPED (NO SUCH SEGMENT, OR NUMBERS THAT DO NOT CONVERT): 7\n"),
              std::string::npos)
        << log;
}

TEST(Currents, SearchByFrequency)
{
    scan_listing(fixture("current_search.out"));
    text_stream* fp = open_text_stream(fixture("current_search.out").c_str());
    ASSERT_NE(fp, nullptr);

    struct search_case {
        double ask;
        int16_t result;
        float amps[4];   // all -1: the model is left as it was
        float mag;       // largest magnitude of the table loaded
    } cases[] = {
        {20.0, 1, {1.5f, 3.0f, 1.0f, 0.5f}, 3.0f},
        {20.000005, 1, {1.5f, 3.0f, 1.0f, 0.5f}, 3.0f},
        {19.9999901, 1, {1.5f, 3.0f, 1.0f, 0.5f}, 3.0f},
        {20.00002, 0, {-1, -1, -1, -1}, 0},
        {25.0, 0, {-1, -1, -1, -1}, 0},
        {10.0, 1, {0.1f, 0.2f, 0.4f, 0.3f}, 0.4f},
        {40.0, 0, {-1, -1, -1, -1}, 0},                    // first 40 MHz block has no table
        {50.0, 1, {5.1f, 5.2f, 5.3f, 5.4f}, 5.4f},         // the first of two
        {70.0, 1, {0.75f, -1, -1, -1}, 0.75f},             // bad lines skipped
        {80.0, 1, {8.1f, 8.2f, -1, -1}, 8.2f},             // table up to the end of the file
        {NAN, 0, {-1, -1, -1, -1}, 0},
        {INFINITY, 0, {-1, -1, -1, -1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ask);
        mark_currents(4);
        EXPECT_EQ(read_currents(c.ask, fp), c.result);
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(seg_list[k].cur_amp, c.amps[k]) << k;
        EXPECT_EQ(seg_list[4].cur_amp, -1.0f) << "the record past the table is not written";
        EXPECT_EQ(mag_max, c.result ? c.mag / 15 : 123.0f);
    }

    // An empty table: loaded, with the starting scale divided.
    mark_currents(4);
    EXPECT_EQ(read_currents(60.0, fp), 1);
    EXPECT_EQ(seg_list[0].cur_amp, -1.0f);
    EXPECT_EQ(mag_max, -1.0e10f / 15);
    close_text_stream(fp);
}

// Each new stream is searched afresh, not through what was learnt from an
// earlier one.
TEST(Currents, EachListingIsSearchedOnItsOwn)
{
    scan_listing(fixture("current_search.out"));
    text_stream* a = open_text_stream(fixture("current_search.out").c_str());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(read_currents(80.0, a), 1);
    close_text_stream(a);

    scan_listing(fixture("bent_dipole_sweep.out"));
    text_stream* b = open_text_stream(fixture("bent_dipole_sweep.out").c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(read_currents(80.0, b), 0);
    EXPECT_EQ(read_currents(30.0, b), 1);
    EXPECT_EQ(seg_list[1].cur_amp, 0.04f);
    close_text_stream(b);
}

// Block layouts where the walk between blocks matters: a heading inside the
// skipped line, blocks back to back, CRLF line ends, an over-long line that
// splits, and a Ctrl-Z after which nothing counts.
TEST(Currents, SameAsARescanOnAwkwardLayouts)
{
    const std::string fh = "      - - - - - - FREQUENCY - - - - - -\r\n";
    const std::string ch = "  - - - CURRENTS AND LOCATION - - -\r\n";
    auto value = [](const char* v) { return std::string(47, ' ') + v + " MHZ\r\n"; };
    auto table = [](float m) {
        std::string t;
        for (int k = 0; k < 6; k++)
            t += "head\r\n";
        for (int n = 1; n <= 3; n++)
            t += "  " + std::to_string(n) + " 0 0 0 0 0.1 0 0 " + std::to_string(m * n) + " 5.0\r\n";
        return t + "\r\n";
    };
    std::string text = "1\r\n" + fh + fh + value("10.0") + ch + table(1.0f) +
                       fh + "\r\n" + value("20.0") + fh + "\r\n" + value("30.0") + ch + table(3.0f) +
                       std::string(200, 'x') + "y" + fh + "\r\n" + value("35.0") + ch + table(3.5f) +
                       fh + "\r\n" + value("garbage") + ch + table(7.0f) +
                       fh + "\r\n" + value("20.0") + ch + table(2.0f) +
                       "\x1a" + fh + "\r\n" + value("40.0") + ch + table(4.0f);
    temp_dir dir;
    std::string path = dir.file("awkward.out");
    write_file(path, text);

    // The segments the tables refer to.
    reset_model();
    num_segs = 3;
    text_stream* fp = open_text_stream(path.c_str());
    ASSERT_NE(fp, nullptr);
    struct ask_case {
        double ask;
        int16_t result;
        float amp1;
    } cases[] = {{10.0, 1, 1.0f}, {20.0, 0, -1.0f}, {30.0, 1, 3.0f}, {35.0, 1, 3.5f}, {40.0, 0, -1.0f}, {0.0, 0, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ask);
        mark_currents(3);
        current_state plain = snapshot(rescan_read_currents(c.ask, fp), 3);
        EXPECT_EQ(plain.result, c.result);
        EXPECT_EQ(plain.amp[0], c.amp1);
        mark_currents(3);
        EXPECT_TRUE(snapshot(read_currents(c.ask, fp), 3) == plain);
    }
    close_text_stream(fp);
}

TEST(Currents, SameAsARescanOnRealListings)
{
    expect_same_as_rescan(fixture("current_search.out"));
    expect_same_as_rescan(fixture("bent_dipole_sweep.out"));
    std::vector<std::string> names = listing_names(SHARED_LISTINGS_DIR);
    if (names.empty())
        GTEST_SKIP() << "no shared listings at " << SHARED_LISTINGS_DIR;
    for (const auto& n : names)
        expect_same_as_rescan(std::string(SHARED_LISTINGS_DIR) + "/" + n);
}
