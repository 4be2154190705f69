// PNG encoding: a small asymmetric picture and the whole screen decoded back
// with libpng and compared pixel by pixel through the palette.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graph.h"
#include "png_write.h"
#include "screen_test_util.h"

using namespace gfx;
using namespace screen_test;

namespace {

// ok stays false unless both libpng steps succeed; only then are width and height set, and rgb
// holds three bytes a pixel, row after row.
struct decoded {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

decoded decode_png(const std::vector<uint8_t>& bytes)
{
    decoded d;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Only the header is read here; on failure d comes back with ok false and an empty rgb.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return d;
    // Asking for PNG_FORMAT_RGB before the finish makes libpng expand whatever the file stores to
    // 8-bit RGB, so PNG_IMAGE_SIZE is width * height * 3.
    image.format = PNG_FORMAT_RGB;
    d.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 asks for tightly packed rows; no colour map or background is given.
    if (!png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr))
        return d;
    d.ok = true;
    d.width = static_cast<int>(image.width);
    d.height = static_cast<int>(image.height);
    return d;
}

std::string temp_path(const char* name)
{
    return ::testing::TempDir() + name;
}

}  // namespace

TEST(Png, SmallPictureDecodesToThePaletteColours)
{
    // A 6 x 5 "F" in index 1 (red) on index 2 (blue): flips, rotations and
    // swapped channels show at once.
    const uint8_t f[5][6] = {
        {2, 1, 1, 1, 1, 2}, {2, 1, 2, 2, 2, 2}, {2, 1, 1, 1, 2, 2},
        {2, 1, 2, 2, 2, 2}, {2, 1, 2, 2, 2, 2},
    };
    // Every other index stays black; index 2 is (0, 10, 200), so swapped green and blue channels
    // would show.
    uint8_t palette[16][3] = {};
    palette[1][0] = 255;  // red
    palette[2][2] = 200;  // blue
    palette[2][1] = 10;
    std::vector<uint8_t> png;
    ASSERT_TRUE(encode_png(&f[0][0], 6, 5, palette, png));
    ASSERT_GT(png.size(), 8u);
    // The PNG signature begins 0x89 'P' 'N' 'G'.
    EXPECT_EQ(png[1], 'P');

    const decoded d = decode_png(png);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.width, 6);
    ASSERT_EQ(d.height, 5);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 6; x++)
            for (int c = 0; c < 3; c++)
                EXPECT_EQ(d.rgb[(y * 6 + x) * 3 + c], palette[f[y][x]][c]) << x << "," << y;
}

TEST(Png, RefusesWhatCannotBeEncoded)
{
    uint8_t palette[16][3] = {};
    const uint8_t one = 0;
    std::vector<uint8_t> png = {1, 2, 3};
    EXPECT_FALSE(encode_png(nullptr, 1, 1, palette, png));
    // A refusal also empties the output, which held three bytes before.
    EXPECT_TRUE(png.empty());
    EXPECT_FALSE(encode_png(&one, 0, 1, palette, png));
    EXPECT_FALSE(encode_png(&one, 1, -1, palette, png));
}

TEST(Png, ScreenshotFileMatchesTheScreenThroughThePalette)
{
    fresh_graphics_screen();
    _remappalette(3, 0x3F0000);  // blue at full strength: 63 -> 255
    _remappalette(5, 0x000A3F);  // red 63, green 10
    // Bar i fills columns i * 40 to i * 40 + 39 from row 0 down to row 100 + 20 * i, so pixel
    // (120, 50) lies in bar 3.
    for (int i = 0; i < 16; i++) {
        _setcolor(static_cast<int16_t>(i));
        _rectangle(_GFILLINTERIOR, static_cast<int16_t>(i * 40), 0, static_cast<int16_t>(i * 40 + 39),
                   static_cast<int16_t>(100 + i * 20));
    }
    _setcolor(5);
    _moveto(0, 479);
    _lineto(639, 130);

    const std::string path = temp_path("antview_screen.png");
    ASSERT_TRUE(write_screen_png(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is removed once its bytes are in memory, before any assertion can stop the test.
    std::remove(path.c_str());

    const decoded d = decode_png(bytes);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.width, 640);
    ASSERT_EQ(d.height, 480);
    const uint8_t* pix = screen::pixels();
    int mismatches = 0;
    // Each screen index is mapped through the live palette, and every differing channel counts
    // once.
    for (int i = 0; i < 640 * 480; i++) {
        uint8_t rgb[3];
        screen::palette_rgb(pix[i], rgb);
        for (int c = 0; c < 3; c++)
            mismatches += d.rgb[i * 3 + c] != rgb[c];
    }
    EXPECT_EQ(mismatches, 0);
    // (50 * 640 + 120) * 3 + 2 is the blue byte of pixel (120, 50), inside bar 3.
    EXPECT_EQ(d.rgb[(50 * 640 + 3 * 40) * 3 + 2], 255) << "index 3 is full blue";
    EXPECT_EQ(d.rgb[(50 * 640 + 3 * 40) * 3 + 0], 0);
}

TEST(Png, ScreenshotIntoAMissingFolderFails)
{
    fresh_graphics_screen();
    const std::string path = temp_path("no_such_folder_for_antview/s.png");
    // A path whose folder does not exist, and a null path, both give false.
    EXPECT_FALSE(write_screen_png(path.c_str()));
    EXPECT_FALSE(write_screen_png(nullptr));
}
