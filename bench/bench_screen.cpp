// Speed of the software screen: a full redraw of a 10,000-segment structure,
// lines with far ends, a pop-up window opened and closed, text output and the
// PNG of the screen.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "graph.h"
#include "graphlib.h"
#include "png_write.h"

namespace {

struct segment {
    double x1, y1, x2, y2;
};

// The program's screen: plot frame for a scene of half-size 3.3, inner clip.
void program_screen()
{
    screen::reset();
    gfx::_setvideomode(gfx::_VRES16COLOR);
    gfx::_getvideoconfig(&vc);
    int16_t xr, yr;
    frame(7, 8, 0, -3.3, 3.3, -3.3, 3.3, &xr, &yr);
    clip_on_off(1);
}

// Segments of a wire structure: short pieces along random wires, a few of
// them reaching past the plot frame; far moves each end by up to 10^scale.
std::vector<segment> make_segments(int count, double far_scale)
{
    std::vector<segment> segs;
    uint32_t seed = 7;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0;
    };
    for (int i = 0; i < count; i++) {
        const double x = -4 + 8 * next(), y = -4 + 8 * next();
        const double a = 6.2832 * next(), len = 0.02 + 0.3 * next();
        segment s = {x, y, x + len * std::cos(a), y + len * std::sin(a)};
        if (far_scale > 0) {
            s.x1 *= std::pow(10.0, far_scale * next());
            s.y2 *= -std::pow(10.0, far_scale * next());
        }
        segs.push_back(s);
    }
    return segs;
}

void draw_segments(const std::vector<segment>& segs)
{
    clr_plt(7, -3.3, 3.3, -3.3, 3.3);
    for (size_t i = 0; i < segs.size(); i++) {
        gfx::_setcolor(static_cast<int16_t>(1 + i % 15));
        gfx::_moveto_w(segs[i].x1, segs[i].y1);
        gfx::_lineto_w(segs[i].x2, segs[i].y2);
    }
}

}  // namespace

static void BM_Redraw10000Segments(benchmark::State& state)
{
    program_screen();
    const std::vector<segment> segs = make_segments(10000, 0);
    for (auto _ : state) {
        draw_segments(segs);
        benchmark::DoNotOptimize(screen::pixels());
    }
}
BENCHMARK(BM_Redraw10000Segments)->Unit(benchmark::kMillisecond);

static void BM_Redraw10000SegmentsWithFarEnds(benchmark::State& state)
{
    program_screen();
    const std::vector<segment> segs = make_segments(10000, static_cast<double>(state.range(0)));
    for (auto _ : state) {
        draw_segments(segs);
        benchmark::DoNotOptimize(screen::pixels());
    }
}
BENCHMARK(BM_Redraw10000SegmentsWithFarEnds)->Arg(6)->Arg(300)->Unit(benchmark::kMillisecond);

static void BM_HelpWindowOpenAndClose(benchmark::State& state)
{
    program_screen();
    draw_segments(make_segments(2000, 0));
    for (auto _ : state) {
        text_wind w{};
        w.start_col = 3;
        w.start_row = 3;
        w.end_col = 77;
        w.end_row = 17;
        open_window(&w);
        close_window(&w);
    }
}
BENCHMARK(BM_HelpWindowOpenAndClose)->Unit(benchmark::kMicrosecond);

static void BM_TextWindowFullOfScrollingText(benchmark::State& state)
{
    program_screen();
    gfx::_settextwindow(3, 3, 17, 77);
    for (auto _ : state)
        for (int i = 0; i < 15; i++)
            gfx::_outtext("A help line of seventy-odd characters that fills most of the window.\n");
}
BENCHMARK(BM_TextWindowFullOfScrollingText)->Unit(benchmark::kMicrosecond);

static void BM_ScreenPng(benchmark::State& state)
{
    program_screen();
    draw_segments(make_segments(10000, 0));
    uint8_t palette[16][3];
    for (int i = 0; i < 16; i++)
        screen::palette_rgb(i, palette[i]);
    std::vector<uint8_t> png;
    for (auto _ : state) {
        encode_png(screen::pixels(), gfx::SCREEN_WIDTH, gfx::SCREEN_HEIGHT, palette, png);
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_ScreenPng)->Unit(benchmark::kMillisecond);
