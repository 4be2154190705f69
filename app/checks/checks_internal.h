// Helpers shared by the segment and junction tests: report sections and the
// lookup of a wire segment by the number a listing gives it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "checks.h"

// Highest connection number that names a wire segment; larger ones name a
// surface patch.
constexpr int MAX_WIRE_CONN = 10000;

// True when index names a stored wire segment (type 0) of seg_list.
bool is_wire_index(long index);

// Index of the wire segment named by a signed segment or connection number
// (its absolute value, 1 .. 10000), or -1 when it names no stored wire
// segment: 0, a patch connection, a number beyond num_segs or a patch record.
long wire_index_of(long number);

// Writes a section head to the report when it is open: a "=" divider, the
// lines, each followed by a newline, and a "-" divider.
void write_section_head(const char* const* lines, size_t num_lines);

// Pushes what the report holds to the disk: called after the last entry of
// every section, so a run that is killed keeps every finished section.
void end_report_section();

// The test (and whether through the junction table) whose findings
// note_finding records from now on.
void begin_test_findings(check_test test, bool from_table);
// Records one finding of the test begun last.
void note_finding(long record, long other, int16_t severity, double v0, double v1, double v2);
// Forgets the findings of the last run.
void clear_findings();
