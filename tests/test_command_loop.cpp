// The command loop carried out line by line in-process: the start state, the
// view matrices of every view command, undo, recall, reset, the toggles and
// the refusals that keep the view finite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "3d_g_lib.h"
#include "command_test_util.h"
#include "commands.h"
#include "console.h"
#include "graph.h"

using namespace cmdtest;

namespace {

class CommandLoop : public ::testing::Test {
protected:
    // Loop state the tests read back. Its command_line buffer is filled by run, and its
    // current_scale_x/y/z fields track the cumulative magnification. It is zero-initialised before
    // SetUp starts the loop on it.
    command_loop_state st{};

    void SetUp() override
    {
        // The command screen is opened before the loop starts. Tests that need a clean history
        // between cases call start_command_loop again themselves.
        begin_command_screen();
        start_command_loop(&st);
    }

    // Carries out each line as if typed; returns the last result.
    int16_t run(const std::vector<std::string>& lines)
    {
        // Starts at 1, the value every non-quit line returns, so run({}) reports that the loop
        // keeps going.
        int16_t result = 1;
        for (const std::string& l : lines) {
            // strncpy leaves the buffer unterminated when the line fills CMD_LINE_SIZE - 1 bytes,
            // so the last byte is forced to '\0'. Longer lines are cut to fit.
            std::strncpy(st.command_line, l.c_str(), CMD_LINE_SIZE - 1);
            st.command_line[CMD_LINE_SIZE - 1] = '\0';
            // Lines are carried out one at a time, each overwriting the buffer. Only the last
            // line's result is returned, so a "qu" followed by more lines is not seen as 0.
            result = carry_out_command(&st, nullptr);
        }
        return result;
    }

    // Checks all sixteen entries of the current view matrix. A single NaN or infinity anywhere
    // makes it false.
    static bool current_is_finite()
    {
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 4; c++)
                if (!std::isfinite(current_matrix()[r][c]))
                    return false;
        return true;
    }
};

// Wraps get_ident_mat as a plain function so it fits view_case::expected for lines that leave the
// view unchanged.
void identity(matrix4 m)
{
    get_ident_mat(m);
}

}  // namespace

// Leaves every piece of loop state off its start value, including a composed non-identity view.
// The restart must then reset history, scales, the three test flags, the stack pointer and the
// view, but not grid_on.
TEST_F(CommandLoop, StartClearsHistoryScalesTestsAndView)
{
    history_store("sc x 2");
    st.current_scale_x = 7.0;
    rad_ratio = 1;
    junc_rad_rat = 1;
    curr_on = 1;
    grid_on = 0;
    matrix4 m;
    get_scaling_mat(3, 3, 3, m);
    replace_matrix(m);
    concat_matrix(m, 1);

    start_command_loop(&st);
    EXPECT_EQ(cmnd_list_top, -1);
    EXPECT_EQ(st.current_scale_x, 1.0);
    EXPECT_EQ(st.current_scale_y, 1.0);
    EXPECT_EQ(st.current_scale_z, 1.0);
    EXPECT_EQ(rad_ratio + junc_rad_rat + curr_on, 0);
    EXPECT_EQ(grid_on, 0) << "display flags keep their values";
    EXPECT_EQ(stk_ptr, 15);
    matrix4 id;
    identity(id);
    EXPECT_EQ(max_abs_diff(current_matrix(), id), 0.0);
}

