// The junction and connection tests of one redraw (all four selected), on
// the largest shared listing with a junction table and on listings of some
// hundred megabytes made here from it, with and without the table.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "checks.h"
#include "commands.h"
#include "listing.h"
#include "program.h"
#include "strp_lib.h"

namespace {

constexpr long long BIG_LISTING_BYTES = 400LL * 1024 * 1024;
const char* const SOURCE_LISTING = SHARED_LISTINGS_DIR "/airplane.out";

std::string read_whole(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A temporary folder for the generated listings, made on first use.
// NOTE: a plain array, so that it is still there when the clean-up at the
// end of the program runs.
char bench_dir[64] = "";

std::string temp_dir()
{
    if (bench_dir[0] == '\0') {
        std::snprintf(bench_dir, sizeof bench_dir, "%s", "/tmp/antview_junc_bench_XXXXXX");
        if (mkdtemp(bench_dir) == nullptr)
            std::snprintf(bench_dir, sizeof bench_dir, "%s", "/tmp");
    }
    return bench_dir;
}

// The shared listing with its results (everything from the first FREQUENCY
// heading on) repeated until the file holds about BIG_LISTING_BYTES: a long
// frequency sweep after the junction table. Without the table, its heading
// line is left out, so every search for it reads the whole file.
std::string make_big_listing(bool with_table)
{
    const std::string path = temp_dir() + (with_table ? "/sweep_table.out" : "/sweep_no_table.out");
    std::string text = read_whole(SOURCE_LISTING);
    const size_t results = text.find("- - - - - - FREQUENCY - - - - - -");
    if (results == std::string::npos)
        return std::string();
    const size_t results_line = text.rfind('\n', results) + 1;
    std::string head = text.substr(0, results_line);
    const std::string sweep = text.substr(results_line);
    if (!with_table) {
        const size_t heading = head.find("- MULTIPLE WIRE JUNCTIONS -");
        if (heading != std::string::npos) {
            const size_t start = head.rfind('\n', heading) + 1;
            head.erase(start, head.find('\n', heading) + 1 - start);
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << head;
    long long size = static_cast<long long>(head.size());
    while (size < BIG_LISTING_BYTES) {
        out << sweep;
        size += static_cast<long long>(sweep.size());
    }
    return out ? path : std::string();
}

// Opens the listing as the program does and scans it once, with the
// start-up log sent to /dev/null.
bool load_listing(const std::string& path)
{
    close_text_stream(necout_fp);
    necout_fp = nullptr;
    reset_model();
    if (path.empty())
        return false;
    necout_fp = open_text_stream(path.c_str());
    if (necout_fp == nullptr)
        return false;
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    read_file(necout_fp, nullptr);
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(null_fd);
    close(saved);
    freq_sort();
    return num_segs > 0;
}

// What draw_nec_xform runs with all four junction tests selected.
void junction_tests_of_one_redraw()
{
    zero_err_field();
    do_junc_seg_len_rat();
    do_junc_rad_rat();
    do_junc_seg_rad_rat();
    junc_connect_test();
}

void run_redraws(benchmark::State& state, const std::string& path)
{
    if (!load_listing(path)) {
        state.SkipWithError("listing not available");
        return;
    }
    antview_err_fp = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        junction_tests_of_one_redraw();
        benchmark::ClobberMemory();
    }
    state.counters["segments"] = num_segs;
    std::fclose(antview_err_fp);
    antview_err_fp = nullptr;
}

void BM_RedrawJunctionTests_Airplane(benchmark::State& state)
{
    run_redraws(state, SOURCE_LISTING);
}

void BM_RedrawJunctionTests_400MB_Table(benchmark::State& state)
{
    static const std::string path = make_big_listing(true);
    run_redraws(state, path);
}

void BM_RedrawJunctionTests_400MB_NoTable(benchmark::State& state)
{
    static const std::string path = make_big_listing(false);
    run_redraws(state, path);
}

// The first search of a newly opened listing without a table reads it to
// its end once; later redraws know there is none.
void BM_FirstTableSearch_400MB_NoTable(benchmark::State& state)
{
    static const std::string path = make_big_listing(false);
    text_stream* saved = necout_fp;
    for (auto _ : state) {
        necout_fp = open_text_stream(path.c_str());
        if (necout_fp == nullptr) {
            state.SkipWithError("listing not available");
            break;
        }
        benchmark::DoNotOptimize(find_mult_junc_table());
        close_text_stream(necout_fp);
    }
    necout_fp = saved;
}

BENCHMARK(BM_RedrawJunctionTests_Airplane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawJunctionTests_400MB_Table)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawJunctionTests_400MB_NoTable)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FirstTableSearch_400MB_NoTable)->Unit(benchmark::kMillisecond)->Iterations(3);

// Removes the generated listings and their folder when the program ends.
struct cleanup {
    ~cleanup()
    {
        if (bench_dir[0] == '\0' || std::string(bench_dir) == "/tmp")
            return;
        std::remove((std::string(bench_dir) + "/sweep_table.out").c_str());
        std::remove((std::string(bench_dir) + "/sweep_no_table.out").c_str());
        rmdir(bench_dir);
    }
} cleanup_at_exit;

}  // namespace
