// Saved screen images: every pixel and wholly covered text cell comes back
// exactly, off-screen parts and the clip region change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph.h"
#include "screen_test_util.h"

using namespace gfx;
using namespace screen_test;

namespace {

// An asymmetric picture: diagonal lines in several colours, a filled block
// and a line of text.
void draw_scene()
{
    for (int i = 0; i < 16; i++) {
        _setcolor(static_cast<int16_t>(i));
        _moveto(static_cast<int16_t>(i * 37), 0);
        _lineto(static_cast<int16_t>(639 - i * 11), 479);
    }
    _setcolor(11);
    _rectangle(_GFILLINTERIOR, 100, 200, 180, 260);
    _settextwindow(2, 2, 25, 16);
    _settextcolor(10);
    _outtext("scene text\nsecond row");
}

// A saved image with a guard after its reported size.
struct saved_image {
    std::vector<unsigned char> bytes;
    long size;
};

saved_image save(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    saved_image img;
    img.size = _imagesize(x1, y1, x2, y2);
    img.bytes.assign(static_cast<size_t>(img.size) + 16, 0xA5);
    _getimage(x1, y1, x2, y2, img.bytes.data());
    return img;
}

bool guard_intact(const saved_image& img)
{
    for (size_t i = static_cast<size_t>(img.size); i < img.bytes.size(); i++)
        if (img.bytes[i] != 0xA5)
            return false;
    return true;
}

}  // namespace

TEST(ScreenImage, PutBackRestoresEveryPixelAndCoveredCell)
{
    struct rect_case {
        int16_t x1, y1, x2, y2;
    };
    const rect_case rects[] = {
        {4, 20, 628, 284},      // a help window's saved rectangle
        {3, 17, 150, 100},      // unaligned to the cell grid
        {-12, -12, 140, 420},   // partly off the top-left
        {600, 400, 700, 520},   // partly off the bottom-right
        {639, 479, 0, 0},       // the whole screen, corners swapped
    };
    for (const auto& r : rects) {
        fresh_graphics_screen();
        draw_scene();
        const std::vector<uint8_t> before = snapshot();
        const std::string cells_before = cells();
        const saved_image img = save(r.x1, r.y1, r.x2, r.y2);
        EXPECT_TRUE(guard_intact(img)) << "the image fits the size reported";

        // Scribble over it, text included, with a narrow clip region set.
        _setcolor(5);
        _rectangle(_GFILLINTERIOR, -100, -100, 800, 800);
        _settextwindow(1, 1, 30, 80);
        _clearscreen(_GWINDOW);
        _outtext("scribble over the whole first row and more of the screen's cells");
        _setcliprgn(300, 300, 301, 301);

        const std::vector<uint8_t> scribbled = snapshot();
        _putimage(std::min(r.x1, r.x2), std::min(r.y1, r.y2), img.bytes.data(), _GPSET);

        // Inside the rectangle the picture as it was, outside the scribble.
        std::vector<uint8_t> expected = scribbled;
        for (int y = std::max<int>(std::min(r.y1, r.y2), 0); y <= std::min<int>(std::max(r.y1, r.y2), 479); y++)
            for (int x = std::max<int>(std::min(r.x1, r.x2), 0); x <= std::min<int>(std::max(r.x1, r.x2), 639); x++)
                expected[y * 640 + x] = before[y * 640 + x];
        const std::vector<uint8_t> after = snapshot();
        EXPECT_TRUE(after == expected) << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2 << ": "
                                       << differences(expected, after);
        if (r.x1 == 639) {
            EXPECT_EQ(cells(), cells_before);
        }
    }
}

TEST(ScreenImage, CellsComeBackOnlyWhereWhollyCovered)
{
    fresh_graphics_screen();
    _settextwindow(3, 1, 3, 80);
    _outtext("0123456789");
    // Columns 3..7 of row 3 are cells 16..55 by 32..47; the rectangle covers
    // cells 4..6 wholly and cells 3 and 7 only in part.
    const saved_image img = save(20, 30, 52, 50);
    _clearscreen(_GWINDOW);
    _outtext("abcdefghij");
    _putimage(20, 30, img.bytes.data(), _GPSET);
    EXPECT_EQ(cell_text(3, 1, 10), "abc345ghij");

    // One cell further right, the cells move with the pixels; off the cell
    // grid's phase, the record stays as it is.
    _putimage(28, 30, img.bytes.data(), _GPSET);
    EXPECT_EQ(cell_text(3, 1, 10), "abc3345hij");
    _putimage(23, 30, img.bytes.data(), _GPSET);
    EXPECT_EQ(cell_text(3, 1, 10), "abc3345hij");
}

TEST(ScreenImage, PutElsewhereCopiesPixelsExactly)
{
    fresh_graphics_screen();
    draw_scene();
    const saved_image img = save(10, 10, 29, 24);
    const std::vector<uint8_t> before = snapshot();
    _putimage(300, 200, img.bytes.data(), _GPSET);
    for (int y = 0; y < 15; y++)
        for (int x = 0; x < 20; x++)
            ASSERT_EQ(pixel(300 + x, 200 + y), before[(10 + y) * 640 + 10 + x]) << x << "," << y;
    EXPECT_EQ(pixel(320, 200), before[200 * 640 + 320]) << "nothing beyond the image";

    // Put partly off screen: only the visible part changes.
    _putimage(630, 470, img.bytes.data(), _GPSET);
    EXPECT_EQ(pixel(639, 479), before[19 * 640 + 19]);

    // A buffer that holds no image changes nothing.
    const std::vector<uint8_t> kept = snapshot();
    std::vector<unsigned char> junk(64, 7);
    _putimage(0, 0, junk.data(), _GPSET);
    _putimage(0, 0, nullptr, _GPSET);
    EXPECT_EQ(snapshot(), kept);
}

TEST(ScreenImage, SizeGrowsWithTheRectangle)
{
    EXPECT_EQ(_imagesize(0, 0, 9, 9), _imagesize(9, 9, 0, 0));
    EXPECT_GE(_imagesize(0, 0, 9, 9), 100);
    EXPECT_GE(_imagesize(-32768, -32768, 32767, 32767), 65536L * 65536L);
    EXPECT_GE(_imagesize(4, 20, 628, 284), 625L * 265L);
}
