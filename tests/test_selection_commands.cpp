// Test selection and current colouring: the selection rules over sequences
// of commands, and "cu" with its legend, its not-found message and its
// redraw decision, on small listings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command_test_util.h"
#include "commands.h"
#include "listing.h"
#include "view.h"

using namespace cmdtest;

namespace {

// The selection as letters: r rad_ratio, s seg_radius, l seg_length,
// C junc_unconnected, L junc_seg_len_rat, R junc_rad_rat, S junc_seg_rad_rat,
// u curr_on.
std::string selection()
{
    // Letters are added in a fixed order whatever order the commands ran in, so after "sa" the
    // result is "rsl" and tests compare exact strings.
    std::string s;
    if (rad_ratio) s += 'r';
    if (seg_radius) s += 's';
    if (seg_length) s += 'l';
    if (junc_unconnected) s += 'C';
    if (junc_seg_len_rat) s += 'L';
    if (junc_rad_rat) s += 'R';
    if (junc_seg_rad_rat) s += 'S';
    if (curr_on) s += 'u';
    return s;
}

}  // namespace

// The cases show that "sa" and "ja" set whole groups and clear them when repeated, and that a
// single test chosen after a group leaves only itself. No expected string holds "u", so every
// accepted command turns current colouring off.
TEST(TestSelection, SequencesOfCommands)
{
    struct {
        std::vector<const char*> commands;
        const char* selected;
    } cases[] = {
        {{"rr"}, "r"},
        {{"rr", "rr"}, ""},
        {{"rr", "sr"}, "s"},
        {{"sa"}, "rsl"},
        {{"sa", "rr"}, "r"},
        {{"sa", "sl"}, "l"},
        {{"sa", "sa"}, ""},
        {{"rr", "sa"}, "rsl"},
        {{"ja"}, "CLRS"},
        {{"ja", "sl"}, "l"},
        {{"ja", "ja"}, ""},
        {{"ja", "jr"}, "R"},
        {{"sa", "jc"}, "C"},
        {{"jc", "jc"}, ""},
        {{"jl", "js", "js"}, ""},
        {{"sa", "ja"}, "CLRS"},
        {{"ja", "sa", "sa"}, ""},
    };
    for (const auto& c : cases) {
        reset_flags();
        // curr_on is set after the reset so that each case checks that selection clears it.
        curr_on = 1;
        std::string trail;
        for (const char* cmd : c.commands) {
            EXPECT_TRUE(select_test(cmd)) << cmd;
            // The trail names the whole sequence in a failure message.
            trail += std::string(cmd) + " ";
        }
        EXPECT_EQ(selection(), c.selected) << trail;
    }
}

TEST(TestSelection, OtherCommandsChangeNothing)
{
    reset_flags();
    rad_ratio = 1;
    curr_on = 0;
    // Near misses ("r", "rrr", "RR"), "cu" and the empty line are all refused, and the "r" flag is
    // left as it was.
    for (const char* cmd : {"cu", "RR", "r", "rrr", "sc", "", "j"})
        EXPECT_FALSE(select_test(cmd)) << cmd;
    EXPECT_EQ(selection(), "r");
}

TEST(TestSelection, SaveFlagHoldsTheNewValue)
{
    reset_flags();
    // After the first "sr" save_flag is 1, after the second it is 0, so it follows the toggled
    // value.
    select_test("sr");
    EXPECT_EQ(save_flag, 1);
    select_test("sr");
    EXPECT_EQ(save_flag, 0);
}

class CurrentColouring : public ::testing::Test {
protected:
    temp_dir dir;
    text_stream* fp = nullptr;

    void SetUp() override { begin_command_screen(); }
    void TearDown() override { close_text_stream(fp); }

    // A failed ASSERT here returns only from load, not from the calling test.
    void load(const std::string& listing)
    {
        std::string path = dir.file("cu.out");
        write_file(path, listing);
        fp = open_text_stream(path.c_str());
        ASSERT_NE(fp, nullptr);
        read_file(fp, nullptr);
    }
};

TEST_F(CurrentColouring, FoundFrequencyWritesTheLegendInBandColours)
{
    load(make_listing({10.0, 14.2, 21.0}, true, 4));
    rad_ratio = 1;
    ASSERT_TRUE(colour_by_current("cu 14.2", fp));
    EXPECT_EQ(selection(), "u");
    // Second block: segment 4 carries 0.008 A, one band is 0.008 / 15.
    EXPECT_FLOAT_EQ(mag_max, 0.008f / 15);
    EXPECT_FLOAT_EQ(seg_list[3].cur_amp, 0.008f);
    // There are fifteen legend rows: row i+1 reads "<= (i+1)*mag_max", from mag_max at i=0 up to
    // 0.008 at i=14. Cells 2 to 16 of the next row must carry curr_colors[i] as one hex digit.
    for (int i = 0; i < 15; i++) {
        char want[40];
        std::snprintf(want, sizeof want, "<= %f", (i + 1) * static_cast<double>(mag_max));
        EXPECT_EQ(window_row(i + 1), want) << i;
        char colour[3];
        std::snprintf(colour, sizeof colour, "%x", curr_colors[i]);
        EXPECT_EQ(cell_colours(i + 2, 2, 16), colour) << "legend line " << i;
    }
    // The legend stops after fifteen lines.
    EXPECT_EQ(window_row(16), "");
}

TEST_F(CurrentColouring, MissingFrequencyWritesNoCurrentDataAndAsksNoRedraw)
{
    load(make_listing({10.0, 14.2}, true, 4));
    seg_length = 1;
    // An absent frequency returns false (no redraw) but still clears seg_length.
    EXPECT_FALSE(colour_by_current("cu 14.3", fp));
    EXPECT_EQ(window_row(1), "NO CURRENT DATA");
    EXPECT_EQ(window_row(2), "FOR 14.300000");
    EXPECT_EQ(window_row(3), "");
    EXPECT_EQ(selection(), "") << "tests and colouring stay off";
}

TEST_F(CurrentColouring, FrequencyWithoutCurrentsIsNotFound)
{
    load(make_listing({7.0}, false, 3));
    // A frequency with no current table is not found either; a comma also separates the argument.
    EXPECT_FALSE(colour_by_current("cu,7", fp));
    EXPECT_EQ(window_row(2), "FOR 7.000000");
}

TEST_F(CurrentColouring, NoFrequencyRedrawsPlain)
{
    load(make_listing({10.0}, true, 2));
    // Zero, words, NaN, infinities and overflow give no frequency. The flags are set again on each
    // pass so every input is checked on its own.
    for (const char* line : {"cu", "cu 0", "cu abc", "cu 0.0", "cu nan", "cu inf", "cu -inf", "cu 1e999"}) {
        junc_unconnected = 1;
        curr_on = 1;
        EXPECT_TRUE(colour_by_current(line, fp)) << line;
        EXPECT_EQ(selection(), "") << line;
        EXPECT_EQ(window_text(), "") << line << ": nothing is written";
    }
}
