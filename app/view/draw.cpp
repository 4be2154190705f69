// Structure drawing: the full redraw of the picture with the view, the axis
// triad, the checks, and every segment in its colour with markers and numbers.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "3d_g_lib.h"
#include "checks.h"
#include "commands.h"
#include "graph.h"
#include "graphlib.h"
#include "listing.h"
#include "strp_lib.h"
#include "view.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

constexpr int16_t PASSED_COLOR = 4;
constexpr int16_t WARNING_COLOR = 3;
constexpr int16_t ERROR_COLOR = 1;
constexpr int16_t HIGHLIGHT_COLOR = 6;
constexpr int16_t LABEL_COLOR = 8;
constexpr int16_t PLOT_FRAME_COLOR = 7;

constexpr int NUM_BANDS = 15;
constexpr int LABEL_SIZE = 7;

// A record's two end points after the view transformation.
struct projected_ends {
    double x1, y1, x2, y2;
};

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

// Colour of each current band, lowest magnitudes first.
const int16_t curr_colors[NUM_BANDS] = {1, 5, 3, 2, 4, 6, 7, 9, 13, 11, 10, 12, 14, 15, 8};

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// Number of records to draw, within the table whatever num_segs holds.
static int records_to_draw()
{
    if (num_segs < 0)
        return 0;
    return num_segs < MAX_SEGS ? num_segs : MAX_SEGS;
}

static bool valid_record(int16_t i)
{
    return i >= 0 && i < MAX_SEGS;
}

static projected_ends project_record(const segment_list& s)
{
    const point4 end1 = {s.x1, s.y1, s.z1, 1.0};
    const point4 end2 = {s.x2, s.y2, s.z2, 1.0};
    point4 p1, p2;
    xform_point(end1, p1);
    xform_point(end2, p2);
    return {p1[0], p1[1], p2[0], p2[1]};
}

// "*" centred on both ends; out_text writes nothing outside the world window.
static void write_markers(const projected_ends& e)
{
    out_text(e.x1, e.y1, 2, "*");
    out_text(e.x2, e.y2, 2, "*");
}

// Writes value with "%d", trimmed, centred on the midpoint of the projected
// ends.
// NOTE: the first end and the midpoint are single precision, as the labels
// always were; a label can sit one pixel from the double midpoint.
static void write_number_at_middle(const projected_ends& e, int16_t value)
{
    float x1 = static_cast<float>(e.x1);
    float y1 = static_cast<float>(e.y1);
    float xc = static_cast<float>(x1 + (e.x2 - x1) / 2);
    float yc = static_cast<float>(y1 + (e.y2 - y1) / 2);
    char label[LABEL_SIZE];
    std::snprintf(label, sizeof label, "%d", value);
    char* text = move_string_ptr_to_entry(1, label);
    rmve_trlg_blnks(text);
    out_text(xc, yc, 2, text);
}

// Colour of a record by its current: band cur_amp / mag_max, truncated, the
// top band for anything above it. Without a usable scale (mag_max not a
// positive number) or a usable magnitude (negative or not a number) the
// record takes the lowest band.
static int16_t current_color(float cur_amp)
{
    if (!(mag_max > 0.0f) || !std::isfinite(mag_max))
        return curr_colors[0];
    float ratio = cur_amp / mag_max;
    if (!(ratio >= 0.0f))
        return curr_colors[0];
    if (ratio >= static_cast<float>(NUM_BANDS - 1))
        return curr_colors[NUM_BANDS - 1];
    return curr_colors[static_cast<int>(ratio)];
}

// Colour of a record by its test result, with the violet highlight markers
// and number of a flagged record drawn first.
static int16_t result_color(int16_t i)
{
    int16_t err = seg_list[i].err;
    if (err <= 0)
        return PASSED_COLOR;
    draw_marker(i, HIGHLIGHT_COLOR);
    draw_number(i, HIGHLIGHT_COLOR);
    return err == 1 ? WARNING_COLOR : ERROR_COLOR;
}


// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Redraws the whole picture: clears the plot, loads ("re") or composes the
// view matrix, draws the axes, runs the selected checks, then every record in
// the colour of its result or current, then markers and numbers on top.
void draw_nec_xform(const char* command, const matrix4 xform_mat)
{
    clr_plt(PLOT_FRAME_COLOR, xws, xwe, yws, ywe);
    if (command != nullptr && std::strcmp(command, "re") == 0)
        replace_matrix(xform_mat);
    else
        concat_matrix(xform_mat, 0);
    if (grid_on == 1)
        draw_axis_3d();
    if (!drawing_preview())
        run_selected_checks();

    int n = records_to_draw();
    for (int16_t i = 0; i < n; i++) {
        int16_t color = curr_on == 1 ? current_color(seg_list[i].cur_amp) : result_color(i);
        draw_seg(i, color);
    }
    if (markers_on == 1)
        poly_mark_nec(LABEL_COLOR);
    if ((numbers_on == 1 || tags_on == 1) && readable_on == 1)
        number_segs_readable(LABEL_COLOR);
    else if (numbers_on == 1 || tags_on == 1)
        number_segs(LABEL_COLOR);
    draw_inspected_record();
}

// Draws record i: as a line between its projected ends, or with solids on as
// the solid of a wire segment (a patch is then not drawn).
void draw_seg(int16_t i, int16_t color)
{
    if (!valid_record(i))
        return;
    const segment_list& s = seg_list[i];
    if (seg_3d == 1) {
        if (s.type == 0)
            seg3d(i, color);
        else if (patch_squares_on == 1)
            draw_patch_square(i, color);
        return;
    }
    gfx::_setcolor(color);
    projected_ends e = project_record(s);
    gfx::_moveto_w(e.x1, e.y1);
    gfx::_lineto_w(e.x2, e.y2);
}

// Writes "*" centred on both projected ends of record i.
void draw_marker(int16_t i, int16_t color)
{
    if (!valid_record(i))
        return;
    gfx::_setcolor(color);
    setfont(10, 7);
    write_markers(project_record(seg_list[i]));
}

// Writes the 1-based number of record i at its projected midpoint.
void draw_number(int16_t i, int16_t color)
{
    if (!valid_record(i))
        return;
    gfx::_setcolor(color);
    setfont(15, 10);
    write_number_at_middle(project_record(seg_list[i]), static_cast<int16_t>(i + 1));
}

// Writes "*" on both ends of every record, patches included.
void poly_mark_nec(int16_t color)
{
    gfx::_setcolor(color);
    setfont(10, 7);
    int n = records_to_draw();
    for (int i = 0; i < n; i++)
        write_markers(project_record(seg_list[i]));
}

// Writes the number and/or the tag of every record at its projected midpoint,
// the tag over the number when both are on.
void number_segs(int16_t color)
{
    gfx::_setcolor(color);
    setfont(15, 10);
    int n = records_to_draw();
    for (int i = 0; i < n; i++) {
        projected_ends e = project_record(seg_list[i]);
        if (numbers_on != 0)
            write_number_at_middle(e, static_cast<int16_t>(i + 1));
        if (tags_on != 0)
            write_number_at_middle(e, seg_list[i].tag);
    }
}
