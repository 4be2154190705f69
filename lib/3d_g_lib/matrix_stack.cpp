// 3-D viewing mathematics: the fixed stack of current transformations and
// the carrying of a point through the current transformation.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "3d_g_lib.h"

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

// The stack grows downwards from entry 15; the current transformation is
// always xform_mat_stk[stk_ptr].
matrix4 xform_mat_stk[MATRIX_STACK_SIZE];
int16_t stk_ptr = MATRIX_STACK_SIZE - 1;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// The index of the current entry, kept inside the stack whatever stk_ptr holds.
static int top_index()
{
    if (stk_ptr < 0)
        return 0;
    if (stk_ptr >= MATRIX_STACK_SIZE)
        return MATRIX_STACK_SIZE - 1;
    return stk_ptr;
}

// Rows first and first + 1 of m . p into out[0] and out[1]: each the sum
// 0.0 + m[r][0] p[0] + m[r][1] p[1] + m[r][2] p[2] + m[r][3] p[3], added in
// that order.
// NOTE: two rows at a time where the processor allows; each lane makes the
// same products and sums in the same order as one row alone.
static void transform_rows(const matrix4& m, int first, const point4 p, double out[2])
{
#if defined(__SSE2__)
    __m128d sum = _mm_setzero_pd();
    for (int c = 0; c < 4; c++) {
        const __m128d column = _mm_set_pd(m[first + 1][c], m[first][c]);
        sum = _mm_add_pd(sum, _mm_mul_pd(column, _mm_set1_pd(p[c])));
    }
    _mm_storeu_pd(out, sum);
#else
    for (int r = 0; r < 2; r++) {
        out[r] = 0.0;
        for (int c = 0; c < 4; c++)
            out[r] += m[first + r][c] * p[c];
    }
#endif
}

static void copy_matrix(const matrix4 from, matrix4 to)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            to[r][c] = from[r][c];
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Back to the top entry; no matrix is changed.
void flush_matrix()
{
    stk_ptr = MATRIX_STACK_SIZE - 1;
}

// Loads a matrix as the current transformation.
void replace_matrix(const matrix4 input_mat)
{
    copy_matrix(input_mat, xform_mat_stk[top_index()]);
}

// Current = input . current, so the new matrix acts after everything already
// composed. With push the old current stays intact one entry up.
// NOTE: the stack has no room below entry 0; a push there composes in place.
void concat_matrix(const matrix4 input_mat, int16_t push)
{
    const matrix4& current = xform_mat_stk[top_index()];
    matrix4 product;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            double sum = 0.0;
            for (int k = 0; k < 4; k++)
                sum += input_mat[i][k] * current[k][j];
            product[i][j] = sum;
        }
    if (push != 0 && stk_ptr > 0)
        stk_ptr = static_cast<int16_t>(top_index() - 1);
    copy_matrix(product, xform_mat_stk[top_index()]);
}

// output = current . input, all four components; the output is cleared first,
// so the two must be different arrays.
void xform_point(const point4 input_pt, point4 output_pt)
{
    const matrix4& m = xform_mat_stk[top_index()];
    transform_rows(m, 0, input_pt, output_pt);
    transform_rows(m, 2, input_pt, output_pt + 2);
}

void xform_point_xy(const point4 input_pt, double* x, double* y)
{
    double xy[2];
    transform_rows(xform_mat_stk[top_index()], 0, input_pt, xy);
    *x = xy[0];
    *y = xy[1];
}

// Every entry zero and the index at the top, as at program start.
void reset_matrix_stack()
{
    for (int n = 0; n < MATRIX_STACK_SIZE; n++)
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 4; c++)
                xform_mat_stk[n][r][c] = 0.0;
    stk_ptr = MATRIX_STACK_SIZE - 1;
}
