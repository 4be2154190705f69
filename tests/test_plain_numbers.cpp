// Plainly written numbers read fast (the rows of current tables): the fast
// reader may refuse a line, but whatever it accepts it must read exactly as
// the standard conversions do, 16 or 32 bytes at a time alike.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "listing_internal.h"
#include "listing_test_support.h"
#include "strp_lib.h"
#include "wide_steps.h"

using namespace listing_test;

namespace {

struct numbers {
    int converted;
    std::vector<long> ints;
    std::vector<uint32_t> float_bits;   // compared bit for bit
};

constexpr int MAX_KINDS = 16;

numbers full_conversion(const std::string& line, const std::string& kinds)
{
    long ints[MAX_KINDS] = {};
    float floats[MAX_KINDS] = {};
    numbers n{scan_numbers(line.c_str(), kinds.c_str(), ints, floats), {}, {}};
    for (int k = 0, i = 0, f = 0; k < n.converted; k++) {
        if (kinds[k] == 'd')
            n.ints.push_back(ints[i++]);
        else if (kinds[k] == 'f') {
            uint32_t bits;
            std::memcpy(&bits, &floats[f++], sizeof bits);
            n.float_bits.push_back(bits);
        }
    }
    return n;
}

// The plain reader's result in the same form; converted -1 when it refuses.
numbers plain_reading(const std::string& line, const std::string& kinds)
{
    long ints[MAX_KINDS] = {};
    float floats[MAX_KINDS] = {};
    const bool read = scan_plain_numbers(line.c_str(), static_cast<int>(line.size()), kinds.c_str(), ints, floats);
    numbers n{read ? static_cast<int>(kinds.size()) : -1, {}, {}};
    if (!read)
        return n;
    int i = 0, f = 0;
    for (char k : kinds) {
        if (k == 'd')
            n.ints.push_back(ints[i++]);
        else if (k == 'f') {
            uint32_t bits;
            std::memcpy(&bits, &floats[f++], sizeof bits);
            n.float_bits.push_back(bits);
        }
    }
    return n;
}

// A number in one of the forms the conversions treat specially, mostly
// plain ones.
std::string random_number(std::mt19937& rng)
{
    auto pick = [&](std::initializer_list<const char*> options) {
        std::uniform_int_distribution<size_t> d(0, options.size() - 1);
        return std::string(*(options.begin() + d(rng)));
    };
    auto digits = [&](int lo, int hi) {
        std::uniform_int_distribution<int> len(lo, hi), digit(0, 9);
        std::string s;
        for (int n = len(rng); n > 0; n--)
            s += static_cast<char>('0' + digit(rng));
        return s;
    };
    std::string s = pick({"", "", "", "-", "-", "+", "--", "-+"});
    s += digits(0, 3) + (std::uniform_int_distribution<int>(0, 20)(rng) == 0 ? digits(10, 20) : "");
    s += pick({".", ".", ".", "", ".."});
    s += digits(0, 6);
    const std::string exp = pick({"", "", "", "E", "e", "E+", "E-", "e-", "E+", "E-"});
    if (!exp.empty())
        s += exp + digits(0, 2) + (std::uniform_int_distribution<int>(0, 15)(rng) == 0 ? digits(1, 5) : "");
    s += pick({"", "", "", "", "", "", "", "", "x", "0x1F", "inf", "nan", "e", ".5", "-3", ","});
    return s;
}

// Half the lines hold, for each kind, a number of the plain form that fits
// it (an integer for 'd'), between blanks; the others any of the forms,
// separators and lengths.
std::string random_line(std::mt19937& rng, const std::string& kinds)
{
    auto pick = [&](std::initializer_list<const char*> options) {
        std::uniform_int_distribution<size_t> d(0, options.size() - 1);
        return std::string(*(options.begin() + d(rng)));
    };
    if (std::uniform_int_distribution<int>(0, 1)(rng) == 0) {
        std::uniform_int_distribution<int> number(0, 99999), exponent(0, 9);
        std::string line = pick({"", " ", "     "});
        for (char k : kinds) {
            line += pick({"", "-", "+"}) + std::to_string(number(rng));
            if (k != 'd') {
                line += pick({"", ".", "."}) + std::to_string(number(rng) % 1000);
                if (line.back() != '.' && std::uniform_int_distribution<int>(0, 1)(rng) == 0)
                    line += pick({"E", "e"}) + pick({"", "+", "-"}) + std::to_string(exponent(rng));
            }
            line += pick({" ", "  ", "     "});
        }
        return line;
    }
    std::string line = pick({"", " ", "     ", "\t"});
    for (size_t k = 0; k <= kinds.size(); k++)
        line += random_number(rng) + pick({" ", " ", "  ", "   ", "    ", "\t", " , ", "\v", ""});
    return line.substr(0, std::uniform_int_distribution<size_t>(line.size() / 2, 210)(rng));
}

// A row as NEC-2 prints its current tables, with random values.
std::string table_row(std::mt19937& rng)
{
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::uniform_int_distribution<int> segment(1, 30000), exponent(-12, 12);
    char row[256];
    std::snprintf(row, sizeof row, "%6d%5d%9.4f%9.4f%9.4f%9.5f%13.4E%12.4E%12.4E%9.3f", segment(rng), segment(rng) % 999,
                  value(rng), value(rng), value(rng), std::fabs(value(rng)), value(rng) * std::pow(10.0, exponent(rng)),
                  value(rng) * std::pow(10.0, exponent(rng)), std::fabs(value(rng)) * std::pow(10.0, exponent(rng)),
                  value(rng) * 180.0);
    return row;
}

class PlainNumbers : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { allow_wide_steps(GetParam()); }
    void TearDown() override { allow_wide_steps(true); }
};

}  // namespace

