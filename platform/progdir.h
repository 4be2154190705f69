// The program's own directory, where the help text and the raster font file
// are looked for.
#pragma once

// Long enough for any path the system allows.
constexpr int PROGPATH_SIZE = 4096;

// Directory of the program ending with '/', or the empty string.
extern char progpath[PROGPATH_SIZE];

// Path of a data file shipped with the program: progpath + name when that
// file exists, else progpath + "../share/antview/" + name when that exists,
// else progpath + name. Returns false when the result does not fit outsize.
bool data_file_path(const char* name, char* out, int outsize);
