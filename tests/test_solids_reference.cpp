// Solids pixel for pixel as the former routine drew them: that routine built
// the ring turns anew for every solid and projected all 34 points it drew
// through, one matrix row at a time; it is kept here as the reference, and
// random wires under random views must light the same pixels and leave the
// same graphics position. The products two rows at a time must equal the
// one-row sums bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "view_test_support.h"

using namespace view_test;

namespace {

namespace former {

constexpr double RAD_TO_DEG = 57.2958;
constexpr double DEG_TO_RAD = 0.017453286279273523;

void xform_point2(const matrix4 xf_mat, const point4 input_pt, point4 output_pt)
{
    for (int r = 0; r < 4; r++)
        output_pt[r] = 0.0;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            output_pt[r] += xf_mat[r][c] * input_pt[c];
}

void rot_arb_axis(const point4 linept1, const point4 linept2, const point4 trpt1, point4 respt[8])
{
    double cx, cy, cz, d, alp, bet;
    direction_cosines(linept1[0], linept1[1], linept1[2], linept2[0], linept2[1], linept2[2], &cx, &cy, &cz);
    get_d_alp_bet(cx, cy, cz, &d, &alp, &bet);
    alp *= RAD_TO_DEG;
    bet *= RAD_TO_DEG;
    matrix4 tr_mat, rx_mat, ry_mat, rot_mat;
    point4 axis, p1, p2, ttrpt1;
    get_translate_mat(-linept1[0], -linept1[1], -linept1[2], tr_mat);
    xform_point2(tr_mat, linept2, axis);
    if (axis[1] < 0.0)
        alp = -alp;
    get_rotate_mat(alp, 1, rx_mat);
    get_rotate_mat(-bet, 2, ry_mat);
    xform_point2(tr_mat, trpt1, p1);
    xform_point2(rx_mat, p1, p2);
    xform_point2(ry_mat, p2, ttrpt1);
    get_translate_mat(linept1[0], linept1[1], linept1[2], tr_mat);
    get_rotate_mat(-alp, 1, rx_mat);
    get_rotate_mat(bet, 2, ry_mat);
    for (int j = 0; j < 8; j++) {
        float ang = 45.0f * static_cast<float>(j);
        get_rotate_mat(ang, 3, rot_mat);
        xform_point2(rot_mat, ttrpt1, p1);
        xform_point2(ry_mat, p1, p2);
        xform_point2(rx_mat, p2, p1);
        xform_point2(tr_mat, p1, respt[j]);
    }
}

// One row at a time, as the projection always was.
void project(double x, double y, double z, double* wx, double* wy)
{
    const matrix4& m = xform_mat_stk[stk_ptr];
    const double in[4] = {x, y, z, 1.0};
    double out[2] = {0.0, 0.0};
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 4; c++)
            out[r] += m[r][c] * in[c];
    *wx = out[0];
    *wy = out[1];
}

void move3d(double x, double y, double z)
{
    double wx, wy;
    project(x, y, z, &wx, &wy);
    gfx::_moveto_w(wx, wy);
}

void draw3d(double x, double y, double z, int16_t color)
{
    gfx::_setcolor(color);
    double wx, wy;
    project(x, y, z, &wx, &wy);
    gfx::_lineto_w(wx, wy);
}

void draw_ring(const point4 ring[8], double dx, double dy, double dz, int16_t color)
{
    move3d(ring[0][0] + dx, ring[0][1] + dy, ring[0][2] + dz);
    for (int j = 1; j < 8; j++)
        draw3d(ring[j][0] + dx, ring[j][1] + dy, ring[j][2] + dz, color);
    draw3d(ring[0][0] + dx, ring[0][1] + dy, ring[0][2] + dz, color);
}

void seg3d(int16_t i, int16_t color)
{
    const segment_list& s = seg_list[i];
    const point4 linept1 = {s.x1, s.y1, s.z1, 1.0};
    const point4 linept2 = {s.x2, s.y2, s.z2, 1.0};
    double xd = static_cast<double>(s.x2) - s.x1;
    double yd = static_cast<double>(s.y2) - s.y1;
    double zd = static_cast<double>(s.z2) - s.z1;
    if (xd == 0.0 && yd == 0.0 && zd == 0.0) {
        move3d(s.x1, s.y1, s.z1);
        draw3d(s.x1, s.y1, s.z1, color);
        return;
    }
    double alpha_rad = (static_cast<double>(s.alpha) + 90.0) * DEG_TO_RAD;
    double beta_rad = static_cast<double>(s.beta) * DEG_TO_RAD;
    double radius = s.radius;
    const point4 trpt1 = {s.x1 + radius * std::cos(alpha_rad) * std::cos(beta_rad),
                          s.y1 + radius * std::cos(alpha_rad) * std::sin(beta_rad), s.z1 + radius * std::sin(alpha_rad),
                          1.0};
    point4 respt[8];
    rot_arb_axis(linept1, linept2, trpt1, respt);
    draw_ring(respt, 0.0, 0.0, 0.0, color);
    draw_ring(respt, xd, yd, zd, color);
    for (int j = 0; j < 8; j++) {
        move3d(respt[j][0], respt[j][1], respt[j][2]);
        draw3d(respt[j][0] + xd, respt[j][1] + yd, respt[j][2] + zd, color);
    }
}

}  // namespace former

