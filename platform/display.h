// The display that shows the software screen: an SDL window or nothing
// (headless). One backend is chosen at start-up; both offer the same short
// list of functions.
#pragma once

#include <cstdint>

enum display_kind { DISPLAY_HEADLESS, DISPLAY_WINDOW };

// Chooses the backend and its options before the graphics mode is set.
void select_display(display_kind kind, int scale, const char* title);
display_kind selected_display();
// Opens the display; false with a one-line message in err when it cannot
// (for example no X or Wayland display is available).
bool open_display(char* err, int errsize);
void close_display();
// Shows the screen if it changed since the last call.
void present_display();
// Moves keys from the display's event queue into the console's buffer;
// returns false when the user closed the window.
bool pump_display_events();
// Blocks for up to ms milliseconds waiting for a display event.
void wait_display_event(int ms);
// The largest whole scale at which the window fits the usable desktop (room
// left for a title bar), with the desktop's usable size in pixels; 0 when it
// cannot be told (headless, or no display to ask).
int largest_window_scale(int* usable_w, int* usable_h);
