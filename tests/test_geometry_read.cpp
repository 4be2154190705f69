// Segmentation and patch tables: records, end points, extents, and the lines
// that do not convert fully.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <type_traits>

#include "listing_test_support.h"

using namespace listing_test;

namespace {

void expect_ends(const segment_list& r, float x1, float y1, float z1, float x2, float y2, float z2)
{
    const float tol = 2e-6f;
    EXPECT_NEAR(r.x1, x1, tol);
    EXPECT_NEAR(r.y1, y1, tol);
    EXPECT_NEAR(r.z1, z1, tol);
    EXPECT_NEAR(r.x2, x2, tol);
    EXPECT_NEAR(r.y2, y2, tol);
    EXPECT_NEAR(r.z2, z2, tol);
}

}  // namespace

static_assert(std::is_same_v<decltype(minval), float> && std::is_same_v<decltype(seg_list[0].x1), float>,
              "end points and extents are single precision");

TEST(GeometryRead, SegmentEndsConnectionsAndExtents)
{
    scan_listing(fixture("bent_dipole_sweep.out"));
    ASSERT_EQ(num_segs, 4);
    // Vertical (alpha 90), centred at z -0.375, length 0.25.
    expect_ends(seg_list[0], 0, 0, -0.5f, 0, 0, -0.25f);
    // Horizontal with beta 90, length 2, centred at (1, 1, 1).
    expect_ends(seg_list[2], 1, 0, 1, 1, 2, 1);
    // Beta 180: end 1 lies on the +x side of the centre.
    expect_ends(seg_list[3], -2.5f, 5, 0.5f, -3.5f, 5, 0.5f);

    const segment_list& s = seg_list[2];
    EXPECT_EQ(s.segnum, 3);
    EXPECT_EQ(s.type, 0);
    EXPECT_EQ(s.iminus, -2) << "connection numbers keep their sign";
    EXPECT_EQ(s.i, 3);
    EXPECT_EQ(s.iplus, -4);
    EXPECT_EQ(s.tag, 2);
    EXPECT_EQ(s.radius, 0.002f);
    EXPECT_EQ(s.length, 2.0f);
    EXPECT_EQ(s.alpha, 0.0f);
    EXPECT_EQ(s.beta, 90.0f) << "the record keeps degrees";
    EXPECT_EQ(s.err, 0);

    // One pair for all axes: -3.5 comes from an x, 5 from a y.
    EXPECT_EQ(minval, -3.5f);
    EXPECT_EQ(maxval, 5.0f);
    for (int k = 0; k < 4; k++) {
        for (float c : {seg_list[k].x1, seg_list[k].y1, seg_list[k].z1, seg_list[k].x2, seg_list[k].y2, seg_list[k].z2}) {
            EXPECT_GE(c, minval);
            EXPECT_LE(c, maxval);
        }
    }
    EXPECT_EQ(seg_list[4].segnum, 0) << "records past num_segs stay zero";
}

// Ten segments and then four patches: the count printed after each table,
// patches appended after the segments as single points.
TEST(GeometryRead, SegmentsThenPatches)
{
    std::string log = scan_listing(fixture("segments_and_patches.out"));
    EXPECT_NE(log.find("- - - - SEGMENTATION DATA - - - -\nnumber of segs 10\n"
                       "- - - SURFACE PATCH DATA - - -\nnumber of segs 14\n"),
              std::string::npos)
        << log;
    ASSERT_EQ(num_segs, 14);
    for (int k = 0; k < 10; k++) {
        EXPECT_EQ(seg_list[k].type, 0);
        EXPECT_EQ(seg_list[k].segnum, k + 1);
    }
    const float centres[4][3] = {{0.1f, 0.05f, 0.05f}, {0.05f, 0.1f, 0.05f}, {-0.1f, -0.05f, 0.05f}, {0.05f, -0.1f, 0.2f}};
    for (int k = 0; k < 4; k++) {
        const segment_list& p = seg_list[10 + k];
        EXPECT_EQ(p.type, 1);
        EXPECT_EQ(p.segnum, k + 1);
        EXPECT_EQ(p.x1, centres[k][0]);
        EXPECT_EQ(p.y1, centres[k][1]);
        EXPECT_EQ(p.z1, centres[k][2]);
        EXPECT_EQ(p.x2, p.x1);
        EXPECT_EQ(p.y2, p.y1);
        EXPECT_EQ(p.z2, p.z1);
        EXPECT_EQ(p.radius + p.length + p.alpha + p.beta, 0.0f);
        EXPECT_EQ(p.tag | p.iminus | p.i | p.iplus, 0);
    }
    EXPECT_EQ(minval, -0.1f);
    EXPECT_EQ(maxval, 1.05f);   // segment 10 ends at x = 1.0 + 0.05
}

