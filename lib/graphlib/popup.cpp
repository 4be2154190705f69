// Pop-up text windows: a framed text window over the graphics screen that
// gives back the pixels under it when it closes, and the one-line prompt box.
#include <cassert>
#include <cstdlib>

#include "graph.h"
#include "graphlib.h"

// ----------------------------------------------------------------------------
// Types and constants
// ----------------------------------------------------------------------------

// The frame reaches this many pixels beyond the text area on every side.
constexpr int FRAME_WIDTH = 12;
constexpr int16_t FRAME_EDGE_COLOR = 0;
constexpr int16_t FRAME_BAND_COLOR = 4;
constexpr int16_t PROMPT_BOX_COLOR = 5;
constexpr int16_t PROMPT_TEXT_COLOR = 8;
// NOTE: a window on the 640 x 480 screen saves well under 1 MB; a larger
// image means the window's extent is absurd and nothing is saved.
constexpr long MAX_WINDOW_IMAGE = 16L * 1024 * 1024;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// A pixel value as 16 bits (C++ converts out-of-range values modulo 2^16).
static int16_t pix16(int v)
{
    return static_cast<int16_t>(v);
}

// The memory for a saved image, or null when it cannot or should not be had.
static unsigned char* allocate_image(long size)
{
    if (size <= 0 || size > MAX_WINDOW_IMAGE)
        return nullptr;
    return static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
}

// Filled rectangle in a colour around the text area, grown by grow pixels.
static void fill_around(const text_wind* wind, int grow, int16_t color)
{
    gfx::_setcolor(color);
    gfx::_rectangle(gfx::_GFILLINTERIOR, pix16(wind->xsp - grow), pix16(wind->ysp - grow),
                    pix16(wind->xep + grow), pix16(wind->yep + grow));
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Saves the screen under the window and its frame, draws the frame and makes
// the window's text area the current text window, cleared. When the image
// memory cannot be had, the window opens all the same and saves nothing.
void open_window(text_wind* wind)
{
    assert(wind && "open_window needs a window record");
    wind->xsp = pix16((wind->start_col - 1) * gfx::CELL_WIDTH);
    wind->xep = pix16(wind->end_col * gfx::CELL_WIDTH);
    wind->ysp = pix16((wind->start_row - 1) * gfx::CELL_HEIGHT);
    wind->yep = pix16(wind->end_row * gfx::CELL_HEIGHT);
    clip_on_off(0);

    const int16_t x1 = pix16(wind->xsp - FRAME_WIDTH), y1 = pix16(wind->ysp - FRAME_WIDTH);
    const int16_t x2 = pix16(wind->xep + FRAME_WIDTH), y2 = pix16(wind->yep + FRAME_WIDTH);
    const long size = gfx::_imagesize(x1, y1, x2, y2);
    wind->buffer = allocate_image(size);
    wind->imagesize = wind->buffer ? static_cast<int32_t>(size) : 0;
    if (wind->buffer)
        gfx::_getimage(x1, y1, x2, y2, wind->buffer);

    fill_around(wind, FRAME_WIDTH, FRAME_EDGE_COLOR);
    fill_around(wind, FRAME_WIDTH - 4, FRAME_BAND_COLOR);
    fill_around(wind, FRAME_WIDTH - 8, FRAME_EDGE_COLOR);
    gfx::_settextwindow(wind->start_row, wind->start_col, wind->end_row, wind->end_col);
    gfx::_clearscreen(gfx::_GWINDOW);
    clip_on_off(1);
}

// Puts the saved pixels back and releases them. The text window stays as it
// is; the caller restores its own.
void close_window(text_wind* wind)
{
    assert(wind && "close_window needs the record given to open_window");
    clip_on_off(0);
    if (wind->buffer) {
        gfx::_putimage(pix16(wind->xsp - FRAME_WIDTH), pix16(wind->ysp - FRAME_WIDTH), wind->buffer,
                       gfx::_GPSET);
        std::free(wind->buffer);
        wind->buffer = nullptr;
        wind->imagesize = 0;
    }
    clip_on_off(1);
}

// Writes a prompt in the 9 x 7 font in a filled box centred on the text cell
// (row, col); the 13 x 10 font is current afterwards.
void more_wind(int16_t row, int16_t col, const char* text)
{
    if (!text)
        text = "";
    clip_on_off(0);
    setfont(9, 7);
    const int txt_len = gfx::_getgtextextent(text);
    const int txt_hgt = fi.ascent;
    const int x_pix = (col - 1) * gfx::CELL_WIDTH + 4 - txt_len / 2;
    const int y_pix = (row - 1) * gfx::CELL_HEIGHT + 8 - txt_hgt / 2 - 2;
    gfx::_setcolor(PROMPT_BOX_COLOR);
    gfx::_rectangle(gfx::_GFILLINTERIOR, pix16(x_pix), pix16(y_pix), pix16(x_pix + txt_len),
                    pix16(y_pix + txt_hgt));
    gfx::_setcolor(PROMPT_TEXT_COLOR);
    gfx::_moveto(pix16(x_pix), pix16(y_pix));
    gfx::_outgtext(text);
    setfont(13, 10);
    clip_on_off(1);
}
