// Dumps of the screen during a run: the characters of the text cells
// appended to the text dump file, and numbered pictures of the screen beside
// the screenshot path; the key script's {Dump} and {Shot} ask for them.
#pragma once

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
