// Drawing through the current transformation: move3d, draw3d and the
// polyline with its move and draw codes, checked on the software screen.
#include <gtest/gtest.h>

#include <cstring>

#include "view_test_support.h"

using namespace view_test;

namespace {

class Draw3d : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fonts_available()) << "the shipped font file is missing";
        reset_everything();
        open_scene(-3.0f, 3.0f);  // world window of +-3.3, identity view
        clr_plt(7, xws, xwe, yws, ywe);
    }
    void TearDown() override { reset_everything(); }
};

}  // namespace

TEST_F(Draw3d, ProjectionDropsZAndFollowsTheView)
{
    move3d(-2, 1, 5);
    draw3d(2, 1, -7, 5);
    EXPECT_EQ(gfx::_getcolor(), 5);
    EXPECT_TRUE(color_near(-2, 1, 5));
    EXPECT_TRUE(color_near(0, 1, 5));
    EXPECT_TRUE(color_near(2, 1, 5));
    EXPECT_FALSE(color_near(0, -1, 5, 3));
    EXPECT_FALSE(color_near(2.5, 1, 5, 3));

    // Turned by 90 degrees about z, a line along y at x = 1 is drawn along x
    // at y = 1 (a hair off, with the 57.3 divisor).
    clr_plt(7, xws, xwe, yws, ywe);
    matrix4 rz;
    get_rotate_mat(90, 3, rz);
    replace_matrix(rz);
    move3d(1, -2, 0);
    draw3d(1, 2, 0, 5);
    EXPECT_TRUE(color_near(-2, 1, 5));
    EXPECT_TRUE(color_near(2, 1, 5));
    EXPECT_FALSE(color_near(1, 0, 5, 3));
}

TEST_F(Draw3d, PolylineCodesMoveOnExactZeroAndDrawOtherwise)
{
    // Four points: a move, a draw (0.5), a move, a draw (-1.0).
    point4 pts[4] = {{-2, 2, 0, 0.0}, {2, 2, 0, 0.5}, {-2, -2, 0, 0.0}, {2, -2, 0, -1.0}};
    point4 before[4];
    std::memcpy(before, pts, sizeof pts);
    poly_line_3d(pts, 4, 9);
    EXPECT_EQ(std::memcmp(before, pts, sizeof pts), 0) << "the caller's array changed";
    EXPECT_EQ(gfx::_getcolor(), 9);
    EXPECT_TRUE(color_near(0, 2, 9));
    EXPECT_TRUE(color_near(0, -2, 9));
    EXPECT_FALSE(color_near(2, 0, 9, 3)) << "the move from (2, 2) to (-2, -2) drew a line";
    EXPECT_FALSE(color_near(0, 0, 9, 3));
}

TEST_F(Draw3d, PolylineStartingWithADrawContinuesFromThePosition)
{
    move3d(-2, 0, 0);
    point4 pts[1] = {{2, 0, 0, 1.0}};
    poly_line_3d(pts, 1, 10);
    EXPECT_TRUE(color_near(-2, 0, 10));
    EXPECT_TRUE(color_near(0, 0, 10));
}

TEST_F(Draw3d, EmptyPolylineOnlySetsTheColour)
{
    const auto before = screen_test::snapshot();
    poly_line_3d(nullptr, 0, 11);
    EXPECT_EQ(gfx::_getcolor(), 11);
    EXPECT_EQ(screen_test::snapshot(), before);
}
