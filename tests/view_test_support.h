// Helpers of the 3-D view tests: a clean model, flags, matrix stack and
// screen; the scene set up for given extents; wires and patches written into
// seg_list directly; world points turned into pixels.
#pragma once

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "3d_g_lib.h"
#include "commands.h"
#include "graph.h"
#include "graphlib.h"
#include "listing.h"
#include "progdir.h"
#include "screen_test_util.h"
#include "view.h"

namespace view_test {

// The scene set-up ends the program when the font file is missing; the
// font is part of the program, so the tests that open a scene fail then.
inline bool fonts_available()
{
    struct stat st;
    return stat((std::string(screen_test::shipped_font_dir()) + "TMSRB.FON").c_str(), &st) == 0;
}

// Everything back to program start, fonts found beside the sources.
inline void reset_everything()
{
    reset_model();
    reset_flags();
    reset_matrix_stack();
    screen::reset();
    std::snprintf(progpath, PROGPATH_SIZE, "%s", screen_test::shipped_font_dir());
}

// The scene of extents lo..hi set up, and the identity view loaded as the
// command loop does before its first picture.
inline void open_scene(float lo, float hi)
{
    minval = lo;
    maxval = hi;
    initial_nec_graphics();
    matrix4 ident;
    get_ident_mat(ident);
    flush_matrix();
    replace_matrix(ident);
}

// Appends a wire segment with its printed orientation angles and length.
inline int16_t add_wire(double x1, double y1, double z1, double x2, double y2, double z2,
                        float radius = 0.01f, int16_t tag = 1)
{
    segment_list& s = seg_list[num_segs];
    s.x1 = static_cast<float>(x1);
    s.y1 = static_cast<float>(y1);
    s.z1 = static_cast<float>(z1);
    s.x2 = static_cast<float>(x2);
    s.y2 = static_cast<float>(y2);
    s.z2 = static_cast<float>(z2);
    double dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    s.length = static_cast<float>(len);
    s.alpha = len > 0 ? static_cast<float>(std::asin(dz / len) * 180.0 / M_PI) : 0.0f;
    s.beta = len > 0 ? static_cast<float>(std::atan2(dy, dx) * 180.0 / M_PI) : 0.0f;
    s.radius = radius;
    s.type = 0;
    s.tag = tag;
    s.segnum = static_cast<int16_t>(num_segs + 1);
    return num_segs++;
}

inline int16_t add_patch(double x, double y, double z)
{
    segment_list& s = seg_list[num_segs];
    s.x1 = s.x2 = static_cast<float>(x);
    s.y1 = s.y2 = static_cast<float>(y);
    s.z1 = s.z2 = static_cast<float>(z);
    s.type = 1;
    s.segnum = static_cast<int16_t>(num_segs + 1);
    return num_segs++;
}

inline void redraw(const char* command = "re")
{
    matrix4 ident;
    get_ident_mat(ident);
    draw_nec_xform(command, ident);
}

struct pixel_pos {
    int x, y;
};

inline pixel_pos to_pixel(double wx, double wy)
{
    return {conv_xpix(wx), conv_ypix(wy)};
}

// The colour at a world point under the identity view.
inline int color_at(double wx, double wy)
{
    pixel_pos p = to_pixel(wx, wy);
    return screen_test::pixel(p.x, p.y);
}

// True when a pixel of color lies within r pixels of the world point.
inline bool color_near(double wx, double wy, int color, int r = 1)
{
    pixel_pos p = to_pixel(wx, wy);
    for (int y = p.y - r; y <= p.y + r; y++)
        for (int x = p.x - r; x <= p.x + r; x++)
            if (x >= 0 && y >= 0 && x < gfx::SCREEN_WIDTH && y < gfx::SCREEN_HEIGHT &&
                screen_test::pixel(x, y) == color)
                return true;
    return false;
}

// Pixels of color inside the data frame.
inline int count_in_plot(int color)
{
    return screen_test::count_color(inner_clip_limits[0], inner_clip_limits[3],
                                    inner_clip_limits[2], inner_clip_limits[1], color);
}

}  // namespace view_test
