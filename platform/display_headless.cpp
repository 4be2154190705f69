// The headless display: the software screen lives in memory only; nothing is
// shown and no key is typed, so waiting is sleeping.
#include <errno.h>
#include <time.h>

#include "display_backend.h"

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static bool open_headless(int, const char*, char*, int)
{
    return true;
}

static void close_headless() {}

static void present_headless() {}

static bool pump_headless()
{
    return true;
}

static void wait_headless(int ms)
{
    if (ms <= 0)
        return;
    timespec t = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Without a window there is no desktop to fit.
static int largest_scale_headless(int*, int*)
{
    return 0;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

const display_backend HEADLESS_BACKEND = {open_headless, close_headless, present_headless,
                                          pump_headless, wait_headless,  largest_scale_headless};
