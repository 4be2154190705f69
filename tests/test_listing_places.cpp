// What the start-up scan keeps for the readers that come back to the
// listing: the places of the FREQUENCY blocks ("cu"), the place of the first
// junction heading (the junction tests), and the current fields it fills
// only when it ends. Each must give exactly what a walk from the start of
// the listing, or a scan that converts every table as it comes, gives; on
// layouts where a section swallows a heading the scan must leave the
// readers to their own walk.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "listing_test_support.h"

using namespace listing_test;

namespace {

// ----------------------------------------------------------------------------
// Listings put together line by line (original layout)
// ----------------------------------------------------------------------------

const std::string FREQ_HEADING = "                       - - - - - - FREQUENCY - - - - - -\n";
const std::string CURRENT_HEADING = "                  - - - CURRENTS AND LOCATION - - -\n";
const std::string JUNCTION_HEADING = "         - MULTIPLE WIRE JUNCTIONS -\n";

std::string frequency_block(const std::string& mhz)
{
    return FREQ_HEADING + "\n" + std::string(47, ' ') + mhz + " MHZ\n";
}

// Three wire segments along z.
std::string segmentation(int first = 1, int count = 3)
{
    std::string t = "                       - - - - SEGMENTATION DATA - - - -\n";
    for (int k = 0; k < 8; k++)
        t += "  head\n";
    for (int n = first; n < first + count; n++)
        t += "     " + std::to_string(n) + "   0.00000   0.00000   " + std::to_string(n) +
             ".00000   1.00000   90.00000   0.00000   0.00100     0    " + std::to_string(n) + "    0      1\n";
    return t + "\n";
}

// A current line: segment n with magnitude m and phase p.
std::string current_line(int n, const std::string& m, const std::string& p)
{
    return "     " + std::to_string(n) + "    1   0.0000   0.0000   0.0000  0.10000   1.0000E-03 -2.0000E-04  " + m +
           "  " + p + "\n";
}

std::string current_table(const std::vector<std::string>& lines, bool closed = true)
{
    std::string t = CURRENT_HEADING;
    for (int k = 0; k < 6; k++)
        t += "  head\n";
    for (const auto& l : lines)
        t += l;
    return closed ? t + "\n" : t;
}

std::string junction_table(const std::string& rows)
{
    return JUNCTION_HEADING + " JUNCTION    SEGMENTS\n" + rows + "\n";
}

std::string comments(const std::string& lines)
{
    return "                       - - - - COMMENTS - - - -\n\n\n" + lines;
}

// ----------------------------------------------------------------------------
// The two ways of answering
// ----------------------------------------------------------------------------

struct current_state {
    int16_t result;
    std::vector<float> amp, phase;
    float mag_max;
    bool operator==(const current_state&) const = default;
};

current_state current_fields(int16_t result)
{
    current_state s{result, {}, {}, mag_max};
    for (int k = 0; k < num_segs + 1 && k < MAX_SEGS; k++) {
        s.amp.push_back(seg_list[k].cur_amp);
        s.phase.push_back(seg_list[k].cur_phase);
    }
    return s;
}

struct junction_rows {
    int16_t found;
    std::vector<std::vector<int16_t>> rows;
    bool operator==(const junction_rows&) const = default;
};

junction_rows walk_junctions(text_stream* fp)
{
    text_stream* saved = necout_fp;
    necout_fp = fp;
    junction_rows j{find_mult_junc_table(), {}};
    if (j.found) {
        int16_t num = 0;
        int16_t segs[JUNC_SEGS_SIZE] = {};
        for (get_junc_data(&num, segs); num != 0 && j.rows.size() < 1000; get_junc_data(&num, segs)) {
            std::vector<int16_t> row = {num};
            for (int k = 0; k < JUNC_SEGS_SIZE && segs[k] != 0; k++)
                row.push_back(segs[k]);
            j.rows.push_back(row);
        }
    }
    necout_fp = saved;
    return j;
}

// Every "MHZ" number of the text, and near and far misses.
std::vector<double> frequencies_to_ask(const std::string& text)
{
    std::vector<double> asks = {0.0, 1e9, -INFINITY};
    for (size_t at = text.find(" MHZ"); at != std::string::npos; at = text.find(" MHZ", at + 1)) {
        size_t start = text.rfind(' ', at - 1);
        double f = std::strtod(text.c_str() + start + 1, nullptr);
        for (double d : {0.0, 0.000005, 0.00002})
            asks.push_back(f + d);
    }
    for (int k = 0; k < num_freqs; k++)
        asks.push_back(freqlist[k]);
    return asks;
}

// Asks fresh streams (each a walk from the start of the listing) every
// question first; then scans the listing again and asks that stream, kept
// open as the program keeps it and with no other stream in between, so that
// every answer comes from what the scan noted.
void expect_places_as_a_walk_finds_them(const std::string& path)
{
    SCOPED_TRACE(path);
    const auto scan = [&] {
        reset_model();
        text_stream* fp = open_text_stream(path.c_str());
        if (fp != nullptr)
            capture_stdout([&] { read_file(fp, nullptr); });
        return fp;
    };
    text_stream* first = scan();
    ASSERT_NE(first, nullptr);
    close_text_stream(first);
    const std::vector<segment_list> saved(seg_list, seg_list + num_segs + 1);
    const float saved_mag = mag_max;
    const auto restore = [&] {
        std::copy(saved.begin(), saved.end(), seg_list);
        mag_max = saved_mag;
    };
    const std::vector<double> asks = frequencies_to_ask(read_file_bytes(path));

    std::vector<current_state> walked;
    for (double ask : asks) {
        restore();
        text_stream* fresh = open_text_stream(path.c_str());
        walked.push_back(current_fields(read_currents(ask, fresh)));
        close_text_stream(fresh);
    }
    text_stream* fresh = open_text_stream(path.c_str());
    const junction_rows junctions = walk_junctions(fresh);
    close_text_stream(fresh);

    text_stream* scanned = scan();
    ASSERT_NE(scanned, nullptr);
    EXPECT_TRUE(walk_junctions(scanned) == junctions);
    for (size_t k = 0; k < asks.size(); k++) {
        restore();
        const current_state noted = current_fields(read_currents(asks[k], scanned));
        EXPECT_TRUE(noted == walked[k]) << "asked for " << asks[k] << ": " << noted.result << " vs "
                                        << walked[k].result;
    }
    EXPECT_TRUE(walk_junctions(scanned) == junctions) << "after the searches";
    close_text_stream(scanned);
}

struct scanned_model {
    std::string log;
    int16_t num_segs, num_freqs;
    std::vector<float> amp, phase;
    std::vector<double> freqs;
    float mag_max;
    bool operator==(const scanned_model&) const = default;
};

scanned_model model_now(const std::string& log)
{
    scanned_model m{log, num_segs, num_freqs, {}, {}, {}, mag_max};
    for (int k = 0; k < num_segs; k++) {
        m.amp.push_back(seg_list[k].cur_amp);
        m.phase.push_back(seg_list[k].cur_phase);
    }
    m.freqs.assign(freqlist, freqlist + num_freqs);
    return m;
}

// The scan of a stream that cannot be read again (a pipe), which converts
// every current table as it comes.
scanned_model scan_through_pipe(const std::string& path)
{
    temp_dir dir;
    const std::string fifo = dir.file("listing.fifo");
    if (mkfifo(fifo.c_str(), 0600) != 0)
        return {};
    const std::string bytes = read_file_bytes(path);
    std::fflush(stdout);
    pid_t writer = fork();
    if (writer == 0) {
        FILE* out = std::fopen(fifo.c_str(), "wb");
        if (out) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        _exit(0);
    }
    reset_model();
    text_stream* fp = open_text_stream(fifo.c_str());
    std::string log = fp ? capture_stdout([&] { read_file(fp, nullptr); }) : "<fifo not opened>";
    close_text_stream(fp);
    int status = 0;
    waitpid(writer, &status, 0);
    return model_now(log);
}

scanned_model scan_file(const std::string& path)
{
    return model_now(scan_listing(path));
}

void expect_model_as_converted_at_once(const std::string& path)
{
    SCOPED_TRACE(path);
    const scanned_model deferred = scan_file(path);
    const scanned_model at_once = scan_through_pipe(path);
    EXPECT_EQ(deferred.log, at_once.log);
    EXPECT_TRUE(deferred == at_once) << "mag_max " << deferred.mag_max << " vs " << at_once.mag_max;
}

}  // namespace

