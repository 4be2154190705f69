// The headless display: the software screen lives in memory only; nothing is
// shown and no key is typed, so waiting is sleeping. SIGTERM and Ctrl+C
// (SIGINT) end the input as closing the window does.
#include <errno.h>
#include <signal.h>
#include <time.h>

#include "display_backend.h"

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static volatile sig_atomic_t quit_signal_received = 0;

constexpr int NUM_QUIT_SIGNALS = 2;
static const int QUIT_SIGNALS[NUM_QUIT_SIGNALS] = {SIGTERM, SIGINT};
static struct sigaction saved_actions[NUM_QUIT_SIGNALS];

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static void note_quit_signal(int)
{
    quit_signal_received = 1;
}

// NOTE: without SA_RESTART, so that a wait for standard input or the clock
// returns at once; SA_RESETHAND lets a second signal end the program the
// usual way should the run not come back to its keys.
static bool open_headless(int, const char*, char*, int)
{
    quit_signal_received = 0;
    struct sigaction quit {};
    quit.sa_handler = note_quit_signal;
    sigemptyset(&quit.sa_mask);
    quit.sa_flags = SA_RESETHAND;
    for (int k = 0; k < NUM_QUIT_SIGNALS; k++)
        sigaction(QUIT_SIGNALS[k], &quit, &saved_actions[k]);
    return true;
}

static void close_headless()
{
    for (int k = 0; k < NUM_QUIT_SIGNALS; k++)
        sigaction(QUIT_SIGNALS[k], &saved_actions[k], nullptr);
}

static void present_headless() {}

static bool pump_headless()
{
    return quit_signal_received == 0;
}

static void wait_headless(int ms)
{
    if (ms <= 0)
        return;
    timespec t = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR && quit_signal_received == 0) {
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
