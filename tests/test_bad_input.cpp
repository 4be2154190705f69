// Listings that are damaged, cut short, or not listings at all: read to the
// end without fault, and what can be read is read as from a clean listing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "listing_test_support.h"

using namespace listing_test;

namespace {

std::string with_crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

struct model_digest {
    int16_t segs;
    int16_t freqs;
    float minv, maxv, mag;
    std::vector<float> values;
    bool operator==(const model_digest&) const = default;
};

model_digest digest()
{
    model_digest d{num_segs, num_freqs, minval, maxval, mag_max, {}};
    for (int k = 0; k < num_segs; k++) {
        const segment_list& r = seg_list[k];
        d.values.insert(d.values.end(), {r.x1, r.y1, r.z1, r.x2, r.y2, r.z2, r.cur_amp, r.cur_phase,
                                         static_cast<float>(r.segnum), static_cast<float>(r.tag)});
    }
    for (int k = 0; k < num_freqs; k++)
        d.values.push_back(static_cast<float>(freqlist[k]));
    return d;
}

// Scans bytes as a listing, then searches a few frequencies in it.
std::string scan_and_search(const temp_dir& dir, const std::string& bytes)
{
    std::string path = dir.file("bad.out");
    write_file(path, bytes);
    std::string log = scan_listing(path);
    text_stream* fp = open_text_stream(path.c_str());
    if (fp) {
        for (double f : {10.0, 20.0, 30.0, 70.0, 0.0})
            EXPECT_GE(read_currents(f, fp), 0);
        close_text_stream(fp);
    }
    EXPECT_GE(num_segs, 0);
    EXPECT_LE(num_segs, MAX_SEGS);
    return log;
}

}  // namespace

// CRLF line ends read exactly as LF line ends.
TEST(BadInput, CrlfListingReadsLikeTheOriginal)
{
    temp_dir dir;
    for (const char* name : {"bent_dipole_sweep.out", "current_search.out", "segments_and_patches.out"}) {
        SCOPED_TRACE(name);
        std::string text = read_file_bytes(fixture(name));
        std::string lf_log = scan_and_search(dir, text);
        model_digest lf = digest();
        std::string crlf_log = scan_and_search(dir, with_crlf(text));
        EXPECT_EQ(crlf_log, lf_log);
        EXPECT_TRUE(digest() == lf);
    }
}

// A listing cut anywhere, in a table, in a line or right after a heading.
TEST(BadInput, TruncatedListings)
{
    temp_dir dir;
    for (const char* name : {"bent_dipole_sweep.out", "current_search.out", "segments_and_patches.out"}) {
        SCOPED_TRACE(name);
        std::string text = read_file_bytes(fixture(name));
        for (size_t cut = 0; cut < text.size(); cut += 53) {
            scan_and_search(dir, text.substr(0, cut));
            EXPECT_LE(num_segs, 14) << cut;
        }
    }
}

// Ctrl-Z ends the listing: what follows it is never read.
TEST(BadInput, CtrlZEndsTheListing)
{
    temp_dir dir;
    std::string text = read_file_bytes(fixture("bent_dipole_sweep.out"));
    size_t at = text.find("                                 - - - - - - FREQUENCY - - - - - -\n", 0);
    at = text.find("- - - - - - FREQUENCY", at + 40);   // the second block
    at = text.rfind('\n', at) + 1;
    std::string before = scan_and_search(dir, text.substr(0, at));
    model_digest cut = digest();
    std::string with_ctrl_z = scan_and_search(dir, text.substr(0, at) + "\x1a" + text.substr(at));
    EXPECT_EQ(with_ctrl_z, before);
    EXPECT_TRUE(digest() == cut);
    EXPECT_EQ(num_freqs, 1);
}

// A NUL ends a line as a blank line does, so it ends a table.
TEST(BadInput, NulInsideATable)
{
    temp_dir dir;
    std::string text = read_file_bytes(fixture("bent_dipole_sweep.out"));
    size_t at = text.find("     3   1.00000");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + 10, std::string(1, '\0'));
    std::string log = scan_and_search(dir, text);
    EXPECT_NE(log.find("number of segs 2\n"), std::string::npos) << log;
    EXPECT_EQ(num_segs, 2);
}

