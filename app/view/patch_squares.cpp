// Patch squares: in solid mode a surface patch drawn as a square of its own
// area in its own plane, from the shape its line of the patch table gives.
#include <cmath>

#include "3d_g_lib.h"
#include "listing.h"
#include "view.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

struct vec3 {
    double x, y, z;
};

}  // namespace

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static double length_of(const vec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// v scaled to length 1; false (v unchanged) when it has no length.
static bool make_unit(vec3* v)
{
    double n = length_of(*v);
    if (!(n > 0.0) || !std::isfinite(n))
        return false;
    v->x /= n;
    v->y /= n;
    v->z /= n;
    return true;
}

static vec3 cross(const vec3& a, const vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Two unit vectors in the patch's plane: its tangents, or, when they have
// no length, two made from its normal. False when neither gives a plane.
static bool patch_plane(const patch_shape& p, vec3* t1, vec3* t2)
{
    *t1 = {p.t1x, p.t1y, p.t1z};
    *t2 = {p.t2x, p.t2y, p.t2z};
    if (make_unit(t1) && make_unit(t2))
        return true;
    vec3 n = {p.nx, p.ny, p.nz};
    if (!make_unit(&n))
        return false;
    // Any direction not along the normal gives the first tangent.
    vec3 other = std::fabs(n.x) < 0.9 ? vec3{1.0, 0.0, 0.0} : vec3{0.0, 1.0, 0.0};
    *t1 = cross(n, other);
    make_unit(t1);
    *t2 = cross(n, *t1);
    return true;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

bool patch_corners(int i, point4 corners[4])
{
    if (i < 0 || i >= num_segs || i >= MAX_SEGS || seg_list[i].type == 0 || patch_shapes[i].known != 1)
        return false;
    const segment_list& s = seg_list[i];
    const patch_shape& p = patch_shapes[i];
    vec3 t1, t2;
    // NOTE: a patch of no area (or of a plane that cannot be told) is a
    // square of side 0: its four corners lie on its centre.
    double half = p.area > 0.0f ? 0.5 * std::sqrt(static_cast<double>(p.area)) : 0.0;
    if (!patch_plane(p, &t1, &t2))
        half = 0.0;
    const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; k++) {
        double a = signs[k][0] * half;
        double b = signs[k][1] * half;
        corners[k][0] = s.x1 + (half > 0.0 ? a * t1.x + b * t2.x : 0.0);
        corners[k][1] = s.y1 + (half > 0.0 ? a * t1.y + b * t2.y : 0.0);
        corners[k][2] = s.z1 + (half > 0.0 ? a * t1.z + b * t2.z : 0.0);
        corners[k][3] = 1.0;
    }
    return true;
}

void draw_patch_square(int16_t i, int16_t color)
{
    point4 corners[4];
    if (!patch_corners(i, corners))
        return;
    move3d(corners[3][0], corners[3][1], corners[3][2]);
    for (const point4& c : corners)
        draw3d(c[0], c[1], c[2], color);
}
