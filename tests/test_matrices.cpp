// 3-D viewing mathematics: the matrix builders, the stack of current
// transformations and the carrying of points through them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "3d_g_lib.h"

namespace {

struct vec4 {
    double v[4];
};

// Treats p as a column vector and returns m·p, row r dotted with p. The zero-initialised out is
// needed because the loop accumulates.
vec4 transform(const matrix4 m, vec4 p)
{
    vec4 out{};
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            out.v[r] += m[r][c] * p.v[c];
    return out;
}

void expect_point_near(const vec4& got, const vec4& want, double tol, const char* what)
{
    for (int k = 0; k < 4; k++)
        EXPECT_NEAR(got.v[k], want.v[k], tol) << what << ", component " << k;
}

void expect_matrix_eq(const matrix4 a, const matrix4 b, const char* what)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(a[r][c], b[r][c]) << what << " [" << r << "][" << c << "]";
}

// Gives the sixteen elements distinct values base to base+15. A builder that skips an element
// therefore leaves a nonzero value behind, and the product test is not trivially symmetric.
void fill_matrix(matrix4 m, double base)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            m[r][c] = base + 4 * r + c;
}

class MatrixStack : public ::testing::Test {
protected:
    // The stack is global, so it is reset before and after each test; otherwise stk_ptr and
    // entries written by one test would carry into the next.
    void SetUp() override { reset_matrix_stack(); }
    void TearDown() override { reset_matrix_stack(); }
};

}  // namespace

// ----------------------------------------------------------------------------
// Builders
// ----------------------------------------------------------------------------

TEST(MatrixBuilders, ZeroAndIdentityWriteAllSixteenElements)
{
    matrix4 m;
    fill_matrix(m, 7.0);
    get_zero_mat(m);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(m[r][c], 0.0);
    fill_matrix(m, 7.0);
    get_ident_mat(m);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(m[r][c], r == c ? 1.0 : 0.0);
}

// A rotation of angle degrees about an axis code, applied to one point.
struct rotation_case {
    double angle;
    int16_t axis;
    vec4 in;
    vec4 want;
    double tol;
    const char* what;
};

TEST(MatrixBuilders, RotationsTurnRightHandedWithTheDivisor57_3)
{
    // Cosine and sine of one radian. The builder divides degrees by 57.3, so 57.3 degrees gives
    // exactly these values.
    const double c1 = std::cos(1.0), s1 = std::sin(1.0);
    // Worked numbers: 90/57.3 = 1.5706806, which is short of pi/2 by 0.0001157, so x becomes about
    // 0.000116. 360/57.3 = 6.2827225, which is short of 2*pi by 0.0004628, so y becomes about
    // -0.0004628.
    const rotation_case cases[] = {
        {0, 1, {{1, 2, 3, 1}}, {{1, 2, 3, 1}}, 0, "zero about x is the identity"},
        {0, 2, {{1, 2, 3, 1}}, {{1, 2, 3, 1}}, 0, "zero about y is the identity"},
        {0, 3, {{1, 2, 3, 1}}, {{1, 2, 3, 1}}, 0, "zero about z is the identity"},
        // 57.3 degrees is exactly one radian with the program's divisor.
        {57.3, 1, {{0, 1, 0, 1}}, {{0, c1, s1, 1}}, 1e-15, "about x, +y turns toward +z"},
        {57.3, 2, {{0, 0, 1, 1}}, {{s1, 0, c1, 1}}, 1e-15, "about y, +z turns toward +x"},
        {57.3, 3, {{1, 0, 0, 1}}, {{c1, s1, 0, 1}}, 1e-15, "about z, +x turns toward +y"},
        {90, 3, {{1, 0, 0, 1}}, {{0.000116, 1.0, 0, 1}}, 5e-7, "90 about z is not exact"},
        {360, 3, {{1, 0, 0, 1}}, {{1.0, -0.0004628, 0, 1}}, 5e-7, "360 about z falls short"},
        {-57.3, 1, {{0, 1, 0, 1}}, {{0, c1, -s1, 1}}, 1e-15, "negative angle turns back"},
    };
    for (const auto& tc : cases) {
        matrix4 m;
        get_rotate_mat(tc.angle, tc.axis, m);
        expect_point_near(transform(m, tc.in), tc.want, tc.tol, tc.what);
        // Every rotation must keep the bottom row at 0 0 0 1 so that w passes through unchanged.
        EXPECT_EQ(m[3][0], 0.0) << tc.what;
        EXPECT_EQ(m[3][1], 0.0) << tc.what;
        EXPECT_EQ(m[3][2], 0.0) << tc.what;
        EXPECT_EQ(m[3][3], 1.0) << tc.what;
    }
}

TEST(MatrixBuilders, EveryOtherAxisCodeIsTheZRotation)
{
    matrix4 z, other;
    get_rotate_mat(33.0, 3, z);
    // Any code other than 1 or 2, including 0, negative values and 32767, must yield exactly the z
    // matrix.
    for (int16_t axis : {0, 7, -1, 4, 32767}) {
        get_rotate_mat(33.0, axis, other);
        expect_matrix_eq(other, z, "axis code");
    }
}

