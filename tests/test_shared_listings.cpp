// The real NEC-2 listings beside the checkout: the program's start-up log and
// report head, checked against what each listing holds (its headings, its
// comments, its "TOTAL SEGMENTS USED" lines, its frequencies) and against the
// figures of the listings' own README table.
#include <gtest/gtest.h>


#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "listing_test_support.h"

using namespace listing_test;

namespace {

struct listing_figures {
    int segments = 0;
    int patches = 0;
    int freq_blocks = 0;
    int kernel_lines = 0;
};

struct expectation {
    std::string log;      // standard output up to the closing notice
    std::string report;   // the report head
    listing_figures figures;
};

std::string trim(const std::string& s)
{
    const char* white = " \t\r\n\v\f";
    size_t a = s.find_first_not_of(white);
    if (a == std::string::npos)
        return "";
    return s.substr(a, s.find_last_not_of(white) - a + 1);
}

// The number after the first occurrence of label in the listing.
int first_count(const std::vector<std::string>& lines, const std::string& label)
{
    for (const auto& l : lines) {
        size_t at = l.find(label);
        if (at != std::string::npos)
            return std::stoi(l.substr(at + label.size()));
    }
    return 0;
}

// The number after "FREQUENCY=" on a value line, if there is one.
bool frequency_after_label(const std::string& line, double* value)
{
    size_t at = line.find("FREQUENCY=");
    if (at == std::string::npos)
        return false;
    std::istringstream in(line.substr(at + 10));
    return static_cast<bool>(in >> *value);
}

std::string six_decimals(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f\n", v);
    return buf;
}

// What the start-up should print for a listing, worked out from its text.
expectation expect_for(const std::string& path)
{
    static const std::set<std::string> echoed = {
        "- - - STRUCTURE SPECIFICATION - - -", "- MULTIPLE WIRE JUNCTIONS -",
        "- - - - SEGMENTATION DATA - - - -", "- - - SURFACE PATCH DATA - - -",
        "- - - - - - FREQUENCY - - - - - -", "- - - STRUCTURE IMPEDANCE LOADING - - -",
        "- - - ANTENNA ENVIRONMENT - - -", "- - - MATRIX TIMING - - -",
        "- - - ANTENNA INPUT PARAMETERS - - -", "- - - CURRENTS AND LOCATION - - -",
        "- - - - SURFACE PATCH CURRENTS - - - -", "- - - POWER BUDGET - - -",
        "- - - RADIATION PATTERNS - - -", "THE EXTENDED THIN WIRE KERNEL WILL BE USED",
        "PROCESS TERMINATING NORMALLY.",
    };
    std::vector<std::string> lines = split_lines(read_file_bytes(path));
    expectation e;
    e.figures.segments = first_count(lines, "TOTAL SEGMENTS USED=");
    e.figures.patches = first_count(lines, "TOTAL PATCHES USED=");
    std::vector<double> freqs;
    for (size_t i = 0; i < lines.size(); i++) {
        std::string t = trim(lines[i]);
        if (t == "- - - - COMMENTS - - - -") {
            e.log += "COMMENTS\n\n";
            e.report += "COMMENTS\n\n";
            size_t j = i + 3;
            for (; j < lines.size() && !trim(lines[j]).empty(); j++) {
                e.log += trim(lines[j]) + "\n";
                e.report += trim(lines[j]) + "\n";
            }
            i = j;
            continue;
        }
        if (!echoed.count(t))
            continue;
        e.log += t + "\n";
        if (t == "- - - - SEGMENTATION DATA - - - -")
            e.log += "number of segs " + std::to_string(e.figures.segments) + "\n";
        if (t == "- - - SURFACE PATCH DATA - - -")
            e.log += "number of segs " + std::to_string(e.figures.segments + e.figures.patches) + "\n";
        double f = 0;
        if (t == "- - - - - - FREQUENCY - - - - - -" && i + 2 < lines.size() &&
            frequency_after_label(lines[i + 2], &f)) {
            freqs.push_back(f);
            e.log += six_decimals(f);
        }
        if (t == "THE EXTENDED THIN WIRE KERNEL WILL BE USED") {
            e.report += t + "\n";
            e.figures.kernel_lines++;
        }
    }
    e.figures.freq_blocks = static_cast<int>(freqs.size());
    std::stable_sort(freqs.begin(), freqs.end());
    for (double f : freqs)
        e.log += six_decimals(f);
    if (e.figures.segments + e.figures.patches == 0)
        e.log += "NO SEGMENT OR PATCH DATA FOUND.\n";
    return e;
}

// The README's table: file, segments, patches, FREQUENCY blocks, current
// tables, junction rows, kernel lines.
std::map<std::string, listing_figures> readme_figures(const std::string& dir)
{
    std::map<std::string, listing_figures> table;
    std::ifstream in(dir + "/README.md");
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        std::string cell;
        while (std::getline(row, cell, '|'))
            cells.push_back(trim(cell));
        // "", file, segments, patches, blocks, current tables, junction rows, kernel lines
        if (cells.size() < 8 || cells[1].size() < 5 || cells[1].substr(cells[1].size() - 4) != ".out")
            continue;
        table[cells[1]] = {std::stoi(cells[2]), std::stoi(cells[3]), std::stoi(cells[4]), std::stoi(cells[7])};
    }
    return table;
}

}  // namespace

