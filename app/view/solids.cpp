// Segment solids: a wire segment drawn as an octagonal prism of its own
// radius, turned, scaled and projected with the rest of the picture.
#include <algorithm>
#include <array>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "3d_g_lib.h"
#include "graph.h"
#include "listing.h"
#include "view.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// NOTE: the solids keep their own angle constants, deliberately not exact:
// radians are turned into degrees with 57.2958 and degrees into radians with
// a value slightly below pi/180, while get_rotate_mat divides by 57.3. The
// ring steps and alignment angles come out a little off from true angles.
constexpr double RAD_TO_DEG = 57.2958;
constexpr double DEG_TO_RAD = 0.017453286279273523;
constexpr double ALP_ALONG_X = 1.5707957651346172;

constexpr int RING_POINTS = 8;

// The turns of the ring about its axis, one for each point, built once: the
// same matrices get_rotate_mat gives every time.
struct ring_turns {
    bool built;
    matrix4 turn[RING_POINTS];
};

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static ring_turns ring_turn_matrices;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static double clamp_unit(double v)
{
    return std::clamp(v, -1.0, 1.0);
}

static const matrix4* ring_turns_built()
{
    ring_turns& t = ring_turn_matrices;
    if (!t.built) {
        for (int j = 0; j < RING_POINTS; j++) {
            // NOTE: the step angle is single precision, as the ring always was.
            float ang = 45.0f * static_cast<float>(j);
            get_rotate_mat(ang, 3, t.turn[j]);
        }
        t.built = true;
    }
    return t.turn;
}

// Where a point of the solid lands in the view (x, y of the current
// transformation applied to it).
static void project_point(double x, double y, double z, double* wx, double* wy)
{
    const point4 in = {x, y, z, 1.0};
    xform_point_xy(in, wx, wy);
}

// The 24 edges of the solid between its corners (0 to 7 the ring at the
// first end, 8 to 15 the ring at the second), in the order they are drawn:
// round the first ring, round the second, then from ring to ring.
static constexpr std::array<std::array<uint8_t, 2>, 3 * RING_POINTS> make_solid_edges()
{
    std::array<std::array<uint8_t, 2>, 3 * RING_POINTS> edges{};
    for (int j = 0; j < RING_POINTS; j++) {
        const int next = (j + 1) % RING_POINTS;
        edges[j] = {static_cast<uint8_t>(j), static_cast<uint8_t>(next)};
        edges[RING_POINTS + j] = {static_cast<uint8_t>(RING_POINTS + j), static_cast<uint8_t>(RING_POINTS + next)};
        edges[2 * RING_POINTS + j] = {static_cast<uint8_t>(j), static_cast<uint8_t>(RING_POINTS + j)};
    }
    return edges;
}

static constexpr std::array<std::array<uint8_t, 2>, 3 * RING_POINTS> SOLID_EDGES = make_solid_edges();

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// output = xf_mat . input, all four components; the output is cleared first,
// so the two must be different arrays.
// NOTE: two rows at a time where the processor allows; each lane makes the
// same products and sums, in the same order, as one row alone.
void xform_point2(const matrix4 xf_mat, const point4 input_pt, point4 output_pt)
{
#if defined(__SSE2__)
    for (int r = 0; r < 4; r += 2) {
        __m128d sum = _mm_setzero_pd();
        for (int c = 0; c < 4; c++) {
            const __m128d column = _mm_set_pd(xf_mat[r + 1][c], xf_mat[r][c]);
            sum = _mm_add_pd(sum, _mm_mul_pd(column, _mm_set1_pd(input_pt[c])));
        }
        _mm_storeu_pd(output_pt + r, sum);
    }
#else
    for (int r = 0; r < 4; r++)
        output_pt[r] = 0.0;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            output_pt[r] += xf_mat[r][c] * input_pt[c];
#endif
}

// Unit vector from (x0, y0, z0) to (x1, y1, z1); (0, 0, 0) when the two
// points coincide (there is no direction to give).
void direction_cosines(double x0, double y0, double z0, double x1, double y1, double z1,
                       double* cx, double* cy, double* cz)
{
    double dx = x1 - x0;
    double dy = y1 - y0;
    double dz = z1 - z0;
    double div = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!(div > 0.0)) {
        *cx = *cy = *cz = 0.0;
        return;
    }
    *cx = dx / div;
    *cy = dy / div;
    *cz = dz / div;
}

