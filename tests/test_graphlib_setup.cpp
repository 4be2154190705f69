// Graphics set-up: video type, the program's palette and its return, the
// font option strings, font selection and the missing font file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "graph.h"
#include "graphlib.h"
#include "progdir.h"
#include "screen_test_util.h"

using namespace screen_test;

namespace {

// The 8-bit colours of all 16 palette entries.
std::string palette_colors()
{
    std::string out;
    for (int i = 0; i < 16; i++) {
        uint8_t rgb[3];
        screen::palette_rgb(i, rgb);
        out += std::to_string(rgb[0]) + "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]) + " ";
    }
    return out;
}

long packed(int r, int g, int b)
{
    return r + 256L * g + 65536L * b;
}

void set_progpath(const std::string& dir)
{
    // snprintf cuts the path at PROGPATH_SIZE - 1 characters and always ends it with a NUL;
    // reg_fonts looks for its font file under progpath, as the death test's message shows, so a
    // trailing slash must come with the directory.
    std::snprintf(progpath, PROGPATH_SIZE, "%s", dir.c_str());
}

}  // namespace

TEST(GraphlibSetup, VideoTypeIsAlwaysTheVgaMode)
{
    // Both outputs are zeroed first, so the checks fail if get_video_type leaves either one
    // unwritten.
    int16_t mode = 0, colors = 0;
    get_video_type(&mode, &colors);
    EXPECT_EQ(mode, 18);
    EXPECT_EQ(colors, 16);
}

TEST(GraphlibPalette, LoadingKeepsThePreviousColoursAndSetPaletteGivesThemBack)
{
    fresh_graphics_screen();
    const std::string start = palette_colors();

    // rgb_palette saves each index's colour in old_palette before it loads the program's colours;
    // entries are packed 6-bit values, so the standard blue 0,0,42 reads as 42 * 65536.
    rgb_palette(rgb_palette_arr);
    EXPECT_EQ(old_palette[0], 0);
    EXPECT_EQ(old_palette[1], packed(0, 0, 42)) << "the standard blue";
    EXPECT_EQ(old_palette[14], packed(63, 63, 21));
    uint8_t rgb[3];
    screen::palette_rgb(4, rgb);
    EXPECT_EQ(rgb[0], 0);
    EXPECT_EQ(rgb[1], 93);  // 23 * 255 / 63 rounded
    EXPECT_EQ(rgb[2], 255);
    EXPECT_NE(palette_colors(), start);

    // set_palette swaps the two palettes: it applies old_palette and stores the colours it
    // replaces back into old_palette.
    set_palette(old_palette);
    EXPECT_EQ(palette_colors(), start) << "every index has its start colour again";
    // 0x3F1700 is packed(0, 23, 63), the same entry that index 4 showed above as 0,93,255 once
    // scaled to 8 bits.
    EXPECT_EQ(old_palette[4], 0x3F1700) << "and old_palette now holds the program's colours";
    EXPECT_EQ(old_palette[8], 0x3F3F3F);
    EXPECT_EQ(old_palette[13], packed(63, 26, 20));
}

TEST(GraphlibPalette, TermGraphicsRestoresThePaletteAndTheStartMode)
{
    fresh_graphics_screen();
    const std::string start = palette_colors();
    rgb_palette(rgb_palette_arr);
    term_graphics();
    EXPECT_FALSE(screen::graphics_mode());
    EXPECT_EQ(palette_colors(), start);
    // Index 2 holds the program's green 0,55,0 here, so term_graphics puts the start colours back
    // through the same swap that set_palette does.
    EXPECT_EQ(old_palette[2], packed(0, 55, 0));
}

