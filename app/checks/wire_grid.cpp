// A uniform spatial grid over the wire segments, so that the pair rules look
// only at segments near one another: about linear in the number of segments
// where trying every pair is quadratic.
#include <algorithm>
#include <cmath>
#include <utility>

#include "extra_checks_internal.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// Cell indices are clamped to 21 bits a coordinate so that three fit one
// key. NOTE: the clamp keeps their order, so a segment far out only shares
// cells with more segments than it needs to; it never misses one.
constexpr int64_t CELL_INDEX_LIMIT = (int64_t{1} << 20) - 1;
constexpr uint64_t CELL_INDEX_OFFSET = uint64_t{1} << 20;
// A segment is entered in pieces no longer than a cell, at most this many.
constexpr int MAX_PIECES = 256;
// A segment whose pieces would touch more cells than this is kept apart.
constexpr double MAX_CELLS_PER_SEGMENT = 4096.0;
// A query that would touch more cells than this looks at every segment.
constexpr double MAX_QUERY_CELLS = 32768.0;

// The cells a box touches, from lo to hi on each axis.
struct cell_range {
    int64_t lo[3];
    int64_t hi[3];
    double count;
};

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static int64_t cell_index(double v, double cell)
{
    const double c = std::floor(v / cell);
    if (!(c > static_cast<double>(-CELL_INDEX_LIMIT)))
        return -CELL_INDEX_LIMIT;
    if (!(c < static_cast<double>(CELL_INDEX_LIMIT)))
        return CELL_INDEX_LIMIT;
    return static_cast<int64_t>(c);
}

static uint64_t cell_key(int64_t ix, int64_t iy, int64_t iz)
{
    return ((static_cast<uint64_t>(ix) + CELL_INDEX_OFFSET) << 42) |
           ((static_cast<uint64_t>(iy) + CELL_INDEX_OFFSET) << 21) | (static_cast<uint64_t>(iz) + CELL_INDEX_OFFSET);
}

static cell_range cells_of_box(const double lo[3], const double hi[3], double cell)
{
    cell_range r;
    r.count = 1.0;
    for (int k = 0; k < 3; k++) {
        r.lo[k] = cell_index(lo[k], cell);
        r.hi[k] = cell_index(hi[k], cell);
        r.count *= static_cast<double>(r.hi[k] - r.lo[k] + 1);
    }
    return r;
}

// The pieces a segment is entered and looked up in.
static int num_pieces(const wire_geom& w, double cell)
{
    double len = 0.0;
    for (int k = 0; k < 3; k++)
        len += (w.end[1][k] - w.end[0][k]) * (w.end[1][k] - w.end[0][k]);
    const double n = std::ceil(std::sqrt(len) / cell);
    if (!(n > 1.0))
        return 1;
    return n >= MAX_PIECES ? MAX_PIECES : static_cast<int>(n);
}

// The box of piece j of n of segment w, widened by reach.
static cell_range piece_cells(const wire_geom& w, int j, int n, double reach, double cell)
{
    double lo[3], hi[3];
    const double t0 = static_cast<double>(j) / n;
    const double t1 = static_cast<double>(j + 1) / n;
    for (int k = 0; k < 3; k++) {
        const double a = w.end[0][k] + t0 * (w.end[1][k] - w.end[0][k]);
        const double b = w.end[0][k] + t1 * (w.end[1][k] - w.end[0][k]);
        lo[k] = std::min(a, b) - reach;
        hi[k] = std::max(a, b) + reach;
    }
    return cells_of_box(lo, hi, cell);
}

// The edge of a cell: the median length of the segments, so that a
// segment and its reach touch a few cells.
static double cell_size(const std::vector<wire_geom>& wires)
{
    std::vector<double> lengths;
    for (const wire_geom& w : wires) {
        if (!w.usable)
            continue;
        double len = 0.0;
        for (int k = 0; k < 3; k++)
            len += (w.end[1][k] - w.end[0][k]) * (w.end[1][k] - w.end[0][k]);
        len = std::sqrt(len);
        if (len > 0.0 && std::isfinite(len))
            lengths.push_back(len);
    }
    if (lengths.empty())
        return 1.0;
    std::nth_element(lengths.begin(), lengths.begin() + static_cast<long>(lengths.size() / 2), lengths.end());
    return lengths[lengths.size() / 2];
}

