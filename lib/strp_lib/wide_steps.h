// Inside the line and number readers: whether they may look at 32 bytes at
// a time (processors with AVX2) rather than 16. Both ways give the same
// results; tests switch the wide one off to compare them.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#define WIDE_STEPS_AVX2 1
#endif

// True when the wide steps are used.
bool wide_steps();
// false: the 16-byte steps from now on; true: the wide ones where the
// processor has them.
void allow_wide_steps(bool allowed);
