// The line reader over the DOS text stream, and the field routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "listing_test_support.h"
#include "strp_lib.h"
#include "text_stream_internal.h"

using namespace listing_test;

namespace {

// The outcome of one fget_line call, as the cases below expect it: 10 when a line feed ends the
// line, 0 for an empty or all-blank line or one ended by a NUL, the code of the 201st character
// for an over-long line, and -1 at the end of the stream.
struct line_read {
    int result;
    std::string text;   // what the buffer holds (not checked at -1)
};

// Every fget_line result of a file holding bytes, up to and including -1.
std::vector<line_read> read_all_lines(const std::string& bytes)
{
    // Each call writes its bytes to a file in a temporary directory of its own, so no case reads
    // another case's file.
    temp_dir dir;
    std::string path = dir.file("lines.txt");
    write_file(path, bytes);
    text_stream* ts = open_text_stream(path.c_str());
    std::vector<line_read> reads;
    // If the file cannot be opened, the empty vector makes the caller's size check fail instead of
    // reading through a null stream.
    if (!ts)
        return reads;
    // The '#' fill and the 16 spare bytes make any text beyond LINE_MAX_CHARS, or a terminator put
    // too late, show up as a longer strlen in the check below.
    char buf[LINE_BUF_SIZE + 16];
    // The cap of 100 reads stops a reader that never returns -1; the size comparison in the test
    // then fails.
    for (int k = 0; k < 100; k++) {
        std::memset(buf, '#', sizeof buf);
        int r = fget_line(ts, buf);
        EXPECT_LE(std::strlen(buf), static_cast<size_t>(LINE_MAX_CHARS)) << "buffer overrun";
        reads.push_back({r, r == -1 ? std::string() : std::string(buf)});
        if (r == -1)
            break;
    }
    close_text_stream(ts);
    return reads;
}

std::string repeat(char c, int n)
{
    return std::string(static_cast<size_t>(n), c);
}

// Characters 1..n of a line whose k-th character is 'a' + (k - 1) % 26.
std::string numbered(int n)
{
    std::string s;
    // k counts from zero, so character k + 1 is 'a' + k % 26; for example the 27th character is
    // 'a' again.
    for (int k = 0; k < n; k++)
        s += static_cast<char>('a' + k % 26);
    return s;
}

}  // namespace