TEST(GraphlibFonts, OptionStrings)
{
    const struct {
        int16_t h, w;
        const char* expected;
    } cases[] = {
        {7, 5, "t'tms rmn'h7w5b"},     {10, 7, "t'tms rmn'h10w7b"}, {15, 10, "t'tms rmn'h15w10b"},
        {9, 7, "t'tms rmn'h9w7b"},     {13, 10, "t'tms rmn'h13w10b"},
        {-32768, 32767, "t'tms rmn'h-99w999b"},
    };
    for (const auto& c : cases) {
        char options[20];
        // The buffer is filled with 'x' first, so a missing terminator or a leftover byte makes
        // the string compare fail.
        std::memset(options, 'x', sizeof options);
        // In the last case the height and width are out of range and come out as -99 and 999; that
        // string is 19 characters, so with its NUL it fills all 20 bytes.
        build_font_options(c.h, c.w, options);
        EXPECT_STREQ(options, c.expected);
    }
}

TEST(GraphlibFonts, SetfontWithoutFontsSaysSoInTheTextWindow)
{
    fresh_graphics_screen();
    // The window is 15 columns wide (columns 2 to 16), so the message breaks after every 15
    // characters.
    gfx::_settextwindow(2, 2, 25, 16);
    setfont(7, 5);
    EXPECT_EQ(cell_text(2, 2, 16), "Error: Can't ge");
    EXPECT_EQ(cell_text(3, 2, 16), "t font informat");
    EXPECT_EQ(cell_text(4, 2, 5), "ion ") << "no line break after the message";
    // The position counts from the window's corner: window row 3 is screen row 4, and column 4
    // comes just after the three characters "ion".
    EXPECT_EQ(gfx::_gettextposition().row, 3);
    EXPECT_EQ(gfx::_gettextposition().col, 4);
}

TEST(GraphlibFontsDeathTest, MissingFontFileEndsTheProgramInTextMode)
{
    // This directory holds no font file, so reg_fonts cannot find one.
    const std::string dir = ::testing::TempDir() + "antview_no_fonts/";
    std::string cmd = "mkdir -p '" + dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string out = dir + "stdout.txt";
    set_progpath(dir);
    // The block runs in a child process. Its stdout goes to a file the parent reads afterwards,
    // and the atexit handler records whether the screen was back in text mode when exit ran.
    EXPECT_EXIT(
        {
            std::freopen(out.c_str(), "w", stdout);
            std::atexit([] { std::printf("mode:%s\n", screen::graphics_mode() ? "graphics" : "text"); });
            fresh_graphics_screen();
            reg_fonts();
        },
        ::testing::ExitedWithCode(1), "");
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "ERROR: can't register fonts - terminating.\n"
              "Font file (tmsrb.fon) must be located in the same directory as the main program.\n"
              "mode:text\n");
    std::remove(out.c_str());
}

TEST(GraphlibFonts, InitGrOpensTheScreenWithPaletteBackgroundAndFonts)
{
    // screen::reset is used rather than fresh_graphics_screen, so it is init_gr itself that must
    // open graphics mode.
    screen::reset();
    std::ifstream font(std::string(shipped_font_dir()) + "TMSRB.FON");
    ASSERT_TRUE(static_cast<bool>(font)) << "the shipped raster font file is missing";
    set_progpath(shipped_font_dir());
    const std::string start = palette_colors();

    int16_t num_cols = 0;
    // The 8 selects the background entry; the palette test above shows that entry 8 is 0x3F3F3F,
    // full white.
    init_gr(rgb_palette_arr, 8, &num_cols);
    EXPECT_EQ(num_cols, 16);
    EXPECT_TRUE(screen::graphics_mode());
    EXPECT_EQ(vc.numxpixels, 640);
    EXPECT_EQ(vc.numypixels, 480);
    uint8_t rgb[3];
    screen::palette_rgb(0, rgb);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 3 * 255) << "background from entry 8: white";
    EXPECT_EQ(old_palette[0], 0);

    setfont(7, 5);
    // A larger ascent after setfont(15, 10) shows that the two calls loaded different font sizes.
    const int small_ascent = fi.ascent;
    setfont(15, 10);
    EXPECT_GT(small_ascent, 0);
    EXPECT_GT(fi.ascent, small_ascent);

    term_graphics();
    EXPECT_FALSE(screen::graphics_mode());
    EXPECT_EQ(palette_colors(), start);
}
