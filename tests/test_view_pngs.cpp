// Pictures of shared listings for looking at by eye: written to /tmp only
// when the disabled test is asked for (--gtest_also_run_disabled_tests).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "listing.h"
#include "png_write.h"
#include "strp_lib.h"
#include "view_test_support.h"

using namespace view_test;

namespace {

// Opens the listing and parses it with read_file, whose printed output is captured and thrown
// away, then closes it. Loading counts as a success only when at least one segment was read.
bool load_listing(const std::string& path)
{
    text_stream* fp = open_text_stream(path.c_str());
    if (!fp)
        return false;
    ::testing::internal::CaptureStdout();
    read_file(fp, nullptr);
    ::testing::internal::GetCapturedStdout();
    close_text_stream(fp);
    // A file that opens but yields no segments counts as not loaded, so that listing's pictures
    // are skipped.
    return num_segs > 0;
}

void compose(const char* command, const matrix4 m)
{
    draw_nec_xform(command, m);
}

}  // namespace

TEST(ViewPictures, DISABLED_WriteSharedListingPictures)
{
    const std::string dir = SHARED_LISTINGS_DIR;
    struct stat st;
    // When the shared listings directory does not exist, the whole test is skipped rather than
    // failed.
    if (stat(dir.c_str(), &st) != 0)
        GTEST_SKIP() << "shared listings absent";
    ASSERT_TRUE(fonts_available()) << "the shipped font file is missing";
    // The result is ignored: an existing directory is fine, and a failed write shows up in the
    // write_screen_png expectations.
    mkdir("/tmp/antview_view3d", 0755);
    const char* names[] = {"ex1",      "ex4",    "ex6",        "2m_eme_ant", "airplane",
                           "car",      "elica",  "quad17m_1",  "19el_432_tonna",
                           "1mhz_tower", "spiral", "logpera9", "mygp"};
    for (const char* name : names) {
        // Reset for each listing so that flags and views set for the previous listing do not leak
        // into the next one's pictures.
        reset_everything();
        if (!load_listing(dir + "/" + name + ".out"))
            continue;
        // Uses the extents that minval and maxval hold after loading.
        open_scene(minval, maxval);
        matrix4 ident, rx, rz;
        get_ident_mat(ident);
        compose("re", ident);
        std::string base = std::string("/tmp/antview_view3d/") + name;
        EXPECT_TRUE(write_screen_png((base + "_front.png").c_str()));
        // Turned like a user would: about the screen's x, then its z.
        get_rotate_mat(-60, 1, rx);
        get_rotate_mat(30, 3, rz);
        // "re" with the identity matrix comes first, so the two turns apply to the plain view and
        // not on top of the front view's state.
        compose("re", ident);
        compose("rz", rz);
        compose("rx", rx);
        EXPECT_TRUE(write_screen_png((base + "_turned.png").c_str()));
        markers_on = numbers_on = 1;
        compose("nu", ident);
        EXPECT_TRUE(write_screen_png((base + "_numbers.png").c_str()));
        numbers_on = 0;
        tags_on = 1;
        markers_on = 0;
        // Tags are drawn and markers are not, so this picture shows solids with tags only.
        seg_3d = 1;
        compose("3d", ident);
        EXPECT_TRUE(write_screen_png((base + "_solids_tags.png").c_str()));
        tags_on = 0;
        matrix4 closer;
        // Tags are already off, so the three-times-scaled picture shows the solids alone.
        get_scaling_mat(3, 3, 3, closer);
        compose("sc", closer);
        EXPECT_TRUE(write_screen_png((base + "_solids_closer.png").c_str()));
    }
}
