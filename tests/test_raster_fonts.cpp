// Raster fonts: the shipped TMSRB.FON, fonts written on the fly as bare .FNT
// and .FON files, size selection, text extent and glyphs drawn on the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "fon_write.h"
#include "graph.h"
#include "screen_internal.h"
#include "screen_test_util.h"

namespace {

// The tests that register this file expect it to hold five fonts, and they select the shipped face
// by the name "tms rmn" at heights 7, 9, 10, 13 and 15.
const std::string SHIPPED_FON = std::string(ANTVIEW_SOURCE_DIR) + "/data/TMSRB.FON";

struct temp_dir {
    std::string path;
    temp_dir()
    {
        // mkdtemp replaces the XXXXXX in tmpl in place, so on success tmpl holds the name of the
        // directory it created.
        char tmpl[] = "/tmp/antview_fonts_XXXXXX";
        path = mkdtemp(tmpl) ? tmpl : "/tmp";
    }
    // Removing the directory and its contents when the object leaves scope keeps each test's .FNT
    // and .FON files from being seen by another test.
    ~temp_dir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// A glyph from rows of '#' and '.'.
fnt_glyph glyph_from(const std::vector<std::string>& rows)
{
    // The width comes from the first row and the pixels are stored row by row, top to bottom, so
    // every row must be that wide. Seven rows of "#####" give width 5 and 35 pixels; an empty list
    // gives width 0 and no pixels.
    fnt_glyph g{static_cast<int>(rows.empty() ? 0 : rows[0].size()), {}};
    for (const std::string& r : rows)
        for (char c : r)
            g.pixels.push_back(c == '#');
    return g;
}

// A small asymmetric font: 'A' is an F (shows flips), 'B' is 10 pixels wide
// (crosses a byte-column), 'C' is a blank of width 3 and the default char.
fnt_font test_font(int version, const char* face)
{
    // With an ascent of 5 and a height of 7, rows 0 to 4 lie above the baseline. default_char 2
    // counts from first_char, so it names 'C'. The tests' "w6" selections match avg_width 6.
    fnt_font f{};
    f.version = version;
    f.face = face;
    f.copyright = "test";
    f.points = 7;
    f.vert_res = f.horiz_res = 96;
    f.ascent = 5;
    f.weight = 400;
    f.pix_height = 7;
    f.avg_width = 6;
    f.pitch_and_family = 0x11;
    f.first_char = 'A';
    f.last_char = 'C';
    f.default_char = 2;
    f.break_char = 2;
    f.glyphs.push_back(glyph_from({"#####", "#....", "#....", "####.", "#....", "#....", "....."}));
    f.glyphs.push_back(glyph_from({".........#", "........#.", "#.........", "##.......#", "..........",
                                   "..........", "#########."}));
    f.glyphs.push_back(glyph_from({"...", "...", "...", "...", "...", "...", "..."}));
    return f;
}

// EXPECT rather than ASSERT lets the path be returned even when writing fails; the registration
// that follows then reports the failure.
std::string write_font_file(const temp_dir& dir, const char* name, const std::vector<uint8_t>& bytes)
{
    std::string path = dir.path + "/" + name;
    std::string err;
    EXPECT_TRUE(write_file_bytes(path.c_str(), bytes, err)) << err;
    return path;
}

// Every call writes the same name, TINY.FNT, so a second call in one directory overwrites the
// first font.
std::string bare_fnt(const temp_dir& dir, int version)
{
    std::vector<uint8_t> bytes;
    std::string err;
    EXPECT_TRUE(build_fnt(test_font(version, "Tiny"), bytes, err)) << err;
    return write_font_file(dir, "TINY.FNT", bytes);
}

// The font information must be readable even when _setfont refuses. After a refusal, fi describes
// the font that stayed current, which the selection table relies on, so this is only used once
// some font can be current.
int16_t setfont_info(const char* options, gfx::_fontinfo* fi)
{
    int16_t r = gfx::_setfont(options);
    EXPECT_EQ(gfx::_getfontinfo(fi), 0);
    return r;
}

// Pixels of a w x h box at (x, y) as rows of '#' (colour c) and '.'.
std::vector<std::string> box_pixels(int x, int y, int w, int h, int c)
{
    // A pixel shows as '#' only if it has exactly colour c; pixels of any other colour show as
    // '.'.
    std::vector<std::string> rows;
    for (int r = 0; r < h; r++) {
        std::string row;
        for (int k = 0; k < w; k++)
            row += gfx::_getpixel(static_cast<int16_t>(x + k), static_cast<int16_t>(y + r)) == c ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

class RasterFonts : public ::testing::Test {
protected:
    // Unregistering before each test makes the counts returned by _registerfonts (5, 1, 2) and the
    // font numbers depend only on that test's own registrations.
    void SetUp() override
    {
        screen::reset();
        gfx::_unregisterfonts();
        gfx::_setvideomode(gfx::_VRES16COLOR);
    }
    void TearDown() override { gfx::_unregisterfonts(); }
};

}  // namespace

// Each pair is a height and an average width, and the shipped file must offer each pair exactly.
TEST_F(RasterFonts, ShippedFileHasEveryWantedSizeWithItsBaseline)
{
    ASSERT_EQ(gfx::_registerfonts(SHIPPED_FON.c_str()), 5);
    const int sizes[][2] = {{7, 5}, {9, 7}, {10, 7}, {13, 10}, {15, 10}};
    int x0 = 0;
    for (const auto& s : sizes) {
        // Moving 100 pixels to the right for each size draws every "x" on untouched screen, so the
        // scan below sees only that size's glyph.
        x0 += 100;
        char options[32];
        // The options are t with the face name in quotes, h with the height and w with the width;
        // for the first pair this gives "t'tms rmn'h7w5".
        std::snprintf(options, sizeof options, "t'tms rmn'h%dw%d", s[0], s[1]);
        gfx::_fontinfo fi{};
        ASSERT_EQ(setfont_info(options, &fi), 0) << options;
        EXPECT_EQ(fi.pixheight, s[0]);
        EXPECT_EQ(fi.avgwidth, s[1]);
        EXPECT_STREQ(fi.facename, "tms rmn");
        // A pixwidth of 0 marks a proportional font, one whose glyphs differ in width.
        EXPECT_EQ(fi.pixwidth, 0) << "proportional";
        // The ascent is the baseline: the lowest row of an x lies just above it.
        gfx::_setcolor(8);
        gfx::_moveto(static_cast<int16_t>(x0), 200);
        gfx::_outgtext("x");
        int lowest = -1;
        // The text is drawn with its top row at y 200, so the last lit row found in this scan is
        // the lowest row of the x, expected at 200 + ascent - 1.
        for (int y = 200; y < 200 + fi.pixheight; y++)
            for (int x = x0; x < x0 + 2 * fi.avgwidth; x++)
                if (gfx::_getpixel(static_cast<int16_t>(x), static_cast<int16_t>(y)) == 8)
                    lowest = y;
        EXPECT_EQ(lowest, 200 + fi.ascent - 1) << options;
        // Ten average characters are about ten average widths.
        int extent = gfx::_getgtextextent("Segment 10");
        // For the 7 x 5 face, the ten characters of "Segment 10" must measure between 35 and 65
        // pixels.
        EXPECT_GE(extent, 7 * s[1]);
        EXPECT_LE(extent, 13 * s[1]);
    }
}

// The plot title "TRELLIS V1.0" is written in the 7 x 5 face: its capitals
// and digits must stand tall enough to keep their shapes (at four rows "IS"
// read as "35"), and at no size may "1" be drawn like "l" or "I".
TEST_F(RasterFonts, ShippedFileKeepsTheTitleLegible)
{
    ASSERT_EQ(gfx::_registerfonts(SHIPPED_FON.c_str()), 5);
    gfx::_setcolor(8);
    int x = 0;  // each glyph on a fresh part of the screen
    // Each call moves 30 pixels to the right and returns a box as wide as the text's extent and as
    // tall as the font. Boxes of different widths compare unequal, so 1 and l also differ when
    // only their widths differ.
    auto glyph = [&x](const char* ch, const gfx::_fontinfo& fi) {
        x += 30;
        gfx::_moveto(static_cast<int16_t>(x), 100);
        gfx::_outgtext(ch);
        return box_pixels(x, 100, gfx::_getgtextextent(ch), fi.pixheight, 8);
    };
    gfx::_fontinfo fi{};
    ASSERT_EQ(setfont_info("t'tms rmn'h7w5", &fi), 0);
    // A row counts when it holds any lit pixel, so each of these characters must reach at least 5
    // of the face's 7 rows.
    for (const char* ch : {"T", "R", "E", "L", "I", "S", "V", "1", "0"}) {
        int rows = 0;
        for (const std::string& row : glyph(ch, fi))
            rows += row.find('#') != std::string::npos;
        EXPECT_GE(rows, 5) << ch << " at 7 x 5";
    }
    for (const char* options : {"t'tms rmn'h7w5", "t'tms rmn'h9w7", "t'tms rmn'h10w7", "t'tms rmn'h13w10",
                                "t'tms rmn'h15w10"}) {
        ASSERT_EQ(setfont_info(options, &fi), 0);
        EXPECT_NE(glyph("1", fi), glyph("l", fi)) << options;
        EXPECT_NE(glyph("1", fi), glyph("I", fi)) << options;
    }
}

// Segment end markers are "*" in the 10 x 7 face, written centred on a point
// (half the text's extent to the left, half the ascent up): the star must be
// symmetric with its centre pixel on that point.
TEST_F(RasterFonts, ShippedMarkerIsAStarCentredOnItsPoint)
{
    ASSERT_EQ(gfx::_registerfonts(SHIPPED_FON.c_str()), 5);
    gfx::_fontinfo fi{};
    ASSERT_EQ(setfont_info("t'tms rmn'h10w7", &fi), 0);
    gfx::_setcolor(8);
    gfx::_moveto(100, 100);
    gfx::_outgtext("*");
    int w = gfx::_getgtextextent("*");
    std::vector<std::string> star = box_pixels(100, 100, w, fi.pixheight, 8);
    // The centre is taken at half the extent and half the ascent; a 7-pixel-wide star has its
    // centre at column 3.
    int cx = w / 2;
    int cy = fi.ascent / 2;
    ASSERT_EQ(star[static_cast<size_t>(cy)][static_cast<size_t>(cx)], '#') << "centre pixel";
    int set = 0;
    for (int y = 0; y < fi.pixheight; y++)
        for (int x = 0; x < w; x++) {
            if (star[static_cast<size_t>(y)][static_cast<size_t>(x)] != '#')
                continue;
            set++;
            // This mirrors the pixel through the centre: with cx 3, x 1 maps to 5. The bounds are
            // checked first so that the indexing below stays inside the box.
            int mx = 2 * cx - x;
            int my = 2 * cy - y;
            ASSERT_TRUE(mx >= 0 && mx < w && my >= 0 && my < fi.pixheight) << x << "," << y;
            EXPECT_EQ(star[static_cast<size_t>(y)][static_cast<size_t>(mx)], '#') << "left-right " << x << "," << y;
            EXPECT_EQ(star[static_cast<size_t>(my)][static_cast<size_t>(x)], '#') << "up-down " << x << "," << y;
        }
    // Between 9 and 14 lit pixels allows a small star and rules out a single dot or a filled blob.
    EXPECT_GE(set, 9) << "a star, not a dot";
    EXPECT_LT(set, 15) << "a star, not a blob";
}

TEST_F(RasterFonts, RegisteringTheSameFileAgainAddsNothing)
{
    temp_dir dir;
    std::string tiny = bare_fnt(dir, 0x200);
    // Each repeated registration still returns the file's five fonts but gives them no new
    // numbers, so Tiny, registered next, becomes font 6 and no font 7 exists.
    for (int k = 0; k < 40; k++)
        ASSERT_EQ(gfx::_registerfonts(SHIPPED_FON.c_str()), 5) << "registration " << k;
    ASSERT_EQ(gfx::_registerfonts(tiny.c_str()), 1);
    gfx::_fontinfo fi{};
    ASSERT_EQ(setfont_info("n6", &fi), 0);
    EXPECT_STREQ(fi.facename, "Tiny");
    EXPECT_EQ(std::string(fi.filename), tiny);
    EXPECT_EQ(gfx::_setfont("n7"), -1);
    ASSERT_EQ(setfont_info("n1", &fi), 0);
    // The stored file name is at most 80 characters; substr leaves a shorter path whole.
    EXPECT_EQ(std::string(fi.filename), SHIPPED_FON.substr(0, 80));
}

// Each case runs on the font left by the case before it. A refused selection keeps the previous
// font, which is why the expected sizes after "n5" stay 15 x 10 through the refusals. In the
// options, b asks for the best fit when no size is exact, f asks for fixed pitch, p for
// proportional and n picks a font by its registration number.
TEST_F(RasterFonts, SelectionExactBestFitUnknownFace)
{
    ASSERT_EQ(gfx::_registerfonts(SHIPPED_FON.c_str()), 5);
    struct selection_case {
        const char* options;
        int16_t result;
        int height, width;  // of the font current afterwards
    } cases[] = {
        {"t'tms rmn'h10w7b", 0, 10, 7},   // exact
        {"t'TMS RMN'h13w10", 0, 13, 10},  // face case does not matter
        {"t'tms rmn'h8w6b", 0, 7, 5},     // 7 and 9 equally near: not taller wins
        {"t'tms rmn'h12w9b", 0, 13, 10},  // nearest height
        {"t'tms rmn'h14w10b", 0, 13, 10}, // 13 and 15 equally near
        {"t'tms rmn'h10w9b", 0, 10, 7},   // height first, then width
        {"t'tms rmn'h9w99b", 0, 9, 7},
        {"t'tms rmn'h40w1b", 0, 15, 10},
        {"t'tms rmn'h1w1b", 0, 7, 5},
        {"t'tms rmn'h8w6", -1, 7, 5},     // no exact size, no b: refused, font kept
        {"t'helv'h13w10", -1, 7, 5},      // unknown face without b
        {"t'helv'h13w10b", 0, 13, 10},    // unknown face with b: best fit of any face
        {"t'tms rmn'h9", 0, 9, 7},        // width not given
        {"n5", 0, 15, 10},                // font number
        {"n6", -1, 15, 10},
        {"n0", -1, 15, 10},
        {"t'tms rmn'h10w7f", -1, 15, 10}, // fixed pitch only: there is none
        {"t'tms rmn'h10w7fb", -1, 15, 10},
        {"t'tms rmn", -1, 15, 10},        // unclosed name
        {"t'tms rmn'hw7b", -1, 15, 10},   // height without digits
        {"t'tms rmn'h9w7q", -1, 15, 10},  // unknown option letter
        {"t'tms rmn'h10w7p", 0, 10, 7},   // proportional
        {" T'tms rmn' H9 W7 B ", 0, 9, 7},
    };
    for (const auto& c : cases) {
        gfx::_fontinfo fi{};
        EXPECT_EQ(setfont_info(c.options, &fi), c.result) << c.options;
        EXPECT_EQ(fi.pixheight, c.height) << c.options;
        EXPECT_EQ(fi.avgwidth, c.width) << c.options;
    }
}

// With nothing registered, _getfontinfo and _setfont return -1, the extent is 0 and _outgtext
// leaves the position where it was.
TEST_F(RasterFonts, NoFontInformationBeforeAFontIsChosen)
{
    gfx::_fontinfo fi{};
    EXPECT_EQ(gfx::_getfontinfo(&fi), -1);
    EXPECT_EQ(gfx::_setfont("t'tms rmn'h10w7b"), -1) << "nothing registered";
    EXPECT_EQ(gfx::_getgtextextent("abc"), 0);
    gfx::_moveto(10, 10);
    gfx::_outgtext("abc");  // draws nothing, does not fault
    EXPECT_EQ(screen_internal::current_x(), 10);
}

TEST_F(RasterFonts, BareFntOfBothVersionsDrawsItsGlyphs)
{
    temp_dir dir;
    // The font is written in both .FNT versions, and the screen and the registry are reset for
    // each, so each version is checked on its own.
    for (int version : {0x200, 0x300}) {
        gfx::_unregisterfonts();
        screen::reset();
        gfx::_setvideomode(gfx::_VRES16COLOR);
        std::string path = bare_fnt(dir, version);
        ASSERT_EQ(gfx::_registerfonts(path.c_str()), 1) << version;
        gfx::_fontinfo fi{};
        ASSERT_EQ(setfont_info("t'tiny'h7w6", &fi), 0);
        EXPECT_EQ(fi.ascent, 5);
        EXPECT_EQ(fi.pixheight, 7);
        EXPECT_EQ(fi.avgwidth, 6);
        EXPECT_STREQ(fi.facename, "Tiny");
        // 'A' is 5 wide and 'B' is 10, so "AB" measures 15. In "AZ", the absent 'Z' takes the
        // width 3 of 'C', giving 5 + 3 = 8.
        EXPECT_EQ(gfx::_getgtextextent("AB"), 15);
        EXPECT_EQ(gfx::_getgtextextent("AZ"), 8) << "absent codes take the default char";
        EXPECT_EQ(gfx::_getgtextextent(""), 0);

        gfx::_setcolor(9);
        gfx::_moveto(10, 20);
        gfx::_outgtext("AB");
        EXPECT_EQ(screen_internal::current_x(), 25) << "position moves past the text";
        EXPECT_EQ(screen_internal::current_y(), 20);
        // The box starts one pixel up and to the left of (10, 20), so 'A' fills columns 1 to 5 and
        // 'B' columns 6 to 15. The blank last row of 'A' shows under 'B''s bottom bar in row 7.
        std::vector<std::string> expected = {
            ".................",
            ".#####.........#.",
            ".#............#..",
            ".#....#..........",
            ".####.##.......#.",
            ".#...............",
            ".#...............",
            "......#########..",
            ".................",
        };
        EXPECT_EQ(box_pixels(9, 19, 17, 9, 9), expected) << version;
    }
}

TEST_F(RasterFonts, TextOffTheScreenEdgesNeverFaults)
{
    temp_dir dir;
    ASSERT_EQ(gfx::_registerfonts(bare_fnt(dir, 0x200).c_str()), 1);
    ASSERT_EQ(gfx::_setfont("t'tiny'h7w6"), 0);
    gfx::_setcolor(4);
    // These spots put the text partly off the top left and the bottom right, and far beyond every
    // edge at coordinates near the int16_t limits.
    const int16_t spots[][2] = {{-3, -2}, {636, 476}, {-32000, 5}, {32000, 5}, {5, -32000}, {5, 32000}};
    for (const auto& s : spots) {
        gfx::_moveto(s[0], s[1]);
        gfx::_outgtext("AAAA");
    }
    // At (-3, -2) the first F shows one pixel of its middle bar, the second
    // its stem from the third row down.
    EXPECT_EQ(box_pixels(0, 0, 3, 5, 4), (std::vector<std::string>{"..#", "#.#", "..#", "..#", "..."}));
    // The top-left pixel of 'A' is lit, so text started at (636, 476) lights that very pixel.
    EXPECT_EQ(gfx::_getpixel(636, 476), 4);
    gfx::_moveto(32000, 0);
    gfx::_outgtext("AAAAAAAA");
    // Eight 'A's of width 5 move the position from 32000 to 32040 even though nothing is drawn on
    // the screen.
    EXPECT_EQ(screen_internal::current_x(), 32040);
    // 20000 'B's of width 10 would measure 200000. Both the position and the extent stop at 32767
    // rather than wrapping.
    std::string long_text(20000, 'B');
    gfx::_moveto(0, 100);
    gfx::_outgtext(long_text.c_str());
    EXPECT_EQ(screen_internal::current_x(), 32767) << "position stops at the largest coordinate";
    EXPECT_EQ(gfx::_getgtextextent(long_text.c_str()), 32767);
}

TEST_F(RasterFonts, TextIsClippedToTheClipRegion)
{
    temp_dir dir;
    ASSERT_EQ(gfx::_registerfonts(bare_fnt(dir, 0x300).c_str()), 1);
    ASSERT_EQ(gfx::_setfont("t'tiny'h7w6"), 0);
    // Only rows 22 to 24 get through. On row 23, 'A''s bar "####." runs over x 10 to 13 and only
    // 12 and 13 survive; 'B''s "##" at x 15 and 16 survives, and its pixel at x 24 is cut.
    gfx::_setcliprgn(12, 22, 20, 24);  // columns 12..20, rows 22..24
    gfx::_setcolor(9);
    gfx::_moveto(10, 20);
    gfx::_outgtext("AB");
    std::vector<std::string> expected = {
        ".................",
        ".................",
        ".................",
        "......#..........",
        "...##.##.........",
        ".................",
        ".................",
        ".................",
        ".................",
    };
    EXPECT_EQ(box_pixels(9, 19, 17, 9, 9), expected);
    EXPECT_EQ(screen_internal::current_x(), 25) << "the position moves as if all were drawn";
}

// A glyph wholly inside the clip region is drawn eight pixels at a time; one
// that the region cuts is drawn pixel by pixel. Both ways light the same
// pixels: every character of every shipped size at every column alignment,
// cut by random regions, shows exactly the uncut picture within the region.
TEST_F(RasterFonts, GlyphsWholeOrCutLightTheSamePixels)
{
    ASSERT_GT(gfx::_registerfonts(SHIPPED_FON.c_str()), 0);
    temp_dir dir;
    ASSERT_EQ(gfx::_registerfonts(bare_fnt(dir, 0x300).c_str()), 1);
    // The fixed seed makes the random clip regions the same on every run.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> jitter(-12, 12);
    // Tiny has only A, B and C, so the other printable characters take its default char in that
    // font.
    std::string printable = "AB";   // the test font's two glyphs first
    for (int c = 32; c < 127; c++)
        printable += static_cast<char>(c);
    for (const char* font : {"t'tms rmn'h7w5", "t'tms rmn'h10w7", "t'tms rmn'h15w10", "t'tiny'h7w6"}) {
        ASSERT_EQ(gfx::_setfont(font), 0) << font;
        // Columns 0 to 7 try every position within an 8-pixel byte; the last three start the text
        // near the right edge, so it runs off the screen.
        for (int x0 : {0, 1, 2, 3, 4, 5, 6, 7, 300, 603, 615, 628}) {
            SCOPED_TRACE(std::string(font) + " at column " + std::to_string(x0));
            // The row moves with the column, for example 103 for column 603.
            const int y0 = 100 + x0 % 50;
            // Each drawing clears the whole screen to colour 0 under a full clip, then draws in
            // colour 11 under the given region and returns a snapshot with one value per pixel,
            // row by row.
            const auto draw = [&](const int16_t clip[4]) {
                gfx::_setcliprgn(0, 0, gfx::SCREEN_WIDTH - 1, gfx::SCREEN_HEIGHT - 1);
                gfx::_setcolor(0);
                gfx::_rectangle(gfx::_GFILLINTERIOR, 0, 0, gfx::SCREEN_WIDTH - 1, gfx::SCREEN_HEIGHT - 1);
                gfx::_setcliprgn(clip[0], clip[1], clip[2], clip[3]);
                gfx::_setcolor(11);
                gfx::_moveto(static_cast<int16_t>(x0), static_cast<int16_t>(y0));
                gfx::_outgtext(printable.c_str());
                return screen_test::snapshot();
            };
            const int16_t whole[4] = {0, 0, gfx::SCREEN_WIDTH - 1, gfx::SCREEN_HEIGHT - 1};
            const auto uncut = draw(whole);
            ASSERT_GT(std::count(uncut.begin(), uncut.end(), 11), 0) << "the text is there";
            for (int k = 0; k < 6; k++) {
                // The left and top corners fall near x0 + 3 and y0 + 4, within 12 columns and 4
                // rows. The right corner moves 20 pixels further right with each k, so the regions
                // cut glyphs at many points. The corners may come in either order.
                const int16_t cut[4] = {static_cast<int16_t>(x0 + 3 + jitter(rng)), static_cast<int16_t>(y0 + 4 + jitter(rng) / 3),
                                        static_cast<int16_t>(x0 + 60 + 20 * k + jitter(rng)),
                                        static_cast<int16_t>(y0 + 9 + jitter(rng) / 3)};
                // The expected picture is the uncut one with every pixel outside the region set to
                // 0. Using min and max treats a region given with swapped corners like the ordered
                // one.
                auto expected = uncut;
                for (int y = 0; y < gfx::SCREEN_HEIGHT; y++)
                    for (int x = 0; x < gfx::SCREEN_WIDTH; x++)
                        if (x < std::min(cut[0], cut[2]) || x > std::max(cut[0], cut[2]) ||
                            y < std::min(cut[1], cut[3]) || y > std::max(cut[1], cut[3]))
                            expected[static_cast<size_t>(y * gfx::SCREEN_WIDTH + x)] = 0;
                const auto got = draw(cut);
                ASSERT_TRUE(got == expected) << screen_test::differences(expected, got);
            }
        }
    }
}

// The two faces differ only in name and ascent, so the ascent shows which face was chosen; "BETA"
// also shows that the name match ignores case.
TEST_F(RasterFonts, FonWithSeveralFacesChoosesByName)
{
    temp_dir dir;
    fnt_font a = test_font(0x300, "alpha");
    fnt_font b = test_font(0x300, "beta");
    b.ascent = 3;
    b.pix_height = 7;
    std::vector<uint8_t> bytes;
    std::string err;
    ASSERT_TRUE(build_fon({a, b}, "TEST", "FONTRES 100,96,96 : test", bytes, err)) << err;
    std::string path = write_font_file(dir, "TWO.FON", bytes);
    // Registering a .FON returns the number of fonts it holds.
    ASSERT_EQ(gfx::_registerfonts(path.c_str()), 2);
    gfx::_fontinfo fi{};
    ASSERT_EQ(setfont_info("t'BETA'h7w6", &fi), 0);
    EXPECT_EQ(fi.ascent, 3);
    ASSERT_EQ(setfont_info("t'alpha'h7w6", &fi), 0);
    EXPECT_EQ(fi.ascent, 5);
}

TEST_F(RasterFonts, RegistrationRefusesWhatIsNotARasterFontFile)
{
    temp_dir dir;
    std::vector<uint8_t> shipped;
    {
        FILE* fp = std::fopen(SHIPPED_FON.c_str(), "rb");
        ASSERT_NE(fp, nullptr);
        int c;
        while ((c = std::fgetc(fp)) != EOF)
            shipped.push_back(static_cast<uint8_t>(c));
        std::fclose(fp);
    }
    std::vector<uint8_t> vector_font;
    std::string err;
    ASSERT_TRUE(build_fnt(test_font(0x200, "vec"), vector_font, err));
    vector_font[66] |= 1;  // dfType: vector
    // The first 300 bytes of the shipped file give a .FON that is cut short.
    std::vector<uint8_t> cut(shipped.begin(), shipped.begin() + 300);
    std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', '\n'};
    struct refusal {
        std::string path;
        const char* what;
    } cases[] = {
        {dir.path + "/missing.fon", "missing"},
        {dir.path, "a directory"},
        {write_font_file(dir, "empty.fon", {}), "empty"},
        {write_font_file(dir, "text.fon", text), "text"},
        {write_font_file(dir, "cut.fon", cut), "truncated .FON"},
        {write_font_file(dir, "vector.fnt", vector_font), "vector font"},
        {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf", "scalable font"},
    };
    for (const auto& c : cases) {
        // The scalable font case runs only where that file exists and can be read.
        if (c.path.find(".ttf") != std::string::npos && access(c.path.c_str(), R_OK) != 0)
            continue;
        // A refused file may return 0 or a negative result.
        EXPECT_LE(gfx::_registerfonts(c.path.c_str()), 0) << c.what;
        gfx::_fontinfo fi{};
        // A refused registration must leave no font that can be made current, so no font
        // information is returned.
        EXPECT_EQ(gfx::_getfontinfo(&fi), -1) << c.what;
    }
    EXPECT_LE(gfx::_registerfonts(nullptr), 0);
}

// Each case spoils one field of a valid font: a version other than those used above, a last code
// below the first, two glyphs for three codes, 34 pixels for a 5 x 7 glyph, a default char past
// the last code, an ascent taller than the height, and an empty face. build_fnt must refuse each
// one and say why.
TEST(FontWriter, RefusesFontsTheFormatCannotHold)
{
    struct bad_case {
        const char* what;
        void (*spoil)(fnt_font&);
    } cases[] = {
        {"version", [](fnt_font& f) { f.version = 0x100; }},
        {"range", [](fnt_font& f) { f.last_char = f.first_char - 1; }},
        {"glyph count", [](fnt_font& f) { f.glyphs.pop_back(); }},
        {"pixels", [](fnt_font& f) { f.glyphs[0].pixels.pop_back(); }},
        {"default char", [](fnt_font& f) { f.default_char = 3; }},
        {"ascent", [](fnt_font& f) { f.ascent = 8; }},
        {"face", [](fnt_font& f) { f.face = ""; }},
    };
    for (const auto& c : cases) {
        fnt_font f = test_font(0x200, "t");
        c.spoil(f);
        std::vector<uint8_t> out;
        std::string err;
        EXPECT_FALSE(build_fnt(f, out, err)) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
    }
}
