// Whole headless sessions of the program driven by key scripts: the command
// window's text from the text dump, the report's sections as a count of
// redraws and selections, and screenshots compared with each other.
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "command_test_util.h"

using namespace cmdtest;

namespace {

const std::string DIVIDER_EQ(79, '=');

// The title line of every report section, in order.
std::vector<std::string> section_titles(const std::string& report)
{
    std::vector<std::string> titles;
    size_t pos = 0;
    const std::string marker = DIVIDER_EQ + "\n";
    while ((pos = report.find(marker, pos)) != std::string::npos) {
        pos += marker.size();
        titles.push_back(report.substr(pos, report.find('\n', pos) - pos));
    }
    return titles;
}

// Command window rows first..last of a dump frame.
std::vector<std::string> window_rows(const std::vector<std::string>& frame, int first, int last)
{
    std::vector<std::string> rows;
    for (int r = first; r <= last; r++)
        rows.push_back(frame_window_row(frame, r));
    return rows;
}

std::string listing_with(int num_freqs)
{
    std::vector<double> freqs;
    for (int i = 0; i < num_freqs; i++)
        freqs.push_back(10.0 + i);
    return make_listing(freqs, false, 3);
}

const std::string LRR = "INDIVIDUAL SEGMENT LENGTH TO RADIUS RATIO TEST";
const std::string LEN = "INDIVIDUAL SEGMENT LENGTH TEST";
const std::string RAD = "INDIVIDUAL SEGMENT RADIUS TEST";
const std::string UNC = "UNCONNECTED SEGMENTS TEST";
const std::string JLEN = "JUNCTION SEGMENT LENGTH RATIO TEST FROM SEGMENT LIST";
const std::string JRAD = "JUNCTION RADIUS RATIO TEST FROM SEGMENT LIST";
const std::string JSR = "JUNCTION SEGMENT LENGTH TO RADIUS RATIO TEST FROM SEGMENT LIST";

}  // namespace

TEST(CommandSession, APersonsSessionOnASmallListing)
{
    temp_dir dir;
    session s = run_session(dir, make_listing({7.0, 14.2}, true, 8),
                            "sc a 2\nro y 30\nro x 20\nma\nnu\nta\n3d\nrr\ncu 14.2\n{Dump}"
                            "he\n{Dump}{PgDn}{Dump}{Esc}qu\n");
    ASSERT_EQ(s.exit_code, 0) << s.stdout_text;
    auto frames = dump_frames(s.dump);
    ASSERT_EQ(frames.size(), 4u);
    // Nine command lines, fifteen legend lines and the prompt: the window
    // has scrolled by one row.
    auto rows = window_rows(frames[0], 1, 24);
    EXPECT_EQ(rows[0], "ro y 30");
    EXPECT_EQ(rows[7], "cu 14.2");
    EXPECT_EQ(rows[8], "<= 0.001067");
    EXPECT_EQ(rows[22], "<= 0.016000");
    EXPECT_EQ(rows[23], "_");
    EXPECT_EQ(frames[1].at(2).substr(2, 12), "ANTVIEW HELP");
    EXPECT_EQ(frames[2].at(2).substr(2, 13), "VIEW COMMANDS");
    EXPECT_EQ(section_titles(s.report), std::vector<std::string>{LRR}) << "rr redrew once";
    EXPECT_FALSE(read_file_text(s.png_path).empty());
}

TEST(CommandSession, EveryRedrawRunsTheSelectedTestAgain)
{
    temp_dir dir;
    // Redraws: rr, sc, the recall, un, un, gr; no redraw for the rest; the
    // last un has nothing left; cu for an absent frequency switches the
    // test off without a redraw, so gr adds nothing.
    session s = run_session(dir, listing_with(2),
                            "rr\nsc x 2\n\ncl\nlf\nep 1\nrf\nzz\nSC x 2\nun\nun\nun\nwho\ngr\n"
                            "he\n{Esc}cu 99\ngr\n");
    ASSERT_EQ(s.exit_code, 0) << s.stdout_text;
    EXPECT_EQ(section_titles(s.report), std::vector<std::string>(6, LRR));
}

TEST(CommandSession, TestSelectionSequences)
{
    temp_dir dir;
    session s = run_session(dir, listing_with(1), "sa\nrr\njc\nja\nja\nsl\ncu\nsa\nsa\ngr\n");
    ASSERT_EQ(s.exit_code, 0) << s.stdout_text;
    std::vector<std::string> want = {LRR, LEN, RAD,  // sa
                                     LRR,            // rr alone after the group
                                     UNC,            // jc
                                     JLEN, JRAD, JSR, UNC,  // ja
                                     LEN,                   // sl
                                     LRR, LEN, RAD};        // sa; sa again: none
    EXPECT_EQ(section_titles(s.report), want);
}