// Sections that swallow a heading, blocks cut short by the end of the
// listing, junction headings in odd places: the scan's notes must not be
// used where a walk from the start would meet other headings.
TEST(ListingPlaces, MalformedLayoutsAnswerAsAWalkFromTheStart)
{
    const std::string seg = segmentation();
    const std::string table_a = current_table({current_line(1, "1.0000E-03", " 10.000"),
                                               current_line(2, "2.0000E-03", " 20.000")});
    const std::string table_b = current_table({current_line(1, "3.0000E-03", " 30.000"),
                                               current_line(3, "4.0000E-03", " 40.000")});
    const std::string open_table = current_table({current_line(2, "5.0000E-03", " 50.000")}, false);
    struct layout {
        const char* name;
        std::string text;
    } layouts[] = {
        {"a table swallows the next FREQUENCY heading",
         seg + frequency_block("10.0") + open_table + frequency_block("20.0") + table_b},
        {"a swallowed FREQUENCY heading later in the sweep",
         seg + frequency_block("10.0") + table_a + frequency_block("20.0") + open_table + frequency_block("30.0") +
             table_b + frequency_block("30.0") + table_a},
        {"comments swallow the junction heading",
         comments("  A MODEL\n") + junction_table("    1    1    2   -3\n") + seg + frequency_block("10.0") + table_a},
        {"a junction heading inside the segmentation table before the real one",
         seg.substr(0, seg.size() - 1) + JUNCTION_HEADING + " JUNCTION\n    7    1    2\n\n" +
             junction_table("    1    1    2   -3\n") + frequency_block("10.0") + table_a},
        {"a junction heading only inside a current table",
         seg + frequency_block("10.0") + open_table + JUNCTION_HEADING + " JUNCTION\n    2    1    3\n\n"},
        {"an empty junction table first, a full one later",
         junction_table("") + seg + junction_table("    1    1    2\n") + frequency_block("10.0") + table_a},
        {"the listing ends after a FREQUENCY heading", seg + frequency_block("10.0") + table_a + FREQ_HEADING},
        {"the listing ends in the line after the heading", seg + frequency_block("10.0") + table_a + FREQ_HEADING + "\n"},
        {"the listing ends inside a current table",
         seg + frequency_block("10.0") + table_a + frequency_block("20.0") + open_table},
        {"a block without a readable frequency",
         seg + frequency_block("ten") + table_a + frequency_block("20.0") + table_b},
        {"a heading in the second part of an over-long line",
         seg + std::string(200, 'x') + "y" + FREQ_HEADING + "\n" + std::string(47, ' ') + "20.0 MHZ\n" + table_b +
             frequency_block("10.0") + table_a},
        {"a heading in the second part of an over-long segmentation line",
         seg.substr(0, seg.size() - 1) + "     9   0.0   0.0   0.5   0.25   90.0   0.0   0.001   0   9   0   1" +
             std::string(140, ' ') + FREQ_HEADING + "\n" + std::string(47, ' ') + "20.0 MHZ\n\n" + table_b +
             frequency_block("10.0") + table_a},
        {"a heading after a NUL in a segmentation line",
         seg.substr(0, seg.size() - 1) + "     9   0.0   0.0   0.5   0.25   90.0   0.0   0.001   0   9   0   1" +
             std::string("\0", 1) + FREQ_HEADING + "\n" + std::string(47, ' ') + "20.0 MHZ\n\n" + table_b +
             frequency_block("10.0") + table_a},
        {"CRLF line ends and a NUL inside a line",
         seg + frequency_block("10.0") + table_a + std::string("junk\0") + FREQ_HEADING + "\r\n\r\n" +
             std::string(47, ' ') + "20.0 MHZ\r\n" + table_b},
        {"everything after a Ctrl-Z is not there",
         seg + frequency_block("10.0") + table_a + "\x1a" + frequency_block("20.0") + table_b},
    };
    temp_dir dir;
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.name);
        const std::string path = dir.file("layout.out");
        write_file(path, l.text);
        expect_places_as_a_walk_finds_them(path);
        expect_model_as_converted_at_once(path);
    }
}

