// Helpers of the pointer, framing, inspection and readable-number tests:
// small listings of given wires and patches, pictures of the program read
// back from PNG files and measured, and the command loop run in-process on
// a listing with its scene set up.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "3d_g_lib.h"
#include "command_test_util.h"
#include "commands.h"
#include "graph.h"
#include "graphlib.h"
#include "listing.h"
#include "progdir.h"
#include "view.h"
#include "x11_session.h"

namespace ptest {

// ----------------------------------------------------------------------------
// Listings
// ----------------------------------------------------------------------------

// A wire segment as the segmentation table gives it.
struct wire {
    double x, y, z;         // centre
    double length;
    double alpha, beta;     // degrees
    int tag;
    double radius = 0.001;
};

// A patch as the surface patch table gives it (normal, area, tangents).
struct patch {
    double x, y, z;
    double nx, ny, nz;
    double area;
    double t1x, t1y, t1z, t2x, t2y, t2z;
};

// A listing in the original layout with the wires, then the patches, and
// one FREQUENCY block of 100 MHz.
inline std::string listing_of(const std::vector<wire>& wires, const std::vector<patch>& patches = {})
{
    std::string t = "                                 - - - - SEGMENTATION DATA - - - -\n\n"
                    "                                        COORDINATES IN METERS\n\n"
                    "                         I+ AND I- INDICATE THE SEGMENTS BEFORE AND AFTER I\n\n\n"
                    "  SEG.   COORDINATES OF SEG. CENTER     SEG.     ORIENTATION ANGLES    WIRE    "
                    "CONNECTION DATA   TAG\n"
                    "  NO.       X         Y         Z       LENGTH     ALPHA     BETA      RADIUS    "
                    "I-   I    I+    NO.\n";
    char line[240];
    int n = 0;
    for (const wire& w : wires) {
        n++;
        std::snprintf(line, sizeof line, "%6d %10.5f %10.5f %10.5f %10.5f %10.5f %10.5f %10.6f %5d%5d%5d%7d\n", n,
                      w.x, w.y, w.z, w.length, w.alpha, w.beta, w.radius, 0, n, 0, w.tag);
        t += line;
    }
    t += "\n";
    if (!patches.empty()) {
        t += "                                            - - - SURFACE PATCH DATA - - -\n\n"
             "                                                 COORDINATES IN METERS\n\n"
             " PATCH     COORD. OF PATCH CENTER       UNIT NORMAL VECTOR      PATCH   TANGENTS\n"
             "  NO.      X         Y         Z         X       Y       Z       AREA   X1 Y1 Z1 X2 Y2 Z2\n";
        int k = 0;
        for (const patch& p : patches) {
            std::snprintf(line, sizeof line,
                          "%5d %9.5f %9.5f %9.5f %7.4f %7.4f %7.4f %9.5f %7.4f %7.4f %7.4f %7.4f %7.4f %7.4f\n",
                          ++k, p.x, p.y, p.z, p.nx, p.ny, p.nz, p.area, p.t1x, p.t1y, p.t1z, p.t2x, p.t2y,
                          p.t2z);
            t += line;
        }
        t += "\n";
    }
    t += "\n                                 - - - - - - FREQUENCY - - - - - -\n\n"
         "                                    FREQUENCY= 1.0000E+02 MHZ\n\n";
    return t;
}

// ----------------------------------------------------------------------------
// Pictures
// ----------------------------------------------------------------------------

inline rgb_image read_png(const std::string& path)
{
    rgb_image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return image;
    png.format = PNG_FORMAT_RGB;
    image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
    if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
        image.width = static_cast<int>(png.width);
        image.height = static_cast<int>(png.height);
    }
    return image;
}

// The 8-bit colour of a palette index of the program, as its PNG shows it.
inline void program_rgb(int index, uint8_t rgb[3])
{
    for (int c = 0; c < 3; c++)
        rgb[c] = static_cast<uint8_t>((rgb_palette_arr[index][c] * 255 + 31) / 63);
}

