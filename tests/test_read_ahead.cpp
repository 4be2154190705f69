// Reading ahead in a second thread changes nothing a reader sees: the same
// operations on a stream that reads ahead and on one that does not give the
// same lines, characters and positions, across part boundaries, backward and
// forward seeks, line ends split between parts, NULs, lone CRs, Ctrl-Z and
// over-long lines; and the start-up scan gives the same log, model and
// currents.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "command_test_util.h"
#include "listing_test_support.h"
#include "listing.h"
#include "strp_lib.h"
#include "text_stream_internal.h"

using namespace cmdtest;

namespace {

// Text of about size bytes with every kind of line a listing may hold, of
// lengths that put line ends at every offset of a part.
std::string awkward_text(size_t size, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string t;
    while (t.size() < size) {
        const int kind = static_cast<int>(rng() % 20);
        const size_t length = rng() % 120;
        std::string line(length, ' ');
        for (char& c : line)
            c = static_cast<char>('!' + rng() % 90);
        switch (kind) {
        case 0: t += line + "\r\n"; break;                            // CRLF
        case 1: t += line + "\r" + line + "\n"; break;                // a lone CR
        case 2: t += std::string(230 + rng() % 300, 'x') + "\n"; break;   // over-long
        case 3: t += line.substr(0, length / 2) + '\0' + line + "\n"; break;   // a NUL
        case 4: t += "\n\n   \n"; break;                              // blank lines
        default: t += line + "\n"; break;
        }
    }
    return t;
}

// One reader of the same file, with or without reading ahead.
struct reader {
    text_stream* ts = nullptr;
    explicit reader(const std::string& path, bool ahead)
    {
        set_read_ahead_min_bytes(ahead ? 0 : INT64_MAX);
        ts = open_text_stream(path.c_str());
        set_read_ahead_min_bytes(4 << 20);
    }
    ~reader() { close_text_stream(ts); }
};

// What one operation gave, as text, for comparing.
std::string step(text_stream* ts, int op, int64_t target, const bool first[256])
{
    char spare[LINE_BUF_SIZE];
    char line[LINE_BUF_SIZE];
    switch (op) {
    case 0: {
        const char* text = nullptr;
        int length = 0;
        const int r = fget_line_view(ts, spare, &text, &length);
        return "view " + std::to_string(r) + " " + std::string(text, static_cast<size_t>(length));
    }
    case 1: {
        const int r = fget_line(ts, line);
        return "line " + std::to_string(r) + " " + line;
    }
    case 2:
        return "char " + std::to_string(read_text_char(ts));
    case 3:
        skip_lines_not_starting_with(ts, first);
        return "skip";
    default:
        seek_text_stream(ts, target);
        return "seek";
    }
}

// The same random operations on both readers, compared step by step with
// the position after each; seeks go back to positions told before (near
// ones and far ones) and on to ones not reached yet.
void expect_same_reading(const std::string& path, unsigned seed, int steps)
{
    reader plain(path, false), ahead(path, true);
    ASSERT_TRUE(plain.ts && ahead.ts);
    bool first[256] = {};
    first[static_cast<unsigned char>('-')] = first[static_cast<unsigned char>('F')] = true;
    std::mt19937 rng(seed);
    std::vector<int64_t> told = {0};
    for (int k = 0; k < steps; k++) {
        // Mostly lines, as a scan reads them; now and then a look a few
        // lines ahead and back (op 5), rarely a seek anywhere (op 4), so that
        // long runs cross many parts.
        const int r = static_cast<int>(rng() % 1000);
        int op = r < 600 ? 0 : r < 750 ? 1 : r < 880 ? 2 : r < 975 ? 3 : r < 998 ? 5 : 4;
        int64_t target = 0;
        if (op == 5) {
            op = 4;
            const int64_t here = tell_text_stream(plain.ts);
            for (int n = static_cast<int>(rng() % 6); n > 0; n--) {
                ASSERT_EQ(step(plain.ts, 1, 0, first), step(ahead.ts, 1, 0, first)) << "look ahead at step " << k;
            }
            target = here;
        } else if (op == 4) {
            const size_t back = rng() % told.size();
            target = told[back] + (rng() % 2 == 0 ? static_cast<int64_t>(rng() % 400000) : 0);
        }
        const std::string a = step(plain.ts, op, target, first);
        const std::string b = step(ahead.ts, op, target, first);
        ASSERT_EQ(a, b) << "step " << k << " of " << path;
        const int64_t pa = tell_text_stream(plain.ts), pb = tell_text_stream(ahead.ts);
        ASSERT_EQ(pa, pb) << "position after step " << k << " (" << a.substr(0, 40) << ")";
        told.push_back(pa);
        if (a == "char -1" && rng() % 2 == 0) {
            seek_text_stream(plain.ts, 0);
            seek_text_stream(ahead.ts, 0);
        }
    }
}

}  // namespace

