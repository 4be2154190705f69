// The junction and connection tests of one redraw (all four selected), on
// the largest shared listing with a junction table and on listings of some
// hundred megabytes made here from it, with and without the table.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_sweeps.h"
#include "checks.h"
#include "commands.h"
#include "listing.h"
#include "program.h"
#include "strp_lib.h"

namespace {

constexpr long long BIG_LISTING_BYTES = 400LL * 1024 * 1024;
const char* const SOURCE_LISTING = SHARED_LISTINGS_DIR "/airplane.out";

// A sweep of about BIG_LISTING_BYTES made from the shared listing: its
// head, then its first FREQUENCY block again and again (bench_sweeps.h).
// Without the table, its heading line is left out, so every search for it
// reads the whole file.
std::string make_big_listing(bool with_table)
{
    return bench_sweeps::make_sweep(SOURCE_LISTING, "- - - - - - FREQUENCY - - - - - -", "FREQUENCY= ",
                                    with_table ? nullptr : "- MULTIPLE WIRE JUNCTIONS -",
                                    with_table ? "sweep_table.out" : "sweep_no_table.out", BIG_LISTING_BYTES)
        .path;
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
    bench_sweeps::read_quietly(necout_fp);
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
        bench_sweeps::remove_sweep("sweep_table.out");
        bench_sweeps::remove_sweep("sweep_no_table.out");
        bench_sweeps::remove_sweep_dir();
    }
} cleanup_at_exit;

}  // namespace