TEST(CommandSession, PartialLineAtTheEndOfTheKeysIsNotCarriedOut)
{
    temp_dir dir;
    for (const char* keys : {"rr\nsc x 2", "rr\nqu\nsc x 2\n", "rr\nqu"}) {
        session s = run_session(dir, listing_with(1), keys);
        ASSERT_EQ(s.exit_code, 0) << s.stdout_text;
        EXPECT_EQ(section_titles(s.report).size(), 1u) << keys;
    }
}

TEST(CommandSession, EmptyLineRecallsOnTheRowOfTheEmptyEntry)
{
    temp_dir dir;
    session s = run_session(dir, listing_with(1), "sc x 2\nro y 30\nun\n\n{Dump}");
    auto frames = dump_frames(s.dump);
    ASSERT_GE(frames.size(), 1u);
    EXPECT_EQ(window_rows(frames[0], 1, 5),
              (std::vector<std::string>{"sc x 2", "ro y 30", "un", "sc x 2", "_"}));
}

TEST(CommandSession, HistoryWrapsAfterFiftyStoredCommands)
{
    temp_dir dir;
    std::string keys;
    for (int k = 0; k < 51; k++)
        keys += "ro z 1\n";
    keys += "rf\n{Dump}un\nun\n{Dump}";
    session s = run_session(dir, listing_with(1), keys);
    auto frames = dump_frames(s.dump);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(window_rows(frames[0], 1, 3), (std::vector<std::string>{"ro z 1", "_", ""}));
    EXPECT_EQ(window_rows(frames[1], 2, 5),
              (std::vector<std::string>{"un", "un", "no can undo.", "_"}));
}

TEST(CommandSession, ListOfViewCommandsAndReset)
{
    temp_dir dir;
    session s = run_session(dir, listing_with(1), "sc x 2\nro y 30\ngr\nrf\n{Dump}re\nrf\n{Dump}un\n{Dump}");
    auto frames = dump_frames(s.dump);
    ASSERT_GE(frames.size(), 3u);
    EXPECT_EQ(window_rows(frames[0], 1, 4), (std::vector<std::string>{"sc x 2", "ro y 30", "_", ""}));
    EXPECT_EQ(window_rows(frames[1], 1, 2), (std::vector<std::string>{"_", ""}));
    EXPECT_EQ(window_rows(frames[2], 1, 3), (std::vector<std::string>{"un", "no can undo.", "_"}));
}

TEST(CommandSession, FrequencyListPause)
{
    temp_dir dir;
    session s22 = run_session(dir, listing_with(22), "lf\n{Dump}");
    auto f22 = dump_frames(s22.dump);
    ASSERT_GE(f22.size(), 1u);
    EXPECT_EQ(frame_window_row(f22[0], 1), "lf");
    EXPECT_EQ(frame_window_row(f22[0], 2), "10.000000");
    EXPECT_EQ(frame_window_row(f22[0], 23), "31.000000");
    EXPECT_EQ(frame_window_row(f22[0], 24), "_") << "22 frequencies: no MORE";

    session s30 = run_session(dir, listing_with(30), "lf\n{Dump}x{Dump}");
    auto f30 = dump_frames(s30.dump);
    ASSERT_GE(f30.size(), 2u);
    EXPECT_EQ(frame_window_row(f30[0], 1), "10.000000") << "lf scrolled away";
    EXPECT_EQ(frame_window_row(f30[0], 22), "31.000000");
    EXPECT_EQ(frame_window_row(f30[0], 23), "MORE");
    EXPECT_EQ(frame_window_row(f30[0], 24), "");
    EXPECT_EQ(frame_window_row(f30[1], 15), "MORE");
    EXPECT_EQ(frame_window_row(f30[1], 23), "39.000000");
    EXPECT_EQ(frame_window_row(f30[1], 24), "_") << "the key of the pause is not typed";
}

TEST(CommandSession, CurrentsFoundAndNotFound)
{
    temp_dir dir;
    session s = run_session(dir, make_listing({7.0, 14.2}, true, 4), "cu 14.2\n{Dump}cu 99\n{Dump}");
    auto frames = dump_frames(s.dump);
    ASSERT_GE(frames.size(), 2u);
    // Second block: the largest current is 4 * 0.002 A; a band is 1/15 of it.
    EXPECT_EQ(frame_window_row(frames[0], 2), "<= 0.000533");
    EXPECT_EQ(frame_window_row(frames[0], 16), "<= 0.008000");
    EXPECT_EQ(frame_window_row(frames[0], 17), "_");
    EXPECT_EQ(window_rows(frames[1], 17, 20),
              (std::vector<std::string>{"cu 99", "NO CURRENT DATA", "FOR 99.000000", "_"}));
}

