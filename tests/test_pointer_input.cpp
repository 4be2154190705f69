// Pointer input beside the keys: the gestures of a key script and of
// standard input, the order of pointer events among keys, getch that gives
// keys only, peek_input, the queue that never fills with moves, and a command
// line that a gesture interrupts and that goes on where it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "command_test_util.h"
#include "console.h"
#include "display.h"
#include "graph.h"
#include "strp_lib.h"

namespace {

// What getch_pointer gives for a script: keys as they are, pointer events
// written as "P1 10,20" (press, left button), "M 30,40", "R1 30,40", "W 3@x,y".
std::vector<std::string> items_of(const std::string& text)
{
    reset_console();
    char err[256] = "";
    EXPECT_TRUE(load_key_script_text(text.data(), static_cast<int>(text.size()), "t", err, sizeof err)) << err;
    std::vector<std::string> items;
    for (int k = 0; k < 1000; k++) {
        int c = getch_pointer();
        if (input_ended())
            break;
        if (c != KEY_POINTER) {
            items.push_back(std::to_string(c));
            continue;
        }
        pointer_event e = last_pointer_event();
        std::string where = std::to_string(e.x) + "," + std::to_string(e.y);
        switch (e.kind) {
        case POINTER_PRESS:
            items.push_back("P" + std::to_string(e.button) + " " + where);
            break;
        case POINTER_MOVE:
            items.push_back("M " + where);
            break;
        case POINTER_RELEASE:
            items.push_back("R" + std::to_string(e.button) + " " + where);
            break;
        case POINTER_WHEEL:
            items.push_back("W " + std::to_string(e.notches) + "@" + where);
            break;
        }
    }
    return items;
}

std::string refusal_of(const std::string& text)
{
    reset_console();
    char err[512] = "";
    EXPECT_FALSE(load_key_script_text(text.data(), static_cast<int>(text.size()), "keys.txt", err, sizeof err))
        << text;
    return err;
}

class PointerInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_console();
        select_display(DISPLAY_HEADLESS, 0, "test");
    }
    void TearDown() override { reset_console(); }
};

}  // namespace

// A drag presses, moves in four even steps and releases; a click presses and
// releases on the spot; the wheel turns where the pointer was last (the
// middle of the screen before any gesture). A line of nothing but gestures
// gives no Enter, like {Dump} and {Shot}.
TEST_F(PointerInput, ScriptGesturesBecomePointerEventsInOrderWithTheKeys)
{
    struct gesture_case {
        const char* text;
        std::vector<std::string> items;
    } cases[] = {
        {"{Drag 100 200 140 180}",
         {"P1 100,200", "M 110,195", "M 120,190", "M 130,185", "M 140,180", "R1 140,180"}},
        {"{RDrag 10 10 6 10}", {"P3 10,10", "M 9,10", "M 8,10", "M 7,10", "M 6,10", "R3 6,10"}},
        {"{Click 300 17}", {"P1 300,17", "R1 300,17"}},
        {"{Wheel 3}", {"W 3@320,240"}},
        {"{Click 200 100}{wheel -2}", {"P1 200,100", "R1 200,100", "W -2@200,100"}},
        {"a{Click 1 2}b\n", {"97", "P1 1,2", "R1 1,2", "98", "13"}},
        {"ma\n{Wheel 1}\n{Dump}{Click 5 5}\nnu\n", {"109", "97", "13", "W 1@320,240", "P1 5,5", "R1 5,5", "110",
                                                   "117", "13"}},
        {"{Drag -5 -5 32767 -32768}", {"P1 -5,-5", "M 8188,-8195", "M 16381,-16386", "M 24574,-24577",
                                       "M 32767,-32768", "R1 32767,-32768"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(items_of(c.text), c.items) << c.text;
}

TEST_F(PointerInput, BadGesturesAreRefusedInOneLine)
{
    for (const char* text : {"{Drag 1 2 3}", "{Drag 1 2 3 4 5}", "{Click 1}", "{Wheel}", "{Wheel x}",
                             "{Wheel 32768}", "{Click 1.5 2}", "{RDrag 1 2 3 4x}"}) {
        std::string err = refusal_of(text);
        EXPECT_NE(err.find("keys.txt, line 1: bad numbers in " + std::string(text)), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    }
    EXPECT_NE(refusal_of("{Drags 1 2 3 4}").find("'{' without '}'"), std::string::npos);
    EXPECT_NE(refusal_of("{Pinch}").find("unknown key name {Pinch}"), std::string::npos);
}

// Readers of keys (the help pages, the "lf" pause) never see a gesture.
TEST_F(PointerInput, GetchAndKbhitPassOverPointerEvents)
{
    const std::string text = "{Click 1 1}a{Wheel 1}{Drag 1 1 9 9}b";
    char err[256] = "";
    ASSERT_TRUE(load_key_script_text(text.data(), static_cast<int>(text.size()), "t", err, sizeof err)) << err;
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(getch(), 'b');
    EXPECT_EQ(getch(), KEY_ESCAPE);
    EXPECT_TRUE(input_ended());
}

TEST_F(PointerInput, PeekTellsWhatComesWithoutTakingIt)
{
    const std::string text = "{Wheel 2}x{Shot}{Click 4 5}";
    char err[256] = "";
    ASSERT_TRUE(load_key_script_text(text.data(), static_cast<int>(text.size()), "t", err, sizeof err)) << err;
    pointer_event ev{};
    ASSERT_EQ(peek_input(&ev, 0), INPUT_POINTER);
    EXPECT_EQ(ev.kind, POINTER_WHEEL);
    EXPECT_EQ(ev.notches, 2);
    ASSERT_EQ(peek_input(&ev, 0), INPUT_POINTER) << "still there";
    EXPECT_EQ(getch_pointer(), KEY_POINTER);
    EXPECT_EQ(peek_input(&ev, 0), INPUT_OTHER) << "a key";
    EXPECT_EQ(getch_pointer(), 'x');
    EXPECT_EQ(peek_input(&ev, 0), INPUT_OTHER) << "an action is no pointer event";
    EXPECT_EQ(getch_pointer(), KEY_POINTER) << "the action is carried out on the way";
    EXPECT_EQ(last_pointer_event().kind, POINTER_PRESS);
    EXPECT_EQ(getch_pointer(), KEY_POINTER);
    EXPECT_EQ(last_pointer_event().kind, POINTER_RELEASE);
    EXPECT_EQ(peek_input(&ev, 50), INPUT_OTHER) << "the end of the input";
}

// The display queues pointer events beside its keys; a drag that nobody
// reads for a while leaves one move per gap, never a full buffer, and its
// release is never lost.
TEST_F(PointerInput, QueuedMovesCollapseAndKeepTheirPlaceAmongKeys)
{
    pointer_event press{POINTER_PRESS, BUTTON_RIGHT, 10, 10, 0};
    queue_pointer_event(press);
    for (int k = 0; k < 1000; k++)
        queue_pointer_event(pointer_event{POINTER_MOVE, BUTTON_NONE, static_cast<int16_t>(k), 20, 0});
    queue_key('k');
    queue_pointer_event(pointer_event{POINTER_MOVE, BUTTON_NONE, 5, 6, 0});
    queue_pointer_event(pointer_event{POINTER_RELEASE, BUTTON_RIGHT, 7, 8, 0});
    std::vector<std::string> got;
    for (int k = 0; k < 5; k++) {
        int c = getch_pointer();
        pointer_event e = last_pointer_event();
        got.push_back(c == KEY_POINTER ? std::to_string(e.kind) + ":" + std::to_string(e.x) : std::to_string(c));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"0:10", "1:999", "107", "1:5", "2:7"}));
}

TEST_F(PointerInput, StandardInputTakesGesturesInTheSameNotation)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int saved = dup(STDIN_FILENO);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    const std::string text = "{Click 3 4}{Wheel -1}{Drag 1 2}z";
    ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fds[1]);
    use_stdin_keys(true);
    std::vector<int> codes;
    for (int k = 0; k < 40 && !input_ended(); k++) {
        int c = getch_pointer();
        if (!input_ended())
            codes.push_back(c == KEY_POINTER ? 1000 + last_pointer_event().kind : c);
    }
    dup2(saved, STDIN_FILENO);
    close(saved);
    // A gesture with the wrong numbers is typed as characters, as an unknown
    // name is.
    std::vector<int> want = {1000, 1002, 1003};
    for (char c : std::string("{Drag 1 2}z"))
        want.push_back(c);
    EXPECT_EQ(codes, want);
}

