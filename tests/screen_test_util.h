// Helpers of the screen and graphics library tests: a fresh graphics screen,
// pixel and cell access, snapshots and the shipped raster font file.
#pragma once

#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "graph.h"

namespace screen_test {

// A blank 640 x 480 graphics screen with every setting at its default.
inline void fresh_graphics_screen()
{
    screen::reset();
    gfx::_setvideomode(gfx::_VRES16COLOR);
}

inline int pixel(int x, int y)
{
    return screen::pixels()[y * gfx::SCREEN_WIDTH + x];
}

inline std::vector<uint8_t> snapshot()
{
    const uint8_t* p = screen::pixels();
    return std::vector<uint8_t>(p, p + gfx::SCREEN_WIDTH * gfx::SCREEN_HEIGHT);
}

inline std::string cells()
{
    std::vector<char> buf((gfx::TEXT_COLS + 1) * gfx::TEXT_ROWS + 1);
    screen::text_cells(buf.data(), static_cast<int>(buf.size()));
    return std::string(buf.data());
}

// Columns c1..c2 of a text row, all 1-based screen cells.
inline std::string cell_text(int row, int c1, int c2)
{
    return cells().substr(static_cast<size_t>((row - 1) * (gfx::TEXT_COLS + 1) + c1 - 1),
                          static_cast<size_t>(c2 - c1 + 1));
}

// The pixels that are not 0, as (x, y) pairs in row order.
inline std::vector<std::pair<int, int>> lit_pixels()
{
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < gfx::SCREEN_HEIGHT; y++)
        for (int x = 0; x < gfx::SCREEN_WIDTH; x++)
            if (pixel(x, y) != 0)
                lit.emplace_back(x, y);
    return lit;
}

inline int count_color(int x1, int y1, int x2, int y2, int color)
{
    int n = 0;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            n += pixel(x, y) == color;
    return n;
}

// Positions where two snapshots differ, at most a few, for messages.
inline std::string differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    std::string out;
    int shown = 0;
    for (size_t i = 0; i < a.size() && i < b.size() && shown < 8; i++)
        if (a[i] != b[i]) {
            char one[64];
            std::snprintf(one, sizeof one, "(%zu,%zu: %d->%d) ", i % gfx::SCREEN_WIDTH,
                          i / gfx::SCREEN_WIDTH, a[i], b[i]);
            out += one;
            shown++;
        }
    return out;
}

// The raster font file shipped with the program (data/TMSRB.FON).
inline const char* shipped_font_dir()
{
    return ANTVIEW_SOURCE_DIR "/data/";
}

inline bool register_shipped_fonts()
{
    return gfx::_registerfonts(ANTVIEW_SOURCE_DIR "/data/TMSRB.FON") > 0;
}

}  // namespace screen_test
