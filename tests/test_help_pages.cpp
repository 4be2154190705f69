// The help pages in-process: paging by Page Down, Page Up and Escape over a
// 37-line help file, the missing-file message, and the picture and the
// command window's text position given back on close.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "command_test_util.h"
#include "commands.h"
#include "console.h"
#include "screen_dumps.h"
#include "graph.h"
#include "progdir.h"

using namespace cmdtest;

namespace {

// Each test gets its own temporary directory, and progpath points at it so that help() reads
// antview.hlp from there; SetUp saves the old progpath and TearDown puts it back.
class HelpPages : public ::testing::Test {
protected:
    temp_dir dir;
    std::string saved_progpath;

    void SetUp() override
    {
        begin_command_screen();
        saved_progpath = progpath;
        // The trailing slash is needed because the help file's name is appended straight onto
        // progpath.
        std::snprintf(progpath, PROGPATH_SIZE, "%s/", dir.path.c_str());
    }

    // Keys for the help pages; {Dump} writes a frame to the dump file.
    void press(const std::string& script)
    {
        set_keys(script);
        // The old dump file is removed first, so pages() reads only the frames from this call.
        std::remove(dir.file("dump.txt").c_str());
        set_dump_paths(dir.file("dump.txt").c_str(), nullptr);
    }

    void TearDown() override
    {
        std::snprintf(progpath, PROGPATH_SIZE, "%s", saved_progpath.c_str());
        // Dumping is switched off and the console reset, so no later test writes frames here or
        // reads keys left over from this one.
        set_dump_paths(nullptr, nullptr);
        reset_console();
    }

    void write_help(int num_lines)
    {
        std::string text;
        for (int i = 1; i <= num_lines; i++)
            text += "help line " + std::to_string(i) + "\n";
        write_file(dir.file("antview.hlp"), text);
    }

    // The 15 rows of the help window (screen rows 3-17, columns 3-77) of
    // each dump frame, trailing blanks cut.
    std::vector<std::vector<std::string>> pages()
    {
        std::vector<std::vector<std::string>> out;
        for (const auto& frame : dump_frames(read_file_text(dir.file("dump.txt")))) {
            std::vector<std::string> rows;
            // Frame rows count from 0, so screen row r is frame.at(r - 1); substr(2, 75) takes
            // columns 3 to 77.
            for (int r = 3; r <= 17; r++) {
                std::string row = frame.at(r - 1).substr(2, 75);
                // Trailing blanks are cut so that rows compare equal to the plain strings page_of
                // builds.
                while (!row.empty() && row.back() == ' ')
                    row.pop_back();
                rows.push_back(row);
            }
            out.push_back(rows);
        }
        return out;
    }

    // The page that shows help lines first..last (none for an empty page).
    static std::vector<std::string> page_of(int first, int last)
    {
        std::vector<std::string> rows;
        for (int i = first; i <= last; i++)
            rows.push_back("help line " + std::to_string(i));
        // Short pages are padded with empty rows up to 15; for example, page_of(31, 37) gives 7
        // lines followed by 8 empty rows.
        rows.resize(15);
        return rows;
    }
};

}  // namespace

TEST_F(HelpPages, PagingOverThirtySevenLines)
{
    write_help(37);
    // The script holds nine {Dump} keys, one per expected page; the x and {Up} in it should change
    // nothing.
    press("{Dump}{PgDn}{Dump}{PgDn}{Dump}{PgUp}{Dump}{PgUp}{Dump}{PgDn}{Dump}"
             "{PgDn}{Dump}{PgUp}{Dump}x{Up}{Dump}{Esc}");
    help();
    auto p = pages();
    ASSERT_EQ(p.size(), 9u);
    EXPECT_EQ(p[0], page_of(1, 15));
    EXPECT_EQ(p[1], page_of(16, 30));
    EXPECT_EQ(p[2], page_of(31, 37));
    EXPECT_EQ(p[3], page_of(8, 22)) << "back 30 lines from the last line read";
    EXPECT_EQ(p[4], page_of(8, 22)) << "Page Up on a first page does nothing";
    EXPECT_EQ(p[5], page_of(23, 37));
    EXPECT_EQ(p[6], page_of(23, 37)) << "Page Down on the last page leaves it shown";
    EXPECT_EQ(p[7], page_of(8, 22));
    EXPECT_EQ(p[8], page_of(8, 22)) << "other keys are ignored";
}

