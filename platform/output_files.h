// The files a run reads and writes. Each is registered with its role before
// anything is opened for writing, so that no output ever lands on the
// listing, the key script or another output of the same run; and outputs are
// written so that a failure leaves what was there before and is told.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// Two registered files that are one file, at least one of them written. The
// first is the one read when only one is read, else the one registered first.
struct file_clash {
    std::string first_role;
    std::string first_path;
    std::string second_role;
    std::string second_path;
};

// ----------------------------------------------------------------------------
// Public functions: the run's files
// ----------------------------------------------------------------------------

// Registers a file of the run under its role, a name for messages
// ("listing", "key script", "report", "text dump", "screenshot", ...). A
// written file must not be any other registered file, nor a read file any
// written one: when path is the same file as one registered before and
// either of the two is written, nothing is registered and false is returned
// with the pair in clash (which may be null).
bool register_run_file(const char* path, const char* role, bool written, file_clash* clash);
// True when the two names denote one file: the same text, the same device
// and inode, or the same resolved path (a file that does not exist yet is
// resolved through its directory).
bool same_file(const char* a, const char* b);
// Forgets every registered file and the failures counted (tests use it).
void reset_run_files();

// ----------------------------------------------------------------------------
// Public functions: writing outputs
// ----------------------------------------------------------------------------

// Writes a whole output file. A regular file, or a new one, is written to a
// temporary file in the same directory and renamed into place with the mode
// (and, where allowed, the owner) of the file it replaces, so a failure
// leaves what was there; a path that is not a regular file (a device, a
// FIFO) is written in place and never removed. A failure is told on
// standard error in one line naming the role, the file and the reason, and
// counted. True when written.
bool write_output_file(const char* path, const char* role, const void* bytes, size_t size);
// The same with the content written by a callback into the open stream; the
// callback returns false when it could not produce the content.
bool write_output_file(const char* path, const char* role, const std::function<bool(FILE*)>& write_content);
// Appends to an output file this run has written before (the text dump
// after its first frame). A failure cuts a regular file back to its length
// before the append; it is told and counted as above.
bool append_output_file(const char* path, const char* role, const void* bytes, size_t size);
// Tells, on standard error, that the output of that role at path could not
// be written and why, and counts it.
void tell_output_failure(const char* role, const char* path, const char* reason);
// Counts an output that could not be written and was told otherwise.
void count_output_failure();
// The outputs of this run that could not be written.
int num_output_failures();
