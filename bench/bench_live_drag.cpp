// The live frames of a pointer drag on a structure of 1,000 segments: one
// frame per pointer move, through a view that is only tried. To keep up
// with the pointer a frame must take well under the 16.7 ms of a 60 Hz
// screen, that is "frames_per_s" well above 60.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "3d_g_lib.h"
#include "commands.h"
#include "graph.h"
#include "listing.h"
#include "progdir.h"
#include "view.h"

namespace {

// A mesh of 50 wires of 20 segments (1,000 segments): 25 along x and 25
// along y over a square of 10 m, each wire a tag of its own.
void build_mesh()
{
    reset_model();
    for (int w = 0; w < 50; w++) {
        bool along_x = w < 25;
        double across = -5.0 + 10.0 * (w % 25) / 24.0;
        for (int k = 0; k < 20; k++) {
            double a = -5.0 + 0.5 * k, b = a + 0.5;
            segment_list& s = seg_list[num_segs];
            s.x1 = static_cast<float>(along_x ? a : across);
            s.y1 = static_cast<float>(along_x ? across : a);
            s.x2 = static_cast<float>(along_x ? b : across);
            s.y2 = static_cast<float>(along_x ? across : b);
            s.z1 = s.z2 = static_cast<float>(0.2 * std::sin(a));
            s.length = 0.5f;
            s.beta = along_x ? 0.0f : 90.0f;
            s.radius = 0.01f;
            s.tag = static_cast<int16_t>(w + 1);
            s.segnum = static_cast<int16_t>(num_segs + 1);
            num_segs++;
        }
    }
    minval = -5.0f;
    maxval = 5.0f;
}

bool open_scene()
{
    std::snprintf(progpath, PROGPATH_SIZE, "%s/data/", ANTVIEW_SOURCE_DIR);
    if (access((std::string(progpath) + "TMSRB.FON").c_str(), R_OK) != 0)
        return false;
    screen::reset();
    reset_matrix_stack();
    initial_nec_graphics();
    matrix4 ident;
    get_ident_mat(ident);
    replace_matrix(ident);
    return screen::graphics_mode();
}

// Frames of a drag across the plot, a few degrees more each frame, as a
// left drag shows them.
void drag_frames(benchmark::State& state)
{
    build_mesh();
    if (!open_scene()) {
        state.SkipWithError("font file data/TMSRB.FON missing");
        return;
    }
    reset_flags();
    seg_3d = static_cast<int16_t>(state.range(0) & 1);
    markers_on = numbers_on = static_cast<int16_t>((state.range(0) >> 1) & 1);
    if (state.range(0) & 4)
        select_every_test();
    matrix4 first;
    get_ident_mat(first);
    draw_nec_xform("", first);  // the redraw before the drag runs the tests
    int frame = 0;
    for (auto _ : state) {
        matrix4 turns[2];
        get_rotate_mat(0.5 * (frame % 400), 2, turns[0]);
        get_rotate_mat(0.25 * (frame % 400), 1, turns[1]);
        draw_view_preview(turns, 2);
        benchmark::DoNotOptimize(screen::pixels());
        frame++;
    }
    state.counters["records"] = num_segs;
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
}

void BM_LiveDragFrame1000(benchmark::State& state)
{
    drag_frames(state);
}
// 0 lines; 1 solids; 3 solids, markers and numbers; 7 the same with every
// test selected (a live frame does not run them).
BENCHMARK(BM_LiveDragFrame1000)->Arg(0)->Arg(1)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace
