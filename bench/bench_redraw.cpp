// Redraw of the whole picture with everything switched on (solids, end
// markers, segment numbers and tags): a large synthetic structure and the
// largest shared real listing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "3d_g_lib.h"
#include "bench_sweeps.h"
#include "commands.h"
#include "graph.h"
#include "listing.h"
#include "progdir.h"
#include "strp_lib.h"
#include "view.h"

// Every allocation of the process (C and C++ alike) is counted, so the
// redraw can show that it takes no memory: the C library's allocator is
// wrapped under its own names.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t n, std::size_t size);
extern "C" void* __libc_realloc(void* p, std::size_t size);
static std::atomic<long> num_allocations{0};

extern "C" void* malloc(std::size_t size)
{
    num_allocations++;
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t n, std::size_t size)
{
    num_allocations++;
    return __libc_calloc(n, size);
}

extern "C" void* realloc(void* p, std::size_t size)
{
    num_allocations++;
    return __libc_realloc(p, size);
}

namespace {

// A cage of 100 helical wires of 100 segments each around the z axis.
void build_synthetic_cage()
{
    reset_model();
    constexpr int wires = 100;
    constexpr int segs_per_wire = 100;
    for (int w = 0; w < wires; w++) {
        double phase = 2.0 * M_PI * w / wires;
        for (int k = 0; k < segs_per_wire; k++) {
            double t1 = static_cast<double>(k) / segs_per_wire;
            double t2 = static_cast<double>(k + 1) / segs_per_wire;
            segment_list& s = seg_list[num_segs];
            s.x1 = static_cast<float>(5.0 * std::cos(phase + 3.0 * t1));
            s.y1 = static_cast<float>(5.0 * std::sin(phase + 3.0 * t1));
            s.z1 = static_cast<float>(-8.0 + 16.0 * t1);
            s.x2 = static_cast<float>(5.0 * std::cos(phase + 3.0 * t2));
            s.y2 = static_cast<float>(5.0 * std::sin(phase + 3.0 * t2));
            s.z2 = static_cast<float>(-8.0 + 16.0 * t2);
            double dx = s.x2 - s.x1, dy = s.y2 - s.y1, dz = s.z2 - s.z1;
            double len = std::sqrt(dx * dx + dy * dy + dz * dz);
            s.length = static_cast<float>(len);
            s.alpha = static_cast<float>(std::asin(dz / len) * 180.0 / M_PI);
            s.beta = static_cast<float>(std::atan2(dy, dx) * 180.0 / M_PI);
            s.radius = 0.02f;
            s.tag = static_cast<int16_t>(w + 1);
            s.segnum = static_cast<int16_t>(num_segs + 1);
            s.err = 0;
            num_segs++;
        }
    }
    minval = -8.0f;
    maxval = 8.0f;
}

void everything_on()
{
    reset_flags();
    seg_3d = 1;
    markers_on = 1;
    numbers_on = 1;
    tags_on = 1;
}

// The scene on the software screen; false without the font file (whose
// absence would end the program).
bool open_screen()
{
    std::snprintf(progpath, PROGPATH_SIZE, "%s/data/", ANTVIEW_SOURCE_DIR);
    std::string font = std::string(progpath) + "TMSRB.FON";
    if (access(font.c_str(), R_OK) != 0)
        return false;
    screen::reset();
    reset_matrix_stack();
    initial_nec_graphics();
    return screen::graphics_mode();
}

// The view of the redraw: turned about z, then about x.
void view_matrix(matrix4 view)
{
    matrix4 rz, rx;
    get_rotate_mat(30.0, 3, rz);
    get_rotate_mat(-60.0, 1, rx);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            view[i][j] = 0.0;
            for (int k = 0; k < 4; k++)
                view[i][j] += rx[i][k] * rz[k][j];
        }
}

void run_redraws(benchmark::State& state)
{
    everything_on();
    matrix4 view;
    view_matrix(view);
    draw_nec_xform("re", view);
    long allocations_before = num_allocations;
    for (auto _ : state) {
        draw_nec_xform("re", view);
        benchmark::DoNotOptimize(screen::pixels());
    }
    state.counters["allocs_per_redraw"] =
        static_cast<double>(num_allocations - allocations_before) / static_cast<double>(state.iterations());
    state.counters["records"] = num_segs;
    state.SetItemsProcessed(state.iterations() * num_segs);
}

void BM_RedrawSyntheticCage(benchmark::State& state)
{
    build_synthetic_cage();
    if (!open_screen()) {
        state.SkipWithError("font file data/TMSRB.FON missing");
        return;
    }
    run_redraws(state);
}
BENCHMARK(BM_RedrawSyntheticCage)->Unit(benchmark::kMillisecond);

void BM_RedrawSharedListing(benchmark::State& state)
{
    std::string path = std::string(SHARED_LISTINGS_DIR) + "/2m_eme_ant.out";
    reset_model();
    text_stream* fp = open_text_stream(path.c_str());
    if (!fp) {
        state.SkipWithError("shared listing folder absent");
        return;
    }
    bench_sweeps::read_quietly(fp);
    close_text_stream(fp);
    if (num_segs == 0 || !open_screen()) {
        state.SkipWithError("listing not read or no graphics screen");
        return;
    }
    run_redraws(state);
}
BENCHMARK(BM_RedrawSharedListing)->Unit(benchmark::kMillisecond);

}  // namespace