TEST(GeometryRead, PatchesOnlyAndNoGeometry)
{
    scan_listing(fixture("patches_only.out"));
    ASSERT_EQ(num_segs, 2);
    EXPECT_EQ(seg_list[0].type, 1);
    EXPECT_EQ(seg_list[0].segnum, 7);
    EXPECT_EQ(seg_list[1].segnum, 8);
    EXPECT_EQ(minval, -3.0f);
    EXPECT_EQ(maxval, 5.0f);
    // The shape beside the record: normal, area and tangents as printed.
    const patch_shape& p = patch_shapes[1];
    EXPECT_EQ(p.known, 1);
    EXPECT_EQ(p.nz, 1.0f);
    EXPECT_EQ(p.area, 0.01f);
    EXPECT_EQ(p.t1x, 1.0f);
    EXPECT_EQ(p.t2y, 1.0f);
    EXPECT_EQ(p.t2x, 0.0f);

    scan_listing(fixture("no_geometry.out"));
    EXPECT_EQ(num_segs, 0);
    EXPECT_EQ(num_freqs, 3);
    EXPECT_EQ(minval, 1.0e10f);
    EXPECT_EQ(maxval, -1.0e10f);
}

// Every non-blank line of a table makes a record, so segment n stays record
// n - 1; numbers missing from a line are 0, and a record whose centre did not
// convert leaves the extents alone.
TEST(GeometryRead, LinesThatDoNotConvertFully)
{
    std::string log = scan_listing(fixture("incomplete_tables.out"));
    EXPECT_EQ(log,
              "- - - - SEGMENTATION DATA - - - -\n"
              "number of segs 5\n"
              "- - - SURFACE PATCH DATA - - -\n"
              "number of segs 8\n"
              "NOTE: SEGMENTATION OR PATCH LINES SHORT OF NUMBERS, THE MISSING ONES TAKEN AS 0: 4\n");
    ASSERT_EQ(num_segs, 8);

    // Centre only: both ends at the centre.
    EXPECT_EQ(seg_list[1].segnum, 2);
    expect_ends(seg_list[1], 2, 1.5f, 3, 2, 1.5f, 3);
    EXPECT_EQ(seg_list[1].length, 0.0f);
    EXPECT_EQ(seg_list[1].tag, 0);
    // A line of text: an all-zero record.
    EXPECT_EQ(seg_list[2].segnum, 0);
    expect_ends(seg_list[2], 0, 0, 0, 0, 0, 0);
    // z beyond the float range stops the conversion there.
    EXPECT_EQ(seg_list[3].segnum, 4);
    EXPECT_EQ(seg_list[3].z1, 0.0f);
    EXPECT_EQ(seg_list[3].tag, 0);
    // Numbers beyond 16 bits take the nearest limit; "5-70000" is two numbers.
    EXPECT_EQ(seg_list[4].iminus, 32767);
    EXPECT_EQ(seg_list[4].i, 5);
    EXPECT_EQ(seg_list[4].iplus, -32768);
    EXPECT_EQ(seg_list[4].tag, 32767);
    // Patches: centre only is enough (the shape is then unknown); a broken
    // centre is kept as a record.
    EXPECT_EQ(seg_list[5].z1, 4.0f);
    EXPECT_EQ(patch_shapes[5].known, 0);
    EXPECT_EQ(seg_list[6].segnum, 2);
    EXPECT_EQ(seg_list[6].x1, 0.5f);
    EXPECT_EQ(seg_list[6].y1, 0.0f);
    EXPECT_EQ(seg_list[7].x1, 0.6f);

    // The zeros of the broken records are not in the extents.
    EXPECT_EQ(minval, 0.5f);
    EXPECT_EQ(maxval, 6.25f);
}