TEST(SharedListings, StartupLogAndReportHead)
{
    const std::string dir = SHARED_LISTINGS_DIR;
    std::vector<std::string> names = listing_names(dir);
    if (names.empty())
        GTEST_SKIP() << "no shared listings at " << dir;
    std::map<std::string, listing_figures> readme = readme_figures(dir);
    EXPECT_EQ(readme.size(), names.size()) << "every listing has its README row";

    temp_dir work;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        std::string path = dir + "/" + name;
        expectation e = expect_for(path);

        // The listing's own figures agree with its README row.
        auto row = readme.find(name);
        if (row != readme.end()) {
            EXPECT_EQ(e.figures.segments, row->second.segments);
            EXPECT_EQ(e.figures.patches, row->second.patches);
            EXPECT_EQ(e.figures.freq_blocks, row->second.freq_blocks);
            EXPECT_EQ(e.figures.kernel_lines, row->second.kernel_lines);
        }

        std::string report = work.file(name + ".err");
        run_result r = run_antview({"--headless", path, report});
        EXPECT_EQ(r.exit_code, 0);
        ASSERT_GE(r.out.size(), e.log.size());
        EXPECT_EQ(r.out.substr(0, e.log.size()), e.log);
        EXPECT_GE(split_lines(r.out.substr(e.log.size())).size(), 3u) << "closing notice";
        EXPECT_EQ(read_file_bytes(report).substr(0, e.report.size()), e.report);

        // The model the scan leaves.
        scan_listing(path);
        EXPECT_EQ(num_segs, e.figures.segments + e.figures.patches);
        EXPECT_EQ(num_freqs, e.figures.freq_blocks);
        EXPECT_EQ(etw_kernel, e.figures.kernel_lines > 0 ? 1 : 0);
        for (int k = 0; k < e.figures.segments; k++) {
            ASSERT_EQ(seg_list[k].segnum, k + 1) << "segment n is record n - 1";
            ASSERT_EQ(seg_list[k].type, 0);
        }
        for (int k = e.figures.segments; k < num_segs; k++)
            ASSERT_EQ(seg_list[k].type, 1);
    }
}

// The same decks written by nec2c use other headings: the program reads
// them to the end without fault and finds their geometry; its start-up log
// is the scan's log and the sorted frequencies. The screen that follows
// needs the font file beside the program.
TEST(SharedListings, Nec2cListingsRunCleanly)
{
    std::vector<std::string> names = listing_names(SHARED_NEC2C_DIR);
    if (names.empty())
        GTEST_SKIP() << "no nec2c listings at " << SHARED_NEC2C_DIR;
    std::string bin = ANTVIEW_BIN;
    const bool have_font = file_exists(bin.substr(0, bin.find_last_of('/') + 1) + "TMSRB.FON");
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        std::string path = std::string(SHARED_NEC2C_DIR) + "/" + name;
        std::string log = scan_listing(path);
        std::vector<double> freqs(freqlist, freqlist + num_freqs);
        std::stable_sort(freqs.begin(), freqs.end());
        for (double f : freqs)
            log += six_decimals(f);
        EXPECT_GT(num_segs, 0);

        run_result r = run_antview({"--headless", path});
        EXPECT_EQ(r.out.substr(0, log.size()), log);
        EXPECT_EQ(r.out.find("NO SEGMENT OR PATCH DATA FOUND.\n"), std::string::npos);
        EXPECT_NE(r.out.find("---------- SEGMENTATION DATA ----------\nnumber of segs "), std::string::npos);
        EXPECT_EQ(r.err, "");
        if (have_font)
            EXPECT_EQ(r.exit_code, 0);
        else
            EXPECT_NE(r.exit_code, -1) << "ended by a signal";
    }
}
