// The segmentation and surface patch tables of the listing: each line becomes
// a record of the structure model, and its end points widen the extents.
#include <cfloat>
#include <cmath>

#include "listing.h"
#include "listing_internal.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// A segmentation line: number, centre x y z, length, alpha, beta, radius,
// connections I- I I+, tag.
constexpr const char* SEGMENT_LINE_KINDS = "dfffffffdddd";
constexpr int SEGMENT_LINE_NUMBERS = 12;
constexpr int SEGMENT_CENTRE_NUMBERS = 4;   // number and centre
// A patch line: number and centre, then the unit normal, the area and the
// two unit tangents, kept apart in patch_shapes.
constexpr const char* PATCH_LINE_KINDS = "dfffffffffffff";
constexpr int PATCH_CENTRE_NUMBERS = 4;   // number and centre: the record
constexpr int PATCH_LINE_NUMBERS = 14;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static bool is_table_end(int line_result)
{
    return line_result == 0 || line_result == -1;
}

// A table that the end of the file ended instead of its blank line: the
// listing may have been cut short, which the scan's notes tell.
static void note_table_cut_short(geometry_table table, long records)
{
    scan_notes.cut_short_table = table;
    scan_notes.cut_short_records = records;
}

// A connection number in the model's numbering: a listing that numbers
// wire-to-patch connections from another base (nec2c: 100000 + patch) has
// them brought to 10000 + patch; every other number is kept as printed.
static long model_connection(long number, long patch_base)
{
    if (patch_base <= MODEL_PATCH_BASE)
        return number;
    if (number > patch_base)
        return number - patch_base + MODEL_PATCH_BASE;
    if (number < -patch_base)
        return number + patch_base - MODEL_PATCH_BASE;
    return number;
}

// An end coordinate: centre plus offset, kept at the largest float when the
// sum of two values within the float range lies beyond it.
static float end_coordinate(float centre, float offset)
{
    const float sum = centre + offset;
    if (sum > FLT_MAX)
        return FLT_MAX;
    if (sum < -FLT_MAX)
        return -FLT_MAX;
    return sum;
}

// Fills rec from one segmentation line. Numbers missing from the line are 0;
// the extents take the end points only when the centre converted.
static void read_segment_line(const char* line, segment_list* rec, float degrad, long patch_base)
{
    long ints[5] = {0, 0, 0, 0, 0};          // number, I-, I, I+, tag
    float v[7] = {0, 0, 0, 0, 0, 0, 0};      // x, y, z, length, alpha, beta, radius
    int converted = scan_numbers(line, SEGMENT_LINE_KINDS, ints, v);
    if (converted < SEGMENT_LINE_NUMBERS)
        scan_notes.table_lines_incomplete++;

    float x = v[0], y = v[1], z = v[2];
    rec->segnum = clamp_int16(ints[0]);
    rec->length = v[3];
    rec->alpha = v[4];
    rec->beta = v[5];
    rec->radius = v[6];
    rec->iminus = clamp_int16(model_connection(ints[1], patch_base));
    rec->i = clamp_int16(ints[2]);
    rec->iplus = clamp_int16(model_connection(ints[3], patch_base));
    rec->tag = clamp_int16(ints[4]);

    // WARNING: half, the angles in radians, the deltas and the ends stay
    // single precision; only the sines, cosines and products are double.
    float half = rec->length / 2.0f;
    float a = static_cast<float>(static_cast<double>(rec->alpha) * degrad);
    float b = static_cast<float>(static_cast<double>(rec->beta) * degrad);
    double cos_a = std::cos(static_cast<double>(a));
    float dx = static_cast<float>(half * cos_a * std::cos(static_cast<double>(b)));
    float dy = static_cast<float>(half * cos_a * std::sin(static_cast<double>(b)));
    float dz = static_cast<float>(half * std::sin(static_cast<double>(a)));
    rec->x1 = end_coordinate(x, -dx);
    rec->y1 = end_coordinate(y, -dy);
    rec->z1 = end_coordinate(z, -dz);
    rec->x2 = end_coordinate(x, dx);
    rec->y2 = end_coordinate(y, dy);
    rec->z2 = end_coordinate(z, dz);
    rec->type = 0;

    if (converted >= SEGMENT_CENTRE_NUMBERS) {
        limits(rec->x1, rec->y1, rec->z1);
        limits(rec->x2, rec->y2, rec->z2);
    }
}