// Screenshots of sessions that end on "cl" differ only in their picture.
TEST(CommandSession, PicturesOfEquivalentSessionsAreEqual)
{
    temp_dir dir;
    std::string listing = make_listing({14.2}, true, 6);
    auto picture = [&](const std::string& keys) {
        run_session(dir, listing, keys + "cl\n");
        return read_file_text(dir.file("screen.png"));
    };
    std::string plain = picture("");
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(picture("sc x 2\nro y 30\ntr x 1\nsh xy 0.5\nro z 45\nun\nun\nun\nun\nun\n"), plain)
        << "undo restores the view";
    EXPECT_EQ(picture("sc a 3\nro x 10\nma\nre\n"), plain) << "re restores the view";
    EXPECT_NE(picture("sc x 2\n"), plain);
    std::string coloured = picture("cu 14.2\n");
    EXPECT_NE(coloured, plain);
    EXPECT_EQ(picture("cu 14.2\ncu 99\n"), coloured) << "an absent frequency redraws nothing";
    EXPECT_EQ(picture("cu 14.2\ncu\n"), plain) << "cu alone redraws without colours";
    EXPECT_EQ(picture("sc x 2\nhe\n{PgDn}{Esc}un\n"), plain) << "help leaves the picture";
}

// "wt" waits five whole seconds by a steady clock: the pictures taken right
// before and right after it are at least that far apart (a clock of whole
// seconds would give anything from four to five).
TEST(CommandSession, WaitTakesFiveSeconds)
{
    temp_dir dir;
    session s = run_session(dir, listing_with(1), "{Shot}wt\n{Shot}");
    ASSERT_EQ(s.exit_code, 0) << s.stdout_text;
    struct stat before, after;
    ASSERT_EQ(stat(dir.file("screen-1.png").c_str(), &before), 0);
    ASSERT_EQ(stat(dir.file("screen-2.png").c_str(), &after), 0);
    double seconds = static_cast<double>(after.st_mtim.tv_sec - before.st_mtim.tv_sec) +
                     static_cast<double>(after.st_mtim.tv_nsec - before.st_mtim.tv_nsec) * 1e-9;
    EXPECT_GE(seconds, 5.0);
    EXPECT_LT(seconds, 30.0);
}

// A value too large for a double is out of range, like a result that would
// not be finite: the view is left alone and nothing is stored (it would
// otherwise count as 0 and flatten the picture).
TEST(CommandSession, ValuesBeyondTheRangeOfANumberAreOutOfRange)
{
    temp_dir dir;
    // Pictures with the command window cleared, so that only the plot counts.
    const std::string plain = [&] {
        run_session(dir, listing_with(1), "cl\n{Shot}");
        return read_file_text(dir.file("screen-1.png"));
    }();
    for (const char* line : {"sc x 1e400", "sc a -1e999", "tr y 1e400", "ro z 1e400", "sh xy 1e400"}) {
        SCOPED_TRACE(line);
        session s = run_session(dir, listing_with(1), std::string(line) + "\ncl\n{Shot}rf\n{Dump}");
        ASSERT_EQ(s.exit_code, 0) << s.stdout_text;
        EXPECT_TRUE(read_file_text(dir.file("screen-1.png")) == plain) << "the picture is unchanged";
        auto frames = dump_frames(s.dump);
        ASSERT_GE(frames.size(), 1u);
        EXPECT_EQ(frame_window_row(frames[0], 1), "_") << "rf lists nothing: the command was not stored";
    }
    session s = run_session(dir, listing_with(1), "sc x 1e400\n{Dump}");
    auto frames = dump_frames(s.dump);
    ASSERT_GE(frames.size(), 1u);
    EXPECT_EQ(window_rows(frames[0], 1, 3), (std::vector<std::string>{"sc x 1e400", "out of range.", "_"}));
}

// Page Down on the last help page leaves it shown, so Page Up from there
// goes to the page before it.
TEST(CommandSession, HelpPagingPastTheEndAndBack)
{
    // The shipped help's pages are of 15 lines each.
    const std::string help = read_file_text(std::string(ANTVIEW_SOURCE_DIR) + "/data/antview.hlp");
    const int pages = static_cast<int>(std::count(help.begin(), help.end(), '\n')) / 15;
    ASSERT_GE(pages, 3);
    const std::string last = "page " + std::to_string(pages) + " of " + std::to_string(pages);
    const std::string before = "page " + std::to_string(pages - 1) + " of " + std::to_string(pages);
    temp_dir dir;
    std::string keys = "he\n";
    for (int k = 0; k < pages; k++)
        keys += "{PgDn}";
    keys += "{Dump}{PgUp}{Dump}{Esc}";
    session s = run_session(dir, listing_with(1), keys);
    ASSERT_EQ(s.exit_code, 0) << s.stdout_text;
    auto frames = dump_frames(s.dump);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_NE(frames[0][2].find(last), std::string::npos) << frames[0][2];
    EXPECT_NE(frames[1][2].find(before), std::string::npos) << frames[1][2];
}
