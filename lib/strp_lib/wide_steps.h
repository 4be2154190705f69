// Inside the line and number readers: whether they may look at 32 bytes at
// a time (processors with AVX2) rather than 16. Both ways give the same
// results; tests switch the wide one off to compare them.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#define WIDE_STEPS_AVX2 1
#endif

// 1 when the wide steps are used, 0 when not, -1 before the processor was
// asked (wide_steps asks it).
extern int wide_steps_allowed;
bool ask_for_wide_steps();

// True when the wide steps are used (asked once per line: kept inline).
inline bool wide_steps()
{
    return wide_steps_allowed > 0 || (wide_steps_allowed < 0 && ask_for_wide_steps());
}
// false: the 16-byte steps from now on; true: the wide ones where the
// processor has them.
void allow_wide_steps(bool allowed);
