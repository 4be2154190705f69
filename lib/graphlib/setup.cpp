// Graphics set-up: the 640 x 480 mode with the program's palette, the raster
// font file and font selection, and the return to the start-up mode.
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "graph.h"
#include "graphlib.h"
#include "progdir.h"

// ----------------------------------------------------------------------------
// Types and constants
// ----------------------------------------------------------------------------

constexpr const char* FONT_FILE_NAME = "TMSRB.FON";
constexpr int FONT_FAILURE_EXIT = 1;
constexpr int FONT_OPTIONS_SIZE = 20;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

// The program's colours on the 0..63 scale: red, green, blue per index.
int16_t rgb_palette_arr[16][3] = {
    {0, 0, 0},     // black (background)
    {63, 0, 0},    // red
    {0, 55, 0},    // green
    {63, 58, 0},   // yellow
    {0, 23, 63},   // blue
    {50, 15, 17},  // brownish red
    {53, 12, 63},  // violet
    {0, 31, 31},   // dark cyan
    {63, 63, 63},  // white
    {63, 0, 32},   // rose
    {8, 63, 30},   // bright green
    {63, 63, 24},  // light yellow
    {0, 32, 63},   // sky blue
    {63, 26, 20},  // coral
    {43, 0, 63},   // purple
    {8, 43, 43},   // teal
};
long old_palette[16];
gfx::_videoconfig vc;
gfx::_fontinfo fi;

// The typeface of every font the program selects.
static const char options[] = "tms rmn";

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// Colour value red + 256 * green + 65536 * blue of a palette table entry,
// each component limited to 0..63.
static long color_value(const int16_t entry[3])
{
    long value = 0;
    for (int c = 0; c < 3; c++) {
        const long component = entry[c] < 0 ? 0 : (entry[c] > 63 ? 63 : entry[c]);
        value += component << (8 * c);
    }
    return value;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// The program always uses the 640 x 480, 16-colour mode; nothing is detected.
void get_video_type(int16_t* videomode, int16_t* num_colors)
{
    if (videomode)
        *videomode = gfx::_VRES16COLOR;
    if (num_colors)
        *num_colors = gfx::NUM_COLORS;
}

// Opens the graphics screen with the palette table, the background colour of
// its entry backgrnd_col (entry 0 when that is no index of the table) and the
// raster fonts; ends the program when the font file cannot be registered.
void init_gr(int16_t palette[16][3], long backgrnd_col, int16_t* num_cols)
{
    assert(palette && "init_gr needs the palette table");
    int16_t mode, colors;
    get_video_type(&mode, &colors);
    if (num_cols)
        *num_cols = colors;
    gfx::_setvideomode(mode);
    gfx::_getvideoconfig(&vc);
    rgb_palette(palette);
    const long background = (backgrnd_col >= 0 && backgrnd_col < 16) ? backgrnd_col : 0;
    gfx::_setbkcolor(color_value(palette[background]));
    reg_fonts();
}

// Loads all 16 indices from a table; their previous colours go to old_palette.
void rgb_palette(int16_t palette[16][3])
{
    assert(palette && "rgb_palette needs a palette table");
    for (int16_t i = 0; i < 16; i++)
        old_palette[i] = gfx::_remappalette(i, color_value(palette[i]));
}

// Loads all 16 indices from colour values; their previous colours go to
// old_palette. Each value is read before its entry is overwritten, so
// set_palette(old_palette) gives every index back its previous colour.
void set_palette(long palette[16])
{
    assert(palette && "set_palette needs 16 colour values");
    for (int16_t i = 0; i < 16; i++) {
        const long value = palette[i];
        old_palette[i] = gfx::_remappalette(i, value);
    }
}

// Hands back the palette in force before init_gr and returns to the start-up mode.
void term_graphics()
{
    set_palette(old_palette);
    gfx::_setvideomode(gfx::_DEFAULTMODE);
}

// Registers TMSRB.FON from the program's directory, or returns to the
// start-up mode, says why and ends the program with exit code 1.
void reg_fonts()
{
    char path[PROGPATH_SIZE + 32];
    if (data_file_path(FONT_FILE_NAME, path, sizeof path) && gfx::_registerfonts(path) > 0)
        return;
    gfx::_setvideomode(gfx::_DEFAULTMODE);
    std::printf("ERROR: can't register fonts - terminating.\n");
    std::printf("Font file (tmsrb.fon) must be located in the same directory as the main program.\n");
    std::exit(FONT_FAILURE_EXIT);
}

// Option string t'tms rmn'h<h>w<w>b.
// NOTE: sizes are limited to -99..999 pixels so that the string always fits.
void build_font_options(int16_t h, int16_t w, char out[20])
{
    const int height = h < -99 ? -99 : (h > 999 ? 999 : h);
    const int width = w < -99 ? -99 : (w > 999 ? 999 : w);
    std::snprintf(out, FONT_OPTIONS_SIZE, "t'%s'h%dw%db", options, height, width);
}

// Selects the font of height h and width w in pixels (or the best fit) and
// refreshes fi; says so in the text window when no font information comes back.
void setfont(int16_t h, int16_t w)
{
    char font_options[FONT_OPTIONS_SIZE];
    build_font_options(h, w, font_options);
    gfx::_setfont(font_options);
    if (gfx::_getfontinfo(&fi) != 0)
        gfx::_outtext("Error: Can't get font information");
}
