// The software screen: its state, the video mode, the palette and drawing
// colour, and the access that displays, screenshots and tests have to it.
#include <algorithm>
#include <cstring>

#include "graph.h"
#include "screen_internal.h"
#include "screen_record.h"
#include "screen_state.h"

using namespace screen_internal;

// ----------------------------------------------------------------------------
// Types and constants
// ----------------------------------------------------------------------------

// Text rows of the mode in force at start (80 x 25 colour text).
constexpr int16_t START_MODE_TEXT_ROWS = 25;
constexpr int16_t START_MODE_NUMBER = 3;
constexpr int16_t DEFAULT_COLOR = 15;

// The standard 16-colour palette, on the 0..63 scale, that the screen has
// until the program loads its own.
static const uint8_t DEFAULT_PALETTE[gfx::NUM_COLORS][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

namespace screen_internal {
screen_state SCREEN;
}

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static long pack_color(const uint8_t rgb[3])
{
    return rgb[0] + 256L * rgb[1] + 65536L * rgb[2];
}

// Blank screen in the given mode with the default palette and settings.
static void clear_to_mode(bool graphics)
{
    std::memset(SCREEN.pixels, 0, sizeof SCREEN.pixels);
    std::memset(SCREEN.cells, ' ', sizeof SCREEN.cells);
    std::memcpy(SCREEN.palette, DEFAULT_PALETTE, sizeof SCREEN.palette);
    SCREEN.graphics = graphics;
    SCREEN.color = DEFAULT_COLOR;
    SCREEN.pos_x = 0;
    SCREEN.pos_y = 0;
    SCREEN.pos_near = true;
    SCREEN.near_x = 0;
    SCREEN.near_y = 0;
    reset_coordinates();
    reset_text_state();
    if (screen_record::RECORDING)
        screen_record::screen_cleared();
    mark_changed();
}

// The screen is in the start-up state before anything else runs.
static const bool screen_ready = (clear_to_mode(false), true);

// ----------------------------------------------------------------------------
// Public functions: mode, palette, colour
// ----------------------------------------------------------------------------

namespace gfx {

// Switches between the 640 x 480 graphics mode and the start-up text mode;
// either switch clears the screen. Returns the text rows, 0 for other modes.
int16_t _setvideomode(int16_t mode)
{
    if (mode == _VRES16COLOR) {
        clear_to_mode(true);
        return TEXT_ROWS;
    }
    if (mode == _DEFAULTMODE) {
        clear_to_mode(false);
        return START_MODE_TEXT_ROWS;
    }
    return 0;
}

_videoconfig* _getvideoconfig(_videoconfig* vc)
{
    if (!vc)
        return nullptr;
    const bool g = SCREEN.graphics;
    vc->numxpixels = g ? SCREEN_WIDTH : 0;
    vc->numypixels = g ? SCREEN_HEIGHT : 0;
    vc->numtextcols = TEXT_COLS;
    vc->numtextrows = g ? TEXT_ROWS : START_MODE_TEXT_ROWS;
    vc->numcolors = NUM_COLORS;
    vc->bitsperpixel = g ? 4 : 0;
    vc->numvideopages = 1;
    vc->mode = g ? _VRES16COLOR : START_MODE_NUMBER;
    return vc;
}

// Gives a palette index a new colour and returns the one it had, or -1 for
// an index outside 0..15 or a negative colour (nothing changes then).
// NOTE: components above 63 are taken as 63; bits above the third byte are ignored.
long _remappalette(int16_t index, long color)
{
    if (index < 0 || index >= NUM_COLORS || color < 0)
        return -1;
    const long previous = pack_color(SCREEN.palette[index]);
    for (int c = 0; c < 3; c++) {
        long component = (color >> (8 * c)) & 0xFF;
        SCREEN.palette[index][c] = static_cast<uint8_t>(std::min(component, 63L));
    }
    mark_changed();
    return previous;
}

// The background is palette index 0, as on the 16-colour VGA modes.
long _setbkcolor(long color)
{
    return _remappalette(0, color);
}

// Sets the drawing colour (reduced to 0..15) and returns the previous one.
int16_t _setcolor(int16_t color)
{
    const int16_t previous = SCREEN.color;
    SCREEN.color = static_cast<int16_t>(color & (NUM_COLORS - 1));
    return previous;
}

int16_t _getcolor()
{
    return SCREEN.color;
}

}  // namespace gfx

// ----------------------------------------------------------------------------
// Public functions: access for displays, screenshots and tests
// ----------------------------------------------------------------------------

namespace screen {

const uint8_t* pixels()
{
    return &SCREEN.pixels[0][0];
}

void palette_rgb(int index, uint8_t rgb[3])
{
    if (index < 0 || index >= gfx::NUM_COLORS) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    for (int c = 0; c < 3; c++)
        rgb[c] = static_cast<uint8_t>((SCREEN.palette[index][c] * 255 + 31) / 63);
}

bool graphics_mode()
{
    return SCREEN.graphics;
}

uint64_t generation()
{
    return SCREEN.generation;
}

void text_cells(char* out, int outsize)
{
    if (!out || outsize <= 0)
        return;
    int n = 0;
    for (int r = 0; r < gfx::TEXT_ROWS; r++) {
        for (int c = 0; c <= gfx::TEXT_COLS; c++) {
            if (n + 1 >= outsize) {
                out[n] = '\0';
                return;
            }
            out[n++] = c < gfx::TEXT_COLS ? SCREEN.cells[r][c] : '\n';
        }
    }
    out[n] = '\0';
}

void reset()
{
    clear_to_mode(false);
    gfx::_unregisterfonts();
    screen_record::reset();
}

}  // namespace screen

// ----------------------------------------------------------------------------
// Public functions: drawing state shared inside the platform layer
// ----------------------------------------------------------------------------

namespace screen_internal {

int16_t current_color()
{
    return SCREEN.color;
}

// NOTE: the position is kept exactly (it may lie far off screen); the font
// code gets it limited to a range where nothing it draws can reach the screen
// wrongly, and NaN as a far-off position.
// NOTE: the position is integral, so it goes through double exactly within
// the limits (and beyond them to the same limit), without the slow long
// double conversion.
static int limit_position(long double position)
{
    constexpr double FAR = 1000000000.0;
    const double v = static_cast<double>(position);
    if (!(v > -FAR))
        return -static_cast<int>(FAR);
    if (v > FAR)
        return static_cast<int>(FAR);
    return static_cast<int>(v);
}

int current_x()
{
    return limit_position(SCREEN.pos_x);
}

int current_y()
{
    return limit_position(SCREEN.pos_y);
}

void put_pixel_clipped(int x, int y, int color)
{
    const pixel_rect& c = SCREEN.clip;
    if (x < c.x1 || x > c.x2 || y < c.y1 || y > c.y2)
        return;
    SCREEN.pixels[y][x] = static_cast<uint8_t>(color & (gfx::NUM_COLORS - 1));
}

void put_pixel_unclipped(int x, int y, int color)
{
    if (x < 0 || x >= gfx::SCREEN_WIDTH || y < 0 || y >= gfx::SCREEN_HEIGHT)
        return;
    SCREEN.pixels[y][x] = static_cast<uint8_t>(color & (gfx::NUM_COLORS - 1));
}

void mark_changed()
{
    SCREEN.generation++;
}

void fill_screen_rect(pixel_rect r, int color)
{
    r.x1 = std::max(r.x1, 0);
    r.y1 = std::max(r.y1, 0);
    r.x2 = std::min(r.x2, gfx::SCREEN_WIDTH - 1);
    r.y2 = std::min(r.y2, gfx::SCREEN_HEIGHT - 1);
    if (r.x1 > r.x2 || r.y1 > r.y2)
        return;
    if (screen_record::RECORDING)
        screen_record::fill(r, color);
    const auto value = static_cast<uint8_t>(color & (gfx::NUM_COLORS - 1));
    for (int y = r.y1; y <= r.y2; y++)
        std::memset(&SCREEN.pixels[y][r.x1], value, static_cast<size_t>(r.x2 - r.x1 + 1));
    mark_changed();
}

}  // namespace screen_internal
