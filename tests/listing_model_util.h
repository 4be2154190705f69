// Test helpers for whole listings: the start-up log, the report of every
// check run once, and the model they leave, as texts that can be compared.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "checks.h"
#include "checks_test_util.h"
#include "commands.h"
#include "listing.h"
#include "listing_test_support.h"
#include "program.h"
#include "strp_lib.h"

namespace listing_model {

// What the program makes of one listing before any command is typed, and
// after every check has run once.
struct listing_outcome {
    bool opened = false;
    std::string log;      // the start-up log: headings, comments, frequencies
    std::string report;   // report head and the sections of every check
};

// Every check switched on and run as one redraw runs them.
inline void run_every_check()
{
    select_every_test();
    run_selected_checks();
}

// Scans path as the program does at start-up (with a report), sorts and
// lists the frequencies, and runs every check once. The model stays in the
// globals; the listing stays open as necout_fp until close_listing().
inline listing_outcome scan_and_check(const std::string& path)
{
    listing_outcome o;
    reset_checks_world();
    necout_fp = open_text_stream(path.c_str());
    if (necout_fp == nullptr)
        return o;
    o.opened = true;
    FILE* report = std::tmpfile();
    antview_err_fp = report;
    o.log = listing_test::capture_stdout([] {
        read_file(necout_fp, antview_err_fp);
        freq_sort();
        list_freqs();
    });
    run_every_check();
    antview_err_fp = nullptr;
    if (report != nullptr) {
        std::fflush(report);
        std::rewind(report);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, report)) > 0)
            o.report.append(buf, n);
        std::fclose(report);
    }
    return o;
}

inline void close_listing()
{
    close_text_stream(necout_fp);
    necout_fp = nullptr;
}

// The whole model as text, every float with nine significant digits.
inline std::string model_digest()
{
    std::string d;
    char buf[512];
    for (int k = 0; k < num_segs && k < MAX_SEGS; k++) {
        const segment_list& s = seg_list[k];
        std::snprintf(buf, sizeof buf,
                      "%.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %d %d %d %d %d %d %d\n",
                      s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, s.radius, s.alpha, s.beta, s.length, s.cur_amp,
                      s.cur_phase, s.segnum, s.type, s.iminus, s.i, s.iplus, s.tag, s.err);
        d += buf;
    }
    for (int k = 0; k < num_freqs && k < MAX_FREQS; k++) {
        std::snprintf(buf, sizeof buf, "f %.17g\n", freqlist[k]);
        d += buf;
    }
    std::snprintf(buf, sizeof buf, "%d %d %.9g %.9g %.9g %d\n", num_segs, num_freqs, minval, maxval, mag_max,
                  etw_kernel);
    d += buf;
    return d;
}

// 64-bit FNV-1a of a text.
inline uint64_t fnv1a(const std::string& text)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace listing_model
