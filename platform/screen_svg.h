// The screen as a vector picture (SVG): the lines, filled rectangles and
// raster font labels drawn since the screen was last covered, and the
// characters of the text cells, 640 x 480 user units in the palette's colours.
#pragma once

// Starts keeping what is drawn, so that the screen can be written as SVG;
// until then nothing is kept and write_screen_svg has only the pixels.
void start_screen_recording();
// Writes the screen as SVG to path under role ("SVG picture"; see
// write_output_file: a failure leaves what was at path and is told). When
// what was drawn could not all be kept, the picture holds the pixels as an
// embedded PNG instead, and standard error says so.
bool write_screen_svg(const char* path, const char* role);
