// Saved screen images: a rectangle of pixels, with the text cells it wholly
// covers, taken into a caller's buffer and put back exactly.
#include <algorithm>
#include <cstring>

#include "graph.h"
#include "screen_internal.h"
#include "screen_record.h"
#include "screen_state.h"

using namespace screen_internal;
using gfx::CELL_HEIGHT;
using gfx::CELL_WIDTH;

// ----------------------------------------------------------------------------
// Types and constants
// ----------------------------------------------------------------------------

// Image layout: a 12-byte head ('S', 'I', the rectangle's left column modulo
// 8 and top row modulo 16, width and height as 32-bit little-endian), then
// one colour index per pixel row after row, then the wholly covered text
// cells row after row (room for width / 8 by height / 16 of them).
constexpr int IMAGE_HEAD_SIZE = 12;

// The other put actions of the library, besides _GPSET.
constexpr int16_t PUT_OR = 0;
constexpr int16_t PUT_AND = 1;
constexpr int16_t PUT_PRESET = 2;
constexpr int16_t PUT_XOR = 4;

struct image_head {
    int phase_x, phase_y;
    long width, height;
};

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static int floor_div(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

static int floor_mod(int a, int b)
{
    return a - floor_div(a, b) * b;
}

static void store_u32(unsigned char* p, unsigned long v)
{
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}

static unsigned long load_u32(const unsigned char* p)
{
    unsigned long v = 0;
    for (int i = 0; i < 4; i++)
        v |= static_cast<unsigned long>(p[i]) << (8 * i);
    return v;
}

// Where the wholly covered cells of an image at screen pixel (x, y) lie:
// the grid cell of the first one and how many across and down.
static void covered_cells(int x, int y, long width, long height, int& col0, int& row0,
                          long& cols, long& rows)
{
    const int skip_x = floor_mod(-x, CELL_WIDTH), skip_y = floor_mod(-y, CELL_HEIGHT);
    cols = width > skip_x ? (width - skip_x) / CELL_WIDTH : 0;
    rows = height > skip_y ? (height - skip_y) / CELL_HEIGHT : 0;
    col0 = floor_div(x + skip_x, CELL_WIDTH);
    row0 = floor_div(y + skip_y, CELL_HEIGHT);
}

static bool on_grid(long row, long col)
{
    return row >= 0 && row < gfx::TEXT_ROWS && col >= 0 && col < gfx::TEXT_COLS;
}

static unsigned char combine(int16_t action, unsigned char screen, unsigned char image)
{
    switch (action) {
    case gfx::_GPSET: return image;
    case PUT_PRESET: return static_cast<unsigned char>(~image & 0x0F);
    case PUT_AND: return static_cast<unsigned char>(screen & image);
    case PUT_OR: return static_cast<unsigned char>((screen | image) & 0x0F);
    default: return static_cast<unsigned char>((screen ^ image) & 0x0F);
    }
}

// ----------------------------------------------------------------------------
// Public functions: saved screen images
// ----------------------------------------------------------------------------

namespace gfx {

// Bytes needed to save the rectangle (corners in any order, inclusive).
long _imagesize(int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    const long width = std::abs(x2 - x1) + 1L, height = std::abs(y2 - y1) + 1L;
    return IMAGE_HEAD_SIZE + width * height + (width / CELL_WIDTH) * (height / CELL_HEIGHT);
}

// Saves the rectangle (pixels from the viewport origin; parts off the screen
// save as index 0) into image, which holds _imagesize bytes.
void _getimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, unsigned char* image)
{
    if (!image)
        return;
    const int left = SCREEN.viewport.x1 + std::min(x1, x2), top = SCREEN.viewport.y1 + std::min(y1, y2);
    const long width = std::abs(x2 - x1) + 1L, height = std::abs(y2 - y1) + 1L;
    if (screen_record::RECORDING)
        screen_record::image_taken(image, {left, top, static_cast<int>(left + width - 1),
                                           static_cast<int>(top + height - 1)});
    image[0] = 'S';
    image[1] = 'I';
    image[2] = static_cast<unsigned char>(floor_mod(left, CELL_WIDTH));
    image[3] = static_cast<unsigned char>(floor_mod(top, CELL_HEIGHT));
    store_u32(image + 4, static_cast<unsigned long>(width));
    store_u32(image + 8, static_cast<unsigned long>(height));

    unsigned char* pix = image + IMAGE_HEAD_SIZE;
    std::memset(pix, 0, static_cast<size_t>(width * height));
    const int x_from = std::max(left, 0), x_to = std::min<long>(left + width - 1, SCREEN_WIDTH - 1);
    const int y_from = std::max(top, 0), y_to = std::min<long>(top + height - 1, SCREEN_HEIGHT - 1);
    for (int y = y_from; x_from <= x_to && y <= y_to; y++)
        std::memcpy(pix + (y - top) * width + (x_from - left), &SCREEN.pixels[y][x_from],
                    static_cast<size_t>(x_to - x_from + 1));

    int col0, row0;
    long cols, rows;
    covered_cells(left, top, width, height, col0, row0, cols, rows);
    unsigned char* cells = pix + width * height;
    for (long r = 0; r < rows; r++)
        for (long c = 0; c < cols; c++)
            cells[r * cols + c] = on_grid(row0 + r, col0 + c)
                                      ? static_cast<unsigned char>(SCREEN.cells[row0 + r][col0 + c])
                                      : ' ';
}

// Puts a saved image with its top-left corner at (x, y), pixels from the
// viewport origin. The screen limits it, not the clip region. With _GPSET the
// saved text cells come back too, when the image lands on the same cell grid
// position within cells as where it was taken.
void _putimage(int16_t x, int16_t y, const unsigned char* image, int16_t action)
{
    if (!image || image[0] != 'S' || image[1] != 'I')
        return;
    if (action != _GPSET && action != PUT_PRESET && action != PUT_AND && action != PUT_OR &&
        action != PUT_XOR)
        return;
    const image_head head = {image[2], image[3], static_cast<long>(load_u32(image + 4)),
                             static_cast<long>(load_u32(image + 8))};
    const int left = SCREEN.viewport.x1 + x, top = SCREEN.viewport.y1 + y;
    const unsigned char* pix = image + IMAGE_HEAD_SIZE;
    const int x_from = std::max(left, 0), x_to = std::min<long>(left + head.width - 1, SCREEN_WIDTH - 1);
    const int y_from = std::max(top, 0), y_to = std::min<long>(top + head.height - 1, SCREEN_HEIGHT - 1);
    for (int sy = y_from; sy <= y_to; sy++) {
        const unsigned char* src = pix + (sy - top) * head.width;
        for (int sx = x_from; sx <= x_to; sx++)
            SCREEN.pixels[sy][sx] = combine(action, SCREEN.pixels[sy][sx], src[sx - left]);
    }
    mark_changed();
    if (screen_record::RECORDING)
        screen_record::image_put(image, left, top, action == _GPSET);

    if (action != _GPSET || floor_mod(left, CELL_WIDTH) != head.phase_x ||
        floor_mod(top, CELL_HEIGHT) != head.phase_y)
        return;
    int col0, row0;
    long cols, rows;
    covered_cells(left, top, head.width, head.height, col0, row0, cols, rows);
    const unsigned char* cells = pix + head.width * head.height;
    for (long r = 0; r < rows; r++)
        for (long c = 0; c < cols; c++)
            if (on_grid(row0 + r, col0 + c))
                SCREEN.cells[row0 + r][col0 + c] = static_cast<char>(cells[r * cols + c]);
}

}  // namespace gfx