TEST(ReadAhead, EveryReadAnswersAsWithoutIt)
{
    temp_dir dir;
    for (unsigned seed : {1u, 2u, 3u}) {
        const std::string path = dir.file("text" + std::to_string(seed));
        std::string text = awkward_text(1500000 + seed * 77777, seed);
        if (seed == 3)
            text += "\x1a after the end";   // Ctrl-Z ends the stream
        write_file(path, text);
        expect_same_reading(path, seed, 100000);
    }
}

// The start-up scan with reading ahead gives the log, the model and the
// currents of the scan without it: the scan looks a few lines ahead and goes
// back, and later searches seek far back.
void expect_same_scan(const std::string& listing)
{
    set_read_ahead_min_bytes(INT64_MAX);
    const std::string plain_log = listing_test::scan_listing(listing);
    const std::vector<segment_list> plain_model(seg_list, seg_list + num_segs);
    set_read_ahead_min_bytes(0);
    const std::string ahead_log = listing_test::scan_listing(listing);
    set_read_ahead_min_bytes(4 << 20);
    EXPECT_EQ(ahead_log, plain_log) << listing;
    ASSERT_EQ(static_cast<size_t>(num_segs), plain_model.size()) << listing;
    for (int i = 0; i < num_segs; i++) {
        EXPECT_EQ(seg_list[i].x1, plain_model[static_cast<size_t>(i)].x1) << listing << " record " << i + 1;
        EXPECT_EQ(seg_list[i].cur_amp, plain_model[static_cast<size_t>(i)].cur_amp) << listing << " record " << i + 1;
    }
}

TEST(ReadAhead, SharedListingsReadAndScanTheSame)
{
    const auto names = listing_test::listing_names(SHARED_LISTINGS_DIR);
    if (names.empty())
        GTEST_SKIP() << "no shared listings beside the project";
    unsigned seed = 10;
    for (const std::string& name : names) {
        const std::string path = std::string(SHARED_LISTINGS_DIR) + "/" + name;
        expect_same_reading(path, seed++, 20000);
        expect_same_scan(path);
    }
}

// A listing large enough to be read ahead by the program itself: its scan
// equals the scan without reading ahead, and the program finds the currents
// of its last frequency.
TEST(ReadAhead, LargeListingScansAsWithoutIt)
{
    temp_dir dir;
    std::vector<double> freqs;
    for (int k = 0; k < 1500; k++)
        freqs.push_back(10.0 + k * 0.01);
    const std::string listing = dir.file("big.out");
    write_file(listing, make_listing(freqs, true, 60));
    ASSERT_GT(listing_test::read_file_bytes(listing).size(), static_cast<size_t>(5 << 20));
    expect_same_scan(listing);
    session s = run_session(dir, listing_test::read_file_bytes(listing), "cu 24.99\n{Dump}qu\n");
    EXPECT_EQ(s.exit_code, 0) << s.stdout_text;
    EXPECT_NE(s.stdout_text.find("24.990000"), std::string::npos);
    EXPECT_EQ(s.dump.find("NO CURRENT DATA"), std::string::npos);
}
