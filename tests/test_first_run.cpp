// The first run: the tour that ./build.sh example plays on the faulty example
// leaves a picture of the currents, one of the junction checks and one of the
// segment checks, and a report with findings that is the batch check's.
#include <gtest/gtest.h>
#include <png.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "listing_test_support.h"
#include "program.h"

using namespace listing_test;

namespace {

const std::string EXAMPLES = std::string(ANTVIEW_SOURCE_DIR) + "/examples/";

// The palette indices the pictures are checked for.
enum palette_index { RED = 1, YELLOW = 3, VIOLET = 6 };

// The program's colours on the 0..63 scale.
constexpr int PALETTE[16][3] = {{0, 0, 0},    {63, 0, 0},   {0, 55, 0},   {63, 58, 0},  {0, 23, 63},  {50, 15, 17},
                                {53, 12, 63}, {0, 31, 31},  {63, 63, 63}, {63, 0, 32},  {8, 63, 30},  {63, 63, 24},
                                {0, 32, 63},  {63, 26, 20}, {43, 0, 63},  {8, 43, 43}};

// The palette indices of the pixels inside the plot frame, each pixel taken
// as the nearest palette colour; empty when the file is no 640 x 480 PNG.
std::set<int> plot_colours(const std::string& path)
{
    std::set<int> found;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return found;
    png.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr) || png.width != 640 || png.height != 480)
        return found;
    for (int y = 25; y < 455; y++) {
        for (int x = 165; x < 625; x++) {
            const unsigned char* p = &rgb[(static_cast<size_t>(y) * 640 + static_cast<size_t>(x)) * 3];
            int best = 0, best_d = INT_MAX;
            for (int k = 0; k < 16; k++) {
                int d = 0;
                for (int c = 0; c < 3; c++) {
                    int diff = p[c] - PALETTE[k][c] * 255 / 63;
                    d += diff * diff;
                }
                if (d < best_d) {
                    best_d = d;
                    best = k;
                }
            }
            if (best != 0)
                found.insert(best);
        }
    }
    return found;
}

}  // namespace

TEST(FirstRun, TourShowsTheCurrentsAndTheChecks)
{
    temp_dir dir;
    const std::string listing = EXAMPLES + "guideline_faults.out";
    run_result tour = run_antview({"--headless", "--script", EXAMPLES + "tour.keys", "--screenshot",
                                   dir.file("tour.png"), listing, dir.file("tour.err")});
    ASSERT_EQ(tour.exit_code, EXIT_NORMAL) << tour.out << tour.err;
    EXPECT_EQ(tour.err, "");

    // The currents at 21 MHz: wires in several bands, no marks.
    const std::set<int> currents = plot_colours(dir.file("tour-1.png"));
    EXPECT_GE(currents.size(), 4u) << "colours of the current bands";
    EXPECT_EQ(currents.count(VIOLET), 0u);
    // The junction checks, then the segment checks: errors, warnings, marks.
    for (const char* shot : {"tour-2.png", "tour.png"}) {
        const std::set<int> checks = plot_colours(dir.file(shot));
        for (int colour : {RED, YELLOW, VIOLET})
            EXPECT_EQ(checks.count(colour), 1u) << shot << ": colour " << colour;
    }

    // The report holds the junction and the segment checks: it is the batch
    // check's report, whose summary ./build.sh example prints.
    run_result check = run_antview({"--check", listing, dir.file("check.err")});
    EXPECT_EQ(check.exit_code, EXIT_CHECK_ERRORS);
    EXPECT_NE(check.out.find("\nchecks: 10 errors, 7 warnings in 18 segments\n"), std::string::npos) << check.out;
    const std::string report = read_file_bytes(dir.file("tour.err"));
    EXPECT_NE(report.find("ERROR"), std::string::npos);
    EXPECT_EQ(report, read_file_bytes(dir.file("check.err")));
}
