// Which steps the line and number readers take: 32 bytes at a time where
// the processor can, 16 otherwise.
#include "wide_steps.h"

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static int wide_allowed = -1;   // -1: the processor not asked yet

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

bool wide_steps()
{
    if (wide_allowed < 0) {
#if defined(WIDE_STEPS_AVX2)
        __builtin_cpu_init();
        wide_allowed = __builtin_cpu_supports("avx2") ? 1 : 0;
#else
        wide_allowed = 0;
#endif
    }
    return wide_allowed == 1;
}

void allow_wide_steps(bool allowed)
{
    wide_allowed = allowed ? -1 : 0;
}