// The scan finds the table a walk would find in the layouts above, also
// where it did not read that block itself.
TEST(ListingPlaces, SwallowedBlocksAreStillFound)
{
    const std::string text = segmentation() + frequency_block("10.0") +
                             current_table({current_line(2, "5.0000E-03", " 50.000")}, false) +
                             frequency_block("20.0") +
                             current_table({current_line(3, "4.0000E-03", " 40.000")});
    temp_dir dir;
    const std::string path = dir.file("swallowed.out");
    write_file(path, text);
    reset_model();
    necout_fp = open_text_stream(path.c_str());
    ASSERT_NE(necout_fp, nullptr);
    capture_stdout([&] { read_file(necout_fp, nullptr); });
    EXPECT_EQ(num_freqs, 1) << "the scan did not meet the second block";
    EXPECT_EQ(read_currents(20.0, necout_fp), 1);
    EXPECT_EQ(seg_list[2].cur_amp, 4.0e-3f);
    close_text_stream(necout_fp);
    necout_fp = nullptr;
}

// More FREQUENCY blocks than the places kept: a search beyond the last one
// kept walks on from there.
TEST(ListingPlaces, BlocksBeyondTheOnesKept)
{
    std::string text = segmentation(1, 1);
    const int blocks = MAX_FREQS + 5;
    for (int k = 0; k < blocks; k++) {
        text += frequency_block(std::to_string(1000 + k) + ".0");
        if (k == 7 || k == blocks - 2)
            text += current_table({current_line(1, std::to_string(k) + ".0000E-03", " 10.000")});
    }
    temp_dir dir;
    const std::string path = dir.file("many_blocks.out");
    write_file(path, text);
    reset_model();
    text_stream* fp = open_text_stream(path.c_str());
    ASSERT_NE(fp, nullptr);
    const std::string log = capture_stdout([&] { read_file(fp, nullptr); });
    EXPECT_NE(log.find("NOTE: FREQUENCY BLOCKS IGNORED BEYOND THE FIRST 32767: 5\n"), std::string::npos);
    EXPECT_EQ(read_currents(1000.0 + blocks - 2, fp), 1);
    EXPECT_EQ(seg_list[0].cur_amp, static_cast<float>(blocks - 2) * 1e-3f);
    EXPECT_EQ(read_currents(1007.0, fp), 1);
    EXPECT_EQ(seg_list[0].cur_amp, 7e-3f);
    EXPECT_EQ(read_currents(1000.0 + blocks - 1, fp), 0) << "the last block has no table";
    EXPECT_EQ(read_currents(999.0, fp), 0);
    EXPECT_EQ(read_currents(1000.0 + blocks - 2, fp), 1) << "again, after a miss";
    close_text_stream(fp);
}

