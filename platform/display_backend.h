// Inside the platform layer only: the short list of functions each display
// backend offers; display.cpp calls the one chosen at start-up.
#pragma once

struct display_backend {
    // Opens the display; false with a one-line message in err.
    bool (*open)(int scale, const char* title, char* err, int errsize);
    void (*close)();
    // Shows the software screen if it changed since it was last shown.
    void (*present)();
    // Moves the keys typed into the console's buffer; false once closed.
    bool (*pump)();
    // Blocks for up to ms milliseconds or until an event arrives.
    void (*wait)(int ms);
    // The largest whole scale that fits the usable desktop, and its size;
    // 0 when it cannot be told.
    int (*largest_scale)(int* usable_w, int* usable_h);
};

extern const display_backend SDL_WINDOW_BACKEND;
extern const display_backend HEADLESS_BACKEND;
