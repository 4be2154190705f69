// The FREQUENCY blocks of the listing for the current search: where each
// block's tables start, noted by the start-up scan or found by a walk of the
// listing, so that "cu" reads only the block it asks for.
#include <algorithm>
#include <cmath>
#include <vector>

#include "listing.h"
#include "listing_internal.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

constexpr double FREQ_TOLERANCE = 0.00001;   // MHz, both bounds inclusive

// A FREQUENCY block as the search meets it: its frequency and the position
// right after its value line, where the search of its tables starts. The
// blocks of every dialect count, each read in its own layout.
struct freq_block {
    double freq;
    int64_t tables_pos;
};

// The FREQUENCY blocks of one open listing in listing order, as the line by
// line walk of a search from the start of the listing meets them (heading,
// the lines its layout skips, the value line, then on to the next heading).
// The start-up scan fills it as it goes; otherwise the first search walks
// the listing. At most MAX_INDEXED_BLOCKS are kept: a search that finds no
// match among them walks on from the last one kept.
// NOTE: the listing does not change during the run, and the walk between
// blocks does not depend on the frequency asked for, so a search can start
// from the position of the first block that matches and give the same result
// as a search from the start of the listing.
struct block_index {
    uint64_t stream_serial;           // 0: none yet
    std::vector<freq_block> blocks;   // blocks without a readable frequency left out
    int64_t walked_to;                // the walk goes on from here: after the
                                      // last block kept, or the start
    bool left_out;                    // a block was met when there was no room
    bool complete;                    // every block of the listing is kept
    int64_t end_pos;                  // where the walk met the end (complete)
};

constexpr size_t MAX_INDEXED_BLOCKS = MAX_FREQS;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static block_index freq_index;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static bool within_tolerance(double freq, double search_freq)
{
    return !(freq < search_freq - FREQ_TOLERANCE || freq > search_freq + FREQ_TOLERANCE);
}

// Keeps a block the walk or the scan met, while there is room.
static void keep_block(double freq, int64_t tables_pos)
{
    block_index& ix = freq_index;
    if (ix.blocks.size() >= MAX_INDEXED_BLOCKS) {
        ix.left_out = true;
        return;
    }
    ix.blocks.push_back({freq, tables_pos});
    ix.walked_to = tables_pos;
}

// No block known: the next search walks from the start of the listing.
static void clear_index()
{
    block_index& ix = freq_index;
    ix.blocks.clear();
    ix.walked_to = 0;
    ix.left_out = false;
    ix.complete = false;
    ix.end_pos = 0;
}

static void reset_index(const text_stream* fp)
{
    clear_index();
    freq_index.stream_serial = text_stream_serial(fp);
}

// Walks on from where the index ends, keeping the blocks it meets while
// there is room, up to the first block within the tolerance of search_freq.
// False when the walk meets the end of the listing first.
static bool walk_on(text_stream* fp, double search_freq, freq_block* found)
{
    block_index& ix = freq_index;
    seek_text_stream(fp, ix.walked_to);
    char spare[LINE_BUF_SIZE];
    const char* text = nullptr;
    int text_length = 0;
    while (const listing_heading* h = next_heading(fp, spare, &text, &text_length)) {
        if (h->action != ACT_FREQ)
            continue;
        // NOTE: a block cut short by the end of the listing gives no
        // frequency, and the walk then ends at that same end.
        double f = 0.0;
        if (!read_frequency_lines(fp, h->layout, &f))
            continue;
        const int64_t tables_pos = tell_text_stream(fp);
        keep_block(f, tables_pos);
        if (within_tolerance(f, search_freq)) {
            *found = {f, tables_pos};
            return true;
        }
    }
    if (!ix.left_out) {
        ix.complete = true;
        ix.end_pos = tell_text_stream(fp);
    }
    return false;
}

// The first block whose frequency lies within the tolerance, or null.
static const freq_block* find_freq_block(double search_freq)
{
    for (const freq_block& b : freq_index.blocks) {
        if (within_tolerance(b.freq, search_freq))
            return &b;
    }
    return nullptr;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

bool find_freq_tables(text_stream* fp, double search_freq, int64_t* tables_pos)
{
    block_index& ix = freq_index;
    if (ix.stream_serial != text_stream_serial(fp))
        reset_index(fp);
    // NOTE: a frequency that is not a finite number matches nothing.
    freq_block block = {0.0, 0};
    bool found = false;
    if (!std::isfinite(search_freq)) {
        found = false;
    } else if (const freq_block* kept = find_freq_block(search_freq)) {
        block = *kept;
        found = true;
    } else if (!ix.complete) {
        found = walk_on(fp, search_freq, &block);
    }
    if (!found) {
        if (ix.complete)
            seek_text_stream(fp, ix.end_pos);
        return false;
    }
    *tables_pos = block.tables_pos;
    return true;
}

void begin_freq_places(const text_stream* fp)
{
    reset_index(fp);
}

void add_freq_place(double freq, int64_t tables_pos)
{
    keep_block(freq, tables_pos);
}

// NOTE: with blocks left out, a search that finds no match among those kept
// walks on after the last one kept.
void end_freq_places(int64_t end_pos)
{
    block_index& ix = freq_index;
    if (ix.left_out)
        return;
    ix.complete = true;
    ix.end_pos = end_pos;
}

bool listed_frequency(double search_freq, double* listed)
{
    if (!std::isfinite(search_freq))
        return false;
    const int n = std::clamp<int>(num_freqs, 0, MAX_FREQS);
    for (int k = 0; k < n; k++)
        if (within_tolerance(freqlist[k], search_freq)) {
            *listed = freqlist[k];
            return true;
        }
    return false;
}

bool last_listed_frequency(double* freq)
{
    if (freq_index.blocks.empty())
        return false;
    *freq = freq_index.blocks.back().freq;
    return true;
}

void forget_freq_places()
{
    clear_index();
}