// Which table's line each record keeps: the last good line that names it,
// from whichever table; mag_max from the last table alone.
TEST(ListingPlaces, CurrentsConvertedWhenTheScanEnds)
{
    const std::string text =
        segmentation() + frequency_block("10.0") +
        current_table({current_line(1, "1.0000E-03", " 10.000"), current_line(2, "2.0000E-03", " 20.000"),
                       current_line(3, "3.0000E-03", " 30.000")}) +
        frequency_block("20.0") + current_table({current_line(2, "6.0000E-03", " 60.000")}) +
        frequency_block("30.0") +
        current_table({current_line(3, "7.0000E-03", " 70.000"), current_line(9, "9.0000E-03", " 90.000"),
                       "     1    1   bad\n", current_line(3, "5.0000E-03", "-50.000")}) +
        segmentation(4, 3) + frequency_block("40.0") + current_table({current_line(5, "8.0000E-03", " 80.000")}) +
        frequency_block("50.0") + current_table({"   junk\n"});
    temp_dir dir;
    const std::string path = dir.file("subsets.out");
    write_file(path, text);
    const scanned_model m = scan_file(path);
    ASSERT_EQ(m.num_segs, 6);
    const float amps[6] = {1e-3f, 6e-3f, 5e-3f, 0.0f, 8e-3f, 0.0f};
    const float phases[6] = {10.0f, 60.0f, -50.0f, 0.0f, 80.0f, 0.0f};
    for (int k = 0; k < 6; k++) {
        EXPECT_EQ(m.amp[k], amps[k]) << k;
        EXPECT_EQ(m.phase[k], phases[k]) << k;
    }
    EXPECT_EQ(m.mag_max, -1.0e10f) << "the last table has no good line";
    EXPECT_NE(m.log.find("NOTE: CURRENT LINES SKIPPED (NO SUCH SEGMENT, OR NUMBERS THAT DO NOT CONVERT): 3\n"),
              std::string::npos)
        << m.log;
    expect_model_as_converted_at_once(path);
}