// A random view: turned about all three axes, scaled, sheared and moved.
void random_view(std::mt19937& rng, matrix4 view)
{
    std::uniform_real_distribution<double> angle(-180.0, 180.0), unit(-1.0, 1.0);
    matrix4 parts[4];
    get_rotate_mat(angle(rng), 1, parts[0]);
    get_rotate_mat(angle(rng), 2, parts[1]);
    get_rotate_mat(angle(rng), 3, parts[2]);
    get_scaling_mat(std::pow(10.0, unit(rng)), std::pow(10.0, unit(rng)), 1.0, parts[3]);
    parts[3][0][1] = unit(rng);
    parts[3][1][3] = unit(rng) * 3;
    get_ident_mat(view);
    for (auto& part : parts) {
        matrix4 product;
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 4; j++) {
                product[i][j] = 0.0;
                for (int k = 0; k < 4; k++)
                    product[i][j] += part[i][k] * view[k][j];
            }
        std::memcpy(view, product, sizeof product);
    }
}

// Wires along the axes and every other direction, short and long, thin and
// thick, some with both ends at one point, some far off the scene.
void add_random_wires(std::mt19937& rng, int count)
{
    std::uniform_real_distribution<double> coord(-6.0, 6.0), unit(-1.0, 1.0);
    std::uniform_int_distribution<int> kind(0, 9);
    for (int n = 0; n < count; n++) {
        const double x = coord(rng), y = coord(rng), z = coord(rng);
        double dx = unit(rng), dy = unit(rng), dz = unit(rng);
        switch (kind(rng)) {
        case 0: dy = dz = 0.0; break;
        case 1: dx = dz = 0.0; break;
        case 2: dx = dy = 0.0; break;
        case 3: dx = dy = dz = 0.0; break;
        case 4: dx *= 1e4; dy *= 1e4; break;
        default: break;
        }
        const float radius = static_cast<float>(std::pow(10.0, 2.0 * unit(rng) - 1.5));
        add_wire(x, y, z, x + dx, y + dy, z + dz, radius);
    }
}

// Bit for bit, but any NaN equals any NaN (which operand's NaN a sum passes
// on is the compiler's choice).
bool same_values(const double* a, const double* b, int n)
{
    for (int k = 0; k < n; k++) {
        if (std::isnan(a[k]) && std::isnan(b[k]))
            continue;
        if (std::memcmp(&a[k], &b[k], sizeof a[k]) != 0)
            return false;
    }
    return true;
}

}  // namespace

