// Lines shown where they lie in the read buffer: every line, its result and
// the position after it exactly as fget_line gives them, for any bytes (line
// ends of both kinds, NUL, Ctrl-Z, lone CRs, over-long lines, lines across
// buffer refills), 16 or 32 bytes at a time alike.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "listing_test_support.h"
#include "strp_lib.h"
#include "text_stream_internal.h"
#include "wide_steps.h"

using namespace listing_test;

namespace {

struct line_read {
    int result;
    std::string text;
    int64_t after;
    bool operator==(const line_read&) const = default;
};

// Every line of the file as fget_line and as fget_line_view read it.
void read_both_ways(const std::string& path, std::vector<line_read>& copied, std::vector<line_read>& viewed)
{
    text_stream* a = open_text_stream(path.c_str());
    text_stream* b = open_text_stream(path.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    char line[LINE_BUF_SIZE], spare[LINE_BUF_SIZE];
    for (;;) {
        const int ra = fget_line(a, line);
        copied.push_back({ra, ra == -1 ? "" : std::string(line), tell_text_stream(a)});
        const char* text = nullptr;
        int length = 0;
        const int rb = fget_line_view(b, spare, &text, &length);
        viewed.push_back({rb, rb == -1 ? "" : std::string(text, static_cast<size_t>(length)), tell_text_stream(b)});
        if (ra == -1 || rb == -1)
            break;
    }
    close_text_stream(a);
    close_text_stream(b);
}

std::string random_bytes(std::mt19937& rng, size_t size, const std::string& rare)
{
    std::uniform_int_distribution<int> which(0, 999);
    std::uniform_int_distribution<size_t> any_rare(0, rare.size() - 1);
    std::uniform_int_distribution<int> line_length(0, 230);
    std::string bytes;
    while (bytes.size() < size) {
        for (int n = line_length(rng); n > 0; n--) {
            const int w = which(rng);
            bytes += w < 6 ? rare[any_rare(rng)] : w < 200 ? ' ' : static_cast<char>('!' + w % 90);
        }
        bytes += which(rng) < 300 ? "\r\n" : "\n";
    }
    return bytes;
}

class LineView : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { allow_wide_steps(GetParam()); }
    void TearDown() override { allow_wide_steps(true); }
};

}  // namespace

TEST_P(LineView, EveryLineAsFgetLineReadsIt)
{
    const std::string n201(201, 'n');
    struct file_case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"plain lines and blank ones", "abc\n\n   \n\tx\nlast\n"},
        {"CR LF, CR CR LF and lone CRs", "a\r\nb\rc\n\r\r\n\r\n x\r\r\n"},
        {"NUL ends a line", std::string("ab\0cd\n\0\nef\n", 11)},
        {"Ctrl-Z ends the stream", "ab\ncd\x1a" "ef\n"},
        {"200, 201 and 250 characters", std::string(200, 'x') + "\n" + n201 + "\n" + std::string(250, 'y') + "\r\n" +
                                            std::string(200, 'z') + "\r\n" + std::string(199, 'w') + "\r\r\n"},
        {"a last line without a line feed", "one\ntwo"},
        {"a CR at the very end", "one\r"},
        {"empty file", ""},
    };
    temp_dir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir.file("lines.txt"), c.bytes);
        std::vector<line_read> copied, viewed;
        read_both_ways(dir.file("lines.txt"), copied, viewed);
        EXPECT_TRUE(copied == viewed);
    }
}

// Random files several buffers long, with the rare bytes that need
// fget_line's own treatment, and line ends across every buffer refill.
TEST_P(LineView, RandomFilesAcrossBufferRefills)
{
    std::mt19937 rng(99);
    temp_dir dir;
    for (const std::string& rare : {std::string("\r"), std::string("\t\r\x01", 3), std::string("\0\r", 2)}) {
        const std::string bytes = random_bytes(rng, 3 * TEXT_STREAM_BUF_SIZE + 777, rare);
        write_file(dir.file("random.txt"), bytes);
        std::vector<line_read> copied, viewed;
        read_both_ways(dir.file("random.txt"), copied, viewed);
        ASSERT_EQ(copied.size(), viewed.size());
        for (size_t k = 0; k < copied.size(); k++)
            ASSERT_TRUE(copied[k] == viewed[k]) << "line " << k << ": [" << copied[k].text << "] [" << viewed[k].text
                                                << "]";
        EXPECT_GT(copied.size(), 1000u);
    }
}

