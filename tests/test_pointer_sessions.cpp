// Pointer gestures through the real program, headless, with the key
// script's {Drag}, {RDrag}, {Click} and {Wheel}: each gesture is kept as the
// commands it stands for, echoed like typed ones, and leaves the picture
// those commands leave; nothing happens outside the plot; a value that is
// not finite is refused; live frames write no report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"
#include "pointer_test_support.h"

using namespace cmdtest;
using namespace ptest;

namespace {

std::string yagi()
{
    return read_file_text(std::string(ANTVIEW_SOURCE_DIR) + "/examples/yagi_tmatch.out");
}

struct run {
    session s;
    rgb_image picture;
    std::vector<std::string> window;
};

run run_keys(const std::string& listing, const std::string& keys)
{
    temp_dir dir;
    run r;
    r.s = run_session(dir, listing, keys);
    EXPECT_EQ(r.s.exit_code, 0) << r.s.stdout_text;
    r.picture = read_png(r.s.png_path);
    EXPECT_EQ(r.picture.width, 640);
    r.window = last_window(r.s.dump);
    return r;
}

}  // namespace

// A left drag turns about the screen's vertical axis for motion across and
// about its horizontal axis for motion up and down, half a degree a pixel:
// the run ends in exactly the picture and window of the typed commands, rf
// lists them, an empty line repeats the last and un undoes them.
TEST(PointerSession, ALeftDragIsKeptAsTheTurnsItStandsFor)
{
    run dragged = run_keys(yagi(), "{Drag 400 240 447 216}\n");
    run typed = run_keys(yagi(), "ro y 23.5\nro x -12\n");
    EXPECT_EQ(dragged.window, (std::vector<std::string>{"ro y 23.5", "ro x -12"}));
    EXPECT_EQ(dragged.window, typed.window);
    EXPECT_EQ(read_file_text(dragged.s.png_path), read_file_text(typed.s.png_path)) << "the same picture";

    run undone = run_keys(yagi(), "{Drag 400 240 447 216}\n\nrf\nun\nun\nun\n");
    run first = run_keys(yagi(), "");
    EXPECT_EQ(undone.window.front(), "ro y 23.5");
    EXPECT_EQ(std::vector<std::string>(undone.window.begin(), undone.window.begin() + 3),
              (std::vector<std::string>{"ro y 23.5", "ro x -12", "ro x -12"}))
        << "rf lists the gesture's commands and the repetition";
    EXPECT_EQ(plot_differences(undone.picture, first.picture), 0) << "three un bring back the first picture";
}

// A right drag moves the picture by the pixels dragged (a middle drag does
// the same in the window); a drag with the right button held still does
// nothing.
TEST(PointerSession, ARightDragMovesThePictureByThePixelsDragged)
{
    run first = run_keys(yagi(), "");
    run moved = run_keys(yagi(), "{RDrag 400 240 350 200}");
    ASSERT_EQ(moved.window.size(), 2u);
    EXPECT_EQ(moved.window[0].rfind("tr x -", 0), 0u) << moved.window[0];
    EXPECT_EQ(moved.window[1].rfind("tr y ", 0), 0u) << moved.window[1];
    colour_box before = box_of(first.picture, 4);
    colour_box after = box_of(moved.picture, 4);
    ASSERT_GT(before.count, 100);
    EXPECT_NEAR(after.x1 - before.x1, -50, 1);
    EXPECT_NEAR(after.x2 - before.x2, -50, 1);
    EXPECT_NEAR(after.y1 - before.y1, -40, 1);
    EXPECT_NEAR(after.y2 - before.y2, -40, 1);

    run still = run_keys(yagi(), "{RDrag 400 240 400 240}");
    EXPECT_TRUE(still.window.empty());
    EXPECT_EQ(plot_differences(still.picture, first.picture), 0);
}

// Wheel notches that come together are one "sc a" command of 1.25 a notch
// away from the user (0.8 toward); an action between them parts them.
TEST(PointerSession, WheelNotchesThatComeTogetherAreOneScaleCommand)
{
    struct wheel_case {
        const char* keys;
        std::vector<std::string> window;
    } cases[] = {
        {"{Wheel 2}", {"sc a 1.5625"}},
        {"{Wheel 1}{Wheel 1}\n{Wheel 1}\n", {"sc a 1.95312"}},
        {"{Wheel 1}{Dump}{Wheel 1}\n", {"sc a 1.25", "sc a 1.25"}},
        {"{Wheel -1}", {"sc a 0.8"}},
        {"{Wheel 3}{Wheel -3}", {}},
        {"{Click 60 300}{Wheel 3}", {}},  // outside the plot: nothing
    };
    for (const auto& c : cases) {
        run r = run_keys(yagi(), c.keys);
        EXPECT_EQ(r.window, c.window) << c.keys;
    }
    run wheeled = run_keys(yagi(), "{Wheel 2}\n");
    run typed = run_keys(yagi(), "sc a 1.5625\n");
    EXPECT_EQ(read_file_text(wheeled.s.png_path), read_file_text(typed.s.png_path));
}

