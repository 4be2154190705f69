// 3-D viewing mathematics: drawing through the current transformation with a
// parallel projection onto the view's x-y plane, in world coordinates.
#include "3d_g_lib.h"
#include "graph.h"

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Moves the graphics position to the projected point (x, y, z).
void move3d(double x, double y, double z)
{
    const point4 in = {x, y, z, 1.0};
    double wx, wy;
    xform_point_xy(in, &wx, &wy);
    gfx::_moveto_w(wx, wy);
}

// Draws a line in color from the graphics position to the projected point.
void draw3d(double x, double y, double z, int16_t color)
{
    gfx::_setcolor(color);
    const point4 in = {x, y, z, 1.0};
    double wx, wy;
    xform_point_xy(in, &wx, &wy);
    gfx::_lineto_w(wx, wy);
}

// Draws a polyline: a point whose fourth element is exactly 0.0 is moved to,
// any other is drawn to. The caller's array is left as it was.
void poly_line_3d(point4* input_arr, int16_t num_pts, int16_t color)
{
    gfx::_setcolor(color);
    for (int i = 0; i < num_pts; i++) {
        const point4 in = {input_arr[i][0], input_arr[i][1], input_arr[i][2], 1.0};
        point4 out;
        xform_point(in, out);
        if (input_arr[i][3] == 0.0)
            gfx::_moveto_w(out[0], out[1]);
        else
            gfx::_lineto_w(out[0], out[1]);
    }
}