// Each case restarts the loop, so the view equals the matrix of that one line. Scale with an
// unknown axis changes nothing, while rotation with an unknown axis turns about z, like "a". Only
// the first axis letter counts, so "sc xz 4" scales x. Commas and repeated blanks both separate
// fields. A shear needs two different axes, and its value lands at row second-letter, column
// first-letter: "sh xy 0.5" sets m[1][0].
TEST_F(CommandLoop, EachViewCommandBuildsItsMatrix)
{
    struct view_case {
        const char* line;
        void (*expected)(matrix4);
    } cases[] = {
        {"sc x 2", [](matrix4 m) { get_scaling_mat(2, 1, 1, m); }},
        {"sc y 3", [](matrix4 m) { get_scaling_mat(1, 3, 1, m); }},
        {"sc z 0.5", [](matrix4 m) { get_scaling_mat(1, 1, 0.5, m); }},
        {"sc a 2", [](matrix4 m) { get_scaling_mat(2, 2, 2, m); }},
        {"sc xz 4", [](matrix4 m) { get_scaling_mat(4, 1, 1, m); }},
        {"sc q 3", identity},
        {"sc w 3", identity},
        {"sc,x,2", [](matrix4 m) { get_scaling_mat(2, 1, 1, m); }},
        {"  sc   x ,, 2", [](matrix4 m) { get_scaling_mat(2, 1, 1, m); }},
        {"tr x 1.5", [](matrix4 m) { get_translate_mat(1.5, 0, 0, m); }},
        {"tr y -2", [](matrix4 m) { get_translate_mat(0, -2, 0, m); }},
        {"tr z 3", [](matrix4 m) { get_translate_mat(0, 0, 3, m); }},
        {"tr a 5", identity},
        {"tr x", identity},
        {"ro x 90", [](matrix4 m) { get_rotate_mat(90, 1, m); }},
        {"ro y 30", [](matrix4 m) { get_rotate_mat(30, 2, m); }},
        {"ro z 45", [](matrix4 m) { get_rotate_mat(45, 3, m); }},
        {"ro a 90", [](matrix4 m) { get_rotate_mat(90, 3, m); }},
        {"ro q 90", [](matrix4 m) { get_rotate_mat(90, 3, m); }},
        {"ro", identity},
        {"sh xy 0.5", [](matrix4 m) { get_ident_mat(m); m[1][0] = 0.5; }},
        {"sh xz 0.5", [](matrix4 m) { get_ident_mat(m); m[2][0] = 0.5; }},
        {"sh yx 0.5", [](matrix4 m) { get_ident_mat(m); m[0][1] = 0.5; }},
        {"sh yz 0.5", [](matrix4 m) { get_ident_mat(m); m[2][1] = 0.5; }},
        {"sh zx 0.5", [](matrix4 m) { get_ident_mat(m); m[0][2] = 0.5; }},
        {"sh zy 0.5", [](matrix4 m) { get_ident_mat(m); m[1][2] = 0.5; }},
        {"sh xx 0.5", identity},
        {"sh x 0.5", identity},
    };
    for (const view_case& c : cases) {
        start_command_loop(&st);
        EXPECT_EQ(run({c.line}), 1);
        matrix4 want;
        c.expected(want);
        // The 1e-15 tolerance absorbs rounding in the rotation matrices; scale, translate and
        // shear cases match exactly.
        EXPECT_LT(max_abs_diff(current_matrix(), want), 1e-15) << c.line;
        // Even lines that change nothing, such as "sc q 3" or "ro", are stored as entry 0.
        EXPECT_EQ(cmnd_list_top, 0) << c.line << ": every view command line is stored";
        EXPECT_STREQ(command_list[0], c.line);
    }
}

// A quarter turn about x sends (0,1,0) to (0,0,1). The looser 1e-3 on y allows for the cosine of
// 90 degrees not being exactly zero.
TEST_F(CommandLoop, RotationTurnsYTowardZAboutX)
{
    run({"ro x 90"});
    point4 p = {0, 1, 0, 1};
    point4 q;
    xform_point(p, q);
    EXPECT_NEAR(q[1], 0.0, 1e-3);
    EXPECT_NEAR(q[2], 1.0, 1e-6);
}

// Translation is multiplied by the current scale. After "sc a 2", "tr x 1" and "tr y 1" each move
// by 2. "sc z 3" makes z's scale 2*3=6, so "tr z 1" moves 6, and the origin lands at (2,2,6).
TEST_F(CommandLoop, ScaleAllThenTranslateMovesByTheMagnification)
{
    run({"sc a 2"});
    EXPECT_EQ(st.current_scale_x, 2.0);
    EXPECT_EQ(st.current_scale_y, 2.0);
    EXPECT_EQ(st.current_scale_z, 2.0);
    run({"tr x 1", "tr y 1", "sc z 3", "tr z 1"});
    EXPECT_EQ(st.current_scale_z, 6.0);
    point4 origin = {0, 0, 0, 1};
    point4 q;
    xform_point(origin, q);
    EXPECT_DOUBLE_EQ(q[0], 2.0);
    EXPECT_DOUBLE_EQ(q[1], 2.0);
    EXPECT_DOUBLE_EQ(q[2], 6.0);
}

// Seven lines fill entries 0..6, and each "un" applies one inverse, newest first. Undo prints
// nothing while entries remain. The eighth "un" prints the refusal and leaves the identity alone.
TEST_F(CommandLoop, UndoInReverseOrderRestoresTheIdentity)
{
    run({"sc x 2", "ro y 30", "tr z 1.5", "sh xy 0.5", "sc a 3", "ro x -47", "tr x -0.25"});
    EXPECT_EQ(cmnd_list_top, 6);
    run(std::vector<std::string>(7, "un"));
    matrix4 id;
    get_ident_mat(id);
    EXPECT_LT(max_abs_diff(current_matrix(), id), 1e-12);
    EXPECT_NEAR(st.current_scale_x, 1.0, 1e-15);
    EXPECT_NEAR(st.current_scale_y, 1.0, 1e-15);
    EXPECT_EQ(cmnd_list_top, -1);
    EXPECT_EQ(window_text(), "");

    run({"un"});
    EXPECT_EQ(window_text(), "no can undo.");
    EXPECT_LT(max_abs_diff(current_matrix(), id), 1e-12);
}

