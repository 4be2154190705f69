// Inside the platform layer only: the list of what was drawn on the software
// screen since it was last wholly covered, kept while a vector picture of the
// screen may be asked for (screen_svg.h). The drawing functions add to it
// through the hooks below; each hook costs one test of a flag while nothing
// is recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen_state.h"

namespace screen_record {

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

enum item_kind : uint8_t {
    ITEM_LINE,  // a line between pixel centres, already clipped
    ITEM_FILL,  // a filled rectangle of whole pixels
    ITEM_TEXT,  // raster font text
};

// One drawn thing. Coordinates are in picture units, where pixel (x, y)
// covers the square from (x, y) to (x + 1, y + 1).
struct item {
    item_kind kind;
    uint8_t color;
    // line: the two ends; fill: left, top, right, bottom; text: the left
    // end of the base line, then the advance of the whole text and the
    // height of the face in pixels.
    float a, b, c, d;
    // text: the clip region in pixels (inclusive) and the ascent.
    int16_t clip_x1, clip_y1, clip_x2, clip_y2;
    int16_t ascent;
    int32_t text;   // index into texts(), -1 for none
    uint32_t seq;   // order of drawing
};

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

// True while drawing is recorded. Read by the hooks on every drawing call.
extern bool RECORDING;

// ----------------------------------------------------------------------------
// Hooks of the drawing functions
// ----------------------------------------------------------------------------

// A line between two pixels (integers within 2^29), clipped to clip.
void line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int color,
          const screen_internal::pixel_rect& clip);
// A rectangle of pixels (inclusive, already within the screen) filled with
// one colour. A large one hides what it covers, which is then forgotten.
void fill(const screen_internal::pixel_rect& r, int color);
// Raster font text: top-left corner of the first cell in screen pixels,
// the advance of the whole text, the face's height and ascent.
void text(const char* s, long x, int y, long advance, int height, int ascent, int color,
          const screen_internal::pixel_rect& clip);
// A saved image taken (image is the caller's buffer) and put back: what was
// drawn within its rectangle since it was taken is gone again.
void image_taken(const unsigned char* image, const screen_internal::pixel_rect& r);
void image_put(const unsigned char* image, int left, int top, bool exact);
// The whole screen cleared to one colour (mode changes).
void screen_cleared();

inline void on_line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int color,
                    const screen_internal::pixel_rect& clip)
{
    if (RECORDING)
        line(x0, y0, x1, y1, color, clip);
}

// ----------------------------------------------------------------------------
// For the picture writer
// ----------------------------------------------------------------------------

const std::vector<item>& items();
const std::vector<std::string>& texts();
// False when the list no longer tells the screen (too much drawn, or an
// image put back that was not taken while recording): the picture is then
// written from the pixels.
bool complete();
// Forgets everything and stops (tests use it).
void reset();

}  // namespace screen_record