// A line read after a seek, in and out of the buffered bytes, is the line
// fget_line reads there.
TEST_P(LineView, AfterSeeks)
{
    std::mt19937 rng(5);
    const std::string bytes = random_bytes(rng, 2 * TEXT_STREAM_BUF_SIZE, "\r");
    temp_dir dir;
    write_file(dir.file("seek.txt"), bytes);
    text_stream* a = open_text_stream(dir.file("seek.txt").c_str());
    text_stream* b = open_text_stream(dir.file("seek.txt").c_str());
    ASSERT_NE(a, nullptr);
    std::uniform_int_distribution<int64_t> pos(0, static_cast<int64_t>(bytes.size()) + 10);
    char line[LINE_BUF_SIZE], spare[LINE_BUF_SIZE];
    for (int k = 0; k < 2000; k++) {
        const int64_t at = pos(rng);
        seek_text_stream(a, at);
        seek_text_stream(b, at);
        for (int n = 0; n < 3; n++) {
            const int ra = fget_line(a, line);
            const char* text = nullptr;
            int length = 0;
            const int rb = fget_line_view(b, spare, &text, &length);
            ASSERT_EQ(ra, rb) << "at " << at;
            if (ra != -1) {
                ASSERT_EQ(std::string(line), std::string(text, static_cast<size_t>(length))) << "at " << at;
            }
            ASSERT_EQ(tell_text_stream(a), tell_text_stream(b));
        }
    }
    close_text_stream(a);
    close_text_stream(b);
}

// Passing over the lines that do not begin (after white space) with one of
// the given characters leaves exactly the lines a line-by-line reading
// keeps, at the same positions.
TEST_P(LineView, SkippingLinesKeepsTheOnesThatBeginWithTheCharacters)
{
    bool first[256] = {};
    first[static_cast<unsigned char>('-')] = first[static_cast<unsigned char>('T')] = true;
    const auto begins_with_one = [&](const std::string& line) {
        size_t k = 0;
        while (k < line.size() && (line[k] == ' ' || (line[k] >= '\t' && line[k] <= '\r')))
            k++;
        return k < line.size() && first[static_cast<unsigned char>(line[k])];
    };
    std::mt19937 rng(17);
    temp_dir dir;
    for (const std::string& rare : {std::string("-T\t\v\r"), std::string("-T\0\r", 4), std::string("-T", 2)}) {
        std::string bytes = random_bytes(rng, 2 * TEXT_STREAM_BUF_SIZE + 333, rare);
        bytes += std::string(230, '-') + "T\n" + "   \t-x\n";
        // Over-long lines whose later part, a line of its own, begins with one.
        bytes += std::string(201, 'y') + "-kept\n" + std::string(200, 'y') + " T\n" + std::string(199, 'y') + "\r\r\n";
        if (rare.size() == 2)
            bytes += "-a\n\x1a-b\n";   // nothing after a Ctrl-Z counts
        write_file(dir.file("skip.txt"), bytes);
        text_stream* a = open_text_stream(dir.file("skip.txt").c_str());
        text_stream* b = open_text_stream(dir.file("skip.txt").c_str());
        ASSERT_NE(a, nullptr);
        char line[LINE_BUF_SIZE], spare[LINE_BUF_SIZE];
        std::vector<line_read> kept, skipped_to;
        for (int r; (r = fget_line(a, line)) != -1;)
            if (begins_with_one(line))
                kept.push_back({r, line, tell_text_stream(a)});
        for (;;) {
            skip_lines_not_starting_with(b, first);
            const char* text = nullptr;
            int length = 0;
            const int r = fget_line_view(b, spare, &text, &length);
            if (r == -1)
                break;
            const std::string got(text, static_cast<size_t>(length));
            if (begins_with_one(got))
                skipped_to.push_back({r, got, tell_text_stream(b)});
        }
        close_text_stream(a);
        close_text_stream(b);
        ASSERT_EQ(kept.size(), skipped_to.size());
        for (size_t k = 0; k < kept.size(); k++)
            ASSERT_TRUE(kept[k] == skipped_to[k]) << "kept line " << k << ": [" << kept[k].text << "]";
        EXPECT_GT(kept.size(), 10u);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, LineView, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Wide" : "Sixteen"; });
