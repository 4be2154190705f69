// Helpers shared by the segment and junction tests: report sections and the
// lookup of a wire segment by the number a listing gives it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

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
// The same for a finding of one rule of the extra group.
void note_rule_finding(check_rule rule, long record, long other, int16_t severity, double v0, double v1,
                       double v2);
// Records that a test (or one rule of it, else RULE_NONE) could not run.
void note_not_run(check_test test, check_rule rule, const char* reason);

// Why the tests that need a wavelength could not run.
extern const char* const NO_POSITIVE_FREQUENCY;

// The highest frequency of the listing (the list is sorted ascending) and
// its wavelength 300 / f rounded to single precision; false when the listing
// has no frequency or the highest one gives no finite positive wavelength.
bool highest_frequency(double* freq, float* lambda);
// Forgets the findings of the last run.
void clear_findings();

// ----------------------------------------------------------------------------
// Batch check (batch_check.cpp, batch_json.cpp)
// ----------------------------------------------------------------------------

// What a batch check found: the records it flagged and how many there are.
struct batch_counts {
    int errors;      // records with an error
    int warnings;    // records with a warning and no error
    int wires;       // wire segments in the model
    int patches;     // surface patches in the model
};

// Writes the result of the last run of the checks as one JSON document: the
// listing, the frequencies, each test run (of the bits in tests) with its
// findings, and the counts and exit code.
void write_batch_json(FILE* out, uint32_t tests, const batch_counts& counts, int exit_code);
