// Framing: "fi" moves the structure to the middle of the plot and scales it
// to fill it, "vi" turns it to a standard orientation with z up and fits
// it, --view starts as if "vi" had been typed first; all of it as ordinary
// view commands, so that "un" undoes it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "pointer_test_support.h"

using namespace cmdtest;
using namespace ptest;

namespace {

// A structure raised far from the origin, as a real antenna over ground: a
// horizontal dipole along x at height 21 and a vertical feed line under it.
std::string raised_listing()
{
    return listing_of({{10, 8, 21, 4, 0, 0, 1}, {10, 8, 19, 4, 90, 0, 2}});
}

// The rows of the current view's turn divided by its scale.
double turn_element(const scene_loop& loop, int r, int c)
{
    double s = std::sqrt(loop.at(0, 0) * loop.at(0, 0) + loop.at(1, 0) * loop.at(1, 0) +
                         loop.at(2, 0) * loop.at(2, 0));
    return loop.at(r, c) / s;
}

}  // namespace

// The raised structure at first sits small in a corner; after "fi" its
// wires fill nine tenths of the plot about its middle (and its middle is at
// depth 0, so that turns turn it about itself), and four "un" bring the
// first picture back.
TEST(Framing, FitCentresTheStructureAndFillsThePlot)
{
    temp_dir dir;
    session s = run_session(dir, raised_listing(), "{Shot}fi\n{Dump}{Shot}fi\n{Dump}un\nun\nun\nun\n{Shot}");
    ASSERT_EQ(s.exit_code, 0) << s.stdout_text;
    auto frames = dump_frames(s.dump);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frame_window_row(frames[0], 1), "fi");
    EXPECT_EQ(frame_window_row(frames[0], 2).rfind("tr x -", 0), 0u);
    EXPECT_EQ(frame_window_row(frames[0], 3).rfind("tr y -", 0), 0u);
    EXPECT_EQ(frame_window_row(frames[0], 4), "tr z -19");
    EXPECT_EQ(frame_window_row(frames[0], 5).rfind("sc a ", 0), 0u);
    EXPECT_EQ(frame_window_row(frames[1], 6), "fi") << "a second fi finds nothing to change";
    EXPECT_EQ(frame_window_row(frames[1], 7), "_");

    std::string base = s.png_path.substr(0, s.png_path.size() - 4);
    rgb_image first = read_png(base + "-1.png");
    rgb_image fitted = read_png(base + "-2.png");
    rgb_image undone = read_png(base + "-3.png");
    colour_box small = box_of(first, 4);
    colour_box big = box_of(fitted, 4);
    ASSERT_GT(small.count, 0);
    EXPECT_GT(small.x1, PLOT_CENTRE_X) << "first in the upper right, away from the middle";
    EXPECT_NEAR(big.centre_x(), PLOT_CENTRE_X, 2.0);
    EXPECT_NEAR(big.centre_y(), PLOT_CENTRE_Y, 2.0);
    // The dipole is the wider extent: 0.9 of the plot's width.
    EXPECT_NEAR(big.x2 - big.x1, 0.9 * (630 - 157), 3.0);
    EXPECT_EQ(plot_differences(undone, first), 0);
}

// A vertical wire seen from above is a point: fi has nothing to scale (its
// ends differ only by rounding) and nothing to move.
TEST(Framing, APointIsNotBlownUp)
{
    scene_loop loop(make_listing({7.0}, false, 4));
    loop.run({"fi"});
    EXPECT_EQ(cmnd_list_top, -1);
    loop.run({"vi front", "sc a 0.001", "vi top"});
    EXPECT_EQ(std::string(command_list[cmnd_list_top]).rfind("ro x ", 0), 0u) << "vi top only turns";
    EXPECT_EQ(std::string(command_list[cmnd_list_top - 1]), "sc a 0.001");
}