TEST(SolidsReference, RandomWiresUnderRandomViewsAsTheFormerRoutineDrewThem)
{
    if (!fonts_available())
        GTEST_SKIP() << "font file missing";
    std::mt19937 rng(1234);
    for (int round = 0; round < 40; round++) {
        reset_everything();
        add_random_wires(rng, 60);
        open_scene(-7.0f, 7.0f);
        matrix4 view;
        random_view(rng, view);
        replace_matrix(view);

        for (int16_t i = 0; i < num_segs; i++)
            former::seg3d(i, static_cast<int16_t>(1 + i % 15));
        const auto want = screen_test::snapshot();
        const int16_t want_x = gfx::_moveto(0, 0).xcoord;

        gfx::_setcolor(0);
        gfx::_rectangle(gfx::_GFILLINTERIOR, 0, 0, gfx::SCREEN_WIDTH - 1, gfx::SCREEN_HEIGHT - 1);
        const auto blank = screen_test::snapshot();
        ASSERT_FALSE(blank == want) << "the solids drew something";
        for (int16_t i = 0; i < num_segs; i++)
            seg3d(i, static_cast<int16_t>(1 + i % 15));
        const auto got = screen_test::snapshot();
        const int16_t got_x = gfx::_moveto(0, 0).xcoord;
        ASSERT_TRUE(got == want) << "round " << round << ": " << screen_test::differences(want, got);
        EXPECT_EQ(got_x, want_x);
    }
}

// The ring of a solid from turns built once: bit for bit the ring of turns
// built for every solid.
TEST(SolidsReference, RingPointsAsTheFormerRoutineMadeThem)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(-100.0, 100.0);
    std::uniform_int_distribution<int> axis(0, 4);
    for (int k = 0; k < 20000; k++) {
        point4 a = {coord(rng), coord(rng), coord(rng), 1.0}, b = {coord(rng), coord(rng), coord(rng), 1.0};
        const int along = axis(rng);
        if (along < 3)
            for (int c = 0; c < 3; c++)
                if (c != along)
                    b[c] = a[c];
        const point4 surface = {a[0] + 0.01, a[1] - 0.02, a[2] + 0.03, 1.0};
        point4 want[8], got[8];
        former::rot_arb_axis(a, b, surface, want);
        rot_arb_axis(a, b, surface, got, 0);
        for (int j = 0; j < 8; j++)
            ASSERT_TRUE(same_values(want[j], got[j], 4)) << "case " << k << ", point " << j;
    }
}

// xform_point and xform_point2 two rows at a time: bit for bit the sums of
// one row at a time, signed zeros, infinities and NaN included.
TEST(SolidsReference, ProductsTwoRowsAtATimeAreTheOneRowSums)
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double specials[] = {0.0, -0.0, 1.0, -1.0, 1e308, -1e308, INFINITY, NAN, 5e-324};
    std::uniform_int_distribution<int> which(0, 19);
    auto value = [&] {
        const int w = which(rng);
        return w < 9 ? specials[w] : unit(rng) * std::pow(10.0, 20 * unit(rng));
    };
    reset_matrix_stack();
    for (int k = 0; k < 20000; k++) {
        matrix4 m;
        point4 p, want, got;
        for (auto& row : m)
            for (double& e : row)
                e = value();
        for (double& e : p)
            e = value();
        former::xform_point2(m, p, want);
        xform_point2(m, p, got);
        ASSERT_TRUE(same_values(want, got, 4)) << "xform_point2, case " << k;
        replace_matrix(m);
        xform_point(p, got);
        ASSERT_TRUE(same_values(want, got, 4)) << "xform_point, case " << k;
        double xy[2];
        xform_point_xy(p, &xy[0], &xy[1]);
        ASSERT_TRUE(same_values(want, xy, 2)) << "xform_point_xy, case " << k;
    }
}