// Uppercase "SC" and the long word "scale" are not commands. Everything stored before "re" is
// cleared by it, and nothing after it is a view command. In the second run "SC x 3" is skipped and
// "un" pops "ro y 30", leaving entries 0 and 1.
TEST_F(CommandLoop, OnlyViewCommandsAreStored)
{
    run({"sc x 2", "gr", "gr", "un", "re", "SC x 2", "scale x 2", "cu", "ma", "ma", "ep 1",
         "zz", ""});
    EXPECT_EQ(cmnd_list_top, -1) << "re emptied it; nothing after was stored";
    run({"sc x 2", "SC x 3", "sc", "ro y 30", "un"});
    EXPECT_EQ(cmnd_list_top, 1);
    EXPECT_STREQ(command_list[0], "sc x 2");
    EXPECT_STREQ(command_list[1], "sc") << "a view command is stored whatever its fields";
}

// After "un" only "sc x 2" is stored, and "gr" is not stored. The empty line reruns it and stores
// a copy as entry 1, so the x scale goes from 2 to 4.
TEST_F(CommandLoop, EmptyLineRepeatsTheNewestStoredViewCommand)
{
    run({"sc x 2", "ro y 30", "un", "gr", ""});
    EXPECT_EQ(cmnd_list_top, 1);
    EXPECT_STREQ(command_list[1], "sc x 2");
    EXPECT_EQ(st.current_scale_x, 4.0);
    matrix4 want;
    get_scaling_mat(4, 1, 1, want);
    EXPECT_LT(max_abs_diff(current_matrix(), want), 1e-12);
    run({"un", "un"});
    matrix4 id;
    get_ident_mat(id);
    EXPECT_LT(max_abs_diff(current_matrix(), id), 1e-12) << "each repetition is undone separately";
}

// An unchanged screen generation means no redraw took place.
TEST_F(CommandLoop, EmptyLineWithEmptyHistoryDoesNothing)
{
    run({"sc x 2", "re"});
    uint64_t before = screen::generation();
    run({""});
    EXPECT_EQ(screen::generation(), before) << "no redraw";
    EXPECT_EQ(cmnd_list_top, -1);
    EXPECT_EQ(window_text(), "");
}

// grid starts on and "gr" turns it off, while the other five flags are toggled on. "re" restores
// all of them, also clearing curr_on, and loads the identity exactly rather than composing
// inverses.
TEST_F(CommandLoop, ResetRestoresViewFlagsAndHistory)
{
    run({"sc x 2", "ro z 20", "tr x 1", "gr", "ma", "ta", "nu", "3d", "rr"});
    EXPECT_EQ(grid_on, 0);
    EXPECT_EQ(markers_on + tags_on + numbers_on + seg_3d + rad_ratio, 5);
    run({"re"});
    EXPECT_EQ(grid_on, 1);
    EXPECT_EQ(markers_on + tags_on + numbers_on + seg_3d + rad_ratio + curr_on, 0);
    EXPECT_EQ(cmnd_list_top, -1);
    EXPECT_EQ(st.current_scale_x, 1.0);
    matrix4 id;
    get_ident_mat(id);
    EXPECT_EQ(max_abs_diff(current_matrix(), id), 0.0) << "re loads the identity";
    run({"un"});
    EXPECT_EQ(window_text(), "no can undo.");
}

// Toggling twice must return each flag to its start value. No toggle enters the history.
TEST_F(CommandLoop, TogglesFlipTheirFlagOnly)
{
    struct {
        const char* command;
        int16_t* flag;
    } toggles[] = {{"gr", &grid_on}, {"ma", &markers_on}, {"ta", &tags_on},
                   {"nu", &numbers_on}, {"3d", &seg_3d}};
    for (const auto& t : toggles) {
        int16_t before = *t.flag;
        run({t.command});
        EXPECT_EQ(*t.flag, before == 0 ? 1 : 0) << t.command;
        run({t.command});
        EXPECT_EQ(*t.flag, before) << t.command;
    }
    EXPECT_EQ(cmnd_list_top, -1);
}

// Only the lowercase word "qu" returns 0, whatever fields follow it. "quit" and "QU" are unknown
// words.
TEST_F(CommandLoop, QuitEndsWhateverFollowsButQuitDoesNot)
{
    EXPECT_EQ(run({"qu"}), 0);
    EXPECT_EQ(run({"qu x 2 more"}), 0);
    EXPECT_EQ(run({"quit"}), 1);
    EXPECT_EQ(run({"QU"}), 1);
}

