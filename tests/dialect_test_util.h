// Test helpers for listings of other engines: the numbers of a text line, the
// tables of a listing read by a plain rule of their own (no heading layouts),
// reports compared within the precision of the printed numbers, and what a
// listing gives (model, junction rows, the currents of every frequency).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "listing.h"
#include "listing_model_util.h"
#include "listing_test_support.h"

namespace dialect_test {

// One number of a line, as written, and whether it had a point or exponent.
struct token {
    double value;
    bool is_float;
};

// A line split into its numbers and the text between them.
struct split_line {
    std::vector<token> numbers;
    std::string text;   // the line with every number replaced by '#'
};

inline bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Numbers run together in some listings ("0.00000-166.54832"): a sign right
// after a digit starts the next number.
inline split_line split_numbers(const std::string& line)
{
    split_line s;
    const char* p = line.c_str();
    while (*p) {
        bool starts = is_digit(*p) || ((*p == '-' || *p == '+' || *p == '.') &&
                                       (is_digit(p[1]) || (p[1] == '.' && is_digit(p[2]))));
        if (!starts) {
            s.text += *p++;
            continue;
        }
        char* end = nullptr;
        double v = std::strtod(p, &end);
        bool is_float = false;
        for (const char* q = p; q < end; q++)
            is_float = is_float || *q == '.' || *q == 'e' || *q == 'E';
        s.numbers.push_back({v, is_float});
        s.text += '#';
        p = end;
    }
    return s;
}

inline std::vector<double> numbers_of(const std::string& line)
{
    std::vector<double> v;
    for (const token& t : split_numbers(line).numbers)
        v.push_back(t.value);
    return v;
}

inline std::string trimmed(const std::string& s)
{
    const char* white = " \t\r\n\v\f";
    size_t a = s.find_first_not_of(white);
    if (a == std::string::npos)
        return "";
    return s.substr(a, s.find_last_not_of(white) - a + 1);
}

// A table of the listing: the line of its heading (from 0) and its rows.
struct printed_table {
    size_t heading_line;
    std::vector<std::vector<double>> rows;
};

// Every table under a heading that contains name: the lines of exactly
// `columns` numbers after the heading, up to the first blank line that
// follows them.
inline std::vector<printed_table> tables_under(const std::vector<std::string>& lines, const std::string& name,
                                               size_t columns)
{
    std::vector<printed_table> tables;
    for (size_t i = 0; i < lines.size(); i++) {
        const bool dashed = lines[i].find("- -") != std::string::npos || lines[i].find("---") != std::string::npos;
        if (lines[i].find(name) == std::string::npos || !dashed)
            continue;
        printed_table t{i, {}};
        size_t j = i + 1;
        for (; j < lines.size() && j < i + 12; j++) {
            if (numbers_of(lines[j]).size() == columns)
                break;
        }
        for (; j < lines.size() && !trimmed(lines[j]).empty(); j++)
            t.rows.push_back(numbers_of(lines[j]));
        tables.push_back(t);
        i = j;
    }
    return tables;
}

// A FREQUENCY block: the line that carries its frequency, and the frequency.
struct printed_frequency {
    size_t line;
    double mhz;
};

// The frequency of every FREQUENCY block: the number after "FREQUENCY" and
// its '=' or ':' on the line that carries it.
inline std::vector<printed_frequency> block_frequencies(const std::vector<std::string>& lines)
{
    std::vector<printed_frequency> freqs;
    for (size_t i = 0; i < lines.size(); i++) {
        std::string t = trimmed(lines[i]);
        size_t at = t.find_first_of("=:");
        if (t.rfind("FREQUENCY", 0) != 0 || at == std::string::npos || t.find_first_not_of(" ", 9) != at)
            continue;
        std::vector<double> v = numbers_of(t.substr(at + 1));
        if (!v.empty())
            freqs.push_back({i, v[0]});
    }
    return freqs;
}

// The current table that "cu" should load for each FREQUENCY block: the
// first one after the block and before the next block; null when none.
inline std::vector<const printed_table*> table_of_each_block(const std::vector<printed_frequency>& blocks,
                                                             const std::vector<printed_table>& tables)
{
    std::vector<const printed_table*> of_block;
    for (size_t b = 0; b < blocks.size(); b++) {
        size_t end = (b + 1 < blocks.size()) ? blocks[b + 1].line : SIZE_MAX;
        const printed_table* found = nullptr;
        for (const printed_table& t : tables) {
            if (t.heading_line > blocks[b].line && t.heading_line < end) {
                found = &t;
                break;
            }
        }
        of_block.push_back(found);
    }
    return of_block;
}

// Two reports line by line: the same text between the numbers, the same
// whole numbers, and decimals within the precision the listings print.
// Returns "" or a description of the first difference.
inline std::string report_difference(const std::string& a, const std::string& b, double abs_tol, double rel_tol)
{
    std::vector<std::string> la = listing_test::split_lines(a);
    std::vector<std::string> lb = listing_test::split_lines(b);
    if (la.size() != lb.size())
        return "line counts " + std::to_string(la.size()) + " and " + std::to_string(lb.size());
    for (size_t i = 0; i < la.size(); i++) {
        split_line sa = split_numbers(la[i]);
        split_line sb = split_numbers(lb[i]);
        std::string where = "line " + std::to_string(i + 1) + ":\n" + la[i] + "\n" + lb[i];
        if (sa.text != sb.text || sa.numbers.size() != sb.numbers.size())
            return where;
        for (size_t k = 0; k < sa.numbers.size(); k++) {
            const token& x = sa.numbers[k];
            const token& y = sb.numbers[k];
            if (x.is_float != y.is_float)
                return where;
            double tol = x.is_float ? abs_tol + rel_tol * std::fmax(std::fabs(x.value), std::fabs(y.value)) : 0.0;
            if (std::fabs(x.value - y.value) > tol)
                return where;
        }
    }
    return "";
}

// Every row of the junction table of the open listing, as the junction
// tests walk it: the junction number, then the segments up to the 0.
inline std::vector<std::vector<int>> junction_rows()
{
    std::vector<std::vector<int>> rows;
    if (find_mult_junc_table() == 0)
        return rows;
    int16_t junc_num = 0;
    int16_t junc_segs[JUNC_SEGS_SIZE] = {};
    for (get_junc_data(&junc_num, junc_segs); junc_num != 0; get_junc_data(&junc_num, junc_segs)) {
        std::vector<int> row = {junc_num};
        for (int k = 0; k < JUNC_SEGS_SIZE && junc_segs[k] != 0; k++)
            row.push_back(junc_segs[k]);
        rows.push_back(row);
    }
    return rows;
}

// The currents the model holds after "cu" at one frequency.
struct current_set {
    int16_t found = 0;
    std::vector<float> amp;
    std::vector<float> phase;
    float band = 0.0f;
};

// What one listing gives, taken while it is the open listing.
struct snapshot {
    listing_model::listing_outcome outcome;
    std::vector<segment_list> records;
    std::vector<double> freqs;
    int16_t kernel = 0;
    std::vector<std::vector<int>> junctions;
    std::vector<current_set> currents;   // one per entry of freqs
};

inline snapshot take(const std::string& path)
{
    snapshot s;
    s.outcome = listing_model::scan_and_check(path);
    s.records.assign(seg_list, seg_list + num_segs);
    s.freqs.assign(freqlist, freqlist + num_freqs);
    s.kernel = etw_kernel;
    s.junctions = junction_rows();
    for (double f : s.freqs) {
        current_set c;
        c.found = read_currents(f, necout_fp);
        for (int k = 0; k < num_segs; k++) {
            c.amp.push_back(seg_list[k].cur_amp);
            c.phase.push_back(seg_list[k].cur_phase);
        }
        c.band = mag_max;
        s.currents.push_back(c);
    }
    listing_model::close_listing();
    return s;
}

// The current tables a listing prints, in listing order.
inline std::vector<printed_table> printed_currents(const std::string& path)
{
    return tables_under(listing_test::split_lines(listing_test::read_file_bytes(path)), "CURRENTS AND LOCATION",
                        10);
}

// The model's currents at each frequency against the table that the listing
// prints for the first block of that frequency, value for value.
inline void expect_currents_as_printed(const snapshot& s, const std::string& path)
{
    std::vector<std::string> lines = listing_test::split_lines(listing_test::read_file_bytes(path));
    std::vector<printed_frequency> blocks = block_frequencies(lines);
    std::vector<printed_table> tables = tables_under(lines, "CURRENTS AND LOCATION", 10);
    std::vector<const printed_table*> of_block = table_of_each_block(blocks, tables);
    ASSERT_EQ(blocks.size(), s.freqs.size());
    for (size_t k = 0; k < s.freqs.size(); k++) {
        SCOPED_TRACE(s.freqs[k]);
        size_t first = 0;
        while (first < blocks.size() && blocks[first].mhz != s.freqs[k])
            first++;
        ASSERT_LT(first, blocks.size());
        const current_set& c = s.currents[k];
        if (of_block[first] == nullptr) {
            EXPECT_EQ(c.found, 0);
            continue;
        }
        ASSERT_EQ(c.found, 1);
        float largest = -1.0e10f;
        for (const std::vector<double>& row : of_block[first]->rows) {
            ASSERT_EQ(row.size(), 10u);
            size_t n = static_cast<size_t>(row[0]);
            ASSERT_GE(n, 1u);
            ASSERT_LE(n, c.amp.size());
            EXPECT_EQ(c.amp[n - 1], static_cast<float>(row[8])) << "segment " << n;
            EXPECT_EQ(c.phase[n - 1], static_cast<float>(row[9])) << "segment " << n;
            largest = std::max(largest, static_cast<float>(row[8]));
        }
        EXPECT_EQ(c.band, largest / 15.0f);
    }
}

}  // namespace dialect_test
