// Listings that are damaged, cut short, or not listings at all: read to the
// end without fault, and what can be read is read as from a clean listing.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "command_test_util.h"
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

// A NUL ends the text of a table line but not the table: the line is a
// record short of numbers (and told so), the records after it are read.
TEST(BadInput, NulInsideATable)
{
    temp_dir dir;
    std::string text = read_file_bytes(fixture("bent_dipole_sweep.out"));
    size_t at = text.find("     3   1.00000");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + 10, std::string(1, '\0'));
    std::string log = scan_and_search(dir, text);
    EXPECT_NE(log.find("number of segs 4\n"), std::string::npos) << log;
    EXPECT_NE(log.find("NOTE: SEGMENTATION OR PATCH LINES SHORT OF NUMBERS, THE MISSING ONES TAKEN AS 0: 1\n"),
              std::string::npos)
        << log;
    ASSERT_EQ(num_segs, 4);
    EXPECT_EQ(seg_list[2].segnum, 3);
    EXPECT_EQ(seg_list[2].tag, 0) << "the numbers after the NUL are not read";
    EXPECT_EQ(seg_list[3].segnum, 4);
    EXPECT_EQ(seg_list[3].tag, 3);
}

// A line longer than 200 characters goes on as a new line after its 201st
// character, so a heading there is still found; nothing overruns. A table
// line is read whole: blanks before column 200 do not end its table.
TEST(BadInput, OverLongLines)
{
    temp_dir dir;
    std::string text = std::string(200, 'x') + "y   - - - POWER BUDGET - - -\n" + std::string(5000, '7') + "\n" +
                       " - - - - SEGMENTATION DATA - - - -\n\n\n\n\n\n\n\n\n" +
                       " 1 0 0 0 1 0 0 0.001 0 1 0 1" + std::string(300, ' ') + "99\n" +
                       std::string(250, ' ') + " 2 0 0 1 1 0 0 0.001 1 2 0 1\n" + std::string(3000, '8') + "\n\n";
    std::string log = scan_and_search(dir, text);
    EXPECT_EQ(log, "- - - POWER BUDGET - - -\n- - - - SEGMENTATION DATA - - - -\nnumber of segs 3\n"
              "NOTE: SEGMENTATION OR PATCH LINES SHORT OF NUMBERS, THE MISSING ONES TAKEN AS 0: 1\n");
    ASSERT_EQ(num_segs, 3);
    EXPECT_EQ(seg_list[0].tag, 1) << "a thirteenth number after the blanks is not read";
    EXPECT_EQ(seg_list[1].segnum, 2) << "numbers beyond column 200";
    EXPECT_EQ(seg_list[1].iminus, 1);
    EXPECT_EQ(seg_list[1].tag, 1);
    EXPECT_EQ(seg_list[2].tag, 0) << "3000 digits: one number, cut, and nothing after it";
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

// The built program on tables whose lines once ended them early: lines
// padded beyond 200 characters, numbers beyond column 200 and a NUL after
// the numbers keep every record of a 21-segment wire and of a patch table;
// a table that the end of the file ends is told with its records; a
// hexadecimal frequency is no frequency.
TEST(BadInput, ProgramReadsWholeTableLines)
{
    temp_dir dir;
    // Where the line of segment n begins in a listing of make_listing.
    auto segment_line = [](const std::string& text, int n) {
        char start[32];
        std::snprintf(start, sizeof start, "\n%6d   0.00000", n);
        size_t at = text.find(start);
        EXPECT_NE(at, std::string::npos) << n;
        return at + 1;
    };
    std::string wire = cmdtest::make_listing({14.2}, false, 21);
    wire.insert(wire.find('\n', segment_line(wire, 5)), std::string(190, ' '));
    wire.insert(segment_line(wire, 10), std::string(205, ' '));
    wire.insert(wire.find('\n', segment_line(wire, 15)), std::string(1, '\0') + "  ");
    wire += "\n                               --------- FREQUENCY --------\n"
            "                                FREQUENCY= 0x1p4 MHZ\n\n";
    std::string patches = read_file_bytes(fixture("patches_only.out"));
    size_t patch_7 = patches.find("    7  -3.00000");
    ASSERT_NE(patch_7, std::string::npos);
    patches.insert(patches.find('\n', patch_7), std::string(150, ' '));
    // A listing that stops after the line of segment 7.
    std::string cut = cmdtest::make_listing({}, false, 21);
    cut = cut.substr(0, segment_line(cut, 8));
    struct table_case {
        const char* what;
        std::string listing;
        std::vector<std::string> in_log;
        std::vector<std::string> not_in_log;
    } cases[] = {
        {"segmentation",
         wire,
         {"number of segs 21\n", "NOTE: FREQUENCY BLOCKS IGNORED FOR WANT OF A READABLE FREQUENCY: 1\n",
          " in 21 segments\n"},
         {"NOTE: SEGMENTATION OR PATCH", "0.000000\n"}},
        {"patches", patches, {"number of segs 2\n"}, {"NOTE:"}},
        {"cut short",
         cut,
         {"number of segs 7\n",
          "NOTE: SEGMENTATION DATA ENDED BY THE END OF THE FILE, NOT BY A BLANK LINE; RECORDS READ FROM IT: 7\n"},
         {}},
    };
    for (const table_case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(dir.file("t.out"), c.listing);
        run_result r = run_antview({"--check", dir.file("t.out"), dir.file("t.err")});
        for (const std::string& text : c.in_log)
            EXPECT_NE(r.out.find(text), std::string::npos) << text << "\n" << r.out;
        for (const std::string& text : c.not_in_log)
            EXPECT_EQ(r.out.find(text), std::string::npos) << text << "\n" << r.out;
    }
}
