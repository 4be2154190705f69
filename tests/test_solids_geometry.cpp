// Segment solids: the axis direction, the alignment angles and the ring of
// eight points turned about a segment's axis.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "view.h"

namespace {

struct vec3 {
    double x, y, z;
};

vec3 sub(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(vec3 a) { return std::sqrt(dot(a, a)); }
vec3 scaled(vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
vec3 cross(vec3 a, vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
vec3 of(const point4 p) { return {p[0], p[1], p[2]}; }

// A surface point at distance r from the axis through p1 with direction u.
vec3 surface_point(vec3 p1, vec3 u, double r)
{
    vec3 helper = std::fabs(u.x) < 0.9 ? vec3{1, 0, 0} : vec3{0, 1, 0};
    vec3 n = cross(u, helper);
    return {p1.x + n.x / norm(n) * r, p1.y + n.y / norm(n) * r, p1.z + n.z / norm(n) * r};
}

}  // namespace

TEST(SolidGeometry, DirectionCosinesAreTheUnitVectorOrZeroWithoutALength)
{
    struct dc_case {
        vec3 a, b, want;
    };
    const dc_case cases[] = {
        {{0, 0, 0}, {3, 4, 0}, {0.6, 0.8, 0}},
        {{1, 1, 1}, {1, 1, -1}, {0, 0, -1}},
        {{-2, 5, 0}, {-4, 5, 0}, {-1, 0, 0}},
        {{1.5, -2, 7}, {1.5, -2, 7}, {0, 0, 0}},  // coincident ends: no direction
    };
    for (const auto& tc : cases) {
        double cx, cy, cz;
        direction_cosines(tc.a.x, tc.a.y, tc.a.z, tc.b.x, tc.b.y, tc.b.z, &cx, &cy, &cz);
        EXPECT_NEAR(cx, tc.want.x, 1e-15);
        EXPECT_NEAR(cy, tc.want.y, 1e-15);
        EXPECT_NEAR(cz, tc.want.z, 1e-15);
    }
}

TEST(SolidGeometry, AlignmentAnglesWithTheGuardedXAxis)
{
    const double pi = std::numbers::pi;
    struct angle_case {
        vec3 c;
        double d, alp, bet;
        const char* what;
    };
    const angle_case cases[] = {
        {{1, 0, 0}, 0, 1.5707957651346172, pi / 2, "along +x: stored constant"},
        {{-1, 0, 0}, 0, 1.5707957651346172, -pi / 2, "along -x: stored constant"},
        {{0, 0, 1}, 1, 0, 0, "along +z"},
        {{0, 0, -1}, 1, pi, 0, "along -z"},
        {{0, 1, 0}, 1, pi / 2, 0, "along +y"},
        {{0, -1, 0}, 1, pi / 2, 0, "along -y: the sign is applied later"},
        {{0.6, 0, 0.8}, 0.8, 0, std::asin(0.6), "in the x-z plane"},
    };
    for (const auto& tc : cases) {
        double d, alp, bet;
        get_d_alp_bet(tc.c.x, tc.c.y, tc.c.z, &d, &alp, &bet);
        EXPECT_NEAR(d, tc.d, 1e-15) << tc.what;
        EXPECT_NEAR(alp, tc.alp, 1e-15) << tc.what;
        EXPECT_NEAR(bet, tc.bet, 1e-15) << tc.what;
    }
    // The guard is exact: the constant itself, just under pi/2.
    double d, alp, bet;
    get_d_alp_bet(1, 0, 0, &d, &alp, &bet);
    EXPECT_EQ(alp, 1.5707957651346172);
    EXPECT_LT(alp, pi / 2);
}

TEST(SolidGeometry, XformPoint2UsesItsOwnMatrixAndClearsTheOutput)
{
    matrix4 m;
    get_translate_mat(1, 2, 3, m);
    m[3][0] = 0.5;  // a bottom row that is not (0, 0, 0, 1) shows all four sums
    const point4 in = {2, 0, 0, 1};
    point4 out = {99, 99, 99, 99};
    xform_point2(m, in, out);
    EXPECT_EQ(out[0], 3.0);
    EXPECT_EQ(out[1], 2.0);
    EXPECT_EQ(out[2], 3.0);
    EXPECT_EQ(out[3], 2.0);
}

// The ring lies around the axis at the radius of the surface point, in
// 45-degree steps of the 57.3 divisor, for axes in every octant, including
// those with a negative y component (where the x rotation changes sign).
TEST(SolidGeometry, RingTurnsTheSurfacePointAboutTheAxis)
{
    struct ring_case {
        vec3 p1, p2;
        double r;
    };
    const ring_case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 0.1},
        {{0, 0, 0}, {1, 0, 0}, 0.1},
        {{0, 0, 0}, {0, -1, 0}, 0.1},
        {{0, 0, 0}, {0, -1, 1}, 0.05},
        {{1, 2, 3}, {2, 0, 6}, 0.2},
        {{5, 5, 5}, {4, 4, 4}, 0.01},
        {{-3, 1, 0}, {-3.5, -2, -1}, 0.3},
        {{0, 0, 0}, {0, 1e-3, 0}, 1e-5},
    };
    const double step = 45.0 / 57.3;
    for (const auto& tc : cases) {
        vec3 axis = sub(tc.p2, tc.p1);
        vec3 u = scaled(axis, 1.0 / norm(axis));
        vec3 start = surface_point(tc.p1, u, tc.r);
        const point4 l1 = {tc.p1.x, tc.p1.y, tc.p1.z, 1};
        const point4 l2 = {tc.p2.x, tc.p2.y, tc.p2.z, 1};
        const point4 t1 = {start.x, start.y, start.z, 1};
        point4 ring[8];
        rot_arb_axis(l1, l2, t1, ring, 0);
        vec3 prev_radial{};
        for (int j = 0; j < 8; j++) {
            vec3 rel = sub(of(ring[j]), tc.p1);
            EXPECT_NEAR(dot(rel, u), 0.0, 3e-4 * tc.r) << "ring point off its plane, j " << j;
            vec3 radial = sub(rel, scaled(u, dot(rel, u)));
            EXPECT_NEAR(norm(radial), tc.r, 1e-6 * tc.r) << "j " << j;
            EXPECT_EQ(ring[j][3], 1.0);
            if (j > 0) {
                double turn = std::atan2(dot(cross(prev_radial, radial), u), dot(prev_radial, radial));
                EXPECT_NEAR(turn, step, 1e-3) << "step " << j;
            }
            prev_radial = radial;
        }
        EXPECT_NEAR(norm(sub(of(ring[0]), start)), 0.0, 1e-12 * (1 + norm(start)));
    }
}

// Along +z the alignment is exact: the steps are exactly 45/57.3 radians, so
// the closing step from point 7 back to point 0 is the longest.
TEST(SolidGeometry, RingStepsUseTheProgramsDivisorAndTheLastStepIsWider)
{
    const point4 l1 = {0, 0, 0, 1}, l2 = {0, 0, 1, 1}, t1 = {-0.1, 0, 0, 1};
    point4 ring[8];
    rot_arb_axis(l1, l2, t1, ring, 0);
    for (int j = 0; j < 8; j++) {
        double want = std::numbers::pi + j * (45.0 / 57.3);
        EXPECT_NEAR(ring[j][0], 0.1 * std::cos(want), 1e-15);
        EXPECT_NEAR(ring[j][1], 0.1 * std::sin(want), 1e-15);
        EXPECT_EQ(ring[j][2], 0.0);
    }
    double chord = norm(sub(of(ring[1]), of(ring[0])));
    double closing = norm(sub(of(ring[0]), of(ring[7])));
    EXPECT_GT(closing, chord * 1.0004);  // 0.785803 against 0.785340 radians
}

// Along +x the alignment angle is the stored constant turned with the other
// constants: the ring leans out of the plane x = 0 by about 1e-4 of the radius.
TEST(SolidGeometry, RingAlongXLeansSlightlyOutOfItsPlane)
{
    const point4 l1 = {0, 0, 0, 1}, l2 = {1, 0, 0, 1}, t1 = {0, 0, 0.1, 1};
    point4 ring[8];
    rot_arb_axis(l1, l2, t1, ring, 0);
    double largest = 0;
    for (const auto& p : ring)
        largest = std::fmax(largest, std::fabs(p[0]));
    EXPECT_GT(largest, 1e-6 * 0.1);
    EXPECT_LT(largest, 3e-4 * 0.1);
}

TEST(SolidGeometry, RingOfACoincidentSegmentIsFinite)
{
    const point4 l1 = {1, 2, 3, 1}, t1 = {1.1, 2, 3, 1};
    point4 ring[8];
    rot_arb_axis(l1, l1, t1, ring, 0);
    for (const auto& p : ring)
        for (int k = 0; k < 4; k++)
            EXPECT_TRUE(std::isfinite(p[k]));
}
