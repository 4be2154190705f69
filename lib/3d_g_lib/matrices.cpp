// 3-D viewing mathematics: builders of the elementary 4 x 4 matrices (zero,
// identity, rotation about a co-ordinate axis, translation, scaling).
#include <cmath>

#include "3d_g_lib.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// NOTE: degrees are turned into radians with this divisor, deliberately not
// 180/pi: a request for 90 degrees leaves cos = 0.000116, and every view
// command and solid of the program depends on it.
constexpr double DEGREES_PER_RADIAN = 57.3;

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// All sixteen elements 0.0.
void get_zero_mat(matrix4 input_mat)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            input_mat[r][c] = 0.0;
}

// 1.0 on the diagonal, 0.0 elsewhere.
void get_ident_mat(matrix4 input_mat)
{
    get_zero_mat(input_mat);
    for (int r = 0; r < 4; r++)
        input_mat[r][r] = 1.0;
}

// Right-handed rotation by angle degrees about axis 1 (x), 2 (y) or, for any
// other code, z.
void get_rotate_mat(double angle, int16_t axis, matrix4 output_mat)
{
    get_zero_mat(output_mat);
    output_mat[3][3] = 1.0;
    double rad = angle / DEGREES_PER_RADIAN;
    double c = std::cos(rad);
    double s = std::sin(rad);
    if (axis == 1) {
        output_mat[0][0] = 1.0;
        output_mat[1][1] = c;
        output_mat[2][2] = c;
        output_mat[1][2] = -s;
        output_mat[2][1] = s;
    } else if (axis == 2) {
        output_mat[1][1] = 1.0;
        output_mat[0][0] = c;
        output_mat[2][2] = c;
        output_mat[2][0] = -s;
        output_mat[0][2] = s;
    } else {
        output_mat[2][2] = 1.0;
        output_mat[0][0] = c;
        output_mat[1][1] = c;
        output_mat[0][1] = -s;
        output_mat[1][0] = s;
    }
}

// Identity with the translation (x, y, z) in the last column.
void get_translate_mat(double x, double y, double z, matrix4 output_mat)
{
    get_ident_mat(output_mat);
    output_mat[0][3] = x;
    output_mat[1][3] = y;
    output_mat[2][3] = z;
}

// Identity with the scale factors x, y, z on the diagonal.
void get_scaling_mat(double x, double y, double z, matrix4 output_mat)
{
    get_ident_mat(output_mat);
    output_mat[0][0] = x;
    output_mat[1][1] = y;
    output_mat[2][2] = z;
}

// product = a . b; product may be a or b.
void multiply_matrices(const matrix4 a, const matrix4 b, matrix4 product)
{
    matrix4 p;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            p[i][j] = 0.0;
            for (int k = 0; k < 4; k++)
                p[i][j] += a[i][k] * b[k][j];
        }
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            product[i][j] = p[i][j];
}

// True when all 16 elements are finite numbers.
bool matrix_is_finite(const matrix4 m)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            if (!std::isfinite(m[r][c]))
                return false;
    return true;
}
