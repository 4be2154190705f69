// The real window under a private X server: keys typed with xdotool reach
// getch as console codes, and a capture of the window (xwd) shows exactly
// the software screen, at scale 1 and scaled by a whole factor when resized.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "console.h"
#include "display.h"
#include "graph.h"
#include "x11_session.h"

// SDL and the X libraries keep some memory until the process ends; those
// reports, and only those, are suppressed.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libSDL2\nleak:libX11\nleak:libxcb\nleak:libdbus\n";
}

namespace {

const char* const WINDOW_TITLE = "antview window test";

std::string trim(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// Keys until count codes came or a few seconds passed.
std::vector<int> collect_keys(size_t count)
{
    std::vector<int> codes;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (codes.size() < count && std::chrono::steady_clock::now() < deadline && !input_ended())
        if (kbhit())
            codes.push_back(getch());
    return codes;
}

// Compares a capture with the screen shown at a whole scale, centred.
// Returns the number of window pixels that differ.
long differing_pixels(const rgb_image& shot, int scale)
{
    int ox = (shot.width - gfx::SCREEN_WIDTH * scale) / 2;
    int oy = (shot.height - gfx::SCREEN_HEIGHT * scale) / 2;
    const uint8_t* pixels = screen::pixels();
    long bad = 0;
    for (int y = 0; y < gfx::SCREEN_HEIGHT * scale; y++) {
        for (int x = 0; x < gfx::SCREEN_WIDTH * scale; x++) {
            uint8_t want[3];
            screen::palette_rgb(pixels[(y / scale) * gfx::SCREEN_WIDTH + x / scale], want);
            const uint8_t* got = &shot.rgb[(static_cast<size_t>(y + oy) * shot.width + x + ox) * 3];
            bad += got[0] != want[0] || got[1] != want[1] || got[2] != want[2];
        }
    }
    return bad;
}

rgb_image capture(const std::string& window)
{
    char tmpl[] = "/tmp/antview_xwd_XXXXXX";
    int fd = mkstemp(tmpl);
    close(fd);
    int status = 0;
    run_command("timeout 20 xwd -silent -id " + window + " -out " + tmpl, &status);
    EXPECT_EQ(status, 0) << "xwd";
    rgb_image image;
    std::string err;
    EXPECT_TRUE(read_xwd(tmpl, &image, &err)) << err;
    std::remove(tmpl);
    return image;
}

}  // namespace

TEST(Window, TypedKeysArriveAsConsoleCodesAndTheWindowShowsTheScreen)
{
    if (!have_program("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(have_program("xdotool") && have_program("xwd")) << "xdotool and xwd (x11-apps) are needed";
    x11_session x;
    ASSERT_FALSE(x.display.empty()) << x.error;

    reset_console();
    screen::reset();
    gfx::_setvideomode(gfx::_VRES16COLOR);
    std::string fon = std::string(ANTVIEW_SOURCE_DIR) + "/data/TMSRB.FON";
    ASSERT_GT(gfx::_registerfonts(fon.c_str()), 0);
    ASSERT_EQ(gfx::_setfont("t'tms rmn'h15w10b"), 0);
    select_display(DISPLAY_WINDOW, 1, WINDOW_TITLE);
    char err[256] = "";
    ASSERT_TRUE(open_display(err, sizeof err)) << err;
    present_display();

    int status = 0;
    std::string window = trim(run_command(std::string("timeout 20 xdotool search --sync --onlyvisible --name '") +
                                          WINDOW_TITLE + "' | head -n 1", &status));
    ASSERT_FALSE(window.empty()) << "the window did not appear";
    EXPECT_EQ(trim(run_command("xdotool getwindowname " + window, &status)), WINDOW_TITLE);
    run_command("timeout 20 xdotool windowfocus --sync " + window, &status);
    ASSERT_EQ(status, 0);
    run_command("timeout 20 xdotool type --delay 30 'Ab1 {' && xdotool key --delay 30 Page_Down Escape Return Tab "
                "BackSpace F1 F10 Home Delete ctrl+c KP_Enter",
                &status);
    ASSERT_EQ(status, 0);

    std::vector<int> expected = {'A', 'b', '1', ' ', '{', 0, SCAN_PGDN, KEY_ESCAPE, KEY_ENTER, KEY_TAB,
                                 KEY_BACKSPACE, 0, SCAN_F1, 0, SCAN_F1 + 9, 0, SCAN_HOME, 0, SCAN_DEL, 3,
                                 KEY_ENTER};
    std::vector<int> got = collect_keys(expected.size());
    EXPECT_EQ(got, expected);

    // Echo the typed characters in several colours and compare the window.
    int x0 = 40;
    for (size_t k = 0; k < got.size(); k++) {
        if (got[k] < 32 || got[k] > 126)
            continue;
        char text[2] = {static_cast<char>(got[k]), '\0'};
        gfx::_setcolor(static_cast<int16_t>(1 + k % 15));
        gfx::_moveto(static_cast<int16_t>(x0), 100);
        gfx::_outgtext(text);
        x0 += gfx::_getgtextextent(text) + 4;
    }
    gfx::_setcolor(12);
    gfx::_moveto(0, 464);
    gfx::_outgtext("Bottom left corner text");
    wait_milliseconds(300);
    rgb_image shot = capture(window);
    ASSERT_EQ(shot.width, gfx::SCREEN_WIDTH);
    ASSERT_EQ(shot.height, gfx::SCREEN_HEIGHT);
    EXPECT_EQ(differing_pixels(shot, 1), 0);

    // Made larger, the window shows the screen at the largest whole scale
    // that fits, centred, every screen pixel a crisp block.
    run_command("timeout 20 xdotool windowmove --sync " + window + " 0 0", &status);
    run_command("timeout 20 xdotool windowsize --sync " + window + " 1400 1000", &status);
    wait_milliseconds(300);
    rgb_image big = capture(window);
    ASSERT_EQ(big.width, 1400);
    ASSERT_EQ(big.height, 1000);
    EXPECT_EQ(differing_pixels(big, 2), 0);

    close_display();
    select_display(DISPLAY_HEADLESS, 0, "antview");
    gfx::_unregisterfonts();
}