// Appends the cells of every piece of w to entries; false (nothing
// appended) when they would be too many.
static bool enter_segment(const wire_geom& w, int32_t record, double cell,
                          std::vector<std::pair<uint64_t, int32_t>>* entries)
{
    const double reach = pair_reach(w);
    const int n = num_pieces(w, cell);
    double total = 0.0;
    for (int j = 0; j < n; j++)
        total += piece_cells(w, j, n, reach, cell).count;
    if (!(total <= MAX_CELLS_PER_SEGMENT))
        return false;
    for (int j = 0; j < n; j++) {
        const cell_range r = piece_cells(w, j, n, reach, cell);
        for (int64_t ix = r.lo[0]; ix <= r.hi[0]; ix++)
            for (int64_t iy = r.lo[1]; iy <= r.hi[1]; iy++)
                for (int64_t iz = r.lo[2]; iz <= r.hi[2]; iz++)
                    entries->emplace_back(cell_key(ix, iy, iz), record);
    }
    return true;
}

static void add_candidate(wire_grid* grid, int32_t record, std::vector<int32_t>* out)
{
    if (grid->stamp[static_cast<size_t>(record)] == grid->num_queries)
        return;
    grid->stamp[static_cast<size_t>(record)] = grid->num_queries;
    out->push_back(record);
}

// The segments entered in the cells of r, and when r is too large every
// segment, into out.
static void collect_cells(wire_grid* grid, const cell_range& r, std::vector<int32_t>* out)
{
    if (!(r.count <= MAX_QUERY_CELLS)) {
        for (int32_t record : grid->usable)
            add_candidate(grid, record, out);
        return;
    }
    for (int64_t ix = r.lo[0]; ix <= r.hi[0]; ix++)
        for (int64_t iy = r.lo[1]; iy <= r.hi[1]; iy++)
            for (int64_t iz = r.lo[2]; iz <= r.hi[2]; iz++) {
                const uint64_t key = cell_key(ix, iy, iz);
                auto it = std::lower_bound(grid->keys.begin(), grid->keys.end(), key);
                for (size_t k = static_cast<size_t>(it - grid->keys.begin());
                     k < grid->keys.size() && grid->keys[k] == key; k++)
                    add_candidate(grid, grid->records[k], out);
            }
}

// Starts a query with the segments every query is given; false when that
// is every segment.
static bool begin_query(wire_grid* grid, std::vector<int32_t>* out)
{
    out->clear();
    grid->num_queries++;
    if (grid->every_pair) {
        for (int32_t record : grid->usable)
            add_candidate(grid, record, out);
        return false;
    }
    for (int32_t record : grid->oversized)
        add_candidate(grid, record, out);
    return true;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// NOTE: the same reach on both sides of a pair covers every distance the
// pair rules compare: surfaces (1 + CLOSE_WIRES_RADII) times the radii
// apart, ends JOIN_FRACTION of a length and the printed rounding apart, and
// CROSSING_FRACTION of a length.
double pair_reach(const wire_geom& w)
{
    return (1.0 + CLOSE_WIRES_RADII) * w.radius + (JOIN_FRACTION + CROSSING_FRACTION) * w.length +
           PRINTED_ROUNDING;
}

void build_wire_grid(const std::vector<wire_geom>& wires, pair_search search, wire_grid* grid)
{
    grid->every_pair = search == SEARCH_EVERY_PAIR;
    grid->keys.clear();
    grid->records.clear();
    grid->oversized.clear();
    grid->usable.clear();
    grid->stamp.assign(wires.size(), -1);
    grid->num_queries = 0;
    grid->cell = cell_size(wires);

    std::vector<std::pair<uint64_t, int32_t>> entries;
    entries.reserve(wires.size() * 8);
    for (size_t r = 0; r < wires.size(); r++) {
        if (!wires[r].usable)
            continue;
        const int32_t record = static_cast<int32_t>(r);
        grid->usable.push_back(record);
        if (!grid->every_pair && !enter_segment(wires[r], record, grid->cell, &entries))
            grid->oversized.push_back(record);
    }
    std::sort(entries.begin(), entries.end());
    grid->keys.reserve(entries.size());
    grid->records.reserve(entries.size());
    for (const auto& e : entries) {
        grid->keys.push_back(e.first);
        grid->records.push_back(e.second);
    }
}

void query_box(wire_grid* grid, const double lo[3], const double hi[3], std::vector<int32_t>* out)
{
    if (begin_query(grid, out))
        collect_cells(grid, cells_of_box(lo, hi, grid->cell), out);
}

void query_segment(wire_grid* grid, const wire_geom& w, double reach, std::vector<int32_t>* out)
{
    if (!begin_query(grid, out))
        return;
    const int n = num_pieces(w, grid->cell);
    double total = 0.0;
    for (int j = 0; j < n; j++)
        total += piece_cells(w, j, n, reach, grid->cell).count;
    if (!(total <= MAX_QUERY_CELLS)) {
        for (int32_t record : grid->usable)
            add_candidate(grid, record, out);
        return;
    }
    for (int j = 0; j < n; j++)
        collect_cells(grid, piece_cells(w, j, n, reach, grid->cell), out);
}