// Random lines and kinds: every line the plain reader accepts, it reads as
// the full conversion does.
TEST_P(PlainNumbers, WhatItAcceptsItReadsAsTheFullConversion)
{
    std::mt19937 rng(42);
    int accepted = 0;
    const int lines = 200000;
    for (int k = 0; k < lines; k++) {
        std::uniform_int_distribution<int> count(1, 12), kind(0, 2);
        std::string kinds;
        for (int n = count(rng); n > 0; n--)
            kinds += "dfs"[kind(rng)];
        const std::string line = random_line(rng, kinds);
        const numbers plain = plain_reading(line, kinds);
        if (plain.converted < 0)
            continue;
        accepted++;
        const numbers full = full_conversion(line, kinds);
        ASSERT_EQ(full.converted, static_cast<int>(kinds.size())) << "[" << line << "] " << kinds;
        ASSERT_EQ(plain.ints, full.ints) << "[" << line << "] " << kinds;
        ASSERT_EQ(plain.float_bits, full.float_bits) << "[" << line << "] " << kinds;
    }
    // The random lines reach the plain reading often enough to mean something.
    EXPECT_GT(accepted, lines / 10);
}

// The rows of current tables are what the plain reader is for: it takes
// nearly all of them, and reads them as the full conversion does.
TEST_P(PlainNumbers, CurrentTableRowsAreReadPlainly)
{
    std::mt19937 rng(7);
    int checked = 0, converted = 0;
    const int rows = 50000;
    for (int k = 0; k < rows; k++) {
        const std::string row = table_row(rng);
        for (const char* kinds : {"ddssssssss", "ddssssssff"}) {
            const numbers plain = plain_reading(row, kinds);
            const numbers full = full_conversion(row, kinds);
            if (plain.converted < 0)
                continue;
            (kinds[8] == 's' ? checked : converted)++;
            ASSERT_EQ(plain.converted, full.converted) << row;
            ASSERT_EQ(plain.ints, full.ints) << row;
            ASSERT_EQ(plain.float_bits, full.float_bits) << row;
        }
    }
    // Every row is checked plainly; the magnitude and phase convert plainly
    // when one exact step gives them (not for the smallest exponents).
    EXPECT_EQ(checked, rows);
    EXPECT_GT(converted, rows / 2);
}

// The forms at the edge of "plain", one by one.
TEST_P(PlainNumbers, EdgesOfThePlainForm)
{
    struct edge {
        const char* line;
        const char* kinds;
        bool plain;
    } edges[] = {
        {"1 2 3", "ddd", true},
        {"  -7  +8", "dd", true},
        {"-7\t+8", "dd", false},           // a tab: the full conversion decides
        {"12.5 3", "dd", false},            // 12, then .5: the full conversion decides
        {"1.5-2.5", "ff", false},           // run together
        {"1e 2", "fd", false},              // 1, then e
        {"0x1F", "d", false},
        {"inf 1", "fd", false},
        {"1.0E+39", "s", false},            // may lie beyond the float range
        {"1.0E+19", "s", true},
        {"1.0E-45", "f", false},            // beyond one exact step: strtof decides
        {"123456789012345678 1", "dd", true},
        {"1234567890123456789", "d", false},  // more than 18 digits
        {"1.2345E-04 .5 5. -.25", "ffff", true},
        {"- 1", "d", false},
        {".", "f", false},
        {"1 2", "ddd", false},             // fewer numbers than kinds
        {"1,2", "dd", false},
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(e.line);
        const numbers plain = plain_reading(e.line, e.kinds);
        EXPECT_EQ(plain.converted >= 0, e.plain);
        if (plain.converted >= 0) {
            const numbers full = full_conversion(e.line, e.kinds);
            EXPECT_EQ(plain.ints, full.ints);
            EXPECT_EQ(plain.float_bits, full.float_bits);
        }
    }
    // The text must be followed by a line end or a terminator.
    long ints[1];
    EXPECT_FALSE(scan_plain_numbers("12 34", 2, "d", ints, nullptr));
    EXPECT_TRUE(scan_plain_numbers("12\n34", 2, "d", ints, nullptr));
    EXPECT_EQ(ints[0], 12);
}

INSTANTIATE_TEST_SUITE_P(Steps, PlainNumbers, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Wide" : "Sixteen"; });