// In a sweep the rows of each table begin as the same rows of the table
// before; the rest of such a row still decides whether it counts.
TEST(ListingPlaces, RowsThatBeginAsBeforeAreStillCheckedToTheEnd)
{
    const std::string start = "     1    1   0.0000   0.0000   0.0000  0.10000 ";
    const std::string start2 = "     2    1   0.0000   0.0000   1.0000  0.10000 ";
    std::string text = segmentation() + frequency_block("10.0") +
                       current_table({start + "  1.0000E-03 -2.0000E-04  3.0000E-03   10.000\n",
                                      start2 + "  1.0000E-03 -2.0000E-04  4.0000E-03   20.000\n"});
    const char* tails[] = {
        "  1.0000E-03 -2.0000E-04  5.0000E-03   30.000",   // good
        "  1.0000E-03 -2.0000E-04  x   30.000",            // a word
        "  1.0000E-03 -2.0000E-04  5.0000E-03",            // a number short
        "  1.0000E-03- 2.0000E-04  5.0000E-03   30.000",   // a sign alone
        "  1.0000E-03 -2.0000E-04  5.0000E+39   30.000",   // beyond the float range
        "  1.0000E-03 -2.0000E-04  5.0000E-03   30.000   7 8",
        "\t1.0000E-03 -2.0000E-04  5.0000E-03   30.000",
    };
    for (const char* tail : tails)
        text += frequency_block("20.0") + current_table({start + tail + "\n", start2 + tail + "\n"});
    // The first row's start with one more blank: the numbers shift.
    text += frequency_block("30.0") + current_table({" " + start + "  6.0000E-03 -2.0000E-04  6.0000E-03   60.000\n"});
    temp_dir dir;
    const std::string path = dir.file("rows.out");
    write_file(path, text);
    const scanned_model m = scan_file(path);
    EXPECT_EQ(m.amp[0], 6e-3f);
    EXPECT_EQ(m.phase[0], 60.0f);
    EXPECT_EQ(m.amp[1], 5e-3f) << "the last row 2 that counts is the last good one";
    EXPECT_NE(m.log.find("NOTE: CURRENT LINES SKIPPED (NO SUCH SEGMENT, OR NUMBERS THAT DO NOT CONVERT): 8\n"),
              std::string::npos)
        << m.log;
    expect_model_as_converted_at_once(path);
}

TEST(ListingPlaces, RealListingsAnswerAsAWalkAndConvertAsAtOnce)
{
    std::vector<std::string> paths;
    for (const char* f : {"current_search.out", "bent_dipole_sweep.out", "mixed_dialects.out", "t_junction.out",
                          "incomplete_tables.out", "nec2pp_frequency.out", "frequency_values.out"})
        paths.push_back(fixture(f));
    for (const char* dir : {SHARED_LISTINGS_DIR, SHARED_NEC2C_DIR})
        for (const auto& n : listing_names(dir))
            paths.push_back(std::string(dir) + "/" + n);
    for (const auto& p : paths) {
        expect_places_as_a_walk_finds_them(p);
        expect_model_as_converted_at_once(p);
    }
}
