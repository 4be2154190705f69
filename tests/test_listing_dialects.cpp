// Listings in other engines' dialects, from fixtures: nec2++'s FREQUENCY
// lines, a listing that mixes dialects section by section, the frequency
// rules, the numbering of wire-to-patch connections, and the vocabulary of
// headings against itself and against the README's table.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "dialect_test_util.h"
#include "listing_internal.h"
#include "listing_model_util.h"

using namespace dialect_test;
using namespace listing_model;
using listing_test::temp_dir;

namespace {

// The current fields of the first count records after "cu" at f.
std::vector<float> amps_at(double f, int count, int16_t* found)
{
    *found = read_currents(f, necout_fp);
    std::vector<float> amps;
    for (int k = 0; k < count; k++)
        amps.push_back(seg_list[k].cur_amp);
    return amps;
}

// A text written to a file and opened as a stream, closed at the end.
class text_file {
public:
    text_file(const temp_dir& dir, const std::string& text) : path_(dir.file("t.txt"))
    {
        listing_test::write_file(path_, text);
        fp_ = open_text_stream(path_.c_str());
    }
    ~text_file() { close_text_stream(fp_); }
    text_file(const text_file&) = delete;
    text_file& operator=(const text_file&) = delete;
    text_stream* fp() const { return fp_; }

private:
    std::string path_;
    text_stream* fp_;
};

// A heading's name: the text without the dashes and blanks around it.
std::string heading_name(const std::string& text)
{
    size_t a = text.find_first_not_of("- ");
    size_t b = text.find_last_not_of("- ");
    return a == std::string::npos ? "" : text.substr(a, b - a + 1);
}

}  // namespace

// nec2++ prints nec2c's headings with "FREQUENCY=" value lines indented by
// 31 blanks, where the original's 48th column falls inside the number: the
// number after the '=' is taken, also when a blank line comes first.
TEST(ListingDialects, Nec2ppFrequencyBlocks)
{
    listing_outcome o = scan_and_check(listing_test::fixture("nec2pp_frequency.out"));
    ASSERT_TRUE(o.opened);
    EXPECT_EQ(o.log, "COMMENTS\n\n"
                     "DIPOLE OF THREE SEGMENTS, FREQUENCY LINES AS NEC2++ PRINTS THEM\n"
                     "-------- STRUCTURE SPECIFICATION --------\n"
                     "---------- SEGMENTATION DATA ----------\n"
                     "number of segs 3\n"
                     "--------- FREQUENCY --------\n"
                     "14.000000\n"
                     "-------- CURRENTS AND LOCATION --------\n"
                     "--------- FREQUENCY --------\n"
                     "14.500000\n"
                     "-------- CURRENTS AND LOCATION --------\n"
                     "--------- FREQUENCY --------\n"
                     "NOTE: FREQUENCY BLOCKS IGNORED FOR WANT OF A READABLE FREQUENCY: 1\n"
                     "14.000000\n"
                     "14.500000\n");
    int16_t found = 0;
    EXPECT_EQ(amps_at(14.5, 3, &found), (std::vector<float>{2.0e-3f, 5.0e-3f, 2.5e-3f}));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(mag_max, 5.0e-3f / 15.0f);
    EXPECT_EQ(amps_at(14.0, 3, &found), (std::vector<float>{1.0e-3f, 3.0e-3f, 1.0e-3f}));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(seg_list[1].cur_phase, -35.87f);
    amps_at(14.25, 3, &found);
    EXPECT_EQ(found, 0);
    close_listing();
}

