// Which steps the line and number readers take: 32 bytes at a time where
// the processor can, 16 otherwise.
#include "wide_steps.h"

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

int wide_steps_allowed = -1;

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

bool ask_for_wide_steps()
{
#if defined(WIDE_STEPS_AVX2)
    __builtin_cpu_init();
    wide_steps_allowed = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") ? 1 : 0;
#else
    wide_steps_allowed = 0;
#endif
    return wide_steps_allowed == 1;
}

void allow_wide_steps(bool allowed)
{
    wide_steps_allowed = allowed ? -1 : 0;
}
