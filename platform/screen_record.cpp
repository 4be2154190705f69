// The list of what was drawn on the software screen, kept while a vector
// picture of the screen may be asked for. Things wholly hidden by a later
// large filled rectangle (a cleared plot or window) are forgotten, so the
// list holds about one picture.
#include "screen_record.h"

#include <algorithm>
#include <cmath>

#include "graph.h"

using screen_internal::pixel_rect;

namespace screen_record {

// ----------------------------------------------------------------------------
// Types and constants
// ----------------------------------------------------------------------------

// A fill of at least this many pixels forgets what it hides (smaller ones,
// the markers of a picture, are too many to look back from each).
constexpr long HIDING_FILL_PIXELS = 4096;
// Beyond this many things the list stops and the picture is written from
// the pixels instead (about 40 MB).
constexpr size_t MAX_ITEMS = 1000000;

namespace {

// An image taken while recording and not yet put back.
struct taken_image {
    const unsigned char* image;
    pixel_rect r;
    uint32_t seq;
};

// The box an item covers, in picture units.
struct box {
    float x1, y1, x2, y2;
};

}  // namespace

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

bool RECORDING = false;

static struct record_state {
    std::vector<item> items;
    std::vector<std::string> texts;
    std::vector<taken_image> taken;
    uint32_t next_seq;
    bool overflowed;
    bool lost_image;
} REC;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static box box_of(const item& it)
{
    switch (it.kind) {
    case ITEM_LINE:
        return {std::min(it.a, it.c) - 0.5f, std::min(it.b, it.d) - 0.5f, std::max(it.a, it.c) + 0.5f,
                std::max(it.b, it.d) + 0.5f};
    case ITEM_FILL:
        return {it.a, it.b, it.c, it.d};
    case ITEM_TEXT:
    default:
        return {it.a, it.b - it.ascent, it.a + it.c, it.b - it.ascent + it.d};
    }
}

static bool inside(const box& b, const pixel_rect& r)
{
    return b.x1 >= r.x1 && b.y1 >= r.y1 && b.x2 <= r.x2 + 1.0f && b.y2 <= r.y2 + 1.0f;
}

static void add(item it)
{
    if (REC.items.size() >= MAX_ITEMS) {
        REC.overflowed = true;
        return;
    }
    it.seq = REC.next_seq++;
    REC.items.push_back(it);
}

// Forgets the things drawn from seq on that lie wholly within r; the texts
// of the others are renumbered.
static void forget_within(const pixel_rect& r, uint32_t from_seq)
{
    std::vector<std::string> kept_texts;
    size_t out = 0;
    for (item it : REC.items) {
        if (it.seq >= from_seq && inside(box_of(it), r))
            continue;
        if (it.text >= 0) {
            kept_texts.push_back(std::move(REC.texts[static_cast<size_t>(it.text)]));
            it.text = static_cast<int32_t>(kept_texts.size() - 1);
        }
        REC.items[out++] = it;
    }
    REC.items.resize(out);
    REC.texts.swap(kept_texts);
}

// Liang and Barsky: the part of the segment from (x0, y0) to (x1, y1) within
// the box; false when none.
static bool clip_segment(double& x0, double& y0, double& x1, double& y1, const box& b)
{
    double t0 = 0.0, t1 = 1.0;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - b.x1, b.x2 - x0, y0 - b.y1, b.y2 - y0};
    for (int k = 0; k < 4; k++) {
        if (p[k] == 0.0) {
            if (q[k] < 0.0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const double sx = x0, sy = y0;
    x0 = sx + t0 * dx;
    y0 = sy + t0 * dy;
    x1 = sx + t1 * dx;
    y1 = sy + t1 * dy;
    return true;
}

static int16_t to16(int v)
{
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

// ----------------------------------------------------------------------------
// Public functions: hooks
// ----------------------------------------------------------------------------

void line(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int color, const pixel_rect& clip)
{
    if (clip.x1 > clip.x2 || clip.y1 > clip.y2)
        return;
    // NOTE: the pixels drawn are those whose centres lie on the line within
    // the clip region; with square line caps of half a pixel the centres'
    // range gives whole pixels again.
    const box centres = {clip.x1 + 0.5f, clip.y1 + 0.5f, clip.x2 + 0.5f, clip.y2 + 0.5f};
    double ax = static_cast<double>(x0) + 0.5, ay = static_cast<double>(y0) + 0.5;
    double bx = static_cast<double>(x1) + 0.5, by = static_cast<double>(y1) + 0.5;
    if (!clip_segment(ax, ay, bx, by, centres))
        return;
    const auto c = static_cast<uint8_t>(color & (gfx::NUM_COLORS - 1));
    if (std::fabs(ax - bx) < 0.5 && std::fabs(ay - by) < 0.5) {
        // One pixel: a line without length would draw nothing.
        const float px = std::floor(static_cast<float>(ax)), py = std::floor(static_cast<float>(ay));
        add({ITEM_FILL, c, px, py, px + 1.0f, py + 1.0f, 0, 0, 0, 0, 0, -1, 0});
        return;
    }
    add({ITEM_LINE, c, static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(bx), static_cast<float>(by),
         0, 0, 0, 0, 0, -1, 0});
}

void fill(const pixel_rect& r, int color)
{
    if (r.x1 > r.x2 || r.y1 > r.y2)
        return;
    const long pixels = static_cast<long>(r.x2 - r.x1 + 1) * (r.y2 - r.y1 + 1);
    // NOTE: while an image is taken, what lies under it must stay known so
    // that putting it back shows it again.
    if (pixels >= HIDING_FILL_PIXELS && REC.taken.empty())
        forget_within(r, 0);
    if (pixels >= static_cast<long>(gfx::SCREEN_WIDTH) * gfx::SCREEN_HEIGHT && REC.taken.empty()) {
        REC.overflowed = false;
        REC.lost_image = false;
    }
    add({ITEM_FILL, static_cast<uint8_t>(color & (gfx::NUM_COLORS - 1)), static_cast<float>(r.x1),
         static_cast<float>(r.y1), static_cast<float>(r.x2 + 1), static_cast<float>(r.y2 + 1), 0, 0, 0, 0, 0, -1,
         0});
}

void text(const char* s, long x, int y, long advance, int height, int ascent, int color, const pixel_rect& clip)
{
    if (!s || !*s || advance <= 0 || clip.x1 > clip.x2 || clip.y1 > clip.y2)
        return;
    if (x + advance <= clip.x1 || x > clip.x2 || y + height <= clip.y1 || y > clip.y2)
        return;
    if (REC.items.size() >= MAX_ITEMS) {
        REC.overflowed = true;
        return;
    }
    REC.texts.emplace_back(s);
    add({ITEM_TEXT, static_cast<uint8_t>(color & (gfx::NUM_COLORS - 1)), static_cast<float>(x),
         static_cast<float>(y + ascent), static_cast<float>(advance), static_cast<float>(height), to16(clip.x1),
         to16(clip.y1), to16(clip.x2), to16(clip.y2), to16(ascent), static_cast<int32_t>(REC.texts.size() - 1), 0});
}

void image_taken(const unsigned char* image, const pixel_rect& r)
{
    REC.taken.push_back({image, r, REC.next_seq});
}

void image_put(const unsigned char* image, int left, int top, bool exact)
{
    for (size_t k = REC.taken.size(); k-- > 0;) {
        const taken_image t = REC.taken[k];
        if (t.image != image)
            continue;
        REC.taken.erase(REC.taken.begin() + static_cast<long>(k));
        if (exact && t.r.x1 == left && t.r.y1 == top) {
            forget_within(t.r, t.seq);
            return;
        }
        break;
    }
    // NOTE: pixels put back that the list cannot tell.
    REC.lost_image = true;
}

void screen_cleared()
{
    REC.items.clear();
    REC.texts.clear();
    REC.taken.clear();
    REC.overflowed = false;
    REC.lost_image = false;
}

// ----------------------------------------------------------------------------
// Public functions: for the picture writer
// ----------------------------------------------------------------------------

const std::vector<item>& items()
{
    return REC.items;
}

const std::vector<std::string>& texts()
{
    return REC.texts;
}

bool complete()
{
    return !REC.overflowed && !REC.lost_image;
}

void reset()
{
    screen_cleared();
    RECORDING = false;
    REC.next_seq = 0;
}

}  // namespace screen_record