// Angles (radians) of the rotations about x (alp) and then y (bet) that bring
// the unit vector (cx, cy, cz) onto the z axis; d is its length in the y-z plane.
void get_d_alp_bet(double cx, double cy, double cz, double* d, double* alp, double* bet)
{
    *bet = std::asin(clamp_unit(cx));
    if (cy == 0.0 && cz == 0.0) {
        *d = 0.0;
        *alp = ALP_ALONG_X;
        return;
    }
    *d = std::sqrt(cy * cy + cz * cz);
    *alp = std::acos(clamp_unit(cz / *d));
}

// Turns trpt1 about the axis from linept1 to linept2 in eight steps of
// 45 degrees into respt[0..7]; i (the segment) is not used.
void rot_arb_axis(const point4 linept1, const point4 linept2, const point4 trpt1,
                  point4 respt[8], int16_t i)
{
    (void)i;
    double cx, cy, cz, d, alp, bet;
    direction_cosines(linept1[0], linept1[1], linept1[2], linept2[0], linept2[1], linept2[2],
                      &cx, &cy, &cz);
    get_d_alp_bet(cx, cy, cz, &d, &alp, &bet);
    alp *= RAD_TO_DEG;
    bet *= RAD_TO_DEG;

    matrix4 tr_mat, rx_mat, ry_mat;
    point4 axis, p1, p2, ttrpt1;
    get_translate_mat(-linept1[0], -linept1[1], -linept1[2], tr_mat);
    xform_point2(tr_mat, linept2, axis);
    if (axis[1] < 0.0)
        alp = -alp;

    // Into the frame in which the segment axis is the z axis.
    get_rotate_mat(alp, 1, rx_mat);
    get_rotate_mat(-bet, 2, ry_mat);
    xform_point2(tr_mat, trpt1, p1);
    xform_point2(rx_mat, p1, p2);
    xform_point2(ry_mat, p2, ttrpt1);

    // Turned about that z axis and carried back.
    get_translate_mat(linept1[0], linept1[1], linept1[2], tr_mat);
    get_rotate_mat(-alp, 1, rx_mat);
    get_rotate_mat(bet, 2, ry_mat);
    const matrix4* turn = ring_turns_built();
    for (int j = 0; j < RING_POINTS; j++) {
        xform_point2(turn[j], ttrpt1, p1);
        xform_point2(ry_mat, p1, p2);
        xform_point2(rx_mat, p2, p1);
        xform_point2(tr_mat, p1, respt[j]);
    }
}

// Draws record i as an octagonal prism of its radius: two rings of eight
// points and the eight edges between them, 26 lines in color. A segment whose
// ends coincide has no axis and is drawn as a single point.
void seg3d(int16_t i, int16_t color)
{
    if (i < 0 || i >= MAX_SEGS)
        return;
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
                          s.y1 + radius * std::cos(alpha_rad) * std::sin(beta_rad),
                          s.z1 + radius * std::sin(alpha_rad), 1.0};
    point4 respt[RING_POINTS];
    rot_arb_axis(linept1, linept2, trpt1, respt, i);

    // NOTE: the sixteen corners are projected and mapped to the screen once
    // each. The first step of the projection turns a zero of either sign
    // into +0, so a corner projects the same whether or not 0.0 was added to
    // it first.
    double wx[2 * RING_POINTS], wy[2 * RING_POINTS];
    for (int j = 0; j < RING_POINTS; j++) {
        project_point(respt[j][0], respt[j][1], respt[j][2], &wx[j], &wy[j]);
        project_point(respt[j][0] + xd, respt[j][1] + yd, respt[j][2] + zd, &wx[RING_POINTS + j],
                      &wy[RING_POINTS + j]);
    }
    gfx::_setcolor(color);
    gfx::_lines_w(wx, wy, 2 * RING_POINTS, reinterpret_cast<const uint8_t(*)[2]>(SOLID_EDGES.data()),
                  static_cast<int>(SOLID_EDGES.size()));
}
