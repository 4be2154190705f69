// PNG encoding of the software screen in the palette's colours: built in
// memory with libpng, written to a file as one safe output write.
#include "png_write.h"

#include <png.h>

#include <cstdio>

#include "graph.h"
#include "output_files.h"

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

bool encode_png(const uint8_t* indices, int width, int height, const uint8_t palette[16][3],
                std::vector<uint8_t>& out)
{
    // Clearing first makes every false return leave out empty.
    out.clear();
    if (!indices || !palette || width <= 0 || height <= 0)
        return false;
    const size_t num_pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> rgb(num_pixels * 3);
    // Each index is masked to its low four bits so any byte picks one of the 16 entries, e.g.
    // index 0x13 uses entry 3.
    for (size_t i = 0; i < num_pixels; i++)
        for (int c = 0; c < 3; c++)
            rgb[3 * i + static_cast<size_t>(c)] = palette[indices[i] & 0x0F][c];

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only computes the encoded size into size; the second call below
    // does the writing. A row stride of 0 means packed rows of width*3 bytes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr) || size == 0)
        return false;
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr)) {
        out.clear();
        return false;
    }
    // The second call stores the bytes actually written in size, so the buffer is trimmed to that.
    out.resize(size);
    return true;
}

bool write_screen_png(const char* path)
{
    if (!path)
        return false;
    // Entries 0..15 are taken from the screen's current palette at the time of the call.
    uint8_t palette[16][3];
    for (int i = 0; i < 16; i++)
        screen::palette_rgb(i, palette[i]);
    std::vector<uint8_t> png;
    if (!encode_png(screen::pixels(), gfx::SCREEN_WIDTH, gfx::SCREEN_HEIGHT, palette, png)) {
        // An encoding failure never reaches write_output_file, so it is told and counted here;
        // write failures are told by write_output_file itself.
        tell_output_failure("screenshot", path, "the picture could not be encoded");
        return false;
    }
    return write_output_file(path, "screenshot", png.data(), png.size());
}
