// Batch check for scripts and CI: the requested modelling-guideline tests
// once, without a screen, with a summary line (or a JSON result) and an exit
// code that tells the result.
#include "checks.h"

#include <cstdio>
#include <string>
#include <vector>

#include "checks_internal.h"
#include "commands.h"
#include "listing.h"
#include "program.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

// The flag that selects a test.
struct test_flag {
    check_test test;
    int16_t* flag;
};

}  // namespace

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

// The report head while standard output still carries the start-up log.
static FILE* held_report = nullptr;

static const test_flag TEST_FLAGS[] = {
    {TEST_RR, &rad_ratio},        {TEST_SL, &seg_length},   {TEST_SR, &seg_radius},
    {TEST_JL, &junc_seg_len_rat}, {TEST_JR, &junc_rad_rat}, {TEST_JS, &junc_seg_rad_rat},
    {TEST_JC, &junc_unconnected}, {TEST_XC, &extra_checks},
};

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

// Only the requested tests selected, current colouring off.
static void select_requested_tests(uint32_t tests)
{
    false_test_flags();
    for (const test_flag& t : TEST_FLAGS)
        if (tests & test_bit(t.test))
            *t.flag = 1;
}

// The records the checks left flagged, and how many of each kind there are.
static batch_counts count_results()
{
    batch_counts c{};
    for (int i = 0; i < num_segs && i < MAX_SEGS; ++i) {
        if (seg_list[i].type == 0)
            ++c.wires;
        else
            ++c.patches;
        if (seg_list[i].err >= 2)
            ++c.errors;
        else if (seg_list[i].err == 1)
            ++c.warnings;
    }
    return c;
}

// The name a summary gives a test, or one rule of it, that could not run.
static std::string not_run_name(const check_not_run& n)
{
    std::string name = check_test_name(n.test);
    if (n.rule != RULE_NONE)
        name += std::string(" ") + check_rule_name(n.rule);
    return name;
}

// "; sl and sr not run: no positive frequency in the listing", one clause per
// reason; empty when every test ran.
static std::string not_run_clause()
{
    size_t count = 0;
    const check_not_run* n = last_tests_not_run(&count);
    std::string clause;
    std::vector<bool> told(count, false);
    for (size_t k = 0; k < count; k++) {
        if (told[k])
            continue;
        std::vector<std::string> names;
        for (size_t j = k; j < count; j++)
            if (!told[j] && std::string(n[j].reason) == n[k].reason) {
                names.push_back(not_run_name(n[j]));
                told[j] = true;
            }
        clause += "; ";
        for (size_t j = 0; j < names.size(); j++)
            clause += (j == 0 ? "" : (j + 1 == names.size() ? " and " : ", ")) + names[j];
        clause += std::string(" not run: ") + n[k].reason;
    }
    return clause;
}

static void print_summary(const batch_counts& c, uint32_t tests)
{
    std::printf("checks: %d %s, %d %s in %d %s", c.errors, plural(c.errors, "error", "errors"), c.warnings,
                plural(c.warnings, "warning", "warnings"), c.wires, plural(c.wires, "segment", "segments"));
    // NOTE: only the extra group flags patches, so only with it are they
    // counted in the line.
    if ((tests & test_bit(TEST_XC)) && c.patches > 0)
        std::printf(" and %d %s", c.patches, plural(c.patches, "patch", "patches"));
    std::printf("%s\n", not_run_clause().c_str());
}

static int exit_code_of(const batch_counts& c)
{
    if (c.errors > 0)
        return EXIT_CHECK_ERRORS;
    return c.warnings > 0 ? EXIT_CHECK_WARNINGS : EXIT_NORMAL;
}

// Writes the JSON result and makes sure it reached its stream; a failure is
// told on standard output (standard error in this mode) and in the code.
static int finish_json(const batch_request& request, const batch_counts& c, int exit_code)
{
    write_batch_json(request.json_out, request.tests, c, exit_code);
    if (std::fflush(request.json_out) != 0 || std::ferror(request.json_out)) {
        std::printf("antview: cannot write the JSON result to standard output\n");
        std::fflush(stdout);
        return EXIT_OUTPUT_FAILED;
    }
    return exit_code;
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

int run_batch_check(const batch_request& request)
{
    if (held_report != nullptr)
        release_held_report();
    if (num_segs == 0) {
        if (antview_err_fp == stdout)
            antview_err_fp = nullptr;
        std::printf("checks: no segment or patch data to check\n");
        std::fflush(stdout);
        clear_findings();
        if (request.json_out != nullptr)
            return finish_json(request, batch_counts{}, EXIT_CHECK_NO_GEOMETRY);
        return EXIT_CHECK_NO_GEOMETRY;
    }

    select_requested_tests(request.tests);
    run_selected_checks();
    const batch_counts c = count_results();

    if (antview_err_fp != nullptr)
        std::fflush(antview_err_fp);
    if (antview_err_fp == stdout)
        antview_err_fp = nullptr;
    const int exit_code = exit_code_of(c);
    if (request.json_out != nullptr)
        return finish_json(request, c, exit_code);
    print_summary(c, request.tests);
    std::fflush(stdout);
    return exit_code;
}