// Fills rec from one patch line: a single point at the patch centre; the
// shape goes to shape.
static void read_patch_line(const char* line, segment_list* rec, patch_shape* shape)
{
    long number = 0;
    float v[13] = {};   // centre, normal, area, tangent 1, tangent 2
    int converted = scan_numbers(line, PATCH_LINE_KINDS, &number, v);
    // NOTE: a line that ends after the centre is complete as a record; only
    // the shape is then unknown.
    if (converted < PATCH_CENTRE_NUMBERS)
        scan_notes.table_lines_incomplete++;
    const float* c = v;
    *shape = patch_shape{v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
                         static_cast<int16_t>(converted == PATCH_LINE_NUMBERS)};

    rec->x1 = rec->x2 = c[0];
    rec->y1 = rec->y2 = c[1];
    rec->z1 = rec->z2 = c[2];
    rec->segnum = clamp_int16(number);
    rec->type = 1;

    if (converted >= PATCH_CENTRE_NUMBERS) {
        limits(rec->x1, rec->y1, rec->z1);
        limits(rec->x2, rec->y2, rec->z2);
    }
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void segments(text_stream* fp, segment_list** sp, int16_t* numsegs)
{
    read_segments(fp, sp, numsegs, ORIGINAL_SEGMENTS);
}

void patch(text_stream* fp, segment_list** sp, int16_t* numsegs)
{
    read_patches(fp, sp, numsegs, ORIGINAL_PATCHES);
}

// One segmentation table, appended at *sp.
void read_segments(text_stream* fp, segment_list** sp, int16_t* numsegs, const section_layout& layout)
{
    // NOTE: pi/180 rounded to single precision, as the angles are.
    const float degrad = static_cast<float>(4.0 * std::atan(1.0) / 180.0);
    skip_lines(fp, layout.head_lines);
    int count = *numsegs;
    char line[TABLE_LINE_BUF_SIZE];
    int result = 0;
    while (!is_table_end(result = read_table_line(fp, line, sizeof line))) {
        if (count >= MAX_SEGS) {
            scan_notes.records_beyond_capacity++;
            continue;
        }
        read_segment_line(line, *sp, degrad, layout.patch_base);
        (*sp)++;
        count++;
    }
    if (result == -1)
        note_table_cut_short(TABLE_SEGMENTS, count - *numsegs);
    *numsegs = static_cast<int16_t>(count);
}

// One surface patch table, appended at *sp.
void read_patches(text_stream* fp, segment_list** sp, int16_t* numsegs, const section_layout& layout)
{
    skip_lines(fp, layout.head_lines);
    int count = *numsegs;
    char line[TABLE_LINE_BUF_SIZE];
    int result = 0;
    while (!is_table_end(result = read_table_line(fp, line, sizeof line))) {
        if (count >= MAX_SEGS) {
            scan_notes.records_beyond_capacity++;
            continue;
        }
        read_patch_line(line, *sp, &patch_shapes[count]);
        (*sp)++;
        count++;
    }
    if (result == -1)
        note_table_cut_short(TABLE_PATCHES, count - *numsegs);
    *numsegs = static_cast<int16_t>(count);
}

// NOTE: one pair of extents for all three axes. A coordinate that is not
// finite (an end point beyond the float range) is left out.
void limits(float x, float y, float z)
{
    const float coords[3] = {x, y, z};
    for (float c : coords) {
        if (!std::isfinite(c))
            continue;
        if (c < minval)
            minval = c;
    }
    for (float c : coords) {
        if (!std::isfinite(c))
            continue;
        if (c > maxval)
            maxval = c;
    }
}