// Each section is read in the layout of its own heading: original comments
// and patches, nec2c segmentation (its patch connection renumbered), the
// first junction table of either dialect, and FREQUENCY blocks and current
// tables of nec2c, the original and nec2++ in one listing.
TEST(ListingDialects, MixedListingReadHeadingByHeading)
{
    listing_outcome o = scan_and_check(listing_test::fixture("mixed_dialects.out"));
    ASSERT_TRUE(o.opened);
    EXPECT_EQ(o.log, "COMMENTS\n\n"
                     "MIXED LISTING: ORIGINAL AND NEC2C SECTIONS\n"
                     "-------- STRUCTURE SPECIFICATION --------\n"
                     "---------- MULTIPLE WIRE JUNCTIONS ----------\n"
                     "- MULTIPLE WIRE JUNCTIONS -\n"
                     "---------- SEGMENTATION DATA ----------\n"
                     "number of segs 3\n"
                     "- - - SURFACE PATCH DATA - - -\n"
                     "number of segs 5\n"
                     "--------- FREQUENCY --------\n"
                     "100.000000\n"
                     "-------- CURRENTS AND LOCATION --------\n"
                     "- - - - - - FREQUENCY - - - - - -\n"
                     "200.000000\n"
                     "THE EXTENDED THIN WIRE KERNEL WILL BE USED\n"
                     "- - - CURRENTS AND LOCATION - - -\n"
                     "--------- FREQUENCY --------\n"
                     "300.000000\n"
                     "-------- CURRENTS AND LOCATION --------\n"
                     "---------- POWER BUDGET ---------\n"
                     "100.000000\n200.000000\n300.000000\n");
    EXPECT_EQ(o.report.rfind("COMMENTS\n\nMIXED LISTING: ORIGINAL AND NEC2C SECTIONS\n"
                             "THE EXTENDED THIN WIRE KERNEL WILL BE USED\n",
                             0),
              0u);
    ASSERT_EQ(num_segs, 5);
    EXPECT_EQ(seg_list[0].iminus, 10001);
    EXPECT_EQ(seg_list[0].iplus, -2);
    EXPECT_EQ(seg_list[2].iminus, -1);
    EXPECT_EQ(seg_list[2].radius, 0.005f);
    EXPECT_FLOAT_EQ(seg_list[2].x2, -0.5f);
    EXPECT_EQ(seg_list[3].type, 1);
    EXPECT_EQ(seg_list[4].segnum, 2);
    EXPECT_EQ(seg_list[4].y1, -0.1f);
    EXPECT_EQ(etw_kernel, 1);
    EXPECT_EQ(junction_rows(), (std::vector<std::vector<int>>{{1, 1, -2, -3}}));

    int16_t found = 0;
    EXPECT_EQ(amps_at(200.0, 3, &found), (std::vector<float>{4.0e-3f, 5.0e-3f, 6.0e-3f}));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(amps_at(300.0, 3, &found), (std::vector<float>{7.0e-3f, 8.0e-3f, 9.0e-3f}));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(amps_at(100.0, 3, &found), (std::vector<float>{1.0e-3f, 2.0e-3f, 3.0e-3f}));
    EXPECT_EQ(found, 1);
    EXPECT_EQ(seg_list[2].cur_phase, 30.0f);
    close_listing();
}

// The lines of a FREQUENCY block after its heading, read by each rule.
TEST(ListingDialects, FrequencyRules)
{
    const std::string indent31(31, ' ');
    const std::string indent36(36, ' ');
    struct freq_case {
        const char* what;
        section_layout layout;
        std::string text;
        bool found;
        double mhz;
    };
    const freq_case cases[] = {
        {"nec2c", NEC2C_FREQUENCY, indent31 + " FREQUENCY : 2.9980E+02 MHz\n", true, 299.8},
        {"nec2++", NEC2C_FREQUENCY, indent31 + "FREQUENCY=  1.4200E+01 MHZ\n", true, 14.2},
        {"one blank line first", NEC2C_FREQUENCY, "\n" + indent31 + "FREQUENCY=  1.4200E+01 MHZ\n", true, 14.2},
        {"two blank lines first", NEC2C_FREQUENCY, "\n\n" + indent31 + "FREQUENCY=  1.4200E+01 MHZ\n", false, 0},
        {"no sign", NEC2C_FREQUENCY, "FREQUENCY 14.2 MHZ\n", false, 0},
        {"no number", NEC2C_FREQUENCY, "FREQUENCY : ********** MHz\n", false, 0},
        {"beyond the double range", NEC2C_FREQUENCY, "FREQUENCY = 1E999 MHZ\n", false, 0},
        {"hexadecimal", NEC2C_FREQUENCY, "FREQUENCY= 0x1p4 MHZ\n", false, 0},
        {"the listing ends on the line", NEC2C_FREQUENCY, "FREQUENCY : 14.2", false, 0},
        {"original", ORIGINAL_FREQUENCY, "\n" + indent36 + "FREQUENCY= 2.9980E+02 MHZ\n", true, 299.8},
        // The original layout keeps its column: there "80E+02" stands.
        {"original heading, nec2++ line", ORIGINAL_FREQUENCY, "\n" + indent31 + "FREQUENCY=  2.9980E+02 MHZ\n",
         true, 8000.0},
    };
    temp_dir dir;
    for (const freq_case& c : cases) {
        SCOPED_TRACE(c.what);
        text_file f(dir, c.text);
        double mhz = -1.0;
        EXPECT_EQ(read_frequency_lines(f.fp(), c.layout, &mhz), c.found);
        if (c.found) {
            EXPECT_EQ(mhz, c.mhz);
        }
    }
}

