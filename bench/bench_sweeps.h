// What the benchmarks share: the start-up scan with its log sent to
// /dev/null, and long frequency sweeps made in /tmp from a shared listing.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "listing.h"
#include "strp_lib.h"

namespace bench_sweeps {

// The start-up scan of fp, its log (headings, frequencies) sent to /dev/null.
inline void read_quietly(text_stream* fp)
{
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null_fd >= 0)
        dup2(null_fd, STDOUT_FILENO);
    read_file(fp, nullptr);
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    if (null_fd >= 0)
        close(null_fd);
}

inline std::string read_whole(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder in /tmp for the sweeps of one benchmark program, made on first
// use; remove_sweeps() clears it.
// NOTE: a plain array, so that it is still there when the clean-up at the
// end of the program runs.
inline char sweep_dir[64] = "";

inline std::string temp_dir()
{
    if (sweep_dir[0] == '\0') {
        std::snprintf(sweep_dir, sizeof sweep_dir, "%s", "/tmp/antview_bench_XXXXXX");
        if (mkdtemp(sweep_dir) == nullptr)
            std::snprintf(sweep_dir, sizeof sweep_dir, "%s", "/tmp");
    }
    return sweep_dir;
}

inline void remove_sweep(const std::string& name)
{
    if (sweep_dir[0] != '\0' && std::string(sweep_dir) != "/tmp")
        std::remove((std::string(sweep_dir) + "/" + name).c_str());
}

inline void remove_sweep_dir()
{
    if (sweep_dir[0] != '\0' && std::string(sweep_dir) != "/tmp")
        rmdir(sweep_dir);
}

struct sweep {
    std::string path;
    double last_mhz = 0;   // the frequency of the last block
    long long bytes = 0;
};

// The source's head up to its first FREQUENCY heading (without its junction
// heading line when junction_heading is given), then its first FREQUENCY
// block again and again, to about `bytes`, the frequency on its value line
// (after value_mark, "FREQUENCY= " or "FREQUENCY : ") rewritten to 5, 5.5,
// 6, ... MHz. An empty path when the source cannot be read.
inline sweep make_sweep(const char* source, const char* heading, const char* value_mark, const char* junction_heading,
                        const std::string& name, long long bytes)
{
    sweep s;
    const std::string text = read_whole(source);
    const size_t first = text.find(heading);
    if (first == std::string::npos)
        return s;
    const size_t block_start = text.rfind('\n', first) + 1;
    const size_t next = text.find(heading, first + 1);
    const size_t block_end = next == std::string::npos ? text.size() : text.rfind('\n', next) + 1;
    std::string head = text.substr(0, block_start);
    const std::string block = text.substr(block_start, block_end - block_start);
    if (junction_heading != nullptr) {
        const size_t at = head.find(junction_heading);
        if (at != std::string::npos) {
            const size_t line = head.rfind('\n', at) + 1;
            head.erase(line, head.find('\n', at) + 1 - line);
        }
    }
    const size_t mark = block.find(value_mark);
    if (mark == std::string::npos)
        return s;
    const size_t value_at = mark + std::strlen(value_mark);
    const size_t value_end = block.find(' ', value_at + 1);
    const std::string before = block.substr(0, value_at), after = block.substr(value_end);

    s.path = temp_dir() + "/" + name;
    std::ofstream out(s.path, std::ios::binary | std::ios::trunc);
    out << head;
    s.bytes = static_cast<long long>(head.size());
    char value[32];
    for (int k = 0; s.bytes < bytes; k++) {
        s.last_mhz = 5.0 + 0.5 * k;
        std::snprintf(value, sizeof value, "%.4E", s.last_mhz);
        out << before << value << after;
        s.bytes += static_cast<long long>(before.size() + std::strlen(value) + after.size());
    }
    if (!out)
        s.path.clear();
    return s;
}

}  // namespace bench_sweeps
