// 3-D viewing mathematics: 4 x 4 matrices, the stack of current
// transformations, and drawing of transformed points in world coordinates.
//
// Convention: points are column vectors (x, y, z, w) multiplied on the right
// of the matrix, p' = M . p; element [row][column]; a translation sits in the
// last column; rotations are right-handed. Projection is parallel onto the
// view's x-y plane.
#pragma once

#include <cstdint>

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

typedef double matrix4[4][4];
typedef double point4[4];

constexpr int MATRIX_STACK_SIZE = 16;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

extern matrix4 xform_mat_stk[MATRIX_STACK_SIZE];
extern int16_t stk_ptr;

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void get_zero_mat(matrix4 input_mat);
void get_ident_mat(matrix4 input_mat);
// Rotation about axis 1 (x), 2 (y) or any other code (z); degrees / 57.3.
void get_rotate_mat(double angle, int16_t axis, matrix4 output_mat);
void get_translate_mat(double x, double y, double z, matrix4 output_mat);
void get_scaling_mat(double x, double y, double z, matrix4 output_mat);
// product = a . b (product may be a or b).
void multiply_matrices(const matrix4 a, const matrix4 b, matrix4 product);
// True when all 16 elements are finite numbers.
bool matrix_is_finite(const matrix4 m);

void flush_matrix();
void replace_matrix(const matrix4 input_mat);
// Current = input . current; with push, the old current stays one entry up.
void concat_matrix(const matrix4 input_mat, int16_t push);

// output = current . input (the two must be different arrays).
void xform_point(const point4 input_pt, point4 output_pt);
// Only x and y of the same product (the projection of the point).
void xform_point_xy(const point4 input_pt, double* x, double* y);
void move3d(double x, double y, double z);
void draw3d(double x, double y, double z, int16_t color);
// Points whose fourth element is exactly 0.0 are moved to, others drawn to.
void poly_line_3d(point4* input_arr, int16_t num_pts, int16_t color);

// Puts the stack back to its program-start state (tests use it).
void reset_matrix_stack();
