// Exports of what antview read and found: the table of records as CSV (one
// row per segment or patch, with its current and the findings of the tests
// selected), for spreadsheets and plotting scripts.
#pragma once

#include "strp_lib.h"

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Where the currents of the table come from: the open listing, and the
// frequency asked for (--freq; 0 for none). Without one the table takes the
// currents shown by "cu", else those of the last FREQUENCY block.
void set_record_table_source(text_stream* fp, double freq);
// Writes the table to path as the CSV table (see write_output_file: a
// failure leaves what was at path and is told on standard error). True
// when written.
bool write_record_table(const char* path);