TEST_F(HelpPages, FirstPageUpIsIgnored)
{
    write_help(20);
    press("{PgUp}{Dump}{Esc}");
    help();
    auto p = pages();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0], page_of(1, 15));
}

TEST_F(HelpPages, LastLineWithoutLineEndIsNotShown)
{
    // The CRLF line shows as "first" with no stray character, and "third" has no line end after
    // it.
    write_file(dir.file("antview.hlp"), "first\r\nsecond\nthird");
    press("{Dump}{Esc}");
    help();
    auto p = pages();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0][0], "first");
    EXPECT_EQ(p[0][1], "second");
    EXPECT_EQ(p[0][2], "");
}

TEST_F(HelpPages, LongLinesContinueAfter79Characters)
{
    std::string seventy_nine(79, 'a');
    std::string eighty(79, 'b');
    eighty += "c";
    write_file(dir.file("antview.hlp"), seventy_nine + "\n" + eighty + "\nend\n");
    press("{Dump}{Esc}");
    help();
    auto p = pages();
    ASSERT_EQ(p.size(), 1u);
    // Each 79-character line wraps in the 75-column window.
    EXPECT_EQ(p[0][0], std::string(75, 'a'));
    EXPECT_EQ(p[0][1], "aaaa");
    EXPECT_EQ(p[0][2], std::string(75, 'b'));
    EXPECT_EQ(p[0][3], "bbbb");
    EXPECT_EQ(p[0][4], "c") << "the 80th character is a line of its own";
    EXPECT_EQ(p[0][5], "end");
}

TEST_F(HelpPages, MissingFileShowsTheMessage)
{
    // Rows 5 and 6 of the window carry the message, each indented by six spaces.
    std::vector<std::string> want(15);
    want[4] = "      ERROR: HELP FILE (antview.hlp) CANNOT BE FOUND.";
    want[5] = "      antview.hlp must be located in the same directory as antview.";
    // Missing, and a directory of that name, which opens but reads nothing.
    for (bool as_directory : {false, true}) {
        if (as_directory)
            std::filesystem::create_directory(dir.file("antview.hlp"));
        // q stands for any key: after the frame is dumped, that one key closes the message.
        press("{Dump}q");
        help();
        auto p = pages();
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0], want) << as_directory;
        // Once the keys run out, getch returns Escape, and input_ended confirms that the q was the
        // last key.
        EXPECT_EQ(getch(), KEY_ESCAPE) << "one key closed it";
        EXPECT_TRUE(input_ended());
    }
}

TEST_F(HelpPages, CloseGivesBackThePictureAndThePosition)
{
    write_help(37);
    // The whole screen is filled and text is written first, so there is a known picture and cursor
    // for help() to restore.
    gfx::_setcolor(6);
    gfx::_rectangle(gfx::_GFILLINTERIOR, 0, 0, 639, 479);
    gfx::_outtext("sc x 2\nhe\n");
    std::vector<uint8_t> before(screen::pixels(), screen::pixels() + 640 * 480);
    gfx::rccoord pos = gfx::_gettextposition();
    press("{PgDn}{Esc}");
    help();
    std::vector<uint8_t> after(screen::pixels(), screen::pixels() + 640 * 480);
    EXPECT_TRUE(before == after) << "every pixel comes back";
    gfx::rccoord now = gfx::_gettextposition();
    EXPECT_EQ(now.row, pos.row);
    EXPECT_EQ(now.col, pos.col);
    // Text written now lands on row 3 of the command window, which is where the two lines written
    // before help() left the cursor.
    gfx::_outtext("ro");
    EXPECT_EQ(window_row(3), "ro") << "the command window is current again";
}

TEST_F(HelpPages, EndOfInputLeavesTheHelp)
{
    write_help(37);
    // Only Page Down is given; once the keys run out, help() has to return rather than wait.
    press("{PgDn}");
    help();
    EXPECT_TRUE(input_ended());
}
