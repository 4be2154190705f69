// The extra group of checks (xc) on large structures: the whole group
// through the spatial grid on 30,000 segments, and, for contrast, the pair
// rules through every pair on smaller models of the same kind, whose time
// grows with the square of the number of segments.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "checks.h"
#include "commands.h"
#include "extra_checks_internal.h"
#include "listing.h"
#include "program.h"

namespace {

// Appends a wire segment from (x1, y1, z1) to (x2, y2, z2).
void add_segment(double x1, double y1, double z1, double x2, double y2, double z2, int16_t tag, int16_t iminus,
                 int16_t iplus)
{
    segment_list& s = seg_list[num_segs];
    s = segment_list{};
    s.x1 = static_cast<float>(x1);
    s.y1 = static_cast<float>(y1);
    s.z1 = static_cast<float>(z1);
    s.x2 = static_cast<float>(x2);
    s.y2 = static_cast<float>(y2);
    s.z2 = static_cast<float>(z2);
    s.length = static_cast<float>(std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) + (z2 - z1) * (z2 - z1)));
    s.radius = 0.002f;
    s.tag = tag;
    s.segnum = static_cast<int16_t>(num_segs + 1);
    s.i = s.segnum;
    s.iminus = iminus;
    s.iplus = iplus;
    num_segs++;
}

// A wire-grid model of a curved plate, the way car bodies and ground
// screens are modelled: k lines each way, 0.1 m apart, joined at every
// crossing point, on a cylinder of radius 3 m; 2 k (k - 1) segments. A
// dipole of 11 segments stands in front of it with its source in the middle.
// A sound model: the checks find nothing, so the time is the search's.
void build_wire_grid_plate(int k)
{
    reset_model();
    const double step = 0.1;
    auto point = [&](int i, int j, double* p) {
        const double angle = i * step / 3.0;
        p[0] = 3.0 * std::sin(angle);
        p[1] = j * step;
        p[2] = 3.0 * (1.0 - std::cos(angle));
    };
    for (int dir = 0; dir < 2; dir++) {
        for (int line = 0; line < k; line++) {
            const int16_t first = static_cast<int16_t>(num_segs + 1);
            for (int s = 0; s < k - 1; s++) {
                double a[3], b[3];
                if (dir == 0) {
                    point(s, line, a);
                    point(s + 1, line, b);
                } else {
                    point(line, s, a);
                    point(line, s + 1, b);
                }
                // NOTE: the ends of a line lie on the first and last lines
                // the other way, so they are joined too (the number there
                // only has to be one).
                const int16_t number = static_cast<int16_t>(first + s);
                add_segment(a[0], a[1], a[2], b[0], b[1], b[2], static_cast<int16_t>(dir * k + line + 1),
                            s == 0 ? number : static_cast<int16_t>(number - 1),
                            s == k - 2 ? number : static_cast<int16_t>(number + 1));
            }
        }
    }
    const int16_t first = static_cast<int16_t>(num_segs + 1);
    for (int s = 0; s < 11; s++) {
        const int16_t number = static_cast<int16_t>(first + s);
        add_segment(-0.5, 0.5 * k * step - 1.1 + 0.2 * s, 1.0, -0.5, 0.5 * k * step - 0.9 + 0.2 * s, 1.0, 9999,
                    s == 0 ? 0 : static_cast<int16_t>(number - 1), s == 10 ? 0 : static_cast<int16_t>(number + 1));
    }
    run_facts.num_sources = 1;
    run_facts.source_segs[0] = static_cast<int16_t>(first + 5);
    run_facts.is_source[first + 5] = 1;
    freqlist[0] = 100.0;
    num_freqs = 1;
}

// The lines each way of a plate of about n segments.
int lines_for(int n)
{
    return static_cast<int>(std::ceil(0.5 + std::sqrt(0.25 + n / 2.0)));
}

// Every xc rule as a redraw after "xc" runs them, without a report.
void BM_ExtraChecksThroughGrid(benchmark::State& state)
{
    build_wire_grid_plate(lines_for(static_cast<int>(state.range(0))));
    antview_err_fp = nullptr;
    false_test_flags();
    extra_checks = 1;
    size_t findings = 0;
    for (auto _ : state) {
        run_selected_checks();
        last_findings(&findings);
    }
    state.counters["segments"] = num_segs;
    state.counters["findings"] = static_cast<double>(findings);
}

// The pair rules alone, through the grid or through every pair.
void pair_rules(benchmark::State& state, pair_search search)
{
    build_wire_grid_plate(lines_for(static_cast<int>(state.range(0))));
    std::vector<wire_geom> wires(static_cast<size_t>(num_segs));
    for (int i = 0; i < num_segs; i++) {
        const segment_list& s = seg_list[i];
        wire_geom& w = wires[static_cast<size_t>(i)];
        const double ends[2][3] = {{s.x1, s.y1, s.z1}, {s.x2, s.y2, s.z2}};
        for (int e = 0; e < 2; e++)
            for (int c = 0; c < 3; c++)
                w.end[e][c] = ends[e][c];
        w.length = s.length;
        w.radius = s.radius;
        w.free_end[0] = s.iminus == 0;
        w.free_end[1] = s.iplus == 0;
        w.usable = true;
    }
    size_t findings = 0;
    for (auto _ : state) {
        wire_meetings meetings;
        std::vector<pair_finding> found;
        find_pair_faults(wires, search, &meetings, &found);
        findings = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["segments"] = num_segs;
    state.counters["findings"] = static_cast<double>(findings);
}

void BM_PairRulesThroughGrid(benchmark::State& state)
{
    pair_rules(state, SEARCH_GRID);
}

void BM_PairRulesEveryPair(benchmark::State& state)
{
    pair_rules(state, SEARCH_EVERY_PAIR);
}

}  // namespace

BENCHMARK(BM_ExtraChecksThroughGrid)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PairRulesThroughGrid)->Arg(3000)->Arg(6000)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PairRulesEveryPair)->Arg(3000)->Arg(6000)->Arg(12000)->Unit(benchmark::kMillisecond)->UseRealTime();
// NOTE: one pass only: this one takes some seconds.
BENCHMARK(BM_PairRulesEveryPair)->Arg(30000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
