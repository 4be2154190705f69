// The plot frame: world window and margins on the screen, the two clipping
// rectangles, world-to-pixel conversion and font text anchored at world points.
#include <cmath>
#include <cstdint>

#include "graph.h"
#include "graphlib.h"

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

double x_std_unit, y_std_unit;
double x_scaled_start, y_scaled_start, x_scaled_stop, y_scaled_stop;
double xratio, yratio;
int16_t inner_clip_limits[4];
int16_t outer_clip_limits[4];

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// A pixel value as 16 bits: limited to the 16-bit range, NaN far off screen.
static int16_t to_pixel16(double v)
{
    if (!(v >= INT16_MIN))
        return INT16_MIN;
    if (v > INT16_MAX)
        return INT16_MAX;
    return static_cast<int16_t>(v);
}

// A data range without width (or not finite) becomes a small range about
// its start, so that the ratios stay finite.
static void widen_if_degenerate(double& lo, double& hi)
{
    if (std::isfinite(lo) && std::isfinite(hi) && std::isfinite(hi - lo) && hi != lo)
        return;
    const double centre = (std::isfinite(lo) && std::fabs(lo) < 1e300) ? lo : 0.0;
    const double half = std::fmax(1.0, std::fabs(centre) * 1e-3);
    lo = centre - half;
    hi = centre + half;
}

static void set_limits(int16_t limits[4], double x1, double y1, double x2, double y2)
{
    limits[0] = to_pixel16(x1);
    limits[1] = to_pixel16(y1);
    limits[2] = to_pixel16(x2);
    limits[3] = to_pixel16(y2);
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Lays out the plot: the data area xlo..xhi by ylo..yhi with margins of 33,
// 2, 4 and 3 hundredths of its size (left, right, bottom, top) fills the
// screen; draws the window and data frames and records both clip rectangles.
// NOTE: a data range of zero width is widened (see widen_if_degenerate).
void frame(int16_t color, int16_t fill_color, int16_t fill, double xlo, double xhi, double ylo,
           double yhi, int16_t* x_res, int16_t* y_res)
{
    widen_if_degenerate(xlo, xhi);
    widen_if_degenerate(ylo, yhi);
    x_std_unit = (xhi - xlo) / 100;
    y_std_unit = (yhi - ylo) / 100;
    x_scaled_start = xlo - 33 * x_std_unit;
    y_scaled_start = ylo - 4 * y_std_unit;
    x_scaled_stop = xhi + 2 * x_std_unit;
    y_scaled_stop = yhi + 3 * y_std_unit;

    gfx::_setviewport(0, 0, vc.numxpixels, vc.numypixels);
    gfx::_setwindow(1, x_scaled_start, y_scaled_start, x_scaled_stop, y_scaled_stop);
    xratio = (vc.numxpixels - 1) / std::fabs(x_scaled_stop - x_scaled_start);
    yratio = (vc.numypixels - 1) / std::fabs(y_scaled_stop - y_scaled_start);

    if (fill == 1) {
        gfx::_setcolor(fill_color);
        gfx::_rectangle_w(gfx::_GFILLINTERIOR, x_scaled_start, y_scaled_start, x_scaled_stop,
                          y_scaled_stop);
        gfx::_setcolor(0);
        gfx::_rectangle_w(gfx::_GFILLINTERIOR, xlo, ylo, xhi, yhi);
    }
    gfx::_setcolor(color);
    gfx::_rectangle_w(gfx::_GBORDER, x_scaled_start, y_scaled_start, x_scaled_stop, y_scaled_stop);
    gfx::_rectangle_w(gfx::_GBORDER, xlo, ylo, xhi, yhi);

    set_limits(inner_clip_limits, conv_xpix(xlo) + 1.0, conv_ypix(ylo) - 1.0,
               conv_xpix(xhi) - 2.0, conv_ypix(yhi) + 1.0);
    set_limits(outer_clip_limits, conv_xpix(x_scaled_start) + 1.0,
               conv_ypix(y_scaled_start) + 2.0, conv_xpix(x_scaled_stop) - 2.0,
               conv_ypix(y_scaled_stop) - 3.0);
    if (x_res)
        *x_res = static_cast<int16_t>(vc.numxpixels * 20 / 27);
    if (y_res)
        *y_res = static_cast<int16_t>(vc.numypixels * 100 / 107);
}

// Pixel column of a world x inside the window: the left edge is column 1.
int16_t conv_xpix(double x_scaled)
{
    return to_pixel16(std::trunc(std::fabs(x_scaled - x_scaled_start) * xratio + 1));
}

// Pixel row of a world y inside the window: the bottom edge is the last row.
int16_t conv_ypix(double y_scaled)
{
    return to_pixel16((vc.numypixels - 1) - std::trunc(std::fabs(y_scaled - y_scaled_start) * yratio));
}

// 1 clips to the inside of the data frame, any other value to the margins.
void clip_on_off(int16_t on_off)
{
    const int16_t* l = on_off == 1 ? inner_clip_limits : outer_clip_limits;
    gfx::_setcliprgn(l[0], l[1], l[2], l[3]);
}

// Blanks the data area and draws its frame in frame_color (both clipped).
void clr_plt(int16_t frame_color, double xlo, double xhi, double ylo, double yhi)
{
    gfx::_setcolor(0);
    gfx::_rectangle_w(gfx::_GFILLINTERIOR, xlo, ylo, xhi, yhi);
    gfx::_setcolor(frame_color);
    gfx::_rectangle_w(gfx::_GBORDER, xlo, ylo, xhi, yhi);
}

bool out_text_position(double x, double y, int16_t orient, int16_t text_width, int ascent,
                       int16_t* ix, int16_t* iy)
{
    // The window's edges count as inside; NaN counts as outside.
    if (!(x >= x_scaled_start && x <= x_scaled_stop && y >= y_scaled_start && y <= y_scaled_stop))
        return false;
    double px = conv_xpix(x);
    if (orient == 1)
        px -= text_width;
    else if (orient == 2)
        px -= text_width / 2;
    if (ix)
        *ix = to_pixel16(px);
    if (iy)
        *iy = to_pixel16(conv_ypix(y) - static_cast<double>(ascent / 2));
    return true;
}

// Writes font text in the current colour and font anchored at a world point:
// half an ascent below the text's top; orient 0 starts, 1 ends and 2 centres
// the text on the anchor. Nothing is written for an anchor outside the window.
void out_text(double x, double y, int16_t orient, const char* outtext)
{
    if (!outtext)
        return;
    int16_t ix, iy;
    if (!out_text_position(x, y, orient, gfx::_getgtextextent(outtext), fi.ascent, &ix, &iy))
        return;
    gfx::_moveto(ix, iy);
    gfx::_outgtext(outtext);
}

// Writes the title centred in the margin above the data area.
void label_plot(int16_t textcolor, const char* top_label)
{
    clip_on_off(0);
    gfx::_setcolor(textcolor);
    out_text(x_scaled_start + 83 * x_std_unit, y_scaled_stop - 1.5 * y_std_unit, 2, top_label);
    clip_on_off(1);
}
