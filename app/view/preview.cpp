// Live frames: the picture redrawn while a pointer gesture goes on, through
// a view that is only tried, without running the checks again.
#include <cstring>

#include "3d_g_lib.h"
#include "view.h"

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static struct {
    bool active;
} PREVIEW;

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

bool draw_view_preview(const matrix4* mats, int num_mats)
{
    if (stk_ptr < 0 || stk_ptr >= MATRIX_STACK_SIZE)
        return false;
    matrix4 saved, view;
    std::memcpy(saved, xform_mat_stk[stk_ptr], sizeof saved);
    std::memcpy(view, saved, sizeof view);
    for (int k = 0; k < num_mats; k++)
        multiply_matrices(mats[k], view, view);
    // NOTE: a view that would not be finite is never loaded, not even for a
    // moment: the picture then stays as it was.
    if (!matrix_is_finite(view))
        return false;
    replace_matrix(view);
    matrix4 ident;
    get_ident_mat(ident);
    PREVIEW.active = true;
    draw_nec_xform("", ident);
    PREVIEW.active = false;
    replace_matrix(saved);
    return true;
}

bool drawing_preview()
{
    return PREVIEW.active;
}