TEST_F(CommandLoop, UnknownCommandsAreIgnoredSilently)
{
    uint64_t before = screen::generation();
    run({"zz", "s c x 2", "scale x 2", "SC x 2", "verylongcommandtext"});
    EXPECT_EQ(screen::generation(), before);
    EXPECT_EQ(window_text(), "");
    EXPECT_EQ(cmnd_list_top, -1);
}

TEST_F(CommandLoop, ClearEmptiesTheCommandWindow)
{
    gfx::_outtext("one\ntwo\n");
    run({"cl"});
    EXPECT_EQ(window_text(), "");
    gfx::rccoord pos = gfx::_gettextposition();
    EXPECT_EQ(pos.row, 1);
    EXPECT_EQ(pos.col, 1);
}

// A zero scale factor (typed, missing or not a number) cannot be inverted:
// the undo is refused with the message and its entry popped; nothing is ever
// divided into an infinity.
TEST_F(CommandLoop, UndoOfAZeroScaleIsRefused)
{
    // Each line yields a zero factor: typed, missing, not a number, or 0.0e5. "ro z 30" goes first
    // so an entry remains below the refused one.
    for (const char* line : {"sc x 0", "sc y", "sc a abc", "sc z 0.0e5"}) {
        start_command_loop(&st);
        gfx::_clearscreen(gfx::_GWINDOW);
        run({"ro z 30", line});
        EXPECT_TRUE(current_is_finite()) << line;
        run({"un"});
        EXPECT_EQ(window_text(), "no can undo.") << line;
        EXPECT_EQ(cmnd_list_top, 0) << line << ": the entry is popped";
        EXPECT_TRUE(current_is_finite()) << line;
        EXPECT_TRUE(std::isfinite(st.current_scale_x) && std::isfinite(st.current_scale_y) &&
                    std::isfinite(st.current_scale_z));
        // This "un" prints nothing, so the window still holds only the earlier refusal.
        run({"un"});
        EXPECT_EQ(window_text(), "no can undo.") << line << ": the rotation undid silently";
        EXPECT_EQ(cmnd_list_top, -1);
    }
}

// A scale on an unknown axis changes no axis, so its undo divides by nothing, prints nothing and
// leaves the scales at 1.
TEST_F(CommandLoop, UndoOfAZeroScaleOnAnUnknownAxisIsHarmless)
{
    run({"sc q 0", "un"});
    EXPECT_EQ(window_text(), "");
    EXPECT_EQ(cmnd_list_top, -1);
    EXPECT_EQ(st.current_scale_x, 1.0);
}

// A view command whose matrix, composed view or cumulative scale would
// overflow is refused and taken off the history again.
TEST_F(CommandLoop, ViewThatWouldOverflowIsRefused)
{
    // top_after is the history top left after the last line. Two 1e200 factors give 1e400. A 1e300
    // translation scaled by 1e300 overflows. Two shears of 1e300 are accepted, but the third
    // composes to about 1e600. Undoing the tiny 1e-320 scale is refused, emptying the history.
    struct {
        std::vector<std::string> lines;
        int16_t top_after;
    } cases[] = {
        {{"sc x 1e200", "sc x 1e200"}, 0},
        {{"sc a 1e300", "tr y 1e300"}, 0},
        {{"sh xy 1e300", "sh xy 1e300", "sh yx 1e300"}, 1},
        {{"sc x 1e-320", "un"}, -1},
    };
    for (const auto& c : cases) {
        start_command_loop(&st);
        gfx::_clearscreen(gfx::_GWINDOW);
        run(c.lines);
        EXPECT_TRUE(current_is_finite()) << c.lines.back();
        EXPECT_TRUE(std::isfinite(st.current_scale_x) && std::isfinite(st.current_scale_y) &&
                    std::isfinite(st.current_scale_z));
        EXPECT_EQ(cmnd_list_top, c.top_after) << c.lines.back();
        std::string msg = c.lines.back() == "un" ? "no can undo." : "out of range.";
        EXPECT_EQ(window_text(), msg) << c.lines.back();
    }
}

// After 51 stores the top is back at 0, so only the newest rotation can be undone.
TEST_F(CommandLoop, UndoAfterTheWrapReachesOnlyTheNewestEntry)
{
    for (int k = 0; k < 51; k++)
        run({"ro z 1"});
    EXPECT_EQ(cmnd_list_top, 0);
    run({"un"});
    EXPECT_EQ(window_text(), "");
    run({"un"});
    EXPECT_EQ(window_text(), "no can undo.");
}
