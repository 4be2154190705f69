// Structure model: the one in-memory picture of the antenna (segments and
// patches, frequencies, extents, current scale, kernel flag, ground and
// sources).
#include "listing.h"

#include <cstring>

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

segment_list seg_list[MAX_SEGS];
patch_shape patch_shapes[MAX_SEGS];
int16_t num_segs = 0;
double freqlist[MAX_FREQS];
int16_t num_freqs = 0;
float minval = MINVAL_START;
float maxval = MAXVAL_START;
float mag_max = MAG_MAX_START;
int16_t etw_kernel = 0;
listing_run_facts run_facts;

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void reset_model()
{
    std::memset(seg_list, 0, sizeof seg_list);
    std::memset(patch_shapes, 0, sizeof patch_shapes);
    num_segs = 0;
    std::memset(freqlist, 0, sizeof freqlist);
    num_freqs = 0;
    minval = MINVAL_START;
    maxval = MAXVAL_START;
    mag_max = MAG_MAX_START;
    etw_kernel = 0;
    std::memset(&run_facts, 0, sizeof run_facts);
}
