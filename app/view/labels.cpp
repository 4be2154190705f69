// Readable numbers: segment and tag numbers written so that they can be
// read on a dense structure: a number only where no number written before
// it in this redraw lies, and each tag number once, at the middle of its tag.
#include <cstdio>
#include <cstring>

#include "3d_g_lib.h"
#include "commands.h"
#include "graph.h"
#include "graphlib.h"
#include "listing.h"
#include "view.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

constexpr int NUM_TAG_VALUES = 65536;
constexpr int LABEL_TEXT_SIZE = 8;
// Free pixels kept between two numbers, across and down, so that "1" beside
// "3" does not read as "13".
constexpr int LABEL_GAP_X = 3;
constexpr int LABEL_GAP_Y = 1;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

// NOTE: kept between redraws and cleared on each, so that a redraw takes no
// memory: which screen pixels a number written in this redraw covers, and
// how many records of each tag there are.
static struct {
    uint8_t taken[gfx::SCREEN_HEIGHT][gfx::SCREEN_WIDTH];
    int32_t tag_count[NUM_TAG_VALUES];
    int32_t tag_seen[NUM_TAG_VALUES];
} LABELS;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static int tag_slot(int16_t tag)
{
    return static_cast<int>(tag) + 32768;
}

// The screen box [x1, x2) x [y1, y2) of a text written centred on a world
// point, limited to the screen; false when out_text would write nothing.
static bool label_box(double x, double y, const char* text, int* x1, int* y1, int* x2, int* y2)
{
    int16_t width = gfx::_getgtextextent(text);
    int16_t ix, iy;
    if (!out_text_position(x, y, 2, width, fi.ascent, &ix, &iy))
        return false;
    *x1 = ix < 0 ? 0 : ix;
    *y1 = iy < 0 ? 0 : iy;
    *x2 = ix + width > gfx::SCREEN_WIDTH ? gfx::SCREEN_WIDTH : ix + width;
    *y2 = iy + fi.pixheight > gfx::SCREEN_HEIGHT ? gfx::SCREEN_HEIGHT : iy + fi.pixheight;
    return true;
}

// Writes text centred on (x, y) unless it would overlap a number already
// written or come closer to one than the gap; marks the pixels it covers.
static void write_if_free(double x, double y, const char* text)
{
    int x1, y1, x2, y2;
    if (!label_box(x, y, text, &x1, &y1, &x2, &y2))
        return;
    int top = y1 > LABEL_GAP_Y ? y1 - LABEL_GAP_Y : 0;
    int bottom = y2 + LABEL_GAP_Y < gfx::SCREEN_HEIGHT ? y2 + LABEL_GAP_Y : gfx::SCREEN_HEIGHT;
    int left = x1 > LABEL_GAP_X ? x1 - LABEL_GAP_X : 0;
    int right = x2 + LABEL_GAP_X < gfx::SCREEN_WIDTH ? x2 + LABEL_GAP_X : gfx::SCREEN_WIDTH;
    for (int r = top; r < bottom; r++)
        for (int c = left; c < right; c++)
            if (LABELS.taken[r][c])
                return;
    for (int r = y1; r < y2; r++)
        std::memset(&LABELS.taken[r][x1], 1, static_cast<size_t>(x2 > x1 ? x2 - x1 : 0));
    out_text(x, y, 2, text);
}

// The number written at the projected middle of record i.
static void write_at_middle(int i, int16_t value)
{
    point4 p1, p2;
    project_record_ends(i, p1, p2);
    char text[LABEL_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%d", value);
    write_if_free(p1[0] + (p2[0] - p1[0]) / 2, p1[1] + (p2[1] - p1[1]) / 2, text);
}

// Each tag number once, at the middle one of its records (in the order of
// the listing).
static void write_tag_numbers(int n)
{
    std::memset(LABELS.tag_count, 0, sizeof LABELS.tag_count);
    std::memset(LABELS.tag_seen, 0, sizeof LABELS.tag_seen);
    for (int i = 0; i < n; i++)
        LABELS.tag_count[tag_slot(seg_list[i].tag)]++;
    for (int i = 0; i < n; i++) {
        int slot = tag_slot(seg_list[i].tag);
        if (LABELS.tag_seen[slot]++ == LABELS.tag_count[slot] / 2)
            write_at_middle(i, seg_list[i].tag);
    }
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void number_segs_readable(int16_t color)
{
    gfx::_setcolor(color);
    setfont(15, 10);
    std::memset(LABELS.taken, 0, sizeof LABELS.taken);
    int n = num_segs < 0 ? 0 : (num_segs < MAX_SEGS ? num_segs : MAX_SEGS);
    if (tags_on != 0)
        write_tag_numbers(n);
    if (numbers_on != 0)
        for (int i = 0; i < n; i++)
            write_at_middle(i, static_cast<int16_t>(i + 1));
}
