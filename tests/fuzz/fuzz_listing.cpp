// Fuzz target of the listing reader: arbitrary bytes are read as a listing
// (start-up scan, current search, junction table walk) and then checked.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "checks.h"
#include "commands.h"
#include "listing.h"
#include "program.h"

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static char listing_path[64];
static FILE* null_report = nullptr;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// Writes the bytes to the listing file; false when that fails.
static bool write_listing(const uint8_t* data, size_t size)
{
    FILE* fp = std::fopen(listing_path, "wb");
    if (!fp)
        return false;
    bool ok = std::fwrite(data, 1, size, fp) == size;
    return std::fclose(fp) == 0 && ok;
}

// The listing file goes when the fuzzer ends.
static void remove_listing()
{
    std::remove(listing_path);
}

// Walks the junction table to its end, as the junction tests do.
static void walk_junction_table()
{
    if (find_mult_junc_table() == 0)
        return;
    int16_t junc_num = 0;
    int16_t junc_segs[JUNC_SEGS_SIZE] = {};
    get_junc_data(&junc_num, junc_segs);
    for (int rows = 0; junc_num != 0 && rows < 100000; rows++)
        get_junc_data(&junc_num, junc_segs);
}

// Every test the program has, the extra group included.
static void select_all_tests()
{
    select_every_test();
    extra_checks = 1;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::snprintf(listing_path, sizeof listing_path, "/tmp/antview_fuzz_%d.out", static_cast<int>(getpid()));
    // The scan's log goes nowhere; the report is written to /dev/null.
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0)
        dup2(devnull, STDOUT_FILENO);
    null_report = std::fopen("/dev/null", "w");
    std::atexit(remove_listing);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!write_listing(data, size))
        return 0;
    reset_model();
    text_stream* fp = open_text_stream(listing_path);
    if (!fp)
        return 0;
    necout_fp = fp;
    antview_err_fp = null_report;
    read_file(fp, null_report);
    freq_sort();

    // Every frequency found, and a few that may not be there.
    const int searched = num_freqs < 8 ? num_freqs : 8;
    for (int k = 0; k < searched; k++)
        read_currents(freqlist[k], fp);
    for (double f : {0.0, -1.0, 14.2, 1e300})
        read_currents(f, fp);

    walk_junction_table();
    walk_junction_table();
    select_all_tests();
    run_selected_checks();

    antview_err_fp = nullptr;
    necout_fp = nullptr;
    close_text_stream(fp);
    return 0;
}
