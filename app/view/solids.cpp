// Segment solids: a wire segment drawn as an octagonal prism of its own
// radius, turned, scaled and projected with the rest of the picture.
#include <algorithm>
#include <cmath>

#include "3d_g_lib.h"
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

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static double clamp_unit(double v)
{
    return std::clamp(v, -1.0, 1.0);
}

static void draw_ring(const point4 ring[RING_POINTS], double dx, double dy, double dz,
                      int16_t color)
{
    move3d(ring[0][0] + dx, ring[0][1] + dy, ring[0][2] + dz);
    for (int j = 1; j < RING_POINTS; j++)
        draw3d(ring[j][0] + dx, ring[j][1] + dy, ring[j][2] + dz, color);
    draw3d(ring[0][0] + dx, ring[0][1] + dy, ring[0][2] + dz, color);
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// output = xf_mat . input, all four components; the output is cleared first,
// so the two must be different arrays.
void xform_point2(const matrix4 xf_mat, const point4 input_pt, point4 output_pt)
{
    for (int r = 0; r < 4; r++)
        output_pt[r] = 0.0;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            output_pt[r] += xf_mat[r][c] * input_pt[c];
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

    matrix4 tr_mat, rx_mat, ry_mat, rot_mat;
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
    for (int j = 0; j < RING_POINTS; j++) {
        // NOTE: the step angle is single precision, as the ring always was.
        float ang = 45.0f * static_cast<float>(j);
        get_rotate_mat(ang, 3, rot_mat);
        xform_point2(rot_mat, ttrpt1, p1);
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

    draw_ring(respt, 0.0, 0.0, 0.0, color);
    draw_ring(respt, xd, yd, zd, color);
    for (int j = 0; j < RING_POINTS; j++) {
        move3d(respt[j][0], respt[j][1], respt[j][2]);
        draw3d(respt[j][0] + xd, respt[j][1] + yd, respt[j][2] + zd, color);
    }
}
