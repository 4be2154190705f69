// The view of the structure: scene set-up, the full redraw with colours,
// markers and numbers, segments drawn as solids, and the axis triad.
#pragma once

#include <cstdint>

#include "3d_g_lib.h"

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

extern double xws, xwe, yws, ywe, zws, zwe;
extern int16_t x_res, y_res;
extern int16_t num_cols;
extern const int16_t curr_colors[15];

// ----------------------------------------------------------------------------
// Scene set-up (scene.cpp)
// ----------------------------------------------------------------------------

// Extents from minval/maxval, text reset, graphics mode, frame, title and
// the command text window.
void initial_nec_graphics();

// ----------------------------------------------------------------------------
// Structure drawing (draw.cpp)
// ----------------------------------------------------------------------------

void draw_nec_xform(const char* command, const matrix4 xform_mat);
void draw_seg(int16_t i, int16_t color);
void draw_marker(int16_t i, int16_t color);
void draw_number(int16_t i, int16_t color);
void poly_mark_nec(int16_t color);
void number_segs(int16_t color);

// ----------------------------------------------------------------------------
// Axis triad (axis.cpp)
// ----------------------------------------------------------------------------

void draw_axis_3d();

// ----------------------------------------------------------------------------
// Segment solids (solids.cpp)
// ----------------------------------------------------------------------------

void seg3d(int16_t i, int16_t color);
void rot_arb_axis(const point4 linept1, const point4 linept2, const point4 trpt1,
                  point4 respt[8], int16_t i);
void direction_cosines(double x0, double y0, double z0, double x1, double y1, double z1,
                       double* cx, double* cy, double* cz);
void get_d_alp_bet(double cx, double cy, double cz, double* d, double* alp, double* bet);
void xform_point2(const matrix4 xf_mat, const point4 input_pt, point4 output_pt);

// ----------------------------------------------------------------------------
// Live frames (preview.cpp): the picture while a pointer gesture goes on
// ----------------------------------------------------------------------------

// Redraws the picture as if the matrices were composed, in order, after the
// current view, and leaves the current view as it was. The checks are not
// run and the report is not written: every record keeps the result of the
// last redraw. With no matrices: the current view redrawn that way. False,
// drawing nothing, when that view would not be finite.
bool draw_view_preview(const matrix4* mats, int num_mats);
// True while such a frame is drawn (the redraw then skips the checks).
bool drawing_preview();

// ----------------------------------------------------------------------------
// Records on the screen (picking.cpp)
// ----------------------------------------------------------------------------

// The two end points of record i through the current view (a patch's are
// both its centre).
void project_record_ends(int i, point4 p1, point4 p2);
// True when the screen pixel lies in the plot (inside its frame lines).
bool pixel_in_plot(int x, int y);
// Screen pixels per world unit across and up the plot.
double pixels_per_unit_x();
double pixels_per_unit_y();
// The record drawn nearest to the screen pixel, within max_pixels of it
// (the lowest index among equally near ones); -1 when none is that near.
int pick_record(int x, int y, double max_pixels);
// The extent of the structure through the current view, in world units of
// the plot: lo and hi across (x), up (y) and in depth (z), over the ends,
// patch centres, and the corners of patch squares when they are drawn.
// False when there is nothing finite to measure.
bool projected_extent(double lo[3], double hi[3]);

// ----------------------------------------------------------------------------
// Inspected record (highlight.cpp)
// ----------------------------------------------------------------------------

// The record drawn highlighted on top of every redraw (-1: none).
void set_inspected_record(int i);
int inspected_record();
// Draws the inspected record highlighted: a thick white line (a point for a
// patch) with a white box about its middle.
void draw_inspected_record();

// ----------------------------------------------------------------------------
// Readable numbers (labels.cpp)
// ----------------------------------------------------------------------------

// number_segs in the readable way: a segment number only where it does not
// overlap a number already written in this redraw, each tag number once, at
// the middle record of its tag (written first).
void number_segs_readable(int16_t color);

// ----------------------------------------------------------------------------
// Patch squares (patch_squares.cpp)
// ----------------------------------------------------------------------------

// The four corners of the square of patch record i (its centre, its two
// tangents and the side sqrt(area)); false when its shape is unknown.
bool patch_corners(int i, point4 corners[4]);
// Outlines the square of patch record i; a patch of unknown shape is not
// drawn.
void draw_patch_square(int16_t i, int16_t color);
