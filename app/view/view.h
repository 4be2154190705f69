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
