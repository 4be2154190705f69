// Helpers of the command interpreter tests: a clean screen with the command
// window, scripted keys, the text of the window, small listings, and whole
// headless sessions of the program.
#pragma once

#include <string>
#include <vector>

#include "3d_g_lib.h"

namespace cmdtest {

// Screen in graphics mode, command window (rows 2-25, columns 2-16) current
// and cleared, text colour 5, model, flags, matrices and keys reset.
void begin_command_screen();
// Keys for getch from a script text (brace names as in --script); after
// them the input ends. The console starts afresh (no dump paths).
void set_keys(const std::string& script);
// Row r (1-based) of the 30 x 80 text cells.
std::string screen_row(int r);
// Row r (1-based) of the command window, trailing blanks cut.
std::string window_row(int r);
// The rows of the command window joined with '\n', trailing empty rows cut.
std::string window_text();
// The colour indices other than 0 found in the pixels of a text cell range
// of one screen row (columns 1-based, inclusive), as a sorted string of
// hexadecimal digits ("5", "15" for colours 1 and 5, ...).
std::string cell_colours(int row, int col1, int col2);
// Largest absolute difference of two matrices.
double max_abs_diff(const matrix4 a, const matrix4 b);
// The current transformation.
const matrix4& current_matrix();

// A temporary directory removed at destruction.
struct temp_dir {
    std::string path;
    temp_dir();
    ~temp_dir();
    std::string file(const std::string& name) const { return path + "/" + name; }
};
void write_file(const std::string& path, const std::string& text);
std::string read_file_text(const std::string& path);

// A listing of a straight vertical wire of num_wire_segs segments along z
// (tag 1, 0.25 m each, radius 0.001) with one FREQUENCY block per entry of
// freqs_mhz; with currents, each block has a current table in which
// segment k (from 1) carries k * 0.001 * (block number from 1) amperes.
std::string make_listing(const std::vector<double>& freqs_mhz, bool currents,
                         int num_wire_segs = 4);

// One headless run of the program: listing and report in dir, keys from a
// script, standard input from /dev/null.
struct session {
    int exit_code = -1;
    std::string stdout_text;
    std::string report;       // the report file's text
    std::string dump;         // the text dump file's text
    std::string png_path;     // where the screenshot was written
};
session run_session(const temp_dir& dir, const std::string& listing_text,
                    const std::string& keys, const std::string& program = "");

// The frames of a text dump (one per {Dump} and one at the end), each the
// 30 rows of the text cells.
std::vector<std::vector<std::string>> dump_frames(const std::string& dump);
// Command window rows (1-based, trailing blanks cut) of one dump frame.
std::string frame_window_row(const std::vector<std::string>& frame, int r);

}  // namespace cmdtest