// A line longer than 200 characters goes on as a new line after its 201st
// character, so a heading there is still found; nothing overruns.
TEST(BadInput, OverLongLines)
{
    temp_dir dir;
    std::string text = std::string(200, 'x') + "y   - - - POWER BUDGET - - -\n" + std::string(5000, '7') + "\n" +
                       " - - - - SEGMENTATION DATA - - - -\n\n\n\n\n\n\n\n\n" +
                       " 1 0 0 0 1 0 0 0.001 0 1 0 1" + std::string(300, ' ') + "99\n\n";
    std::string log = scan_and_search(dir, text);
    EXPECT_EQ(log, "- - - POWER BUDGET - - -\n- - - - SEGMENTATION DATA - - - -\nnumber of segs 2\n"
              "NOTE: SEGMENTATION OR PATCH LINES SHORT OF NUMBERS, THE MISSING ONES TAKEN AS 0: 1\n");
    // The second part of the long segment line ("99" after 201 characters) is
    // a record of its own, short of numbers.
    EXPECT_EQ(num_segs, 2);
    EXPECT_EQ(seg_list[1].segnum, 99);
}

// Random bytes, and random mixtures of headings, numbers and noise.
TEST(BadInput, GarbageAndJumbledListings)
{
    temp_dir dir;
    std::mt19937 rng(20240611);
    std::string noise;
    for (int k = 0; k < 300000; k++)
        noise += static_cast<char>(rng() & 0xff);
    scan_and_search(dir, noise);
    scan_and_search(dir, std::string(70000, '\0'));
    scan_and_search(dir, std::string(70000, '\r'));
    scan_and_search(dir, "");

    const std::string pieces[] = {
        " - - - - SEGMENTATION DATA - - - -\n", " - - - SURFACE PATCH DATA - - -\n",
        " - - - CURRENTS AND LOCATION - - -\n", " - - - - - - FREQUENCY - - - - - -\n",
        " - - - - COMMENTS - - - -\n", " THE EXTENDED THIN WIRE KERNEL WILL BE USED\n",
        "\n", " 1 0.5 0.5 0.5 0.1 90 0 0.001 0 1 2 1\n", " 40000 1e38 -1e38 3e38 3e38 45 45 1 0 0 0 0\n",
        " -5 0 0 0 0 0 0 0 0 0 0 0\n", " 2 0 0 0 0 0.1 1 1 7.5 -3\n", " 32767 0 1 1 1 1 1 1 1e30 1e30\n",
        "                                               3.0E+01\n", " nan inf -inf 0x12 1e999\n",
        "\x1a", std::string("\0\n", 2), "\r\n", std::string(230, '-') + "\n",
    };
    const int num_pieces = static_cast<int>(sizeof pieces / sizeof pieces[0]);
    for (int round = 0; round < 150; round++) {
        std::string text;
        int count = 5 + static_cast<int>(rng() % 200);
        for (int k = 0; k < count; k++) {
            const std::string& piece = pieces[rng() % num_pieces];
            // Drop the Ctrl-Z in most rounds so that the rest is read too.
            if (piece == "\x1a" && rng() % 8)
                continue;
            text += piece;
        }
        scan_and_search(dir, text);
        for (float v : {minval, maxval, mag_max})
            EXPECT_FALSE(std::isnan(v)) << round;
        for (int k = 0; k < num_freqs; k++)
            EXPECT_TRUE(std::isfinite(freqlist[k])) << round;
    }
}

// The program itself on input that is no listing: a normal end, nothing
// reported by the sanitizers on standard error.
TEST(BadInput, ProgramOnGarbage)
{
    temp_dir dir;
    std::mt19937 rng(7);
    std::string noise;
    for (int k = 0; k < 2000000; k++)
        noise += static_cast<char>(rng() & 0xff);
    struct garbage_case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"random bytes", noise},
        {"NUL bytes", std::string(10000, '\0')},
        {"only Ctrl-Z", "\x1a"},
        {"a heading and nothing else", " - - - - SEGMENTATION DATA - - - -"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir.file("g.out"), c.bytes);
        run_result r = run_antview({"--headless", dir.file("g.out"), dir.file("g.err")});
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_NE(r.out.find("NO SEGMENT OR PATCH DATA FOUND.\n"), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
}
