// The junction table read back from the listing: finding it, its rows with
// their signs, commas and trailing blanks, the cases of no table, and the
// junction tests walking it in small and real listings.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "checks.h"
#include "checks_test_util.h"
#include "listing.h"
#include "strp_lib.h"

namespace {

// The table is recognised by this heading line alone: FIND_CASES show it still matches with
// leading tabs, trailing blanks and CR LF, but not in lower case or with more text after it on the
// line.
const char* const HEADING = "         - MULTIPLE WIRE JUNCTIONS -\n";
// Column titles that follow the heading; the rows start on the line after them.
const char* const TITLES = " JUNCTION    SEGMENTS  (- FOR END 1, + FOR END 2)\n";

// A listing written to a temporary file and opened as the program's listing.
class listing_file {
public:
    // Writes the text to a fresh file and opens it through open_text_stream into the global
    // necout_fp, which find_mult_junc_table and get_junc_data read; the write is closed first so
    // the whole text is on disk before it is opened.
    explicit listing_file(const std::string& text)
    {
        // mkstemp replaces the six X characters in place, so the name must be a writable array,
        // not a string literal.
        char name[] = "/tmp/antview_junc_XXXXXX";
        const int fd = mkstemp(name);
        path_ = name;
        // If mkstemp fails, nothing is written and path_ keeps the template.
        if (fd >= 0) {
            // The count is ignored: a short write is not retried or reported.
            const ssize_t put = write(fd, text.data(), text.size());
            (void)put;
            close(fd);
        }
        necout_fp = open_text_stream(path_.c_str());
    }
    // Resets necout_fp to nullptr after closing, so a later test such as NoListingOpen starts with
    // no listing open; then deletes the file.
    ~listing_file()
    {
        close_text_stream(necout_fp);
        necout_fp = nullptr;
        std::remove(path_.c_str());
    }
    // Copying is deleted because two copies would close the same stream and remove the same file
    // twice.
    listing_file(const listing_file&) = delete;
    listing_file& operator=(const listing_file&) = delete;

private:
    std::string path_;
};

// One table row as the test collects it: the junction number and the segment list as get_junc_data
// filled it.
struct row {
    int16_t junc_num;
    std::vector<int16_t> segs;  // up to and including the terminating 0
};

// Reads rows until the end of the table; each row's list up to its 0.
std::vector<row> walk_table()
{
    // Calls get_junc_data until it reports junction 0, which marks the end of the table, and
    // collects each row.
    std::vector<row> rows;
    int16_t junc_segs[JUNC_SEGS_SIZE];
    // The guard stops the loop after 1000 rows if the end is never reported.
    for (int guard = 0; guard < 1000; ++guard) {
        // Sentinels (-999 and 77) that get_junc_data must overwrite; a value it left alone shows
        // up as a wrong number in the comparison.
        int16_t junc_num = -999;
        for (int16_t& s : junc_segs)
            s = 77;
        get_junc_data(&junc_num, junc_segs);
        if (junc_num == 0)
            break;
        row r{junc_num, {}};
        // Copies the list up to and including its 0; if no 0 is found, the copy stops at the end
        // of the array.
        for (int k = 0; k < JUNC_SEGS_SIZE; ++k) {
            r.segs.push_back(junc_segs[k]);
            if (junc_segs[k] == 0)
                break;
        }
        rows.push_back(r);
    }
    return rows;
}

// Resets the shared check state before and after each test, so state left by one listing never
// reaches the next.
class JunctionTable : public ::testing::Test {
protected:
    void SetUp() override { reset_checks_world(); }
    void TearDown() override { reset_checks_world(); }
};

// ----------------------------------------------------------------------------
// Rows of the table
// ----------------------------------------------------------------------------

TEST_F(JunctionTable, RowsWithSignsCommasAndTrailingBlanks)
{
    // Row 1 has a minus sign, row 2 commas with blanks around them and trailing blanks, row 3 a
    // trailing comma, and row 4 a double comma and a tab; the blank line ends the table, so row 5
    // is never read.
    listing_file listing(std::string("1\n\n COMMENTS\n") + HEADING + TITLES +
                         "     1        -1    5    9\n"
                         "     2         3,  7 ,-12   \n"
                         "     3   4,\n"
                         "     4   8 , 2,,\t\n"
                         "\n"
                         "     5   6 7\n");
    // Returns 1 when a table with at least one row is found.
    ASSERT_EQ(find_mult_junc_table(), 1);
    const std::vector<row> rows = walk_table();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].junc_num, 1);
    EXPECT_EQ(rows[0].segs, (std::vector<int16_t>{-1, 5, 9, 0}));
    EXPECT_EQ(rows[1].junc_num, 2);
    EXPECT_EQ(rows[1].segs, (std::vector<int16_t>{3, 7, -12, 0}));
    EXPECT_EQ(rows[2].segs, (std::vector<int16_t>{4, 0}));
    EXPECT_EQ(rows[3].segs, (std::vector<int16_t>{8, 2, 0}));
}

