// Test helpers for the modelling-guideline checks: a model built record by
// record, and the error report captured in a temporary file.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include <sys/types.h>
#include <unistd.h>

#include "commands.h"
#include "listing.h"
#include "program.h"

// Appends a wire segment; its number is its position (1-based).
inline int16_t add_wire(int16_t tag, float length, float radius, int16_t iminus, int16_t iplus,
                        float alpha = 0.0f, float beta = 0.0f)
{
    segment_list& s = seg_list[num_segs];
    s = segment_list{};
    s.type = 0;
    s.tag = tag;
    s.segnum = static_cast<int16_t>(num_segs + 1);
    s.i = s.segnum;
    s.length = length;
    s.radius = radius;
    s.iminus = iminus;
    s.iplus = iplus;
    s.alpha = alpha;
    s.beta = beta;
    return num_segs++;
}

// Appends a wire segment from p to q, its length theirs, numbered by its
// position and joined at its ends as given (0: a free end).
inline int16_t add_wire_between(int16_t tag, const std::array<double, 3>& p, const std::array<double, 3>& q,
                                float radius, int16_t iminus, int16_t iplus)
{
    const float length = static_cast<float>(std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]));
    const int16_t i = add_wire(tag, length, radius, iminus, iplus);
    segment_list& s = seg_list[i];
    s.x1 = static_cast<float>(p[0]);
    s.y1 = static_cast<float>(p[1]);
    s.z1 = static_cast<float>(p[2]);
    s.x2 = static_cast<float>(q[0]);
    s.y2 = static_cast<float>(q[1]);
    s.z2 = static_cast<float>(q[2]);
    return i;
}

// Appends a surface patch numbered from 1 among the patches.
inline int16_t add_patch(int16_t patchnum)
{
    segment_list& s = seg_list[num_segs];
    s = segment_list{};
    s.type = 1;
    s.segnum = patchnum;
    return num_segs++;
}

inline void add_freq(double f)
{
    freqlist[num_freqs++] = f;
}

// Points the report stream at a temporary file for the life of the object
// and gives back everything written to it.
class report_capture {
public:
    report_capture() : fp_(std::tmpfile()) { antview_err_fp = fp_; }
    ~report_capture()
    {
        antview_err_fp = nullptr;
        if (fp_ != nullptr)
            std::fclose(fp_);
    }
    report_capture(const report_capture&) = delete;
    report_capture& operator=(const report_capture&) = delete;

    // What the file holds on the disk now (no flush of our own).
    std::string on_disk() const
    {
        std::string text;
        if (fp_ == nullptr)
            return text;
        const int fd = fileno(fp_);
        char buf[4096];
        off_t pos = 0;
        for (;;) {
            const ssize_t n = pread(fd, buf, sizeof buf, pos);
            if (n <= 0)
                break;
            text.append(buf, static_cast<size_t>(n));
            pos += n;
        }
        return text;
    }

    std::string text()
    {
        if (fp_ != nullptr)
            std::fflush(fp_);
        return on_disk();
    }

private:
    FILE* fp_;
};

// A clean model, flags at their start values and no report stream.
inline void reset_checks_world()
{
    reset_model();
    reset_flags();
    antview_err_fp = nullptr;
}

// A divider line of the report as text.
inline std::string divider(char ch)
{
    return std::string(79, ch) + "\n";
}
