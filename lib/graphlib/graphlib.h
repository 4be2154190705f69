// Graphics support library: screen set-up with the program's palette and
// raster fonts, the plot frame with its world window, clipping and text
// placement, and framed pop-up text windows.
#pragma once

#include <cstdint>

#include "graph.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// A pop-up text window and the screen image saved under it.
struct text_wind {
    int16_t xsp, ysp, xep, yep;
    int16_t start_col, start_row, end_col, end_row;
    int32_t imagesize;
    unsigned char* buffer;
};

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

extern int16_t rgb_palette_arr[16][3];
extern long old_palette[16];
extern gfx::_videoconfig vc;
extern gfx::_fontinfo fi;

extern double x_std_unit, y_std_unit;
extern double x_scaled_start, y_scaled_start, x_scaled_stop, y_scaled_stop;
extern double xratio, yratio;
extern int16_t inner_clip_limits[4];
extern int16_t outer_clip_limits[4];

// ----------------------------------------------------------------------------
// Public functions: set-up, palette, fonts
// ----------------------------------------------------------------------------

void get_video_type(int16_t* videomode, int16_t* num_colors);
void init_gr(int16_t palette[16][3], long backgrnd_col, int16_t* num_cols);
void rgb_palette(int16_t palette[16][3]);
void set_palette(long palette[16]);
void term_graphics();
void reg_fonts();
// Builds t'tms rmn'h<h>w<w>b into options (20 bytes) -- exposed for tests.
void build_font_options(int16_t h, int16_t w, char options[20]);
void setfont(int16_t h, int16_t w);

// ----------------------------------------------------------------------------
// Public functions: plot frame, world window, text placement
// ----------------------------------------------------------------------------

void frame(int16_t color, int16_t fill_color, int16_t fill, double xlo, double xhi,
           double ylo, double yhi, int16_t* x_res, int16_t* y_res);
int16_t conv_xpix(double x_scaled);
int16_t conv_ypix(double y_scaled);
void clip_on_off(int16_t on_off);
void clr_plt(int16_t frame_color, double xlo, double xhi, double ylo, double yhi);
void out_text(double x, double y, int16_t orient, const char* outtext);
// Top-left pixel where out_text puts text of the given pixel width in a font
// of the given ascent; false when the anchor lies outside the world window
// (nothing is written then) -- exposed for tests.
bool out_text_position(double x, double y, int16_t orient, int16_t text_width, int ascent,
                       int16_t* ix, int16_t* iy);
void label_plot(int16_t textcolor, const char* top_label);

// ----------------------------------------------------------------------------
// Public functions: pop-up text windows
// ----------------------------------------------------------------------------

void open_window(text_wind* wind);
void close_window(text_wind* wind);
void more_wind(int16_t row, int16_t col, const char* text);