// A table that runs to the end of the file ends there, and the log says so
// with the records read from it (the listing may have been cut short); a
// last line without its line feed is not a line. A patch table that ends
// so is told the same way.
TEST(GeometryRead, TableEndsAtTheEndOfTheFile)
{
    std::string text = " - - - - SEGMENTATION DATA - - - -\n";
    for (int k = 0; k < 8; k++)
        text += "\n";
    text += " 1 0.0 0.0 0.0 1.0 0.0 0.0 0.001 0 1 2 1\n";
    text += " 2 1.0 0.0 0.0 1.0 0.0 0.0 0.001 1 2 0 1\n";
    temp_dir dir;
    write_file(dir.file("a.out"), text);
    const std::string cut_short =
        "NOTE: SEGMENTATION DATA ENDED BY THE END OF THE FILE, NOT BY A BLANK LINE; RECORDS READ FROM IT: 2\n";
    EXPECT_EQ(scan_listing(dir.file("a.out")), "- - - - SEGMENTATION DATA - - - -\nnumber of segs 2\n" + cut_short);
    EXPECT_EQ(num_segs, 2);
    expect_ends(seg_list[1], 0.5f, 0, 0, 1.5f, 0, 0);

    write_file(dir.file("b.out"), text + " 3 2.0 0.0 0.0 1.0 0.0 0.0 0.001 2 3 0 1");
    EXPECT_EQ(scan_listing(dir.file("b.out")), "- - - - SEGMENTATION DATA - - - -\nnumber of segs 2\n" + cut_short);
    EXPECT_EQ(num_segs, 2);

    // Records before the table count; only its own are told.
    std::string patches = text + "\n - - - SURFACE PATCH DATA - - -\n\n\n\n\n\n    1   0.5 0.5 0.5\n";
    write_file(dir.file("c.out"), patches);
    EXPECT_EQ(scan_listing(dir.file("c.out")),
              "- - - - SEGMENTATION DATA - - - -\nnumber of segs 2\n- - - SURFACE PATCH DATA - - -\nnumber of segs 3\n"
              "NOTE: SURFACE PATCH DATA ENDED BY THE END OF THE FILE, NOT BY A BLANK LINE; RECORDS READ FROM IT: 1\n");
    EXPECT_EQ(num_segs, 3);
}

TEST(GeometryRead, LimitsFoldsEveryAxisIntoOnePair)
{
    reset_model();
    limits(1.0f, -2.0f, 3.0f);
    EXPECT_EQ(minval, -2.0f);
    EXPECT_EQ(maxval, 3.0f);
    limits(INFINITY, -NAN, 0.5f);
    EXPECT_EQ(minval, -2.0f) << "values that are not finite are left out";
    EXPECT_EQ(maxval, 3.0f);
    limits(-7.0f, 0.0f, 9.0f);
    EXPECT_EQ(minval, -7.0f);
    EXPECT_EQ(maxval, 9.0f);
}

// A centre and a half length that are each within the float range can put
// an end beyond it: the end is kept at the largest float, never infinite.
TEST(GeometryRead, EndsBeyondTheFloatRangeStayFinite)
{
    std::string text = " - - - - SEGMENTATION DATA - - - -\n";
    for (int k = 0; k < 8; k++)
        text += "\n";
    text += " 1 3.0E+38 0.0 -3.0E+38 3.0E+38 0.0 0.0 0.001 0 1 2 1\n";
    text += " 2 0.0 0.0 -3.0E+38 3.0E+38 -90.0 0.0 0.001 1 2 0 1\n\n";
    temp_dir dir;
    write_file(dir.file("a.out"), text);
    scan_listing(dir.file("a.out"));
    ASSERT_EQ(num_segs, 2);
    EXPECT_EQ(seg_list[0].x1, 1.5e38f);
    EXPECT_EQ(seg_list[0].x2, FLT_MAX);
    EXPECT_EQ(seg_list[1].z1, -1.5e38f);
    EXPECT_EQ(seg_list[1].z2, -FLT_MAX);
    EXPECT_EQ(maxval, FLT_MAX);
    EXPECT_EQ(minval, -FLT_MAX);
}
