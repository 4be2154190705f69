// The display chosen at start-up: remembers the choice and passes each call
// to that backend (the SDL window or the headless screen in memory).
#include "display.h"

#include <cstdio>

#include "display_backend.h"

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static struct {
    display_kind kind;
    int scale;  // 0: fit the desktop
    char title[512];
    bool open;
} DISPLAY = {DISPLAY_HEADLESS, 0, "antview", false};

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static const display_backend& backend()
{
    return DISPLAY.kind == DISPLAY_WINDOW ? SDL_WINDOW_BACKEND : HEADLESS_BACKEND;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void select_display(display_kind kind, int scale, const char* title)
{
    if (DISPLAY.open)
        close_display();
    DISPLAY.kind = kind;
    DISPLAY.scale = scale > 0 ? scale : 0;
    std::snprintf(DISPLAY.title, sizeof DISPLAY.title, "%s", title ? title : "antview");
}

display_kind selected_display()
{
    return DISPLAY.kind;
}

bool open_display(char* err, int errsize)
{
    if (DISPLAY.open)
        return true;
    DISPLAY.open = backend().open(DISPLAY.scale, DISPLAY.title, err, errsize);
    return DISPLAY.open;
}

void close_display()
{
    if (DISPLAY.open)
        backend().close();
    DISPLAY.open = false;
}

void present_display()
{
    if (DISPLAY.open)
        backend().present();
}

bool pump_display_events()
{
    return DISPLAY.open ? backend().pump() : true;
}

void wait_display_event(int ms)
{
    // Without an open display there is nothing to wait on but the clock.
    if (DISPLAY.open)
        backend().wait(ms);
    else
        HEADLESS_BACKEND.wait(ms);
}

int largest_window_scale(int* usable_w, int* usable_h)
{
    return backend().largest_scale(usable_w, usable_h);
}
