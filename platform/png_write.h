// PNG encoding of the software screen, in the palette's colours.
#pragma once

#include <cstdint>
#include <vector>

// Encodes width x height colour indices with a palette of 16 RGB entries
// as an 8-bit RGB PNG in memory. Returns false on an encoder failure.
bool encode_png(const uint8_t* indices, int width, int height,
                const uint8_t palette[16][3], std::vector<uint8_t>& out);
// Encodes the current screen and writes it to path as the screenshot (see
// write_output_file: a failure leaves what was at path and is told).
bool write_screen_png(const char* path);
