// Dumps of the screen during a run: the characters of the text cells
// appended to the text dump file, numbered pictures of the screen beside the
// screenshot path, and numbered exports beside the SVG and CSV paths; the key
// script's {Dump}, {Shot}, {Svg} and {Csv} ask for them.
#pragma once

#include <string>

// Where {Dump} and {Shot} write. Either may be null.
void set_dump_paths(const char* textdump_path, const char* screenshot_path);
// Writes the 30 text rows of the screen to the text dump file: the first
// write of a run replaces the file, later ones append (see output_files.h;
// a failure is told and counted). True when nothing was asked or the write
// succeeded.
bool write_text_dump();
// Writes the screen as NAME-1.png, NAME-2.png, ... beside the screenshot
// path NAME.png, each name kept off the run's other files; tells a failure,
// or a missing path, on standard error and counts it.
void write_numbered_shot();

// Where the numbered exports go: SVG pictures beside svg_path, tables beside
// csv_path; either may be null. The table is written by csv_writer (the
// program's own), which tells its failures and returns false on one.
void set_export_paths(const char* svg_path, const char* csv_path, bool (*csv_writer)(const char* path));
// Writes the next numbered SVG picture (NAME-1.svg, NAME-2.svg, ... beside
// NAME.svg) or table (NAME-1.csv, ...), each name kept off the run's other
// files. The name written goes to *written (may be null). False with the
// failure told on standard error, or without a path (told once).
bool write_numbered_svg(std::string* written);
bool write_numbered_csv(std::string* written);
// True when the path of that export was given.
bool svg_path_given();
bool csv_path_given();
