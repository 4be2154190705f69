// The extra group of rules (xc): the bound of every rule with the rule of
// NEC-2 behind it, the wire segments as the rules see them, the spatial grid
// that finds the segments near one another without trying every pair, and
// the pair rules built on it.
#pragma once

#include <cstdint>
#include <vector>

#include "checks.h"

// ----------------------------------------------------------------------------
// The bounds of the rules
// ----------------------------------------------------------------------------

// NEC-2 manual, Part III, 2.1 (wire modelling): the engine joins two segment
// ends that lie within about 0.001 of a segment length of each other, and
// makes no other joint; segments must not overlap, since the current of two
// overlapping segments is not determined. Crossing: two segments without a
// common end that come closer than this part of the shorter one's length.
constexpr double CROSSING_FRACTION = 0.001;
// The same rule: ends this part of the longer segment's length apart are
// ends the engine may have joined.
constexpr double JOIN_FRACTION = 0.001;
// The listing prints centres and lengths to five decimals (nec2c: four), so
// two ends the engine had meeting can lie this far apart when worked out
// from the printed numbers. Metres.
constexpr double PRINTED_ROUNDING = 3.0e-4;
// NEC-2 manual, Part III, 2.1: only ends are joined, and only ends that meet.
// Near end: a free end nearer another wire than this many lengths of its own
// segment was meant to meet it but is too far for the engine to join.
constexpr double NEAR_END_LENGTHS = 1.0;
// NOTE: our own bound, not the manual's: a free end has not stopped short
// of a wire that runs beside it within this many degrees of parallel (the
// interlaced elements of a two-band Yagi: such wires are judged by the close
// wires rule), nor of one that lies more than this many degrees behind
// square to its segment (the segment leads away from it).
constexpr double NEAR_END_SIDE_DEGREES = 20.0;
// NEC-2 manual, Part III, 2.1 (thin-wire approximation): the current of a
// wire is taken on its axis, which holds only while other wires keep clear of
// its surface. Close wires: surfaces closer than this many times the sum of
// the two radii.
constexpr double CLOSE_WIRES_RADII = 1.0;
// NOTE: our own bound: segments joined (or crossing) within this many steps
// along the structure are one neighbourhood, judged by the junction tests,
// and so are segments joined through segments shorter in all than the close
// distance (a thick straight wire); neither counts as close wires.
constexpr int CLOSE_WIRES_HOPS = 3;
// NEC-2 manual, Part III, EX card and 2.1: a voltage source belongs on a
// segment with a wire continuing on both sides, at no junction, between
// segments of its own length and radius. Lengths or radii that differ by no
// more than this part of the larger count as the same (the listing's
// rounding and like it).
constexpr double SOURCE_MATCH_FRACTION = 0.01;
// NEC-2 manual, Part III, 2.2 (surface modelling): a patch should be no
// larger than about 0.04 square wavelengths.
constexpr double MAX_PATCH_WAVELENGTHS2 = 0.04;
// NEC-2 manual, Part III, 2.3 (structures over ground): no part of the
// structure may lie below the ground surface, the plane z = 0. An end within
// the joining distance of it (JOIN_FRACTION of the segment's length, and the
// printed rounding) touches it.
constexpr double GROUND_Z = 0.0;

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// A wire segment as the rules see it: its ends in double precision, its
// length and radius as printed, and which of its ends is joined to nothing.
struct wire_geom {
    double end[2][3];
    double length;
    double radius;
    bool free_end[2];
    bool usable;          // a wire segment whose numbers are all finite
};

// A uniform grid of cubic cells over the wire segments. Each segment is
// entered, piece by piece, into every cell its box (widened by its reach)
// touches; a segment that would fill too many cells is kept apart and given
// to every query.
struct wire_grid {
    double cell;                       // edge of a cell, metres
    std::vector<uint64_t> keys;        // cell of each entry, sorted
    std::vector<int32_t> records;      // segment of each entry
    std::vector<int32_t> oversized;    // segments given to every query
    std::vector<int32_t> usable;       // every segment entered or kept apart
    std::vector<int32_t> stamp;        // per record: the last query that met it
    int32_t num_queries;
    bool every_pair;                   // every query gives every segment
};

// How the pair rules find the segments near one another.
enum pair_search {
    SEARCH_GRID,         // through the spatial grid
    SEARCH_EVERY_PAIR,   // every pair of segments: the slow reference
};

// One finding of a rule that looks at two segments (or one segment).
struct pair_finding {
    check_rule rule;
    int32_t a;            // the segment the entry names first
    int32_t b;            // the other segment, or -1
    double values[3];
};

// ----------------------------------------------------------------------------
// Spatial grid (wire_grid.cpp)
// ----------------------------------------------------------------------------

// How far around a segment the pair rules look for others.
double pair_reach(const wire_geom& w);
// Enters every usable segment of wires into a new grid (with
// SEARCH_EVERY_PAIR, only lists them).
void build_wire_grid(const std::vector<wire_geom>& wires, pair_search search, wire_grid* grid);
// The segments, each once, whose entries lie in the cells that the box
// from lo to hi touches, and every oversized segment, into out (emptied
// first).
void query_box(wire_grid* grid, const double lo[3], const double hi[3], std::vector<int32_t>* out);
// The same for the box around segment w widened by reach on every side,
// taken piece by piece.
void query_segment(wire_grid* grid, const wire_geom& w, double reach, std::vector<int32_t>* out);

// ----------------------------------------------------------------------------
// Pair rules (wire_pairs.cpp)
// ----------------------------------------------------------------------------

// Distance from point p to the segment from a to b.
double point_segment_distance(const double p[3], const double a[3], const double b[3]);
// Distance between the segment p1-q1 and the segment p2-q2.
double segment_distance(const double p1[3], const double q1[3], const double p2[3], const double q2[3]);

// The ends of each segment that meet an end of another segment (both ends
// joined in the listing and at the same point within the joining distance):
// for record r, meets[2 * r + k] lists the segments met at its end k.
struct wire_meetings {
    std::vector<std::vector<int32_t>> meets;
};

// Runs the crossing, duplicate, near end and close wires rules over every
// pair of segments near one another; fills meetings on the way.
void find_pair_faults(const std::vector<wire_geom>& wires, pair_search search, wire_meetings* meetings,
                      std::vector<pair_finding>* found);