// Row 1 stops at the word x7, so 9 is dropped; in row 2 the 0 ends the list and 12 is dropped; -3
// shows that a junction number may be negative; row 4 has an empty list; the NOTE line ends the
// table before row 6.
TEST_F(JunctionTable, RowEndsAtAWordOrAZeroAndTheTableAtANonNumber)
{
    listing_file listing(std::string(HEADING) + TITLES +
                         "     1         4   -5   x7   9\n"
                         "     2         4    0   12\n"
                         "    -3        11\n"
                         "     4\n"
                         "  NOTE 5 6\n"
                         "     6   1 2\n");
    ASSERT_EQ(find_mult_junc_table(), 1);
    const std::vector<row> rows = walk_table();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].segs, (std::vector<int16_t>{4, -5, 0}));
    EXPECT_EQ(rows[1].segs, (std::vector<int16_t>{4, 0}));
    EXPECT_EQ(rows[2].junc_num, -3);
    EXPECT_EQ(rows[2].segs, (std::vector<int16_t>{11, 0}));
    EXPECT_EQ(rows[3].junc_num, 4);
    EXPECT_EQ(rows[3].segs, (std::vector<int16_t>{0}));
}

// Exercises the largest row: 99 segment numbers plus the terminating 0 take 100 entries of the
// list.
TEST_F(JunctionTable, NinetyNineNumbersFillTheListExactly)
{
    // "1" and 99 times " 2": 199 characters, the most a row can hold.
    std::string line = "1";
    for (int k = 0; k < 99; ++k)
        line += " 2";
    // 1 character plus 99 times 2 gives 199.
    ASSERT_EQ(line.size(), 199u);
    listing_file listing(std::string(HEADING) + TITLES + line + "\n\n");
    ASSERT_EQ(find_mult_junc_table(), 1);
    // The after array sits directly behind segs in the struct, with no padding between two int16_t
    // arrays, so a write past the end of the list changes one of its 555 sentinels.
    struct {
        int16_t segs[JUNC_SEGS_SIZE];
        int16_t after[4];
    } guarded;
    for (int16_t& s : guarded.after)
        s = 555;
    int16_t junc_num = 0;
    get_junc_data(&junc_num, guarded.segs);
    EXPECT_EQ(junc_num, 1);
    for (int k = 0; k < 99; ++k)
        EXPECT_EQ(guarded.segs[k], 2) << k;
    EXPECT_EQ(guarded.segs[99], 0);
    for (int16_t s : guarded.after)
        EXPECT_EQ(s, 555);
    // The blank line after the long row ends the table.
    get_junc_data(&junc_num, guarded.segs);
    EXPECT_EQ(junc_num, 0);
}

