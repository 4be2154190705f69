// A private X server (Xvfb) for the window tests, the standard X tools that
// type into it and capture it, and a reader of the XWD images they write.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Xvfb on a display number it picks itself; DISPLAY is set for this process
// and its children while the session lives.
struct x11_session {
    pid_t pid = -1;
    std::string display;  // ":N", empty when the server could not start
    std::string error;
    x11_session();
    ~x11_session();
};

// True when a program of that name is on the PATH.
bool have_program(const char* name);
// Runs a shell command; returns its standard output, and its exit status in
// *status.
std::string run_command(const std::string& command, int* status);

// A window capture: 8-bit red, green, blue per pixel, row after row.
struct rgb_image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};
// Reads an XWD file (a ZPixmap of 24 or 32 bits per pixel, as xwd writes for
// a true-colour window). False with a reason in err otherwise.
bool read_xwd(const std::string& path, rgb_image* image, std::string* err);
