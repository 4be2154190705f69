// Structure model: the one in-memory picture of the antenna (segments and
// patches, frequencies, extents, current scale, kernel flag).
#pragma once

#include <cstdint>

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// One wire segment (type 0) or surface patch (type 1) of the listing.
// NOTE: the widths are part of the design: end points, radius, angles and
// lengths are single precision; numbers and flags are 16-bit signed.
struct segment_list {
    float x1, y1, z1;
    float x2, y2, z2;
    float radius;
    float alpha;
    float beta;
    float length;
    float cur_amp;
    float cur_phase;
    int16_t segnum;
    int16_t type;
    int16_t iminus;
    int16_t i;
    int16_t iplus;
    int16_t tag;
    int16_t err;
};

// Capacity of the tables. Real listings exceed the historical 1000 records
// and 200 frequency blocks; the counters are 16-bit, so this is the ceiling.
constexpr int MAX_SEGS = 32767;
constexpr int MAX_FREQS = 32767;

constexpr float MINVAL_START = 1.0e10f;
constexpr float MAXVAL_START = -1.0e10f;
constexpr float MAG_MAX_START = -1.0e10f;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

extern segment_list seg_list[MAX_SEGS];
extern int16_t num_segs;
extern double freqlist[MAX_FREQS];
extern int16_t num_freqs;
extern float minval;
extern float maxval;
extern float mag_max;
extern int16_t etw_kernel;

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Puts every table and scalar back to its program-start value (tests use it).
void reset_model();
