// Batch check for scripts and CI: every modelling-guideline test once,
// without a screen, with a summary line and an exit code that tells the result.
#include "checks.h"

#include <cstdio>

#include "commands.h"
#include "listing.h"
#include "program.h"

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

// The report head while standard output still carries the start-up log.
static FILE* held_report = nullptr;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// Copies the held report head to standard output and makes standard output
// the report stream from here on.
static void release_held_report()
{
    std::fflush(held_report);
    std::rewind(held_report);
    char chunk[8192];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, held_report)) > 0)
        std::fwrite(chunk, 1, n, stdout);
    std::fclose(held_report);
    held_report = nullptr;
    antview_err_fp = stdout;
}

static const char* plural(int n, const char* one, const char* many)
{
    return n == 1 ? one : many;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

bool begin_batch_report()
{
    if (antview_err_fp != nullptr)
        return true;
    held_report = std::tmpfile();
    antview_err_fp = held_report;
    return held_report != nullptr;
}

int run_batch_check()
{
    if (held_report != nullptr)
        release_held_report();
    if (num_segs == 0) {
        if (antview_err_fp == stdout)
            antview_err_fp = nullptr;
        std::printf("checks: no segment or patch data to check\n");
        std::fflush(stdout);
        return EXIT_CHECK_NO_GEOMETRY;
    }

    select_every_test();
    run_selected_checks();

    int errors = 0, warnings = 0, wires = 0;
    for (int i = 0; i < num_segs; ++i) {
        if (seg_list[i].type != 0)
            continue;
        ++wires;
        if (seg_list[i].err >= 2)
            ++errors;
        else if (seg_list[i].err == 1)
            ++warnings;
    }
    if (antview_err_fp != nullptr)
        std::fflush(antview_err_fp);
    if (antview_err_fp == stdout)
        antview_err_fp = nullptr;
    std::printf("checks: %d %s, %d %s in %d %s\n", errors, plural(errors, "error", "errors"),
                warnings, plural(warnings, "warning", "warnings"), wires,
                plural(wires, "segment", "segments"));
    std::fflush(stdout);
    if (errors > 0)
        return EXIT_CHECK_ERRORS;
    return warnings > 0 ? EXIT_CHECK_WARNINGS : EXIT_NORMAL;
}