// Reaching the end of the file reports junction 0 and must not touch the caller's list.
TEST_F(JunctionTable, EndOfTableLeavesTheListAlone)
{
    listing_file listing(std::string(HEADING) + TITLES + "  1  2 3\n");
    ASSERT_EQ(find_mult_junc_table(), 1);
    int16_t junc_num = 0;
    int16_t junc_segs[JUNC_SEGS_SIZE] = {};
    get_junc_data(&junc_num, junc_segs);
    ASSERT_EQ(junc_num, 1);
    junc_segs[0] = 42;
    // The 42 stored here must survive the call.
    get_junc_data(&junc_num, junc_segs);  // end of the file
    EXPECT_EQ(junc_num, 0);
    EXPECT_EQ(junc_segs[0], 42);
}

// ----------------------------------------------------------------------------
// Finding the table
// ----------------------------------------------------------------------------

struct find_case {
    // Label printed with a failing case.
    const char* name;
    std::string text;
    // What find_mult_junc_table must return: 1 for a table with rows, 0 otherwise.
    int16_t expected;
    int16_t first_junction;  // of the first row when found
};

// Lines before the heading that the search has to skip.
const std::string FILLER = "1\n\n    NUMERICAL ELECTROMAGNETICS CODE\n\n";

// Cases that return 0 include a first row numbered 0, a table whose first row has no line feed,
// and a first table that is only NONE, even though a second table with rows follows: the search
// does not go past the first heading.
const find_case FIND_CASES[] = {
    {"table", FILLER + HEADING + TITLES + "     1   2 -3\n\n", 1, 1},
    {"indented heading, trailing blanks, CR LF",
     FILLER + "\t  - MULTIPLE WIRE JUNCTIONS -  \t\r\n" + TITLES + "     7   2 -3\r\n\r\n", 1, 7},
    {"no heading", FILLER + TITLES + "     1   2 -3\n\n", 0, 0},
    {"heading inside a longer line",
     FILLER + "  - MULTIPLE WIRE JUNCTIONS - 2\n" + TITLES + "     1   2 -3\n", 0, 0},
    {"heading in lower case", FILLER + "  - multiple wire junctions -\n" + TITLES + "  1 2\n", 0,
     0},
    {"empty table", FILLER + HEADING + TITLES + "\n\n   SEGMENTATION\n", 0, 0},
    {"NONE", FILLER + HEADING + TITLES + "  NONE\n\n", 0, 0},
    {"junction number 0", FILLER + HEADING + TITLES + "     0   2 -3\n", 0, 0},
    {"heading is the last line", FILLER + HEADING, 0, 0},
    {"titles are the last line", FILLER + HEADING + TITLES, 0, 0},
    {"first row without its line feed", FILLER + HEADING + TITLES + "     1   2 -3", 0, 0},
    {"heading without its line feed", FILLER + "         - MULTIPLE WIRE JUNCTIONS -", 0, 0},
    {"two tables: the first is used",
     FILLER + HEADING + TITLES + "     1   2 -3\n\n" + HEADING + TITLES + "     9   8 7\n\n", 1,
     1},
    {"two headings, the first table empty",
     FILLER + HEADING + TITLES + "  NONE\n\n" + HEADING + TITLES + "     9   8 7\n\n", 0, 0},
    {"negative junction number", FILLER + HEADING + TITLES + "    -2   5\n", 1, -2},
    {"empty file", "", 0, 0},
};

// For each case that finds a table, reads the first row, reads on to the end, then searches again
// and expects the same first row, so each search starts over from the top of the stream.
TEST_F(JunctionTable, FindingTheTable)
{
    for (const find_case& c : FIND_CASES) {
        listing_file listing(c.text);
        // Stops the test if the listing could not be opened, since every result below would then
        // be meaningless.
        ASSERT_NE(necout_fp, nullptr);
        EXPECT_EQ(find_mult_junc_table(), c.expected) << c.name;
        // No rows are read when no table was found.
        if (c.expected == 0)
            continue;
        int16_t junc_num = 0;
        int16_t junc_segs[JUNC_SEGS_SIZE] = {};
        get_junc_data(&junc_num, junc_segs);
        EXPECT_EQ(junc_num, c.first_junction) << c.name;
        // A second search starts again from the top and gives the same row,
        // whatever was read in between.
        while (junc_num != 0)
            get_junc_data(&junc_num, junc_segs);
        EXPECT_EQ(find_mult_junc_table(), 1) << c.name;
        get_junc_data(&junc_num, junc_segs);
        EXPECT_EQ(junc_num, c.first_junction) << c.name;
    }
}

