// The graphics library the program draws with: a 640 x 480 software screen of
// 4-bit colour indices with a 16-entry palette, world and pixel coordinates,
// clipping, raster font text, text windows on the 8 x 16 cell grid and saved
// screen images. Nothing here knows which display shows the screen.
#pragma once

#include <cstdint>

namespace gfx {

// ----------------------------------------------------------------------------
// Types and constants
// ----------------------------------------------------------------------------

constexpr int16_t _VRES16COLOR = 18;   // 640 x 480, 16 colours
constexpr int16_t _DEFAULTMODE = -1;   // the mode in force at start
constexpr int16_t _GBORDER = 2;
constexpr int16_t _GFILLINTERIOR = 3;
constexpr int16_t _GWINDOW = 2;
constexpr int16_t _GPSET = 3;

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int TEXT_ROWS = 30;
constexpr int TEXT_COLS = 80;
constexpr int CELL_WIDTH = 8;
constexpr int CELL_HEIGHT = 16;
constexpr int NUM_COLORS = 16;

struct _videoconfig {
    int16_t numxpixels;
    int16_t numypixels;
    int16_t numtextcols;
    int16_t numtextrows;
    int16_t numcolors;
    int16_t bitsperpixel;
    int16_t numvideopages;
    int16_t mode;
};

struct _fontinfo {
    int type;
    int ascent;
    int pixwidth;
    int pixheight;
    int avgwidth;
    char filename[81];
    char facename[32];
};

struct rccoord {
    int16_t row;
    int16_t col;
};

struct _xycoord {
    int16_t xcoord;
    int16_t ycoord;
};

// ----------------------------------------------------------------------------
// Public functions: mode, palette, coordinates
// ----------------------------------------------------------------------------

int16_t _setvideomode(int16_t mode);
_videoconfig* _getvideoconfig(_videoconfig* vc);
// Colour values are red + 256 * green + 65536 * blue, components 0..63.
long _remappalette(int16_t index, long color);
long _setbkcolor(long color);
int16_t _setcolor(int16_t color);
int16_t _getcolor();
void _setviewport(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
int16_t _setwindow(int16_t finvert, double wx1, double wy1, double wx2, double wy2);
// Clip rectangle in pixels, corners in any order, limited to the screen.
void _setcliprgn(int16_t x1, int16_t y1, int16_t x2, int16_t y2);

// ----------------------------------------------------------------------------
// Public functions: lines and rectangles
// ----------------------------------------------------------------------------

_xycoord _moveto(int16_t x, int16_t y);
int16_t _lineto(int16_t x, int16_t y);
void _moveto_w(double wx, double wy);
int16_t _lineto_w(double wx, double wy);
// Lines between world points, for each pair of indices (from, to) one line
// from point `from` to point `to`, as _moveto_w and _lineto_w would draw
// them, each point mapped to the screen once; the graphics position ends at
// the end of the last line. At most MAX_LINE_POINTS points.
constexpr int MAX_LINE_POINTS = 64;
void _lines_w(const double* wx, const double* wy, int num_points, const uint8_t (*pairs)[2], int num_pairs);
int16_t _rectangle(int16_t control, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
int16_t _rectangle_w(int16_t control, double wx1, double wy1, double wx2, double wy2);
int16_t _setpixel(int16_t x, int16_t y);
int16_t _getpixel(int16_t x, int16_t y);

// ----------------------------------------------------------------------------
// Public functions: raster fonts
// ----------------------------------------------------------------------------

// Number of fonts registered from the file, or a value <= 0 on failure.
int16_t _registerfonts(const char* path);
void _unregisterfonts();
// Option string such as t'tms rmn'h15w10b; 0 on success, < 0 on failure.
int16_t _setfont(const char* options);
// 0 on success, -1 when no font is selected.
int16_t _getfontinfo(_fontinfo* fi);
int16_t _getgtextextent(const char* text);
// Draws text in the current colour and font, top-left at the graphics position.
void _outgtext(const char* text);

// ----------------------------------------------------------------------------
// Public functions: text windows
// ----------------------------------------------------------------------------

void _settextwindow(int16_t r1, int16_t c1, int16_t r2, int16_t c2);
void _clearscreen(int16_t area);
rccoord _settextposition(int16_t row, int16_t col);
rccoord _gettextposition();
int16_t _settextcolor(int16_t index);
int16_t _gettextcolor();
void _outtext(const char* text);

// ----------------------------------------------------------------------------
// Public functions: saved screen images
// ----------------------------------------------------------------------------

long _imagesize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void _getimage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, unsigned char* image);
void _putimage(int16_t x, int16_t y, const unsigned char* image, int16_t action);

}  // namespace gfx

// ----------------------------------------------------------------------------
// Access to the screen for the display backends, screenshots and tests
// ----------------------------------------------------------------------------

namespace screen {

// The pixels, one colour index (0..15) per byte, row after row from the top.
const uint8_t* pixels();
// Palette entry as 8-bit red, green, blue (component * 255 / 63, rounded).
void palette_rgb(int index, uint8_t rgb[3]);
// True while the graphics mode is set (between _setvideomode(18) and -1).
bool graphics_mode();
// Counts every change of the pixels or palette; a display compares it.
uint64_t generation();
// The character last written by _outtext into each text cell (' ' if none),
// 30 rows of 80 columns, as text lines ending in '\n'.
void text_cells(char* out, int outsize);
// Back to the program-start state: text mode, default palette, no fonts.
void reset();

}  // namespace screen
