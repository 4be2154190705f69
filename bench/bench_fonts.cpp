// Speed of the raster fonts: registering TMSRB.FON (every glyph read once
// through FreeType) and drawing segment numbers, the program's most frequent
// font text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "graph.h"

namespace {

const std::string FONT_FILE = std::string(ANTVIEW_SOURCE_DIR) + "/data/TMSRB.FON";

void BM_RegisterFonts(benchmark::State& state)
{
    for (auto _ : state) {
        gfx::_unregisterfonts();
        benchmark::DoNotOptimize(gfx::_registerfonts(FONT_FILE.c_str()));
    }
    gfx::_unregisterfonts();
}
BENCHMARK(BM_RegisterFonts)->Unit(benchmark::kMillisecond);

// 1,000 segment numbers in the 15 x 10 font, as "nu" draws them.
void BM_DrawSegmentNumbers(benchmark::State& state)
{
    screen::reset();
    gfx::_setvideomode(gfx::_VRES16COLOR);
    if (gfx::_registerfonts(FONT_FILE.c_str()) <= 0) {
        state.SkipWithError("TMSRB.FON missing");
        return;
    }
    gfx::_setfont("t'tms rmn'h15w10b");
    gfx::_setcolor(3);
    char label[8];
    for (auto _ : state) {
        for (int n = 1; n <= 1000; n++) {
            std::snprintf(label, sizeof label, "%d", n);
            int16_t width = gfx::_getgtextextent(label);
            gfx::_moveto(static_cast<int16_t>((n * 37) % 600 - width / 2), static_cast<int16_t>((n * 53) % 470));
            gfx::_outgtext(label);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    gfx::_unregisterfonts();
}
BENCHMARK(BM_DrawSegmentNumbers)->Unit(benchmark::kMicrosecond);

}  // namespace
