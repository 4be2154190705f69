// Speed of the listing reader on a long frequency sweep made from a shared
// listing (its first FREQUENCY block repeated, each copy with a frequency of
// its own, to about 450 MB): the start-up scan, and what comes after it in a
// run, each as a share of the scan that precedes it in the same iteration:
// "cu" at the last frequency, and the first redraw with every junction test
// selected on the sweep with and without a junction heading. Also the scan
// of a nec2c sweep and the bare line reader.
//
// ANTVIEW_BENCH_MB sets the size (default 450); ANTVIEW_BENCH_SWEEP and
// ANTVIEW_BENCH_SWEEP_NO_JUNCTIONS name sweeps made beforehand (the
// bench/scan_ratio.sh ones) instead of making them here.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "3d_g_lib.h"
#include "bench_sweeps.h"
#include "checks.h"
#include "commands.h"
#include "graph.h"
#include "listing.h"
#include "program.h"
#include "progdir.h"
#include "strp_lib.h"
#include "view.h"

namespace {

// ----------------------------------------------------------------------------
// The sweeps
// ----------------------------------------------------------------------------

using bench_sweeps::sweep;

const char* const ORIGINAL_SOURCE = SHARED_LISTINGS_DIR "/airplane.out";
const char* const NEC2C_SOURCE = SHARED_LISTINGS_DIR "/../listings-nec2c/dl_2el_18.out";

long long wanted_bytes()
{
    const char* mb = std::getenv("ANTVIEW_BENCH_MB");
    return (mb ? std::atoll(mb) : 450) * 1000000LL;
}

// A sweep named in the environment: its last frequency read from it.
sweep given_sweep(const char* path)
{
    sweep s;
    s.path = path;
    reset_model();
    text_stream* fp = open_text_stream(path);
    if (fp == nullptr)
        return sweep{};
    bench_sweeps::read_quietly(fp);
    s.last_mhz = num_freqs > 0 ? freqlist[num_freqs - 1] : 0;
    s.bytes = tell_text_stream(fp);
    close_text_stream(fp);
    return s;
}

const sweep& original_sweep(bool with_junctions)
{
    static sweep with, without;
    sweep& s = with_junctions ? with : without;
    if (s.path.empty()) {
        const char* given = std::getenv(with_junctions ? "ANTVIEW_BENCH_SWEEP" : "ANTVIEW_BENCH_SWEEP_NO_JUNCTIONS");
        s = given ? given_sweep(given)
                  : bench_sweeps::make_sweep(ORIGINAL_SOURCE, "- - - - - - FREQUENCY - - - - - -", "FREQUENCY= ",
                                             with_junctions ? nullptr : "- MULTIPLE WIRE JUNCTIONS -",
                                             with_junctions ? "sweep.out" : "sweep_no_junctions.out", wanted_bytes());
    }
    return s;
}

const sweep& nec2c_sweep()
{
    static sweep s;
    if (s.path.empty())
        s = bench_sweeps::make_sweep(NEC2C_SOURCE, "--------- FREQUENCY --------", "FREQUENCY : ", nullptr,
                                     "sweep_nec2c.out", wanted_bytes());
    return s;
}

// ----------------------------------------------------------------------------
// A run's steps
// ----------------------------------------------------------------------------

// The start-up scan as the program makes it, into necout_fp, with the log
// sent to /dev/null. Returns its time in seconds.
double scan_into_necout(const sweep& s)
{
    close_text_stream(necout_fp);
    reset_model();
    const auto start = std::chrono::steady_clock::now();
    necout_fp = open_text_stream(s.path.c_str());
    if (necout_fp == nullptr)
        return 0;
    bench_sweeps::read_quietly(necout_fp);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void close_necout()
{
    close_text_stream(necout_fp);
    necout_fp = nullptr;
}

// The scene of the program's first picture; false without the font file.
bool open_screen()
{
    std::snprintf(progpath, PROGPATH_SIZE, "%s/data/", ANTVIEW_SOURCE_DIR);
    if (access((std::string(progpath) + "TMSRB.FON").c_str(), R_OK) != 0)
        return false;
    screen::reset();
    reset_matrix_stack();
    reset_flags();
    initial_nec_graphics();
    return screen::graphics_mode();
}

// The redraw after "ja": every junction test selected.
void redraw_with_junction_tests()
{
    reset_flags();
    junc_unconnected = junc_seg_len_rat = junc_rad_rat = junc_seg_rad_rat = 1;
    matrix4 ident;
    get_ident_mat(ident);
    draw_nec_xform("re", ident);
}

// ----------------------------------------------------------------------------
// Benchmarks
// ----------------------------------------------------------------------------

void scan_benchmark(benchmark::State& state, const sweep& s)
{
    if (s.path.empty()) {
        state.SkipWithError("shared listing absent or sweep not written");
        return;
    }
    for (auto _ : state) {
        scan_into_necout(s);
        if (num_segs == 0 || num_freqs == 0)
            state.SkipWithError("the scan did not read the sweep");
    }
    close_necout();
    state.SetBytesProcessed(state.iterations() * s.bytes);
    state.counters["listing_MB"] = static_cast<double>(s.bytes) / 1e6;
}

void BM_StartupScan(benchmark::State& state)
{
    scan_benchmark(state, original_sweep(true));
}
BENCHMARK(BM_StartupScan)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartupScanNec2c(benchmark::State& state)
{
    scan_benchmark(state, nec2c_sweep());
}
BENCHMARK(BM_StartupScanNec2c)->Unit(benchmark::kMillisecond)->Iterations(3);

// Only the line reader over the whole sweep, for comparison.
void BM_LinesOnly(benchmark::State& state)
{
    const sweep& s = original_sweep(true);
    char spare[LINE_BUF_SIZE];
    for (auto _ : state) {
        text_stream* fp = open_text_stream(s.path.c_str());
        if (fp == nullptr) {
            state.SkipWithError("sweep not written");
            break;
        }
        int64_t lines = 0;
        const char* text = nullptr;
        int length = 0;
        while (fget_line_view(fp, spare, &text, &length) != -1)
            lines++;
        benchmark::DoNotOptimize(lines);
        close_text_stream(fp);
    }
    state.SetBytesProcessed(state.iterations() * s.bytes);
}
BENCHMARK(BM_LinesOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// "cu" at the last frequency right after the start-up scan; the time shown
// is that of "cu", the counter over_scan its share of the scan.
void BM_CuLastFrequencyAfterScan(benchmark::State& state)
{
    const sweep& s = original_sweep(true);
    double scans = 0, cus = 0;
    for (auto _ : state) {
        scans += scan_into_necout(s);
        const auto start = std::chrono::steady_clock::now();
        const int16_t found = read_currents(s.last_mhz, necout_fp);
        const double cu = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(cu);
        cus += cu;
        if (found != 1)
            state.SkipWithError("the last frequency was not found");
    }
    close_necout();
    state.counters["over_scan"] = scans > 0 ? cus / scans : 0;
}
BENCHMARK(BM_CuLastFrequencyAfterScan)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The first redraw with every junction test selected right after the
// start-up scan, on the sweep with and without a junction heading.
void first_junction_redraw(benchmark::State& state, bool with_junctions)
{
    const sweep& s = original_sweep(with_junctions);
    if (s.path.empty()) {
        state.SkipWithError("shared listing absent or sweep not written");
        return;
    }
    antview_err_fp = std::fopen("/dev/null", "w");
    double scans = 0, redraws = 0;
    for (auto _ : state) {
        scans += scan_into_necout(s);
        if (!open_screen()) {
            state.SkipWithError("font file data/TMSRB.FON missing");
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        redraw_with_junction_tests();
        const double redraw = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(redraw);
        redraws += redraw;
    }
    std::fclose(antview_err_fp);
    antview_err_fp = nullptr;
    close_necout();
    state.counters["over_scan"] = scans > 0 ? redraws / scans : 0;
}

void BM_FirstJunctionRedrawAfterScan_Table(benchmark::State& state)
{
    first_junction_redraw(state, true);
}
BENCHMARK(BM_FirstJunctionRedrawAfterScan_Table)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_FirstJunctionRedrawAfterScan_NoHeading(benchmark::State& state)
{
    first_junction_redraw(state, false);
}
BENCHMARK(BM_FirstJunctionRedrawAfterScan_NoHeading)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// Removes the sweeps made here and their folder when the program ends.
struct cleanup {
    ~cleanup()
    {
        for (const char* name : {"sweep.out", "sweep_no_junctions.out", "sweep_nec2c.out"})
            bench_sweeps::remove_sweep(name);
        bench_sweeps::remove_sweep_dir();
    }
} cleanup_at_exit;

}  // namespace
