// Reading the NEC-2 output listing: the start-up scan of the whole listing,
// the segmentation and patch tables, current tables and the multiple-wire
// junction table.
#pragma once

#include <cstdint>
#include <cstdio>

#include "model.h"
#include "strp_lib.h"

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

// ----------------------------------------------------------------------------
// Multiple-wire junction table (junction_table.cpp)
// ----------------------------------------------------------------------------

constexpr int JUNC_SEGS_SIZE = 100;

// 1 when necout_fp holds a non-empty junction table and is positioned at
// its first row.
int16_t find_mult_junc_table();
// Reads the next row: junc_num 0 at the end of the table.
void get_junc_data(int16_t* junc_num, int16_t junc_segs[JUNC_SEGS_SIZE]);