// A gesture that comes while a line is half typed: the line goes on, its
// text shown again below what the gesture wrote, and Backspace still works.
TEST(PointerLineEditor, AnInterruptedLineGoesOnWhereItWas)
{
    cmdtest::begin_command_screen();
    cmdtest::set_keys("sc a{Click 300 200} 2{Bksp}3\n");
    char line[20] = "garbage";
    cmd_line_edit ed;
    begin_cmd_line(&ed, line, 20, 5);
    ASSERT_EQ(continue_cmd_line(&ed), LINE_POINTER);
    EXPECT_EQ(last_pointer_event().kind, POINTER_PRESS);
    EXPECT_EQ(std::string(line), "sc a");
    EXPECT_EQ(cmdtest::window_row(1), "sc a_");
    // Nothing to write for this event: the line simply goes on.
    ASSERT_EQ(continue_cmd_line(&ed), LINE_POINTER);
    EXPECT_EQ(last_pointer_event().kind, POINTER_RELEASE);
    interrupt_cmd_line(&ed);
    gfx::_outtext("in 7\n");
    resume_cmd_line(&ed);
    EXPECT_EQ(cmdtest::window_row(1), "sc a");
    EXPECT_EQ(cmdtest::window_row(2), "in 7");
    EXPECT_EQ(cmdtest::window_row(3), "sc a_");
    ASSERT_EQ(continue_cmd_line(&ed), LINE_ENTERED);
    EXPECT_EQ(std::string(line), "sc a 3");
    EXPECT_EQ(cmdtest::window_row(3), "sc a 3");
    EXPECT_EQ(cmdtest::window_row(4), "");
}

// A full line waits for the key that ends it; a gesture is not that key.
TEST(PointerLineEditor, AGestureDoesNotEndAFullLine)
{
    cmdtest::begin_command_screen();
    cmdtest::set_keys("abcdefghijklmnopqrs{Wheel 1}Zq\n");
    char line[20] = "";
    cmd_line_edit ed;
    begin_cmd_line(&ed, line, 20, 5);
    ASSERT_EQ(continue_cmd_line(&ed), LINE_POINTER);
    ASSERT_EQ(continue_cmd_line(&ed), LINE_ENTERED);
    EXPECT_EQ(std::string(line), "abcdefghijklmnopqrs");
    cmdtest::set_keys("ab{Wheel 1}c\n");
    EXPECT_TRUE(edit_cmd_line(line, 20, 5)) << "the plain editor passes over gestures";
    EXPECT_EQ(std::string(line), "abc");
}