// Each orientation as the matrix it leaves (the turn, without the scale):
// top looks down z, front along +y, side along -x, iso from (1, 1, 1); z is
// up in all but top. The turns are exact although "ro" divides by 57.3.
TEST(Framing, ViewsTurnToTheirOrientationFromAnyTurnedView)
{
    const double r2 = std::sqrt(0.5), r3 = std::sqrt(1.0 / 3.0), r6 = std::sqrt(1.0 / 6.0);
    struct view_case {
        const char* name;
        double rows[3][3];
    } cases[] = {
        {"top", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {"front", {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}},
        {"side", {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
        {"iso", {{-r2, r2, 0}, {-r6, -r6, 2 * r6}, {r3, r3, r3}}},
    };
    for (const char* before : {"ro z 0", "ro x -60", "ro y 170", "ro x 90"}) {
        for (const auto& c : cases) {
            scene_loop loop(raised_listing());
            loop.run({before, "ro z 33", "sc a 2", std::string("vi ") + c.name});
            for (int r = 0; r < 3; r++)
                for (int k = 0; k < 3; k++)
                    EXPECT_NEAR(turn_element(loop, r, k), c.rows[r][k], 1e-5)
                        << before << ", vi " << c.name << ": [" << r << "][" << k << "]";
        }
    }
}

// vi is a list of ordinary commands: the window shows them, rf lists them
// and un undoes them back to the view before.
TEST(Framing, ViIsUndoneCommandByCommand)
{
    scene_loop loop(raised_listing());
    loop.run({"ro x -60", "vi iso"});
    int stored = cmnd_list_top + 1;
    EXPECT_GE(stored, 4) << "ro x, the turns of vi and the fit";
    std::vector<std::string> undo(static_cast<size_t>(stored - 1), "un");
    loop.run(undo);
    matrix4 want;
    get_rotate_mat(-60, 1, want);
    EXPECT_LT(max_abs_diff(current_matrix(), want), 1e-9);
    EXPECT_EQ(window_row(1).rfind("ro ", 0), 0u) << "the commands of vi are written in the window";
}

// vi cannot reach an orientation by turns from a view stretched along one
// axis, sheared or mirrored: it says so and changes nothing. An unknown
// orientation is named in the answer.
TEST(Framing, ViRefusesWhatTurnsCannotReach)
{
    for (const char* stretch : {"sc x 2", "sh xy 0.5", "sc a -1"}) {
        scene_loop loop(raised_listing());
        loop.run({stretch});
        matrix4 before;
        std::memcpy(before, current_matrix(), sizeof before);
        int top = cmnd_list_top;
        loop.run({"vi front"});
        EXPECT_EQ(window_row(1), "uneven view:") << stretch;
        EXPECT_EQ(window_row(2), "re or un first.") << stretch;
        EXPECT_EQ(max_abs_diff(current_matrix(), before), 0.0) << stretch;
        EXPECT_EQ(cmnd_list_top, top) << stretch;
    }
    scene_loop loop(raised_listing());
    loop.run({"vi north"});
    EXPECT_EQ(window_row(1), "iso, top, front");
    EXPECT_EQ(window_row(2), "or side.");
}

// --view starts the run as if "vi" had been typed first: the same window,
// the same picture; a name it does not know is refused at start-up.
TEST(Framing, TheViewOptionIsViTypedFirst)
{
    temp_dir dir;
    std::string listing = dir.file("raised.out");
    write_file(listing, raised_listing());
    std::string keys = dir.file("keys");
    write_file(keys, "ta\n");
    std::string typed_keys = dir.file("typed");
    write_file(typed_keys, "vi side\nta\n");
    auto run = [&](const std::string& extra, const std::string& script, const std::string& out) {
        std::string cmd = "'" + std::string(ANTVIEW_BIN) + "' --headless " + extra + " --script '" + script +
                          "' --screenshot '" + dir.file(out + ".png") + "' --textdump '" + dir.file(out + ".txt") +
                          "' '" + listing + "' > '" + dir.file(out + ".log") + "' 2>&1 < /dev/null";
        return std::system(cmd.c_str());
    };
    EXPECT_EQ(run("--view=side", keys, "option"), 0);
    EXPECT_EQ(run("", typed_keys, "typed"), 0);
    EXPECT_EQ(read_file_text(dir.file("option.txt")), read_file_text(dir.file("typed.txt")));
    EXPECT_EQ(read_file_text(dir.file("option.png")), read_file_text(dir.file("typed.png")));
    EXPECT_NE(read_file_text(dir.file("option.txt")).find(" vi side "), std::string::npos);
    EXPECT_NE(read_file_text(dir.file("option.txt")).find(" ro z -90.0066"), std::string::npos);

    int status = run("--view diagonal", keys, "bad");
    EXPECT_EQ(WEXITSTATUS(status), 5);
    EXPECT_NE(read_file_text(dir.file("bad.log")).find("--view needs iso, top, front or side, not 'diagonal'"),
              std::string::npos);
}