// A left click on a segment inspects it ("in N", echoed); a click that
// hits nothing within 4 pixels, or lies outside the plot, does nothing.
TEST(PointerSession, AClickInspectsTheRecordUnderThePointer)
{
    // Two wires along y under the first view (scene +-5.5, 43 pixels a
    // unit across from x = -9.13 at the screen's left edge): the second, at
    // x = 2, runs down pixel column 478, from row 156 to row 318.
    std::string listing = listing_of({{-2, 0, 0, 4, 0, 90, 1}, {2, 0, 0, 4, 0, 90, 2}, {0, 5, 0, 1, 0, 0, 3}});
    run clicked = run_keys(listing, "{Click 481 300}\n");
    ASSERT_GE(clicked.window.size(), 4u);
    EXPECT_EQ(clicked.window[0], "in 2");
    EXPECT_EQ(clicked.window[1], "RECORD 2");
    EXPECT_EQ(clicked.window[2], "WIRE TAG 2");
    run typed = run_keys(listing, "in 2\n");
    EXPECT_EQ(clicked.window, typed.window);
    EXPECT_EQ(read_file_text(clicked.s.png_path), read_file_text(typed.s.png_path)) << "the same highlight";

    run first = run_keys(listing, "");
    for (const char* keys : {"{Click 484 300}", "{Click 478 330}", "{Click 60 300}", "{Click 640 479}"}) {
        run missed = run_keys(listing, keys);
        EXPECT_TRUE(missed.window.empty()) << keys;
        EXPECT_EQ(plot_differences(missed.picture, first.picture), 0) << keys;
    }
}

// A value that is not a finite number is refused with "out of range.", as
// for a typed command, and nothing is stored; the view stays usable.
TEST(PointerSession, AGestureNeverMakesTheViewInfinite)
{
    run r = run_keys(yagi(), "sc x 0\n{RDrag 400 240 420 240}\n{Wheel 10000}\n{Dump}{Wheel -10000}\nrf\n{Dump}"
                              "un\nro z 10\n{Dump}");
    auto frames = dump_frames(r.s.dump);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frame_window_row(frames[0], 2), "out of range.");
    EXPECT_EQ(frame_window_row(frames[0], 3), "out of range.");
    EXPECT_EQ(frame_window_row(frames[1], 1), "sc x 0") << "rf: only the typed command was kept";
    EXPECT_EQ(frame_window_row(frames[1], 2), "_");
    EXPECT_EQ(last_window(r.s.dump).back(), "ro z 10");
    EXPECT_GT(box_of(r.picture, 4).count, 100) << "the structure is drawn again after un";
}

// A gesture made while a command is half typed: the gesture's commands are
// written below it and the command goes on, on a row of its own.
TEST(PointerSession, AGestureWhileTypingLeavesTheTypedCommandWhole)
{
    run r = run_keys(yagi(), "sc a{Drag 400 240 420 240} 2\n{Dump}rf\n");
    auto frames = dump_frames(r.s.dump);
    ASSERT_EQ(frames.size(), 2u);
    std::vector<std::string> rows;
    for (int k = 1; k <= 4; k++)
        rows.push_back(frame_window_row(frames[0], k));
    EXPECT_EQ(rows, (std::vector<std::string>{"sc a", "ro y 10", "sc a 2", "_"}));
    EXPECT_EQ(last_window(r.s.dump), (std::vector<std::string>{"ro y 10", "sc a 2"})) << "rf: both kept";
}

// A selected test runs once for each command of the gesture; the live
// frames of the drag add nothing to the report.
TEST(PointerSession, LiveFramesWriteNothingToTheReport)
{
    run r = run_keys(yagi(), "jc\n{Drag 300 200 340 250}\n");
    size_t sections = 0;
    for (size_t at = r.s.report.find("UNCONNECTED SEGMENTS TEST\n"); at != std::string::npos;
         at = r.s.report.find("UNCONNECTED SEGMENTS TEST\n", at + 1))
        sections++;
    EXPECT_EQ(sections, 3u) << "jc, ro y and ro x";
}

// A run that ends during a drag (the window closed before the button was
// released) ends as "qu" would: the drag is not kept and the picture is
// that of the view before it.
TEST(PointerSession, ADragCutShortByTheEndOfTheRunIsNotKept)
{
    scene_loop loop(yagi());
    std::vector<uint8_t> before(screen::pixels(), screen::pixels() + 640 * 480);
    reset_console();
    queue_pointer_event(pointer_event{POINTER_PRESS, BUTTON_LEFT, 400, 240, 0});
    queue_pointer_event(pointer_event{POINTER_MOVE, BUTTON_NONE, 460, 200, 0});
    cmd3d(nullptr);
    EXPECT_TRUE(input_ended());
    EXPECT_EQ(cmnd_list_top, -1);
    EXPECT_EQ(std::vector<uint8_t>(screen::pixels(), screen::pixels() + 640 * 480), before);
}
