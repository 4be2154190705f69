// Program driver: arguments and start-up checks, the two open files, the
// frequency list and the closing notice.
#pragma once

#include <cstdint>
#include <cstdio>

#include "strp_lib.h"

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

extern text_stream* necout_fp;
extern FILE* antview_err_fp;
extern char necfilename[];
extern char errfilename[];

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Fills progpath with the directory of the running program.
void getprogpath(char** argv, char* progpath);
// The directory part of path (up to and including its last '/' or '\\') into
// dir of dirsize bytes; empty when path has no separator or it does not fit.
void program_dir_from_path(const char* path, char* dir, int dirsize);
// Opens the listing and (with two names) the report. Returns 0, or 1 to 4
// (5 for more than two names) after printing the message and the usage
// line; nothing is left open then. argc counts the program.
int16_t open_files(int* argc, char** argv, text_stream** necout, FILE** antview_err);
void freq_sort();
void list_freqs();
void send_me_money();
// Says once, on standard output, that the report could not be written; the
// run goes on, and later failures are not told again.
void tell_report_write_failure();
