// The list of what was drawn, kept for the SVG picture: lines clipped as the
// screen clips them, things hidden by a large fill forgotten, a pop-up's
// drawing forgotten when its saved image is put back, and the pixels written
// instead when the list cannot tell the screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command_test_util.h"
#include "graph.h"
#include "screen_record.h"
#include "screen_svg.h"
#include "screen_test_util.h"

using screen_record::item;
using screen_record::items;

namespace {

// A graphics screen that records, cleared once so that the list is empty.
void recording_screen()
{
    screen_test::fresh_graphics_screen();
    start_screen_recording();
}

std::vector<item> lines_of_colour(int color)
{
    std::vector<item> out;
    for (const item& it : items())
        if (it.kind == screen_record::ITEM_LINE && it.color == color)
            out.push_back(it);
    return out;
}

}  // namespace

// A line reaching far beyond the clip region is kept only as far as the
// pixels drawn: its ends are the centres of the first and last pixel drawn.
TEST(ScreenRecord, LinesAreClippedAsDrawn)
{
    recording_screen();
    gfx::_setcliprgn(100, 100, 199, 149);
    gfx::_setcolor(3);
    gfx::_moveto(-5000, 120);
    gfx::_lineto(5000, 120);
    gfx::_setcolor(4);
    gfx::_moveto(0, 0);
    gfx::_lineto(50, 50);   // wholly outside: nothing
    gfx::_setcolor(5);
    gfx::_moveto(150, 130);
    gfx::_lineto(150, 130);   // one pixel
    const auto across = lines_of_colour(3);
    ASSERT_EQ(across.size(), 1u);
    EXPECT_FLOAT_EQ(std::min(across[0].a, across[0].c), 100.5f);
    EXPECT_FLOAT_EQ(std::max(across[0].a, across[0].c), 199.5f);
    EXPECT_FLOAT_EQ(across[0].b, 120.5f);
    EXPECT_TRUE(lines_of_colour(4).empty());
    bool point = false;
    for (const item& it : items())
        point |= it.kind == screen_record::ITEM_FILL && it.color == 5 && it.a == 150 && it.b == 130 && it.c == 151 &&
                 it.d == 131;
    EXPECT_TRUE(point) << "a line of one pixel is kept as that pixel";
    screen::reset();
}

// A large fill forgets what it wholly hides; a small one (a marker) and
// things it only partly covers stay. While an image is taken nothing is
// forgotten, and putting it back forgets what was drawn inside it since.
TEST(ScreenRecord, HiddenThingsAndClosedPopupsAreForgotten)
{
    recording_screen();
    gfx::_setcolor(2);
    gfx::_moveto(10, 10);
    gfx::_lineto(20, 20);   // inside the fill below
    gfx::_moveto(10, 10);
    gfx::_lineto(300, 10);  // partly outside it
    gfx::_rectangle(gfx::_GFILLINTERIOR, 12, 12, 13, 13);   // small: hides nothing
    EXPECT_EQ(lines_of_colour(2).size(), 2u);
    gfx::_setcolor(0);
    gfx::_rectangle(gfx::_GFILLINTERIOR, 0, 0, 100, 100);
    EXPECT_EQ(lines_of_colour(2).size(), 1u);

    const size_t before = items().size();
    std::vector<unsigned char> image(static_cast<size_t>(gfx::_imagesize(200, 200, 400, 300)));
    gfx::_getimage(200, 200, 400, 300, image.data());
    gfx::_setcolor(4);
    gfx::_rectangle(gfx::_GFILLINTERIOR, 200, 200, 400, 300);
    gfx::_setcolor(6);
    gfx::_moveto(210, 210);
    gfx::_lineto(390, 290);
    gfx::_moveto(10, 400);
    gfx::_lineto(20, 400);   // outside the pop-up: stays
    gfx::_putimage(200, 200, image.data(), gfx::_GPSET);
    EXPECT_EQ(items().size(), before + 1);
    EXPECT_EQ(lines_of_colour(6).size(), 1u);
    EXPECT_TRUE(screen_record::complete());
    screen::reset();
}

// When the list cannot tell the screen (an image put back that was not
// taken while recording, or more than a million things drawn), the SVG holds
// the pixels as an embedded PNG and says so.
TEST(ScreenRecord, PixelsStandInWhenTheListCannotTellTheScreen)
{
    cmdtest::temp_dir dir;
    std::vector<unsigned char> image(static_cast<size_t>(gfx::_imagesize(0, 0, 9, 9)));
    screen_test::fresh_graphics_screen();
    gfx::_getimage(0, 0, 9, 9, image.data());
    start_screen_recording();
    gfx::_putimage(50, 50, image.data(), gfx::_GPSET);
    EXPECT_FALSE(screen_record::complete());
    ASSERT_TRUE(write_screen_svg(dir.file("a.svg").c_str(), "SVG picture"));
    EXPECT_NE(cmdtest::read_file_text(dir.file("a.svg")).find("<image"), std::string::npos);

    recording_screen();
    gfx::_setcolor(7);
    for (int k = 0; k < 1000001; k++)
        gfx::_setpixel(static_cast<int16_t>(k % 640), static_cast<int16_t>(k / 640 % 480));
    EXPECT_FALSE(screen_record::complete());
    ASSERT_TRUE(write_screen_svg(dir.file("b.svg").c_str(), "SVG picture"));
    EXPECT_NE(cmdtest::read_file_text(dir.file("b.svg")).find("<image"), std::string::npos);
    // Clearing the whole screen makes the list whole again.
    gfx::_clearscreen(0);
    EXPECT_TRUE(screen_record::complete());
    screen::reset();
}

// Labels keep their text, escaped for SVG, at the base line of the face.
TEST(ScreenRecord, LabelsAreEscapedText)
{
    cmdtest::temp_dir dir;
    recording_screen();
    ASSERT_EQ(gfx::_registerfonts((std::string(ANTVIEW_SOURCE_DIR) + "/data/TMSRB.FON").c_str()), 5);
    ASSERT_GE(gfx::_setfont("t'tms rmn'h15w10b"), 0);
    gfx::_setcolor(15);
    gfx::_moveto(300, 200);
    gfx::_outgtext("A<&>\"B");
    ASSERT_TRUE(write_screen_svg(dir.file("t.svg").c_str(), "SVG picture"));
    const std::string svg = cmdtest::read_file_text(dir.file("t.svg"));
    EXPECT_NE(svg.find(">A&lt;&amp;&gt;&quot;B</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("fill=\"#ffffff\""), std::string::npos);
    screen::reset();
}