TEST(FgetLine, ResultsAndTexts)
{
    // For n250 the first read gives the first 200 characters and returns n250[200], which is 'a' +
    // 200 % 26 = 's'; that character is dropped and the next read returns the remaining 49 with
    // result 10. For n201 the dropped 201st character leaves only the line feed, which reads as an
    // empty line with result 0.
    const std::string n250 = numbered(250);
    const std::string n201 = numbered(201);
    // The case "200 blanks and one more character" returns 0, not 'X', for its first read: the
    // blank rule wins over the over-long rule.
    struct fget_case {
        const char* name;
        std::string bytes;
        std::vector<line_read> expected;
    } cases[] = {
        {"ordinary line", "abc\n", {{10, "abc"}, {-1, ""}}},
        {"empty line", "\nx\n", {{0, ""}, {10, "x"}, {-1, ""}}},
        {"blank line", "   \n", {{0, "   "}, {-1, ""}}},
        {"a tab is content", "\t\n", {{10, "\t"}, {-1, ""}}},
        {"last line without line feed is lost", "one\nlast", {{10, "one"}, {-1, ""}}},
        {"CRLF ends a line", "a\r\nb\r\n\r\n", {{10, "a"}, {10, "b"}, {0, ""}, {-1, ""}}},
        {"a lone CR is a character", "a\rb\n", {{10, "a\rb"}, {-1, ""}}},
        {"CR CR LF keeps one CR", "a\r\r\n", {{10, "a\r"}, {-1, ""}}},
        {"CR at the end of the file", "a\r", {{-1, ""}}},
        {"Ctrl-Z ends the stream", "ab\n\x1a" "cd\n", {{10, "ab"}, {-1, ""}}},
        {"Ctrl-Z inside a line", "ab\x1a" "cd\n", {{-1, ""}}},
        {"NUL ends a line with result 0", std::string("ab\0cd\n", 6), {{0, "ab"}, {10, "cd"}, {-1, ""}}},
        {"NUL first", std::string("\0ab\n", 4), {{0, ""}, {10, "ab"}, {-1, ""}}},
        {"bytes above 127 are content", "\xe9t\xe9\n", {{10, "\xe9t\xe9"}, {-1, ""}}},
        {"exactly 200 characters", repeat('x', 200) + "\n", {{10, repeat('x', 200)}, {-1, ""}}},
        {"200 characters and CRLF", repeat('x', 200) + "\r\n", {{10, repeat('x', 200)}, {-1, ""}}},
        {"250 characters", n250 + "\n",
         {{static_cast<unsigned char>(n250[200]), n250.substr(0, 200)}, {10, n250.substr(201)}, {-1, ""}}},
        {"201 characters", n201 + "\n", {{static_cast<unsigned char>(n201[200]), n201.substr(0, 200)}, {0, ""}, {-1, ""}}},
        {"201st character above 127", repeat('x', 200) + "\xff" "y\n",
         {{255, repeat('x', 200)}, {10, "y"}, {-1, ""}}},
        {"200 blanks and one more character", repeat(' ', 200) + "X\n", {{0, repeat(' ', 200)}, {0, ""}, {-1, ""}}},
        {"200 characters then the end", repeat('x', 200), {{-1, ""}}},
        {"empty file", "", {{-1, ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<line_read> got = read_all_lines(c.bytes);
        // ASSERT_EQ leaves the whole test at the first case whose read count differs, so later
        // cases are then not run.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t k = 0; k < got.size(); k++) {
            EXPECT_EQ(got[k].result, c.expected[k].result) << "read " << k;
            // After -1 the buffer contents are not specified, so only the result is compared.
            if (c.expected[k].result != -1) {
                EXPECT_EQ(got[k].text, c.expected[k].text) << "read " << k;
            }
        }
    }
}

// The buffer is refilled in the middle of lines and between a CR and its LF.
TEST(FgetLine, LinesAcrossBufferRefills)
{
    // Relative to offset TEXT_STREAM_BUF_SIZE, shift -2 and -1 put both the CR and its LF before
    // it, shift 0 puts the CR just before it and the LF at it, and shift 1 puts the CR at it.
    for (int shift : {-2, -1, 0, 1}) {
        SCOPED_TRACE(shift);
        // The CR of the last long line lands at TEXT_STREAM_BUF_SIZE + shift - 1.
        size_t cr_at = static_cast<size_t>(TEXT_STREAM_BUF_SIZE + shift - 1);
        std::string tail = numbered(37);
        // The 37-character tail ends just before cr_at, so the filler must fill exactly the bytes
        // before it.
        size_t before = cr_at - tail.size();
        std::string bytes;
        // Filler lines are at most 150 bytes with an LF each, well under the 200-character limit;
        // the last one is cut short so the total reaches before exactly, and when only one byte is
        // left it is an empty line.
        while (bytes.size() < before) {
            size_t n = std::min<size_t>(150, before - bytes.size());
            bytes += repeat('v', static_cast<int>(n) - 1) + "\n";
        }
        bytes += tail + "\r\nend\n";
        // This checks the offset arithmetic before any reading is trusted.
        ASSERT_EQ(bytes[cr_at], '\r');

        temp_dir dir;
        write_file(dir.file("big.txt"), bytes);
        text_stream* ts = open_text_stream(dir.file("big.txt").c_str());
        ASSERT_NE(ts, nullptr);
        char buf[LINE_BUF_SIZE];
        std::string joined;
        int r;
        while ((r = fget_line(ts, buf)) != -1) {
            joined += buf;
            joined += '\n';
        }
        close_text_stream(ts);
        // The only CR in the file belongs to the CRLF after the tail, and fget_line drops it;
        // every other line ends in LF alone. Joined lines therefore equal the file minus that one
        // byte only if no byte was lost or doubled at a refill.
        std::string expected = bytes;
        expected.erase(cr_at, 1);
        EXPECT_EQ(joined.size(), expected.size());
        EXPECT_TRUE(joined == expected);
    }
}

// tell and seek give back exactly the lines read from those positions, in
// and out of the current buffer, and rewind works after a Ctrl-Z.
TEST(TextStream, TellSeekRewind)
{
    // Lines with k divisible by 3 end in LF and the rest in CRLF, so line starts are not at a
    // fixed stride.
    std::string bytes;
    for (int k = 0; k < 60000; k++)
        bytes += "line " + std::to_string(k) + (k % 3 ? "\r\n" : "\n");
    // "after the end" has no line feed before the Ctrl-Z, so it is never returned and exactly
    // 60000 lines are read.
    bytes += "after the end\x1a" "never read\n";
    temp_dir dir;
    write_file(dir.file("pos.txt"), bytes);
    text_stream* ts = open_text_stream(dir.file("pos.txt").c_str());
    ASSERT_NE(ts, nullptr);

    std::vector<int64_t> starts;
    std::vector<std::string> lines;
    char buf[LINE_BUF_SIZE];
    for (;;) {
        // The position is taken before each read, so starts[k] is where line k begins.
        int64_t at = tell_text_stream(ts);
        if (fget_line(ts, buf) == -1)
            break;
        starts.push_back(at);
        lines.push_back(buf);
    }
    ASSERT_EQ(lines.size(), 60000u);
    EXPECT_EQ(lines[59999], "line 59999");
    EXPECT_EQ(fget_line(ts, buf), -1) << "the end stays the end";

    // The order jumps backward and forward, far and near (31000, then 0, then the line after
    // 31000), so seeks land both near and far from the last read position.
    for (size_t k : {59998u, 5u, 31000u, 0u, 31001u, 59999u, 17u}) {
        seek_text_stream(ts, starts[k]);
        ASSERT_NE(fget_line(ts, buf), -1);
        EXPECT_EQ(std::string(buf), lines[k]);
        int next = fget_line(ts, buf);
        if (k + 1 < lines.size()) {
            EXPECT_EQ(next, 10);
            EXPECT_EQ(std::string(buf), lines[k + 1]);
        } else {
            EXPECT_EQ(next, -1) << "the Ctrl-Z ends the stream after a seek too";
        }
    }
    rewind_text_stream(ts);
    // Rewinding after the Ctrl-Z has ended the stream must still bring the position back to 0.
    EXPECT_EQ(tell_text_stream(ts), 0);
    ASSERT_EQ(fget_line(ts, buf), 10);
    EXPECT_STREQ(buf, "line 0");
    close_text_stream(ts);
}

TEST(TextStream, RefusesWhatIsNotAReadableFile)
{
    temp_dir dir;
    EXPECT_EQ(open_text_stream(dir.path().c_str()), nullptr) << "a directory";
    EXPECT_EQ(open_text_stream(dir.file("missing").c_str()), nullptr);
    // The test only passes if closing a null stream returns without crashing.
    close_text_stream(nullptr);
}

// Blanks, tabs and commas separate entries, and a run of them counts as one separator; a comma at
// the very start marks an empty first entry. Entry 0 or below acts as entry 1, and an entry past
// the last gives the empty end of the string.
TEST(Fields, MoveToEntry)
{
    struct entry_case {
        const char* line;
        int16_t entry;
        const char* rest;
    } cases[] = {
        {"  a, b  ,,c", 3, "c"},
        {"  a, b  ,,c", 2, "b  ,,c"},
        {"  a, b  ,,c", 1, "a, b  ,,c"},
        {"a b", 5, ""},
        {",5", 1, ",5"},
        {",5", 2, "5"},
        {"  x y", 0, "x y"},
        {"  x y", -3, "x y"},
        {"a\tb\r\n", 2, "b\r\n"},
        {"", 4, ""},
        {"   ", 1, ""},
    };
    for (const auto& c : cases) {
        char line[64];
        std::strcpy(line, c.line);
        EXPECT_STREQ(move_string_ptr_to_entry(c.entry, line), c.rest) << '"' << c.line << "\" " << c.entry;
        const char* cline = line;
        // Both calls get the same text, so the const and non-const versions must return the same
        // address.
        EXPECT_EQ(move_string_ptr_to_entry(c.entry, cline), move_string_ptr_to_entry(c.entry, line));
    }
}

// Digits are read up to the first non-digit, with no hex and no space between sign and digits;
// results saturate to the int16 range, and a missing entry gives 0.
TEST(Fields, IntegerDoubleAndWordConversions)
{
    struct int_case {
        const char* line;
        int16_t entry;
        int16_t value;
    } ints[] = {
        {",5", 1, 0},     {",5", 2, 5},        {"12.5", 1, 12},     {"-7x", 1, -7},
        {"+3", 1, 3},     {"x", 1, 0},         {"a b", 3, 0},       {"99999", 1, 32767},
        {"-99999", 1, -32768}, {"0x1A", 1, 0}, {" - 5", 1, 0},      {"a,,-12", 2, -12},
        {"123456789012345678901234567890", 1, 32767},
    };
    for (const auto& c : ints)
        EXPECT_EQ(strpar_int(c.line, c.entry), c.value) << '"' << c.line << "\" " << c.entry;

    struct dbl_case {
        const char* line;
        int16_t entry;
        double value;
    } dbls[] = {
        {"cu 14.2", 2, 14.2}, {"cu", 2, 0.0},   {"1e3", 1, 1000.0}, {"-.5", 1, -0.5},
        {"inf", 1, 0.0},      {"nan", 1, 0.0},  {"1e999", 1, 0.0},  {"0x10", 1, 0.0},
        {"2.5e", 1, 2.5},     {"1,5", 1, 1.0},  {"1,5", 2, 5.0},    {"sc 2.0,x", 2, 2.0},
        {"x 1.5E-03", 2, 1.5e-3},
    };
    for (const auto& c : dbls)
        EXPECT_EQ(strpar_dbl(c.line, c.entry), c.value) << '"' << c.line << "\" " << c.entry;

    struct word_case {
        const char* line;
        int16_t entry;
        const char* word;
    } words[] = {
        {"sc 2.0,x", 3, "x"}, {"sc 2.0,x", 4, ""}, {"  abc  def", 2, "def"}, {"abc", 1, "abc"}, {"", 1, ""},
    };
    for (const auto& c : words) {
        // The "garbage" start shows that an entry past the last one still writes an empty string.
        char out[32] = "garbage";
        strpar_str(c.line, c.entry, out);
        EXPECT_STREQ(out, c.word) << '"' << c.line << "\" " << c.entry;
    }
}

TEST(Fields, BoundedWordCopy)
{
    char out[8];
    std::memset(out, 'Q', sizeof out);
    // The size counts the terminator: 4 allows "abc", so out[3] is the NUL and out[4] must stay
    // untouched.
    strpar_str_n("abcdefghij k", 1, out, 4);
    EXPECT_STREQ(out, "abc");
    EXPECT_EQ(out[4], 'Q') << "nothing written past the size";
    strpar_str_n("abcdefghij k", 2, out, 8);
    EXPECT_STREQ(out, "k");
    strpar_str_n("abc", 1, out, 1);
    EXPECT_STREQ(out, "");
    out[0] = 'Q';
    // With size 0 nothing may be written, not even a terminator.
    strpar_str_n("abc", 1, out, 0);
    EXPECT_EQ(out[0], 'Q');
}

TEST(Fields, TrailingBlanks)
{
    struct trim_case {
        const char* in;
        const char* out;
    } cases[] = {
        {"ABC \t  ", "ABC"}, {"   ", ""}, {"", ""}, {"A B\r\n", "A B"}, {"  lead", "  lead"},
    };
    for (const auto& c : cases) {
        char s[32];
        std::strcpy(s, c.in);
        // Trailing spaces, tabs, CR and LF go; leading blanks stay.
        rmve_trlg_blnks(s);
        EXPECT_STREQ(s, c.out) << '"' << c.in << '"';
    }
}

// The conversions of the listing readers: what "%d" and "%f" accept, with
// the end pointer, and only finite values.
TEST(Numbers, ScanWithEndPointer)
{
    const char* s = "  1.5e3x";
    float f = 0;
    ASSERT_TRUE(scan_float(&s, &f));
    EXPECT_EQ(f, 1500.0f);
    EXPECT_STREQ(s, "x");

    // The minus sign ends the first exponent, so the second value starts right there.
    s = "1.0E-03-2.0E-03";   // run together, as NEC-2 prints negative values
    float a = 0, b = 0;
    ASSERT_TRUE(scan_float(&s, &a));
    ASSERT_TRUE(scan_float(&s, &b));
    EXPECT_EQ(a, 1.0e-3f);
    EXPECT_EQ(b, -2.0e-3f);
    EXPECT_STREQ(s, "");

    for (const char* bad : {"1e39", "inf", "-nan", ".", "+", "e5", "", "  ", "x1"}) {
        const char* p = bad;
        float v = 7.0f;
        EXPECT_FALSE(scan_float(&p, &v)) << bad;
        // A failed conversion leaves both the pointer and the value as they were.
        EXPECT_EQ(p, bad) << bad;
        EXPECT_EQ(v, 7.0f) << bad;
    }
    s = "1e-50";
    ASSERT_TRUE(scan_float(&s, &f)) << "underflow gives a finite value";
    EXPECT_EQ(f, 0.0f);

    // Hex is not parsed: only "-0" is taken, giving negative zero, and the pointer stops at 'x'.
    s = "-0x5";
    ASSERT_TRUE(scan_float(&s, &f));
    EXPECT_EQ(f, 0.0f);
    EXPECT_TRUE(std::signbit(f));
    EXPECT_STREQ(s, "x5");

    // Rounded once, to the nearest float, as a direct decimal-to-float
    // conversion does (not through double).
    s = "1.00000005960464477539062500000001";
    ASSERT_TRUE(scan_float(&s, &f));
    EXPECT_EQ(f, std::nextafter(1.0f, 2.0f));

    double d = 0;
    s = "1e308x";
    ASSERT_TRUE(scan_double(&s, &d));
    EXPECT_EQ(d, 1e308);
    s = "1e309";
    EXPECT_FALSE(scan_double(&s, &d));

    long l = 0;
    s = " +42.5";
    ASSERT_TRUE(scan_long(&s, &l));
    EXPECT_EQ(l, 42);
    EXPECT_STREQ(s, ".5");
    s = "123456789012345678901234";
    ASSERT_TRUE(scan_long(&s, &l));
    // A 24-digit number still converts, and clamp_int16 brings the result down to 32767.
    EXPECT_EQ(clamp_int16(l), 32767);
    s = "-";
    EXPECT_FALSE(scan_long(&s, &l));
    EXPECT_EQ(clamp_int16(-40000), -32768);
    EXPECT_EQ(clamp_int16(-32768), -32768);
    EXPECT_EQ(clamp_int16(LONG_MAX), 32767);
}

// The float conversion takes a short cut for short numbers; it must agree
// bit for bit with the library conversion, and skip_float must stop where
// scan_float stops and agree on success.
TEST(Numbers, FloatConversionAgreesWithTheLibrary)
{
    // A fixed seed makes every run test the same strings.
    std::mt19937 rng(12345);
    auto pick = [&](const char* chars) { return chars[rng() % std::strlen(chars)]; };
    int compared = 0;
    for (int k = 0; k < 200000; k++) {
        std::string s;
        if (rng() % 4 == 0)
            s += ' ';
        if (rng() % 3 == 0)
            s += pick("+-");
        // Any part may be empty, so strings such as ".", "+" or "e5" come up and must be refused.
        int int_len = static_cast<int>(rng() % 12);
        for (int d = 0; d < int_len; d++)
            s += pick("0123456789");
        if (rng() % 2) {
            s += '.';
            int frac_len = static_cast<int>(rng() % 12);
            for (int d = 0; d < frac_len; d++)
                s += pick("0123456789");
        }
        if (rng() % 2) {
            s += pick("eE");
            if (rng() % 2)
                s += pick("+-");
            int exp_len = static_cast<int>(rng() % 4);
            for (int d = 0; d < exp_len; d++)
                s += pick("0123456789");
        }
        if (rng() % 3 == 0)
            s += pick(" -x.e,");

        const char* p = s.c_str();
        float v = 0;
        bool ok = scan_float(&p, &v);
        const char* q = s.c_str();
        // skip_float must succeed exactly when scan_float does and stop at the same place.
        EXPECT_EQ(skip_float(&q), ok) << s;
        EXPECT_EQ(q, p) << s;
        if (!ok)
            continue;
        char* end = nullptr;
        float lib = std::strtof(s.c_str(), &end);
        ASSERT_EQ(p, end) << s;
        // memcmp compares bits, so -0.0 and 0.0 count as different here, which an equality test on
        // floats would not catch.
        ASSERT_EQ(std::memcmp(&v, &lib, sizeof v), 0) << s << ": " << v << " vs " << lib;
        compared++;
    }
    // At least half the strings must convert, so the bitwise check is not passed by refusing
    // nearly everything.
    EXPECT_GT(compared, 100000);
}
