// The rules of the extra group that look at two segments at once: crossing
// and overlapping segments, duplicates, free ends near another wire, and
// wires closer than their radii. Only pairs the spatial grid puts near one
// another are looked at.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <queue>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "extra_checks_internal.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

// Two segments whose surfaces come close, kept until it is known whether a
// sharper rule found the pair.
struct close_candidate {
    int32_t a;
    int32_t b;
    double gap;
    double radii;
};

// A free end of segment a near segment b.
struct near_candidate {
    int32_t a;
    int end;
    int32_t b;
    double distance;
};

// What the pair rules share while they run.
struct pair_run {
    const std::vector<wire_geom>* wires;
    wire_grid grid;
    wire_meetings* meetings;
    std::vector<pair_finding>* found;
    std::vector<close_candidate> close;
    std::unordered_set<uint64_t> faulted;   // pairs that have a finding
    std::vector<std::vector<int32_t>> crossed;   // per record: the segments it crosses
    std::vector<int32_t> near;               // query results
};

}  // namespace

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static double dot(const double a[3], const double b[3])
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

static double distance(const double a[3], const double b[3])
{
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(dot(d, d));
}

static double clamp01(double v)
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

// The point of the segment from a to b nearest to p, into c.
static void closest_point(const double p[3], const double a[3], const double b[3], double c[3])
{
    const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double ap[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const double len2 = dot(ab, ab);
    const double t = len2 > 0.0 ? clamp01(dot(ap, ab) / len2) : 0.0;
    for (int k = 0; k < 3; k++)
        c[k] = a[k] + t * ab[k];
}

static uint64_t pair_key(int32_t a, int32_t b)
{
    const uint32_t lo = static_cast<uint32_t>(std::min(a, b));
    const uint32_t hi = static_cast<uint32_t>(std::max(a, b));
    return (static_cast<uint64_t>(lo) << 32) | hi;
}

// How far apart two ends may lie and still be one point of the listing.
static double joining_distance(const wire_geom& a, const wire_geom& b)
{
    return JOIN_FRACTION * std::max(a.length, b.length) + PRINTED_ROUNDING;
}

// For each end of a, the end of b it meets (both joined in the listing and
// at one point), or -1. Returns how many ends of a meet b.
static int meeting_ends(const wire_geom& a, const wire_geom& b, int meets_b[2])
{
    const double tol = joining_distance(a, b);
    int count = 0;
    for (int ka = 0; ka < 2; ka++) {
        meets_b[ka] = -1;
        if (a.free_end[ka])
            continue;
        for (int kb = 0; kb < 2; kb++) {
            if (!b.free_end[kb] && distance(a.end[ka], b.end[kb]) <= tol) {
                meets_b[ka] = kb;
                count++;
                break;
            }
        }
    }
    return count;
}

// True when a and b have the same two ends; *apart is how far the ends of
// the better match lie apart.
static bool same_ends(const wire_geom& a, const wire_geom& b, double* apart)
{
    const double straight = std::max(distance(a.end[0], b.end[0]), distance(a.end[1], b.end[1]));
    const double crossed = std::max(distance(a.end[0], b.end[1]), distance(a.end[1], b.end[0]));
    *apart = std::min(straight, crossed);
    return *apart <= joining_distance(a, b);
}

static bool have_met(const wire_meetings& m, int32_t a, int32_t b)
{
    for (int k = 0; k < 2; k++) {
        const std::vector<int32_t>& list = m.meets[2 * static_cast<size_t>(a) + k];
        if (std::find(list.begin(), list.end(), b) != list.end())
            return true;
    }
    return false;
}

// The segments that meet x or cross it.
static void links_of(const pair_run& run, int32_t x, bool with_crossings, std::vector<int32_t>* out)
{
    out->clear();
    for (int k = 0; k < 2; k++)
        for (int32_t y : run.meetings->meets[2 * static_cast<size_t>(x) + k])
            out->push_back(y);
    if (with_crossings)
        for (int32_t y : run.crossed[static_cast<size_t>(x)])
            out->push_back(y);
}

// True when a and b are parts of one neighbourhood of the structure rather
// than separate wires: joined (or crossing) within CLOSE_WIRES_HOPS steps,
// or joined through segments no longer in all than the distance at which
// their surfaces count as close (a straight thick wire).
static bool joined_nearby(const pair_run& run, int32_t a, int32_t b, double close_distance)
{
    std::vector<int32_t> frontier{a}, next, links;
    std::unordered_set<int32_t> seen{a};
    for (int hop = 0; hop < CLOSE_WIRES_HOPS && !frontier.empty(); hop++) {
        next.clear();
        for (int32_t x : frontier) {
            links_of(run, x, true, &links);
            for (int32_t y : links) {
                if (y == b)
                    return true;
                if (seen.insert(y).second)
                    next.push_back(y);
            }
        }
        frontier.swap(next);
    }
    // The shortest join by the length of the segments between a and b.
    const std::vector<wire_geom>& wires = *run.wires;
    std::unordered_map<int32_t, double> best;
    std::priority_queue<std::pair<double, int32_t>, std::vector<std::pair<double, int32_t>>, std::greater<>> queue;
    queue.push({0.0, a});
    best[a] = 0.0;
    while (!queue.empty()) {
        const auto [cost, x] = queue.top();
        queue.pop();
        if (cost > best[x])
            continue;
        links_of(run, x, false, &links);
        for (int32_t y : links) {
            if (y == b)
                return true;
            const double c = cost + wires[static_cast<size_t>(y)].length;
            if (c > close_distance)
                continue;
            auto it = best.find(y);
            if (it == best.end() || c < it->second) {
                best[y] = c;
                queue.push({c, y});
            }
        }
    }
    return false;
}

static double length_of(const double v[3])
{
    return std::sqrt(dot(v, v));
}

// True when end k of A lies beside the line of B rather than short of it:
// B runs within NEAR_END_SIDE_DEGREES of parallel to A, and the way from the
// end square onto B's line is within as much of square to A, and longer than
// a crossing (two pieces of one straight wire are not beside each other).
static bool beside(const wire_geom& A, int k, const wire_geom& B)
{
    const double u[3] = {A.end[1][0] - A.end[0][0], A.end[1][1] - A.end[0][1], A.end[1][2] - A.end[0][2]};
    const double v[3] = {B.end[1][0] - B.end[0][0], B.end[1][1] - B.end[0][1], B.end[1][2] - B.end[0][2]};
    const double lu = length_of(u), lv = length_of(v);
    if (!(lu > 0.0) || !(lv > 0.0))
        return false;
    const double angle = NEAR_END_SIDE_DEGREES * std::numbers::pi / 180.0;
    if (std::fabs(dot(u, v)) < std::cos(angle) * lu * lv)
        return false;
    const double* e = A.end[k];
    const double be[3] = {e[0] - B.end[0][0], e[1] - B.end[0][1], e[2] - B.end[0][2]};
    const double t = dot(be, v) / (lv * lv);
    const double w[3] = {B.end[0][0] + t * v[0] - e[0], B.end[0][1] + t * v[1] - e[1], B.end[0][2] + t * v[2] - e[2]};
    const double lw = length_of(w);
    return lw >= CROSSING_FRACTION * std::min(A.length, B.length) && std::fabs(dot(w, u)) < std::sin(angle) * lw * lu;
}

// True when the point of B nearest end k of A lies behind that end: more
// than NEAR_END_SIDE_DEGREES back from square to A, on the side A runs
// towards, so that A leads away from B rather than towards it.
static bool behind(const wire_geom& A, int k, const wire_geom& B)
{
    const double* e = A.end[k];
    const double* other = A.end[1 - k];
    const double out[3] = {e[0] - other[0], e[1] - other[1], e[2] - other[2]};
    double p[3];
    closest_point(e, B.end[0], B.end[1], p);
    const double w[3] = {p[0] - e[0], p[1] - e[1], p[2] - e[2]};
    const double angle = NEAR_END_SIDE_DEGREES * std::numbers::pi / 180.0;
    return dot(w, out) < -std::sin(angle) * length_of(w) * length_of(out);
}

static void add_finding(pair_run* run, check_rule rule, int32_t a, int32_t b, double v0, double v1, double v2)
{
    run->found->push_back(pair_finding{rule, a, b, {v0, v1, v2}});
    run->faulted.insert(pair_key(a, b));
    if (rule == RULE_CROSSING || rule == RULE_DUPLICATE) {
        run->crossed[static_cast<size_t>(a)].push_back(b);
        run->crossed[static_cast<size_t>(b)].push_back(a);
    }
}

// Two segments with a common end: they overlap when the other end of
// either lies along the other segment.
static void check_joined_pair(pair_run* run, int32_t a, int32_t b, const int meets_b[2])
{
    const wire_geom& A = (*run->wires)[static_cast<size_t>(a)];
    const wire_geom& B = (*run->wires)[static_cast<size_t>(b)];
    bool b_end_met[2] = {false, false};
    for (int ka = 0; ka < 2; ka++) {
        if (meets_b[ka] < 0)
            continue;
        b_end_met[meets_b[ka]] = true;
        run->meetings->meets[2 * static_cast<size_t>(a) + ka].push_back(b);
        run->meetings->meets[2 * static_cast<size_t>(b) + meets_b[ka]].push_back(a);
    }
    double d = INFINITY;
    for (int ka = 0; ka < 2; ka++)
        if (meets_b[ka] < 0)
            d = std::min(d, point_segment_distance(A.end[ka], B.end[0], B.end[1]));
    for (int kb = 0; kb < 2; kb++)
        if (!b_end_met[kb])
            d = std::min(d, point_segment_distance(B.end[kb], A.end[0], A.end[1]));
    const double limit = CROSSING_FRACTION * std::min(A.length, B.length);
    if (d < limit)
        add_finding(run, RULE_CROSSING, a, b, d, limit, 0.0);
}

// One pair of segments near one another (a before b): duplicate, crossing,
// or, when their surfaces come close, a candidate for the close wires rule.
static void check_pair(pair_run* run, int32_t a, int32_t b)
{
    const wire_geom& A = (*run->wires)[static_cast<size_t>(a)];
    const wire_geom& B = (*run->wires)[static_cast<size_t>(b)];
    double apart = 0.0;
    if (same_ends(A, B, &apart)) {
        add_finding(run, RULE_DUPLICATE, a, b, apart, joining_distance(A, B), 0.0);
        return;
    }
    int meets_b[2];
    if (meeting_ends(A, B, meets_b) > 0) {
        check_joined_pair(run, a, b, meets_b);
        return;
    }
    const double d = segment_distance(A.end[0], A.end[1], B.end[0], B.end[1]);
    const double limit = CROSSING_FRACTION * std::min(A.length, B.length);
    if (d < limit) {
        add_finding(run, RULE_CROSSING, a, b, d, limit, 0.0);
        return;
    }
    const double radii = A.radius + B.radius;
    const double gap = d - radii;
    if (gap < CLOSE_WIRES_RADII * radii)
        run->close.push_back(close_candidate{a, b, gap, radii});
}

// Every free end against the segments within its own segment's length that
// it neither meets nor crosses: one finding for the nearest of them, and one
// per pair, from the free end of the lower record, when two free ends are
// near each other's segments.
static void find_near_ends(pair_run* run)
{
    const std::vector<wire_geom>& wires = *run->wires;
    std::vector<near_candidate> candidates;
    for (int32_t a : run->grid.usable) {
        const wire_geom& A = wires[static_cast<size_t>(a)];
        const double reach = NEAR_END_LENGTHS * A.length;
        if (!(reach > 0.0))
            continue;
        for (int ka = 0; ka < 2; ka++) {
            if (!A.free_end[ka])
                continue;
            const double lo[3] = {A.end[ka][0] - reach, A.end[ka][1] - reach, A.end[ka][2] - reach};
            const double hi[3] = {A.end[ka][0] + reach, A.end[ka][1] + reach, A.end[ka][2] + reach};
            query_box(&run->grid, lo, hi, &run->near);
            near_candidate nearest{a, ka, -1, reach};
            bool on_a_wire = false;
            for (int32_t b : run->near) {
                if (b == a)
                    continue;
                const wire_geom& B = wires[static_cast<size_t>(b)];
                const double d = point_segment_distance(A.end[ka], B.end[0], B.end[1]);
                // NOTE: an end that lies on a wire is a crossing; it is not
                // near another wire as well.
                if (d < CROSSING_FRACTION * std::min(A.length, B.length)) {
                    on_a_wire = true;
                    break;
                }
                if (run->faulted.count(pair_key(a, b)) || have_met(*run->meetings, a, b) || beside(A, ka, B) ||
                    behind(A, ka, B))
                    continue;
                if (d < nearest.distance || (d == nearest.distance && nearest.b >= 0 && b < nearest.b)) {
                    nearest.b = b;
                    nearest.distance = d;
                }
            }
            if (nearest.b >= 0 && !on_a_wire)
                candidates.push_back(nearest);
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const near_candidate& x, const near_candidate& y) {
        const uint64_t kx = pair_key(x.a, x.b), ky = pair_key(y.a, y.b);
        if (kx != ky)
            return kx < ky;
        if (x.a != y.a)
            return x.a < y.a;
        return x.end < y.end;
    });
    for (size_t k = 0; k < candidates.size(); k++) {
        const near_candidate& c = candidates[k];
        if (k > 0 && pair_key(candidates[k - 1].a, candidates[k - 1].b) == pair_key(c.a, c.b))
            continue;
        add_finding(run, RULE_NEAR_END, c.a, c.b, c.distance, wires[static_cast<size_t>(c.a)].length, c.end + 1);
    }
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

double point_segment_distance(const double p[3], const double a[3], const double b[3])
{
    double c[3];
    closest_point(p, a, b, c);
    return distance(p, c);
}

// NOTE: the closest points of the two lines, clamped to the segments; for
// parallel segments the nearest ends, which give the same distance.
double segment_distance(const double p1[3], const double q1[3], const double p2[3], const double q2[3])
{
    const double d1[3] = {q1[0] - p1[0], q1[1] - p1[1], q1[2] - p1[2]};
    const double d2[3] = {q2[0] - p2[0], q2[1] - p2[1], q2[2] - p2[2]};
    const double r[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
    const double a = dot(d1, d1);
    const double e = dot(d2, d2);
    const double f = dot(d2, r);
    double s = 0.0;
    double t = 0.0;
    if (a <= 0.0 && e <= 0.0)
        return distance(p1, p2);
    if (a <= 0.0) {
        t = clamp01(f / e);
    } else {
        const double c = dot(d1, r);
        if (e <= 0.0) {
            s = clamp01(-c / a);
        } else {
            const double b = dot(d1, d2);
            const double denom = a * e - b * b;
            s = denom > 1e-12 * a * e ? clamp01((b * f - c * e) / denom) : 0.0;
            t = (b * s + f) / e;
            if (t < 0.0) {
                t = 0.0;
                s = clamp01(-c / a);
            } else if (t > 1.0) {
                t = 1.0;
                s = clamp01((b - c) / a);
            }
        }
    }
    const double c1[3] = {p1[0] + s * d1[0], p1[1] + s * d1[1], p1[2] + s * d1[2]};
    const double c2[3] = {p2[0] + t * d2[0], p2[1] + t * d2[1], p2[2] + t * d2[2]};
    return distance(c1, c2);
}

void find_pair_faults(const std::vector<wire_geom>& wires, pair_search search, wire_meetings* meetings,
                      std::vector<pair_finding>* found)
{
    pair_run run;
    run.wires = &wires;
    run.meetings = meetings;
    run.found = found;
    meetings->meets.assign(2 * wires.size(), std::vector<int32_t>());
    run.crossed.assign(wires.size(), std::vector<int32_t>());
    build_wire_grid(wires, search, &run.grid);

    for (int32_t a : run.grid.usable) {
        query_segment(&run.grid, wires[static_cast<size_t>(a)], pair_reach(wires[static_cast<size_t>(a)]),
                      &run.near);
        for (int32_t b : run.near)
            if (b > a)
                check_pair(&run, a, b);
    }
    find_near_ends(&run);
    for (const close_candidate& c : run.close) {
        if (run.faulted.count(pair_key(c.a, c.b)) ||
            joined_nearby(run, c.a, c.b, (1.0 + CLOSE_WIRES_RADII) * c.radii))
            continue;
        add_finding(&run, RULE_CLOSE_WIRES, c.a, c.b, c.gap, c.radii, 0.0);
    }
}
