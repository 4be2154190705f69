// The 8 x 16 bitmap font of the text windows (_outtext): one glyph per byte
// value in code page 437 order, 16 rows from the top, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

extern const uint8_t text_font_8x16[256][16];
