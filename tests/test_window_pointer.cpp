// The pointer in a real window under a private X server: the standard X tool
// xdotool clicks a wire, drags, turns the wheel, drags with the right button
// and clicks outside the plot, and
// the run ends in exactly the picture and text of a headless run of the same
// gestures written as script tokens. A --scale whose window would not fit
// the desktop is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "pointer_test_support.h"
#include "x11_session.h"

namespace {

const std::string PROGRAM = ANTVIEW_BIN;
const std::string LISTING = std::string(ANTVIEW_SOURCE_DIR) + "/examples/yagi_tmatch.out";
const std::string LSAN = "LSAN_OPTIONS=suppressions=" + std::string(ANTVIEW_SOURCE_DIR) + "/tests/lsan-sdl.supp ";

std::string trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

bool wait_for_text(const std::string& path, int seconds)
{
    for (int k = 0; k < seconds * 20; k++) {
        if (!cmdtest::read_file_text(path).empty())
            return true;
        usleep(50000);
    }
    return false;
}

// Runs the program on the listing with a key script; window or headless.
// In the background (window) it writes status.txt when it ends.
void start_run(const std::string& dir, const std::string& name, const std::string& options, const std::string& keys,
               bool background)
{
    std::ofstream(dir + "/" + name + ".keys") << keys;
    std::string run = LSAN + "'" + PROGRAM + "' " + options + " --script '" + dir + "/" + name + ".keys' --screenshot '" +
                      dir + "/" + name + ".png' --textdump '" + dir + "/" + name + ".txt' '" + LISTING +
                      "' </dev/null >'" + dir + "/" + name + ".log' 2>&1; echo $? >'" + dir + "/" + name + ".status'";
    int status = 0;
    run_command(background ? "(" + run + ") >/dev/null 2>&1 &" : run, &status);
}

}  // namespace

TEST(WindowPointer, GesturesInTheWindowEqualTheirScriptTokens)
{
    if (!have_program("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(have_program("xdotool")) << "xdotool is needed";
    x11_session x;
    ASSERT_FALSE(x.display.empty()) << x.error;
    cmdtest::temp_dir dir;
    start_run(dir.path, "window", "--scale 1", "{Shot}", true);
    ASSERT_TRUE(wait_for_text(dir.path + "/window-1.png", 30)) << cmdtest::read_file_text(dir.path + "/window.log");
    int status = 0;
    std::string window =
        trimmed(run_command("timeout 20 xdotool search --sync --onlyvisible --name '^antview - ' | head -n 1", &status));
    ASSERT_FALSE(window.empty()) << "the window did not appear";
    // A wire of the first picture to click on: its first blue pixel.
    rgb_image first = ptest::read_png(dir.path + "/window-1.png");
    int wire_x = -1, wire_y = -1;
    for (int y = ptest::PLOT_Y1; y <= ptest::PLOT_Y2 && wire_x < 0; y++)
        for (int x = ptest::PLOT_X1; x <= ptest::PLOT_X2 && wire_x < 0; x++)
            if (ptest::has_colour(first, x, y, 4)) {
                wire_x = x;
                wire_y = y;
            }
    ASSERT_GE(wire_x, 0);
    std::string wire = std::to_string(wire_x) + " " + std::to_string(wire_y);
    // The window's pixels are the screen's at scale 1.
    std::string move = "timeout 20 xdotool mousemove --window " + window + " ";
    run_command(move + wire + " && timeout 20 xdotool click 1", &status);
    ASSERT_EQ(status, 0);
    std::string steps;
    for (int k = 1; k <= 6; k++)
        steps += move + std::to_string(400 + 8 * k) + " " + std::to_string(240 - 4 * k) + " && sleep 0.05 && ";
    run_command(move + "400 240 && timeout 20 xdotool mousedown 1 && " + steps + "timeout 20 xdotool mouseup 1", &status);
    ASSERT_EQ(status, 0);
    run_command("timeout 20 xdotool click --repeat 2 --delay 30 4", &status);
    ASSERT_EQ(status, 0);
    run_command(move + "300 300 && timeout 20 xdotool mousedown 3 && " + move + "330 310 && sleep 0.05 && " + move +
                    "360 320 && timeout 20 xdotool mouseup 3",
                &status);
    ASSERT_EQ(status, 0);
    run_command(move + "100 100 && timeout 20 xdotool click 1", &status);  // outside the plot: nothing
    usleep(500000);
    run_command("timeout 20 xdotool windowfocus --sync " + window + " && timeout 20 xdotool type --delay 40 'qu' && "
                "timeout 20 xdotool key Return",
                &status);
    ASSERT_TRUE(wait_for_text(dir.path + "/window.status", 30)) << "the run did not end";
    EXPECT_EQ(cmdtest::read_file_text(dir.path + "/window.status"), "0\n")
        << cmdtest::read_file_text(dir.path + "/window.log");

    start_run(dir.path, "script", "--headless",
              "{Shot}{Click " + wire + "}{Drag 400 240 448 216}{Wheel 2}{RDrag 300 300 360 320}{Click 100 100}\nqu\n",
              false);
    std::string window_dump = cmdtest::read_file_text(dir.path + "/window.txt");
    EXPECT_EQ(window_dump, cmdtest::read_file_text(dir.path + "/script.txt"));
    EXPECT_NE(window_dump.find(" in "), std::string::npos) << window_dump;
    EXPECT_NE(window_dump.find(" ro y 24 "), std::string::npos) << window_dump;
    EXPECT_NE(window_dump.find(" sc a 1.5625 "), std::string::npos) << window_dump;
    EXPECT_NE(window_dump.find(" tr x "), std::string::npos) << window_dump;
    rgb_image from_window = ptest::read_png(dir.path + "/window.png");
    rgb_image from_script = ptest::read_png(dir.path + "/script.png");
    ASSERT_EQ(from_window.width, 640);
    EXPECT_EQ(from_window.rgb, from_script.rgb);
}

// Under the private server's 2048 x 1536 desktop a scale of 3 fits and 4
// does not: it is refused before any window opens.
TEST(WindowPointer, AScaleLargerThanTheDesktopIsRefused)
{
    if (!have_program("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    x11_session x;
    ASSERT_FALSE(x.display.empty()) << x.error;
    cmdtest::temp_dir dir;
    start_run(dir.path, "big", "--scale 4", "qu\n", false);
    EXPECT_EQ(cmdtest::read_file_text(dir.path + "/big.status"), "5\n");
    std::string log = cmdtest::read_file_text(dir.path + "/big.log");
    EXPECT_NE(log.find("antview: --scale 4 makes a window of 2560 x 1920 pixels, larger than the usable desktop of "
                       "2048 x 1536; the largest scale that fits is 3\nUsage: antview"),
              std::string::npos)
        << log;
    EXPECT_FALSE(ptest::read_png(dir.path + "/big.png").width > 0) << "no picture: the run never began";
    start_run(dir.path, "fits", "--scale 3", "qu\n", false);
    EXPECT_EQ(cmdtest::read_file_text(dir.path + "/fits.status"), "0\n") << cmdtest::read_file_text(dir.path + "/fits.log");
}