inline bool has_colour(const rgb_image& img, int x, int y, int index)
{
    uint8_t want[3];
    program_rgb(index, want);
    const uint8_t* p = &img.rgb[(static_cast<size_t>(y) * img.width + x) * 3];
    return p[0] == want[0] && p[1] == want[1] && p[2] == want[2];
}

// The pixels of one palette colour inside the plot (its frame lines left
// out): how many, and the box around them.
struct colour_box {
    int count = 0;
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    double centre_x() const { return (x1 + x2) / 2.0; }
    double centre_y() const { return (y1 + y2) / 2.0; }
};

// The plot of the 640 x 480 screen, inside its frame lines.
constexpr int PLOT_X1 = 158, PLOT_X2 = 628, PLOT_Y1 = 15, PLOT_Y2 = 461;
constexpr double PLOT_CENTRE_X = (PLOT_X1 + PLOT_X2) / 2.0;
constexpr double PLOT_CENTRE_Y = (PLOT_Y1 + PLOT_Y2) / 2.0;

inline colour_box box_of(const rgb_image& img, int index)
{
    colour_box b;
    for (int y = PLOT_Y1; y <= PLOT_Y2 && y < img.height; y++)
        for (int x = PLOT_X1; x <= PLOT_X2 && x < img.width; x++)
            if (has_colour(img, x, y, index)) {
                b.count++;
                b.x1 = std::min(b.x1, x);
                b.x2 = std::max(b.x2, x);
                b.y1 = std::min(b.y1, y);
                b.y2 = std::max(b.y2, y);
            }
    return b;
}

// Pixels that differ between two pictures right of the command window.
inline long plot_differences(const rgb_image& a, const rgb_image& b)
{
    if (a.width != b.width || a.height != b.height || a.width == 0)
        return -1;
    long bad = 0;
    for (int y = 0; y < a.height; y++)
        for (int x = 136; x < a.width; x++)
            bad += std::memcmp(&a.rgb[(static_cast<size_t>(y) * a.width + x) * 3],
                               &b.rgb[(static_cast<size_t>(y) * b.width + x) * 3], 3) != 0;
    return bad;
}

// The command window rows of the last frame of a text dump (the one written
// when the run ends, after the mark of the unfinished line was erased),
// trailing empty rows cut.
inline std::vector<std::string> last_window(const std::string& dump)
{
    auto frames = cmdtest::dump_frames(dump);
    std::vector<std::string> rows;
    if (frames.empty())
        return rows;
    for (int r = 1; r <= 24; r++)
        rows.push_back(cmdtest::frame_window_row(frames.back(), r));
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    return rows;
}

// ----------------------------------------------------------------------------
// The command loop in-process
// ----------------------------------------------------------------------------

// A listing read into the model, the scene set up for it and the command
// loop started, as the program does before its first prompt.
class scene_loop {
public:
    command_loop_state st{};

    explicit scene_loop(const std::string& listing_text)
    {
        cmdtest::begin_command_screen();
        std::string path = dir_.file("listing.out");
        cmdtest::write_file(path, listing_text);
        fp_ = open_text_stream(path.c_str());
        EXPECT_NE(fp_, nullptr);
        ::testing::internal::CaptureStdout();
        read_file(fp_, nullptr);
        ::testing::internal::GetCapturedStdout();
        std::snprintf(progpath, PROGPATH_SIZE, "%s", ANTVIEW_SOURCE_DIR "/data/");
        initial_nec_graphics();
        set_inspected_record(-1);
        start_command_loop(&st);
    }
    ~scene_loop() { close_text_stream(fp_); }
    scene_loop(const scene_loop&) = delete;
    scene_loop& operator=(const scene_loop&) = delete;

    // Carries out each line as if typed.
    void run(const std::vector<std::string>& lines)
    {
        for (const std::string& l : lines) {
            std::snprintf(st.command_line, CMD_LINE_SIZE, "%s", l.c_str());
            carry_out_command(&st, fp_);
        }
    }

    // The current view's first three rows and columns.
    double at(int r, int c) const { return xform_mat_stk[stk_ptr][r][c]; }

private:
    cmdtest::temp_dir dir_;
    text_stream* fp_ = nullptr;
};

}  // namespace ptest
