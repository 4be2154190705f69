// The NEC-2 output listing and the structure model read from it: the
// segments and patches, frequencies, extents, current scale and kernel flag,
// the start-up scan of the whole listing, the segmentation and patch tables,
// the current tables and the multiple-wire junction table.
#pragma once

#include <cstdint>
#include <cstdio>

#include "strp_lib.h"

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

// The shape of a surface patch, as its line of the patch table gives it
// after the centre: the unit normal, the area and the two unit tangents.
// Kept beside seg_list (same index) so that a record stays as it was.
struct patch_shape {
    float nx, ny, nz;
    float area;
    float t1x, t1y, t1z;
    float t2x, t2y, t2z;
    int16_t known;   // 1 when all ten values converted
};

// Capacity of the tables. Real listings exceed the historical 1000 records
// and 200 frequency blocks; the counters are 16-bit, so this is the ceiling.
constexpr int MAX_SEGS = 32767;
constexpr int MAX_FREQS = 32767;

// What the listing says about the run besides the structure: whether an
// antenna environment section shows a ground, and the segments that carry a
// voltage source (the rows of the antenna input parameters).
struct listing_run_facts {
    int16_t ground;                  // 1 once an environment shows a ground
    int16_t num_sources;
    int16_t source_segs[MAX_SEGS];   // segment numbers as printed, each once,
                                     // in the order the listing gives them
    uint8_t is_source[MAX_SEGS + 1]; // 1 at each of those segment numbers
};

constexpr float MINVAL_START = 1.0e10f;
constexpr float MAXVAL_START = -1.0e10f;
constexpr float MAG_MAX_START = -1.0e10f;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

extern segment_list seg_list[MAX_SEGS];
// patch_shapes[i] belongs to seg_list[i] when that record is a patch.
extern patch_shape patch_shapes[MAX_SEGS];
extern int16_t num_segs;
extern double freqlist[MAX_FREQS];
extern int16_t num_freqs;
extern float minval;
extern float maxval;
extern float mag_max;
extern int16_t etw_kernel;
extern listing_run_facts run_facts;

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Puts every table and scalar back to its program-start value (tests use it).
void reset_model();

// True when line, its leading and trailing white space aside, is a section
// heading of any listing dialect (or begins with one of the headings that
// only need to begin a line).
bool is_listing_heading(const char* line);

// ----------------------------------------------------------------------------
// Start-up scan (listing_scan.cpp)
// ----------------------------------------------------------------------------

// Scans the listing from its start to its end, echoing headings to standard
// output and copying comments and the kernel note to err_fp (may be null).
void read_file(text_stream* fp, FILE* err_fp);
void comments(text_stream* fp, FILE* err_fp);
void freq(text_stream* fp);
void etwkernel();
void data_card(const char* string);

// ----------------------------------------------------------------------------
// Segmentation and patch data (geometry_read.cpp)
// ----------------------------------------------------------------------------

void segments(text_stream* fp, segment_list** sp, int16_t* numsegs);
void patch(text_stream* fp, segment_list** sp, int16_t* numsegs);
void limits(float x, float y, float z);

// ----------------------------------------------------------------------------
// Current data (currents.cpp)
// ----------------------------------------------------------------------------

void currents(text_stream* fp, segment_list* sp);
// 1 when the current table of search_freq (+-0.00001 MHz) was loaded.
int16_t read_currents(double search_freq, text_stream* fp);
// The first frequency of freqlist that a search for search_freq finds
// (within 0.00001 MHz, a finite search only) into *listed; false when none.
bool listed_frequency(double search_freq, double* listed);
// The frequency of the last FREQUENCY block of the listing (of the first
// MAX_FREQS), as the start-up scan met them; false when there is none.
bool last_listed_frequency(double* freq);

// ----------------------------------------------------------------------------
// Multiple-wire junction table (junction_table.cpp)
// ----------------------------------------------------------------------------

constexpr int JUNC_SEGS_SIZE = 100;

// 1 when necout_fp holds a non-empty junction table and is positioned at
// its first row.
int16_t find_mult_junc_table();
// Reads the next row: junc_num 0 at the end of the table.
void get_junc_data(int16_t* junc_num, int16_t junc_segs[JUNC_SEGS_SIZE]);