// Connection numbers as the model holds them: nec2c's 100000 + patch
// becomes 10000 + patch with its sign; other numbers stay as printed (and
// beyond 16 bits take the nearest limit); the original layout keeps all.
TEST(ListingDialects, WireToPatchConnections)
{
    struct conn_case {
        section_layout layout;
        long printed;
        int16_t stored;
    };
    const conn_case cases[] = {
        {NEC2C_SEGMENTS, 100009, 10009},   {NEC2C_SEGMENTS, -100012, -10012}, {NEC2C_SEGMENTS, 100000, 32767},
        {NEC2C_SEGMENTS, 99999, 32767},    {NEC2C_SEGMENTS, 7, 7},            {NEC2C_SEGMENTS, -7, -7},
        {NEC2C_SEGMENTS, 0, 0},            {NEC2C_SEGMENTS, 122767, 32767},   {NEC2C_SEGMENTS, -122768, -32768},
        {ORIGINAL_SEGMENTS, 10009, 10009}, {ORIGINAL_SEGMENTS, 100009, 32767}, {ORIGINAL_SEGMENTS, -12, -12},
    };
    temp_dir dir;
    for (const conn_case& c : cases) {
        SCOPED_TRACE(c.printed);
        std::string text(c.layout.head_lines, '\n');
        char row[200];
        std::snprintf(row, sizeof row, "%6d %9.4f %9.4f %9.4f %9.4f %9.4f %9.4f %9.4f %7ld %5d %7ld %5d\n\n", 1, 0.0,
                      0.0, 0.0, 1.0, 90.0, 0.0, 0.001, c.printed, 1, c.printed, 1);
        text += row;
        text_file f(dir, text);
        reset_model();
        segment_list* sp = seg_list;
        read_segments(f.fp(), &sp, &num_segs, c.layout);
        ASSERT_EQ(num_segs, 1);
        EXPECT_EQ(seg_list[0].iminus, c.stored);
        EXPECT_EQ(seg_list[0].iplus, c.stored);
        EXPECT_EQ(seg_list[0].i, 1);
    }
}

// Every nec2c heading stands for an original one of the same name, action
// and echo; no text is in the vocabulary twice.
TEST(ListingDialects, Nec2cRowsMirrorOriginalRows)
{
    int count = 0;
    const listing_heading* table = heading_table(&count);
    std::set<std::string> texts;
    int nec2c_rows = 0;
    for (int k = 0; k < count; k++) {
        const listing_heading& h = table[k];
        EXPECT_TRUE(texts.insert(h.text).second) << h.text;
        EXPECT_EQ(h.length, static_cast<int>(std::string(h.text).size())) << h.text;
        if (h.dialect != DIALECT_NEC2C)
            continue;
        nec2c_rows++;
        bool mirrored = false;
        for (int j = 0; j < count; j++) {
            const listing_heading& o = table[j];
            mirrored = mirrored || (o.dialect == DIALECT_ORIGINAL && o.action == h.action && o.echo == h.echo &&
                                    o.prefix == h.prefix &&
                                    (h.prefix || heading_name(o.text) == heading_name(h.text)));
        }
        EXPECT_TRUE(mirrored) << h.text;
    }
    EXPECT_EQ(nec2c_rows, 15);
}

// The README's table of dialect headings lists exactly the vocabulary, with
// the lines each section drops after its heading.
TEST(ListingDialects, ReadmeTableMatchesTheVocabulary)
{
    std::ifstream in(std::string(ANTVIEW_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(in.good()) << "README.md";
    std::set<std::tuple<std::string, std::string, std::string>> documented;
    std::string line;
    bool in_section = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0)
            in_section = line == "## Listing dialects";
        if (!in_section || line.rfind("| ", 0) != 0)
            continue;
        std::vector<std::string> cells;
        size_t at = 1;
        for (size_t bar; (bar = line.find(" |", at)) != std::string::npos; at = bar + 2)
            cells.push_back(trimmed(line.substr(at, bar - at)));
        if (cells.size() < 4 || cells[1].size() < 2 || cells[1].front() != '`' || cells[1].back() != '`')
            continue;
        documented.insert({cells[0], cells[1].substr(1, cells[1].size() - 2), cells[3]});
    }
    std::set<std::tuple<std::string, std::string, std::string>> table;
    int count = 0;
    const listing_heading* rows = heading_table(&count);
    for (int k = 0; k < count; k++) {
        const listing_heading& h = rows[k];
        std::string dialect = h.dialect == DIALECT_ORIGINAL ? "original" : "nec2c, nec2++";
        // The environment and the input parameters are read ahead and then
        // scanned as if they had not been: they drop no line either.
        std::string dropped = h.action == ACT_NONE || h.action == ACT_DATA_CARD || h.action == ACT_KERNEL ||
                                      h.action == ACT_ENVIRONMENT || h.action == ACT_INPUT_PARAMS
                                  ? "-"
                                  : std::to_string(h.layout.head_lines);
        table.insert({dialect, h.text, dropped});
    }
    EXPECT_EQ(documented, table);
}

// Every row is found by its own text and by nothing longer or shorter, but
// for the rows that a line only has to begin with; so also on a text longer
// than any listing line.
TEST(ListingDialects, EveryHeadingFoundByItsOwnText)
{
    int count = 0;
    const listing_heading* table = heading_table(&count);
    for (int k = 0; k < count; k++) {
        const std::string text = table[k].text;
        SCOPED_TRACE(text);
        EXPECT_EQ(find_heading(text.c_str()), &table[k]);
        EXPECT_EQ(find_heading((text + " X").c_str()), table[k].prefix ? &table[k] : nullptr);
        EXPECT_EQ(find_heading((text + std::string(300, 'X')).c_str()), table[k].prefix ? &table[k] : nullptr);
        EXPECT_EQ(find_heading(text.substr(0, text.size() - 1).c_str()), nullptr);
    }
    EXPECT_EQ(find_heading(""), nullptr);
}
