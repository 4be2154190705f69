// The command line editor: what a key sequence leaves in the line, what it
// leaves in the command window, the 19-character limit, Backspace across a
// wrapped row, extended keys, and the end of the input; a line that a
// pointer gesture interrupts.
#include <gtest/gtest.h>

#include <string>

#include "command_test_util.h"
#include "console.h"
#include "graph.h"
#include "strp_lib.h"

using namespace cmdtest;

namespace {

class LineEditor : public ::testing::Test {
protected:
    char line[20] = "garbage";

    void SetUp() override { begin_command_screen(); }

    bool edit() { return edit_cmd_line(line, 20, 5); }

    // A line begun with the keys to come, for continue_cmd_line.
    cmd_line_edit begin_with_keys(const std::string& keys)
    {
        set_keys(keys);
        cmd_line_edit ed;
        begin_cmd_line(&ed, line, 20, 5);
        return ed;
    }
};

const std::string NINETEEN = "abcdefghijklmnopqrs";

}  // namespace

TEST_F(LineEditor, KeysToLine)
{
    struct {
        const char* keys;
        const char* line;
        bool finished;
    } cases[] = {
        {"\n", "", true},
        {"sc x 2\n", "sc x 2", true},
        {"ab{Bksp}c\n", "ac", true},
        {"{Bksp}{Bksp}x\n", "x", true},
        {"ab{Bksp}{Bksp}{Bksp}\n", "", true},
        {"a{Esc}b\n", "a\x1b" "b", true},
        {"a{Tab}b\n", "a\tb", true},
        {"a{Up}{F1}{PgDn}{Del}b\n", "ab", true},
        {"abc", "abc", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        begin_command_screen();
        set_keys(c.keys);
        EXPECT_EQ(edit(), c.finished) << c.keys;
        EXPECT_EQ(std::string(line), c.line) << c.keys;
    }
}

TEST_F(LineEditor, TheTwentiethKeyEndsTheLineAndIsLost)
{
    for (const char* twentieth : {"Z", "{Bksp}", "{Esc}", "\n"}) {
        begin_command_screen();
        set_keys(NINETEEN + twentieth + "q\n");
        EXPECT_TRUE(edit()) << twentieth;
        EXPECT_EQ(std::string(line), NINETEEN) << twentieth;
        EXPECT_EQ(window_row(1), NINETEEN.substr(0, 15));
        EXPECT_EQ(window_row(2), NINETEEN.substr(15)) << "the twentieth key is not echoed";
        EXPECT_TRUE(edit());
        EXPECT_EQ(std::string(line), "q") << twentieth;
    }
}

TEST_F(LineEditor, EnterErasesTheMarkAndMovesToTheNextRow)
{
    set_keys("ab{Bksp}c\n\n");
    edit();
    EXPECT_EQ(window_row(1), "ac");
    gfx::rccoord pos = gfx::_gettextposition();
    EXPECT_EQ(pos.row, 2);
    EXPECT_EQ(pos.col, 1);
    edit();
    EXPECT_EQ(window_row(2), "") << "the mark of the empty line is erased";
    EXPECT_EQ(gfx::_gettextposition().row, 3);
}

TEST_F(LineEditor, EchoIsInTheGivenColour)
{
    set_keys("sc x 2\n");
    edit_cmd_line(line, 20, 5);
    EXPECT_EQ(cell_colours(2, 2, 7), "5");
    set_keys("nu\n");
    edit_cmd_line(line, 20, 12);
    EXPECT_EQ(cell_colours(3, 2, 3), "c");
}

// Backspace at the left edge of a continuation row goes back to the last
// column of the row above, where the removed character stood.
TEST_F(LineEditor, BackspaceAcrossTheWrap)
{
    set_keys(NINETEEN.substr(0, 16) + "{Bksp}{Bksp}Z\n");
    edit();
    EXPECT_EQ(std::string(line), NINETEEN.substr(0, 14) + "Z");
    EXPECT_EQ(window_row(1), NINETEEN.substr(0, 14) + "Z");
    EXPECT_EQ(window_row(2), "");
    EXPECT_EQ(window_row(3), "");
    EXPECT_EQ(gfx::_gettextposition().row, 3);
}

TEST_F(LineEditor, WrapOnTheBottomRowScrollsTheWindow)
{
    gfx::_settextposition(24, 1);
    set_keys(NINETEEN.substr(0, 17) + "{Bksp}{Bksp}{Bksp}\n");
    edit();
    EXPECT_EQ(std::string(line), NINETEEN.substr(0, 14));
    EXPECT_EQ(window_row(23), NINETEEN.substr(0, 14));
    EXPECT_EQ(window_row(24), "");
    EXPECT_EQ(gfx::_gettextposition().row, 24);
}

TEST_F(LineEditor, GetCmdLineCutsToTheBufferSize)
{
    char small[5];
    set_keys("abcdefg\n");
    get_cmd_line(small, 5, 5);
    EXPECT_EQ(std::string(small), "abcd");
}

// A gesture that comes while a line is half typed: the line goes on, its
// text shown again below what the gesture wrote, and Backspace still works.
TEST_F(LineEditor, AnInterruptedLineGoesOnWhereItWas)
{
    cmd_line_edit ed = begin_with_keys("sc a{Click 300 200} 2{Bksp}3\n");
    ASSERT_EQ(continue_cmd_line(&ed), LINE_POINTER);
    EXPECT_EQ(last_pointer_event().kind, POINTER_PRESS);
    EXPECT_EQ(std::string(line), "sc a");
    EXPECT_EQ(window_row(1), "sc a_");
    // Nothing to write for this event: the line simply goes on.
    ASSERT_EQ(continue_cmd_line(&ed), LINE_POINTER);
    EXPECT_EQ(last_pointer_event().kind, POINTER_RELEASE);
    interrupt_cmd_line(&ed);
    gfx::_outtext("in 7\n");
    resume_cmd_line(&ed);
    EXPECT_EQ(window_row(1), "sc a");
    EXPECT_EQ(window_row(2), "in 7");
    EXPECT_EQ(window_row(3), "sc a_");
    ASSERT_EQ(continue_cmd_line(&ed), LINE_ENTERED);
    EXPECT_EQ(std::string(line), "sc a 3");
    EXPECT_EQ(window_row(3), "sc a 3");
    EXPECT_EQ(window_row(4), "");
}

// A full line waits for the key that ends it; a gesture is not that key.
TEST_F(LineEditor, AGestureDoesNotEndAFullLine)
{
    cmd_line_edit ed = begin_with_keys(NINETEEN + "{Wheel 1}Zq\n");
    ASSERT_EQ(continue_cmd_line(&ed), LINE_POINTER);
    ASSERT_EQ(continue_cmd_line(&ed), LINE_ENTERED);
    EXPECT_EQ(std::string(line), "abcdefghijklmnopqrs");
    set_keys("ab{Wheel 1}c\n");
    EXPECT_TRUE(edit_cmd_line(line, 20, 5)) << "the plain editor passes over gestures";
    EXPECT_EQ(std::string(line), "abc");
}
