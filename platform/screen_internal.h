// Inside the platform layer only: the software screen's drawing state, shared
// by the screen, the raster font text and the text windows.
#pragma once

#include <cstdint>

namespace screen_internal {

// The current drawing colour set by _setcolor.
int16_t current_color();
// The graphics position in pixels (set by _moveto and _lineto).
int current_x();
int current_y();
// Sets one pixel to a colour index if it lies inside the clip rectangle.
void put_pixel_clipped(int x, int y, int color);
// Sets one pixel to a colour index if it lies on the screen (no clipping).
void put_pixel_unclipped(int x, int y, int color);
// Records that the pixels changed (for the display and screenshots).
void mark_changed();

}  // namespace screen_internal
