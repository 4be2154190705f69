// Batch check for scripts and CI: every modelling-guideline test once,
// without a screen, with a summary line and an exit code that tells the result.
#pragma once

// Before the listing is scanned: when no report file was named, the report
// head is held in a temporary file so that it can follow the start-up log on
// standard output. Returns false when no temporary file can be had.
bool begin_batch_report();
// After the start-up log: runs all seven tests exactly as one redraw with every
// test selected, writes the summary line and returns the exit code (0 clean,
// EXIT_CHECK_WARNINGS, EXIT_CHECK_ERRORS, or EXIT_CHECK_NO_GEOMETRY when the
// listing holds nothing to check).
int run_batch_check();
