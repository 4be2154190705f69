// The commands that choose what the picture shows besides the structure:
// the selection of the modelling-guideline tests and colouring by current.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "graph.h"
#include "listing.h"
#include "view.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

constexpr int SEGMENT_GROUP_SIZE = 3;
constexpr int JUNCTION_GROUP_SIZE = 4;
constexpr int EXTRA_GROUP_SIZE = 1;

// A test command: the flag it selects and the group the flag belongs to.
struct single_test_command {
    const char* name;
    int16_t* flag;
    int16_t* const* group;
    int group_size;
};

}  // namespace

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static int16_t* const SEGMENT_GROUP[SEGMENT_GROUP_SIZE] = {&rad_ratio, &seg_radius, &seg_length};
static int16_t* const JUNCTION_GROUP[JUNCTION_GROUP_SIZE] = {
    &junc_unconnected, &junc_seg_len_rat, &junc_rad_rat, &junc_seg_rad_rat};
static int16_t* const EXTRA_GROUP[EXTRA_GROUP_SIZE] = {&extra_checks};

static const single_test_command SINGLE_TEST_COMMANDS[] = {
    {"rr", &rad_ratio, SEGMENT_GROUP, SEGMENT_GROUP_SIZE},
    {"sr", &seg_radius, SEGMENT_GROUP, SEGMENT_GROUP_SIZE},
    {"sl", &seg_length, SEGMENT_GROUP, SEGMENT_GROUP_SIZE},
    {"jc", &junc_unconnected, JUNCTION_GROUP, JUNCTION_GROUP_SIZE},
    {"jl", &junc_seg_len_rat, JUNCTION_GROUP, JUNCTION_GROUP_SIZE},
    {"jr", &junc_rad_rat, JUNCTION_GROUP, JUNCTION_GROUP_SIZE},
    {"js", &junc_seg_rad_rat, JUNCTION_GROUP, JUNCTION_GROUP_SIZE},
};

constexpr int NUM_CURRENT_BANDS = 15;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static bool whole_group_selected(int16_t* const* group, int group_size)
{
    for (int k = 0; k < group_size; k++)
        if (*group[k] != 1)
            return false;
    return true;
}

// A single test: it becomes the only one selected, or is switched off when
// it was the only one.
static void select_single_test(const single_test_command& t)
{
    if (whole_group_selected(t.group, t.group_size))
        false_test_flags();
    save_flag = *t.flag == 0 ? 1 : 0;
    false_test_flags();
    *t.flag = save_flag;
}

// A whole group: selected alone, or nothing when it was all selected.
static void select_test_group(int16_t* const* group, int group_size)
{
    bool was_selected = whole_group_selected(group, group_size);
    false_test_flags();
    if (!was_selected)
        for (int k = 0; k < group_size; k++)
            *group[k] = 1;
}

// The colour legend: the upper bound of each current band in its colour.
static void write_current_legend()
{
    char text[400];
    for (int i = 0; i < NUM_CURRENT_BANDS; i++) {
        gfx::_settextcolor(curr_colors[i]);
        std::snprintf(text, sizeof text, "%s%f\n", "<= ", (i + 1) * static_cast<double>(mag_max));
        gfx::_outtext(text);
    }
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

bool select_test(const char* command)
{
    for (const single_test_command& t : SINGLE_TEST_COMMANDS)
        if (std::strcmp(command, t.name) == 0) {
            select_single_test(t);
            return true;
        }
    if (std::strcmp(command, "sa") == 0) {
        select_test_group(SEGMENT_GROUP, SEGMENT_GROUP_SIZE);
        return true;
    }
    if (std::strcmp(command, "ja") == 0) {
        select_test_group(JUNCTION_GROUP, JUNCTION_GROUP_SIZE);
        return true;
    }
    if (std::strcmp(command, "xc") == 0) {
        select_test_group(EXTRA_GROUP, EXTRA_GROUP_SIZE);
        return true;
    }
    return false;
}

bool colour_by_current(const char* command_line, text_stream* necout_fp)
{
    false_test_flags();
    double curr_freq = strpar_dbl(command_line, 2);
    // NOTE: a frequency that is not a finite number ("inf", "nan", 1e999)
    // counts as missing; a nan would otherwise match every frequency block.
    if (curr_freq == 0.0 || !std::isfinite(curr_freq))
        return true;
    if (read_currents(curr_freq, necout_fp) == 1) {
        write_current_legend();
        curr_on = 1;
        shown_current_freq = curr_freq;
        return true;
    }
    char text[400];
    gfx::_outtext("NO CURRENT DATA");
    std::snprintf(text, sizeof text, "FOR %lf\n", curr_freq);
    gfx::_outtext(text);
    return false;
}
