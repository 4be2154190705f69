// PLACEHOLDER until the raster font code and the program directory land; delete this file then.
// A stand-in font: every character is a box of the requested width, ascent 3/4 of the height.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graph.h"
#include "progdir.h"
#include "screen_internal.h"

// The directory prefix that data_file_path puts before a file name, used as it stands with no
// separator added.
char progpath[PROGPATH_SIZE];
// Set only once _registerfonts has opened the given file; _setfont refuses every request until
// then.
static bool fonts_registered = false;
static int font_height = 0, font_width = 0;

// Reads the number after the last occurrence of letter (case-sensitive): in "h16w8", 'h' gives
// atoi("16w8") = 16 and 'w' gives 8; a missing letter gives 0.
static int option_number(const char* options, char letter)
{
    const char* p = std::strrchr(options, letter);
    return p ? std::atoi(p + 1) : 0;
}

namespace gfx {

// Only checks that the file can be opened and reads nothing from it; 1 is the number of fonts
// reported.
int16_t _registerfonts(const char* path)
{
    FILE* fp = path ? std::fopen(path, "rb") : nullptr;
    if (!fp)
        return -1;
    std::fclose(fp);
    fonts_registered = true;
    return 1;
}

void _unregisterfonts()
{
    fonts_registered = false;
    font_height = font_width = 0;
}

int16_t _setfont(const char* options)
{
    if (!fonts_registered || !options)
        return -1;
    font_height = option_number(options, 'h');
    font_width = option_number(options, 'w');
    // Both sizes must be positive, else -1, though the parsed sizes stay stored.
    return font_height > 0 && font_width > 0 ? 0 : -1;
}

int16_t _getfontinfo(_fontinfo* fi)
{
    if (!fi || font_height <= 0 || font_width <= 0)
        return -1;
    std::memset(fi, 0, sizeof *fi);
    // The ascent is three quarters of the height, rounded up: height 16 gives 12, height 10 gives
    // 8.
    fi->ascent = font_height - font_height / 4;
    fi->pixheight = font_height;
    fi->pixwidth = font_width;
    fi->avgwidth = font_width;
    std::snprintf(fi->facename, sizeof fi->facename, "tms rmn");
    return 0;
}

int16_t _getgtextextent(const char* text)
{
    return static_cast<int16_t>(text ? std::strlen(text) * static_cast<size_t>(font_width) : 0);
}

void _outgtext(const char* text)
{
    if (!text || font_width <= 0)
        return;
    const int ascent = font_height - font_height / 4;
    const int x0 = screen_internal::current_x(), y0 = screen_internal::current_y();
    // Each non-space character fills rows ascent/2 to ascent-1 and columns 1 to width-2 of its
    // cell; for height 16, width 8 that is rows 6..11, columns 1..6. The current position is read
    // but not moved.
    for (int i = 0; text[i]; i++)
        for (int y = ascent / 2; y < ascent && text[i] != ' '; y++)
            for (int x = 1; x < font_width - 1; x++)
                screen_internal::put_pixel_clipped(x0 + i * font_width + x, y0 + y,
                                                   screen_internal::current_color());
    screen_internal::mark_changed();
}

}  // namespace gfx

bool data_file_path(const char* name, char* out, int outsize)
{
    const int n = std::snprintf(out, static_cast<size_t>(outsize), "%s%s", progpath, name);
    // snprintf returns the full length it wanted, so n >= outsize means the path was cut short.
    return n >= 0 && n < outsize;
}