TEST(MatrixBuilders, TranslationInLastColumnAndScalingOnDiagonal)
{
    matrix4 t, s;
    get_translate_mat(1, 2, 3, t);
    expect_point_near(transform(t, {{0, 0, 0, 1}}), {{1, 2, 3, 1}}, 0, "origin moves");
    // With w = 0, the translation column is multiplied by zero, so a direction is not moved.
    expect_point_near(transform(t, {{4, 5, 6, 0}}), {{4, 5, 6, 0}}, 0, "direction stays");
    get_scaling_mat(2, -3, 0.5, s);
    expect_point_near(transform(s, {{1, 1, 4, 1}}), {{2, -3, 2, 1}}, 0, "scaled");
    for (int c = 0; c < 3; c++) {
        EXPECT_EQ(t[3][c], 0.0);
        EXPECT_EQ(s[3][c], 0.0);
    }
    EXPECT_EQ(t[3][3], 1.0);
    EXPECT_EQ(s[3][3], 1.0);
}

// ----------------------------------------------------------------------------
// The stack and xform_point
// ----------------------------------------------------------------------------

TEST_F(MatrixStack, StartsAtFifteenAllZero)
{
    EXPECT_EQ(stk_ptr, 15);
    const point4 in = {1, 2, 3, 1};
    point4 out = {9, 9, 9, 9};
    xform_point(in, out);
    for (double v : out)
        EXPECT_EQ(v, 0.0);
}

TEST_F(MatrixStack, XformPointClearsItsOutputAndUsesAllFourComponents)
{
    matrix4 m;
    get_translate_mat(1, 2, 3, m);
    replace_matrix(m);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const point4 origin = {0, 0, 0, 1};
    // Output pre-filled with NaN: if xform_point accumulated without clearing, the NaN would
    // survive, so exact results prove that it overwrites out.
    point4 out = {nan, nan, nan, nan};
    xform_point(origin, out);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 2.0);
    EXPECT_EQ(out[2], 3.0);
    EXPECT_EQ(out[3], 1.0);
    const point4 direction = {4, 5, 6, 0};
    xform_point(direction, out);
    EXPECT_EQ(out[0], 4.0);
    EXPECT_EQ(out[1], 5.0);
    EXPECT_EQ(out[2], 6.0);
    EXPECT_EQ(out[3], 0.0);
}

TEST_F(MatrixStack, ConcatPutsTheNewMatrixAfterTheCurrentOne)
{
    matrix4 r, s;
    get_translate_mat(1, 0, 0, r);
    get_scaling_mat(2, 1, 1, s);
    replace_matrix(r);
    // A second argument of 0 leaves stk_ptr at 15. The result is S·R, so the origin is translated
    // to 1 and then doubled to 2.
    concat_matrix(s, 0);
    EXPECT_EQ(stk_ptr, 15);
    // S . R: first moved by 1, then doubled (R . S would give 1).
    const point4 origin = {0, 0, 0, 1};
    point4 out;
    xform_point(origin, out);
    EXPECT_EQ(out[0], 2.0);

    // A general product, element by element.
    matrix4 a, b, want;
    fill_matrix(a, 1.0);
    fill_matrix(b, -5.0);
    replace_matrix(b);
    concat_matrix(a, 0);
    // want = a·b, the new matrix times the current one. It is compared with entry 15, where the
    // product replaces the current matrix.
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            want[i][j] = 0;
            for (int k = 0; k < 4; k++)
                want[i][j] += a[i][k] * b[k][j];
        }
    expect_matrix_eq(xform_mat_stk[15], want, "input . current");
}

TEST_F(MatrixStack, PushKeepsThePreviousEntryAndFlushOnlyResetsTheIndex)
{
    matrix4 first, step;
    get_translate_mat(1, 2, 3, first);
    get_scaling_mat(2, 2, 2, step);
    replace_matrix(first);
    // A second argument of 1 moves the index down to 14, and entry 15 keeps the matrix that was
    // current before the push.
    concat_matrix(step, 1);
    EXPECT_EQ(stk_ptr, 14);
    expect_matrix_eq(xform_mat_stk[15], first, "entry above the top");
    concat_matrix(step, 1);
    EXPECT_EQ(stk_ptr, 13);
    // Entry 14 is copied before the flush so the test can show that the flush leaves it unchanged.
    matrix4 top14;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            top14[r][c] = xform_mat_stk[14][r][c];
    flush_matrix();
    EXPECT_EQ(stk_ptr, 15);
    expect_matrix_eq(xform_mat_stk[15], first, "flush leaves entry 15");
    expect_matrix_eq(xform_mat_stk[14], top14, "flush leaves entry 14");
}

TEST_F(MatrixStack, PushAtTheBottomComposesInPlace)
{
    matrix4 ident, twice;
    get_ident_mat(ident);
    get_scaling_mat(2, 1, 1, twice);
    replace_matrix(ident);
    // Fifteen pushes take the index from 15 down to 0, and each push doubles the x scale.
    for (int n = 0; n < 15; n++)
        concat_matrix(twice, 1);
    ASSERT_EQ(stk_ptr, 0);
    // A push at index 0 cannot go lower, so the index stays at 0 and the product is written into
    // entry 0 itself.
    concat_matrix(twice, 1);
    EXPECT_EQ(stk_ptr, 0);
    const point4 unit = {1, 0, 0, 1};
    point4 out;
    xform_point(unit, out);
    EXPECT_EQ(out[0], 65536.0);  // 2^16: fifteen pushes and one composed in place
    EXPECT_EQ(xform_mat_stk[1][0][0], 16384.0);  // fourteen pushes, untouched
}