// With no listing open, the search returns 0 and get_junc_data overwrites the 5 with 0, so callers
// see an empty table.
TEST_F(JunctionTable, NoListingOpen)
{
    ASSERT_EQ(necout_fp, nullptr);
    EXPECT_EQ(find_mult_junc_table(), 0);
    int16_t junc_num = 5;
    int16_t junc_segs[JUNC_SEGS_SIZE] = {};
    get_junc_data(&junc_num, junc_segs);
    EXPECT_EQ(junc_num, 0);
}

// Each block closes its listing before the next opens, so necout_fp points at a new stream each
// time; the second listing yields junction 4 with segment 5 only if the search reads that stream.
TEST_F(JunctionTable, EachStreamIsSearchedOnItsOwn)
{
    // Two listings opened one after the other: the second has its table in
    // another place, the third none at all.
    {
        listing_file first(FILLER + HEADING + TITLES + "     1   2 -3\n\n");
        ASSERT_EQ(find_mult_junc_table(), 1);
    }
    {
        listing_file second(FILLER + FILLER + FILLER + HEADING + TITLES + "     4   5 6\n\n");
        ASSERT_EQ(find_mult_junc_table(), 1);
        int16_t junc_num = 0;
        int16_t junc_segs[JUNC_SEGS_SIZE] = {};
        get_junc_data(&junc_num, junc_segs);
        EXPECT_EQ(junc_num, 4);
        EXPECT_EQ(junc_segs[0], 5);
    }
    {
        listing_file third(FILLER + FILLER + FILLER + FILLER);
        EXPECT_EQ(find_mult_junc_table(), 0);
    }
}

}  // namespace

// ----------------------------------------------------------------------------
// The junction tests on listings
// ----------------------------------------------------------------------------

namespace {

// Opens a listing as the program does and scans it once, the start-up log
// sent to /dev/null.
bool load_listing(const std::string& path)
{
    // Clears the shared state first so nothing from an earlier listing is left; returns false if
    // the file cannot be opened.
    reset_checks_world();
    necout_fp = open_text_stream(path.c_str());
    if (necout_fp == nullptr)
        return false;
    // Flushes before the redirect so output already buffered goes to the real stdout, not to
    // /dev/null.
    std::fflush(stdout);
    // Keeps a duplicate of the real stdout so it can be restored after read_file.
    const int saved = dup(STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    read_file(necout_fp, nullptr);
    // Flushes again while stdout still points at /dev/null, so read_file's buffered output is
    // thrown away rather than printed once stdout is restored.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(null_fd);
    close(saved);
    freq_sort();
    return true;
}

// Closes the listing and resets necout_fp so that the next load_listing, or a later test, does not
// see a stale stream.
void unload_listing()
{
    close_text_stream(necout_fp);
    necout_fp = nullptr;
}

// All junction tests, in the order of a redraw.
void run_junction_tests()
{
    // Runs in the order of the report's sections, checked in ThreeWireJunctionReport: length
    // ratio, radius ratio, length-to-radius, then unconnected segments.
    zero_err_field();
    do_junc_seg_len_rat();
    do_junc_rad_rat();
    do_junc_seg_rad_rat();
    junc_connect_test();
}

// TearDown unloads the listing even when an ASSERT ended the test early, so no open stream reaches
// the next test.
class JunctionListings : public ::testing::Test {
protected:
    void SetUp() override { reset_checks_world(); }
    void TearDown() override
    {
        unload_listing();
        reset_checks_world();
    }
};

// Builds a section heading as the report writes it: an '=' divider, each line, then a '-' divider.
std::string head(std::initializer_list<const char*> lines)
{
    std::string text = divider('=');
    for (const char* l : lines)
        text += std::string(l) + "\n";
    return text + divider('-');
}

// Bound shared by both length ratio sections: 0.25 / 0.04 = 6.25 is above 5, so those pairs are
// errors.
const char* const LEN_CRIT = "ERROR - (SEGMENT LENGTH BIG)/SEGMENT LENGTH SMALL > 5";
const char* const RAD_WARN = "WARNING - 5 < (RADIUS BIG)/(RADIUS SMALL) < 10";
// Warning band for length over radius: the stub's 0.04 / 0.008 = 5 falls between 2.0 and 6.0.
const char* const SEG_RAD_WARN = "WARNING - 2.0 < (SEGMENT LENGTH)/(WIRE RADIUS) < 6.0";
const char* const SEG_RAD_ERR = "ERROR   - (SEGMENT LENGTH)/(WIRE RADIUS) < 2.0";

// Three wires meet at one point: a thick vertical wire of four segments
// (1-4, 0.25 m, radius 0.01), a thin one (5-6, 0.25 m, radius 0.0005) and a
// short stub (7, 0.04 m, radius 0.008). The values printed below follow
// from the listing's numbers by hand: 0.25 / 0.04 = 6.25; 0.01 / 0.0005 =
// 20 (19.999998 in single precision); 0.008 / 0.0005 = 16; 0.04 / 0.008 = 5.
TEST_F(JunctionListings, ThreeWireJunctionReport)
{
    // The fixture listing of the three-wire junction described above.
    ASSERT_TRUE(load_listing(std::string(ANTVIEW_FIXTURES) + "/t_junction.out"));
    ASSERT_EQ(num_segs, 7);
    report_capture report;
    run_junction_tests();
    // The pair of segments 5 and 7, written the same way in the segment list section and the table
    // section.
    const std::string len_6_25_5_7 =
        "SEGMENT LENGTH RATIO ERROR: TAG=   2 SEG=   5 TO TAG=   3 SEG=   7\n"
        "   LENGTH 1    0.250000   LENGTH 2    0.040000   RATIO =    6.250000\n";
    const std::string len_7_4 =
        "SEGMENT LENGTH RATIO ERROR: TAG=   3 SEG=   7 TO TAG=   1 SEG=   4\n"
        "   LENGTH 1    0.040000   LENGTH 2    0.250000   RATIO =    6.250000\n";
    const std::string stub_warning =
        "SEG LENGTH TO SEG RADIUS RATIO WARNING: TAG=   3 SEG=   7\n"
        "   LENGTH=    0.040000   RADIUS=    0.008000   RADIUS RATIO=    5.000000\n";
    // Each test writes its segment list section and then its table section; in the table sections
    // each pair appears from both sides, for example 4 to 7 and 7 to 4.
    const std::string expected =
        head({"JUNCTION SEGMENT LENGTH RATIO TEST FROM SEGMENT LIST", LEN_CRIT}) + len_6_25_5_7 +
        len_7_4 +
        head({"JUNCTION SEGMENT LENGTH RATIO TEST MULTIPLE WIRE JUNCTION TABLE", LEN_CRIT}) +
        "SEGMENT LENGTH RATIO ERROR: TAG=   1 SEG=   4 TO TAG=   3 SEG=   7\n"
        "   LENGTH 1    0.250000   LENGTH 2    0.040000   RATIO =    6.250000\n" +
        len_6_25_5_7 + len_7_4 +
        "SEGMENT LENGTH RATIO ERROR: TAG=   3 SEG=   7 TO TAG=   2 SEG=   5\n"
        "   LENGTH 1    0.040000   LENGTH 2    0.250000   RATIO =    6.250000\n" +
        head({"JUNCTION RADIUS RATIO TEST FROM SEGMENT LIST", RAD_WARN,
              "ERROR   - (RADIUS BIG)/(RADIUS SMALL) > 10"}) +
        "RADIUS RATIO ERROR: TAG=   1 SEG=   4 TO TAG=   2 SEG=   5\n"
        "   RADIUS 1    0.010000   RADIUS 2    0.000500   RATIO =   19.999998\n"
        "RADIUS RATIO ERROR: TAG=   2 SEG=   5 TO TAG=   3 SEG=   7\n"
        "   RADIUS 1    0.000500   RADIUS 2    0.008000   RATIO =   16.000000\n" +
        head({"JUNCTION RADIUS RATIO TEST FROM MULTIPLE WIRE JUNCTION TABLE", RAD_WARN,
              "ERROR -   (RADIUS BIG)/(RADIUS SMALL) > 10"}) +
        "RADIUS RATIO ERROR: TAG=   1 SEG=   4 TO TAG=   2 SEG=   5\n"
        "   RADIUS 1    0.010000   RADIUS 2    0.000500   RATIO =   19.999998\n"
        "RADIUS RATIO ERROR: TAG=   2 SEG=   5 TO TAG=   1 SEG=   4\n"
        "   RADIUS 1    0.000500   RADIUS 2    0.010000   RATIO =   19.999998\n"
        "RADIUS RATIO ERROR: TAG=   2 SEG=   5 TO TAG=   3 SEG=   7\n"
        "   RADIUS 1    0.000500   RADIUS 2    0.008000   RATIO =   16.000000\n"
        "RADIUS RATIO ERROR: TAG=   3 SEG=   7 TO TAG=   2 SEG=   5\n"
        "   RADIUS 1    0.008000   RADIUS 2    0.000500   RATIO =   16.000000\n" +
        head({"JUNCTION SEGMENT LENGTH TO RADIUS RATIO TEST FROM SEGMENT LIST", SEG_RAD_WARN,
              SEG_RAD_ERR}) +
        stub_warning +
        head({"JUNCTION SEGMENT LENGTH TO RADIUS RATIO TEST FROM MULTIPLE WIRE JUNCTION TABLE",
              SEG_RAD_WARN, SEG_RAD_ERR}) +
        stub_warning + head({"UNCONNECTED SEGMENTS TEST"}) +
        "UNCONNECTED SEGMENTS TEST : TAG=   1 SEG=   1\n"
        "UNCONNECTED SEGMENTS TEST : TAG=   2 SEG=   6\n"
        "UNCONNECTED SEGMENTS TEST : TAG=   3 SEG=   7\n";
    // The first run's report, as it reads on disk, must match exactly.
    EXPECT_EQ(report.on_disk(), expected);
    // 2 for segments with an ERROR (4, 5, 7) and 1 for segments that are only unconnected (1, 6);
    // segment 7 is in both and keeps 2, and segments 2 and 3 have no findings.
    const int16_t marks[] = {1, 0, 0, 2, 2, 1, 2};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(seg_list[i].err, marks[i]) << "segment " << i + 1;

    // The next redraw writes the same again: the table is found anew.
    run_junction_tests();
    // After a second run the captured text holds the report twice, so the table is found and
    // walked again, not skipped.
    EXPECT_EQ(report.text(), expected + expected);
}

// Shared listings and whether their junction table has rows.
struct shared_case {
    const char* file;
    // Whether the listing's table has rows; when false, no table sections are expected.
    bool table_rows;
};

// Listings of the shared directory; the test is skipped when they are absent.
const shared_case SHARED_CASES[] = {
    {"ex4.out", true},        {"ex7.out", true},      {"mygp.out", true},
    {"car.out", true},        {"airplane.out", true}, {"1mhz_tower.out", true},
    {"19el_432_tonna.out", true}, {"2m_eme_ant.out", false}, {"ex1.out", false},
};

std::string shared_path(const char* file)
{
    return std::string(SHARED_LISTINGS_DIR) + "/" + file;
}

// ex4.out stands for the whole set: if it cannot be opened, the shared tests skip.
bool shared_available()
{
    std::ifstream probe(shared_path("ex4.out"));
    return probe.good();
}

// Counts occurrences, searching again from one past each match, so overlapping matches are counted
// too.
size_t count_of(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

TEST_F(JunctionListings, SharedListingsSectionsAndSoundFindings)
{
    if (!shared_available())
        GTEST_SKIP() << "shared listings not present";
    for (const shared_case& c : SHARED_CASES) {
        ASSERT_TRUE(load_listing(shared_path(c.file))) << c.file;
        report_capture report;
        run_junction_tests();
        const std::string text = report.text();
        // The length ratio table heading has no FROM, so the search text leaves out FROM to count
        // all three table sections, or none.
        EXPECT_EQ(count_of(text, "MULTIPLE WIRE JUNCTION TABLE\n"), c.table_rows ? 3u : 0u)
            << c.file;
        // Three tests have a segment list section; the unconnected test's heading has no FROM.
        EXPECT_EQ(count_of(text, " FROM SEGMENT LIST\n"), 3u) << c.file;
        // A printed inf or nan would come from a ratio with a zero length or radius.
        EXPECT_EQ(text.find("inf"), std::string::npos) << c.file;
        EXPECT_EQ(text.find("nan"), std::string::npos) << c.file;
        // Every record the tests marked is a wire segment of the model.
        for (int i = 0; i < num_segs; ++i) {
            if (seg_list[i].err != 0) {
                EXPECT_EQ(seg_list[i].type, 0) << c.file << " record " << i;
            }
        }
        // Closes this listing before load_listing opens the next one.
        unload_listing();
    }
}

// Findings checked by hand against the numbers of the listings.
TEST_F(JunctionListings, SharedListingsHandCheckedFindings)
{
    if (!shared_available())
        GTEST_SKIP() << "shared listings not present";

    // ex4: junction 1 joins segments 4, 5 and 7 (lengths 0.05, 0.075, 0.075,
    // all of radius 0.001): no ratio finding; the free ends are segment 6
    // (tag 2) and 8 (tag 3); segment 1 stands on the ground patch 10009.
    ASSERT_TRUE(load_listing(shared_path("ex4.out")));
    {
        report_capture report;
        run_junction_tests();
        const std::string text = report.text();
        // ex4's junction lengths differ by at most 0.075 / 0.05 = 1.5 and share one radius, so no
        // ratio finding is expected.
        EXPECT_EQ(count_of(text, "RATIO ERROR"), 0u);
        EXPECT_EQ(count_of(text, "WARNING:"), 0u);
        EXPECT_NE(text.find(head({"UNCONNECTED SEGMENTS TEST"}) +
                            "UNCONNECTED SEGMENTS TEST : TAG=   2 SEG=   6\n"
                            "UNCONNECTED SEGMENTS TEST : TAG=   3 SEG=   8\n"),
                  std::string::npos);
    }
    unload_listing();

    // mygp: the vertical (tag 1, radius 0.015) meets four radials (radius
    // 0.002) at junction -1 -11 -21 -31 -41: 0.015 / 0.002 = 7.5, a warning
    // for every pair with segment 1, from both sides: 8 in the table; in the
    // segment list 1 -> 11 (its I-) and 41 -> 1 (I- of 41 is -1).
    ASSERT_TRUE(load_listing(shared_path("mygp.out")));
    {
        report_capture report;
        run_junction_tests();
        const std::string text = report.text();
        // Cuts at the radius table heading; since the length table heading has no FROM, this part
        // still holds both length sections, but all its radius warnings come from the segment
        // list.
        const std::string list_part = text.substr(0, text.find("FROM MULTIPLE WIRE"));
        EXPECT_NE(list_part.find(
                      "RADIUS RATIO WARNING: TAG=   1 SEG=   1 TO TAG=   2 SEG=  11\n"
                      "   RADIUS 1    0.015000   RADIUS 2    0.002000   RATIO =    7.500000\n"),
                  std::string::npos);
        EXPECT_NE(list_part.find(
                      "RADIUS RATIO WARNING: TAG=   5 SEG=  41 TO TAG=   1 SEG=   1\n"
                      "   RADIUS 1    0.002000   RADIUS 2    0.015000   RATIO =    7.500000\n"),
                  std::string::npos);
        // 2 warnings from the segment list plus 8 from the table, 4 pairs each written from both
        // sides.
        EXPECT_EQ(count_of(text, "RADIUS RATIO WARNING"), 2u + 8u);
        EXPECT_EQ(count_of(text, "RADIUS RATIO ERROR"), 0u);
        EXPECT_EQ(count_of(text, "UNCONNECTED SEGMENTS TEST : TAG="), 5u);
        // Index 0 is segment 1 and index 20 is segment 21, both with a warning, so their mark is
        // 1; segment 2 is not in the junction.
        EXPECT_EQ(seg_list[0].err, 1);
        EXPECT_EQ(seg_list[20].err, 1);
        EXPECT_EQ(seg_list[1].err, 0);
    }
    unload_listing();

    // airplane: segment 1 (0.30524 m) is joined by its I- -57 to segment 57
    // (1.84361 m) and both are in junction 1 (-1 -57 58 -62): 1.84361 /
    // 0.30524 = 6.03987, an error from the segment list (from segment 1) and
    // twice from the table.
    ASSERT_TRUE(load_listing(shared_path("airplane.out")));
    {
        report_capture report;
        run_junction_tests();
        const std::string text = report.text();
        const std::string one_to_57 =
            "SEGMENT LENGTH RATIO ERROR: TAG=   1 SEG=   1 TO TAG=  56 SEG=  57\n"
            "   LENGTH 1    0.305240   LENGTH 2    1.843610   RATIO =    6.039870\n";
        const std::string table_head =
            head({"JUNCTION SEGMENT LENGTH RATIO TEST MULTIPLE WIRE JUNCTION TABLE", LEN_CRIT});
        // Position 0: the report opens with the length ratio segment list section, and the 1-to-57
        // error is its first finding.
        EXPECT_EQ(text.find(head({"JUNCTION SEGMENT LENGTH RATIO TEST FROM SEGMENT LIST",
                                  LEN_CRIT}) +
                            one_to_57),
                  0u);
        EXPECT_NE(text.find(table_head + one_to_57 +
                            "SEGMENT LENGTH RATIO ERROR: TAG=  56 SEG=  57 TO TAG=   1 SEG=   1\n"
                            "   LENGTH 1    1.843610   LENGTH 2    0.305240   RATIO =    6.039870\n"),
                  std::string::npos);
        // Both ends of the 6.04 ratio carry an error mark, 2.
        EXPECT_EQ(seg_list[0].err, 2);
        EXPECT_EQ(seg_list[56].err, 2);
    }
    unload_listing();

    // 19el_432_tonna: the driven element (tag 20, radius 0.015) has segments
    // of 0.01681 m; 0.01681 / 0.015 = 1.120667 is below the junction bound
    // 2.0. Segment 192 is in junction 1 (5 -6 -192) and joined to segments of
    // another radius: an error from the segment list and from the table.
    ASSERT_TRUE(load_listing(shared_path("19el_432_tonna.out")));
    {
        report_capture report;
        run_junction_tests();
        const std::string entry =
            "SEG LENGTH TO SEG RADIUS RATIO ERROR  : TAG=  20 SEG= 192\n"
            "   LENGTH=    0.016810   RADIUS=    0.015000   RADIUS RATIO=    1.120667\n";
        // The same entry is written once by the segment list section and once by the table
        // section.
        EXPECT_EQ(count_of(report.text(), entry), 2u);
        // Index 191 is segment 192.
        EXPECT_EQ(seg_list[191].err, 2);
    }
}

}  // namespace
