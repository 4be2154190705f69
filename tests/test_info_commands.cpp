// The information commands in the command window: segment end points, the
// frequency list with its one pause, and the list of stored view commands.
#include <gtest/gtest.h>

#include <string>

#include "command_test_util.h"
#include "commands.h"
#include "console.h"
#include "graph.h"
#include "listing.h"

using namespace cmdtest;

namespace {

class InfoCommands : public ::testing::Test {
protected:
    void SetUp() override { begin_command_screen(); }
};

// The next key still waiting, or -1 when the input has ended.
int key_left()
{
    int k = getch();
    return k == 27 && input_ended() ? -1 : k;
}

}  // namespace

TEST_F(InfoCommands, EndpointsOfAnEntry)
{
    num_segs = 2;
    seg_list[0] = segment_list{};
    seg_list[1] = segment_list{};
    seg_list[1].x1 = 1.5f;
    seg_list[1].y1 = -2.25f;
    seg_list[1].z1 = 1234.5678f;
    seg_list[1].x2 = 0.0004f;
    seg_list[1].y2 = -0.0006f;
    seg_list[1].z2 = 7.0f;
    endpoints("ep 2");
    EXPECT_EQ(window_text(), "X1=    1.500\nY1=   -2.250\nZ1= 1234.568\nX2=    0.000\n"
                             "Y2=   -0.001\nZ2=    7.000");
}

// An end that lies beyond the float range is written as the largest float,
// never as inf.
TEST_F(InfoCommands, EndpointsOfAWireReachingBeyondTheFloatRange)
{
    temp_dir dir;
    std::string text = " - - - - SEGMENTATION DATA - - - -\n\n\n\n\n\n\n\n\n";
    text += " 1 3.0E+38 0.0 0.0 3.0E+38 0.0 0.0 0.001 0 1 0 1\n\n";
    write_file(dir.file("big.out"), text);
    text_stream* fp = open_text_stream(dir.file("big.out").c_str());
    ASSERT_NE(fp, nullptr);
    testing::internal::CaptureStdout();
    read_file(fp, nullptr);
    testing::internal::GetCapturedStdout();
    close_text_stream(fp);
    ASSERT_EQ(num_segs, 1);
    endpoints("ep 1");
    std::string shown = window_text();
    EXPECT_EQ(shown.find("inf"), std::string::npos) << shown;
    EXPECT_NE(shown.find("X2=340282346638"), std::string::npos) << shown;
}

TEST_F(InfoCommands, EndpointsOutOfRangeWriteNothing)
{
    num_segs = 3;
    for (const char* line : {"ep", "ep 0", "ep -1", "ep 4", "ep abc", "ep 40000", "ep,,"}) {
        endpoints(line);
        EXPECT_EQ(window_text(), "") << line;
    }
    endpoints("ep,3");
    EXPECT_EQ(window_row(1), "X1=    0.000");
}

TEST_F(InfoCommands, FrequencyListPausesOnlyWhenMoreThan22)
{
    for (int n : {10, 22}) {
        begin_command_screen();
        num_freqs = static_cast<int16_t>(n);
        for (int i = 0; i < n; i++)
            freqlist[i] = 1.5 + i;
        set_keys("x");
        list_frequencies();
        EXPECT_EQ(key_left(), 'x') << n << " frequencies: no pause";
        EXPECT_EQ(window_row(1), "1.500000");
        EXPECT_EQ(window_row(n), std::to_string(n) + ".500000");
        EXPECT_EQ(window_row(n + 1), "");
    }
}

TEST_F(InfoCommands, ThirtyFrequenciesPauseOnceAfterThe22nd)
{
    num_freqs = 30;
    for (int i = 0; i < 30; i++)
        freqlist[i] = 100.0 + i;
    set_keys("xy");
    list_frequencies();
    EXPECT_EQ(key_left(), 'y') << "one key was taken by the pause";
    // 22 lines, MORE and 8 lines, each with its line end, in a window of 24
    // rows: it scrolls by 8 and the last row is empty.
    EXPECT_EQ(window_row(14), "121.000000");
    EXPECT_EQ(window_row(15), "MORE");
    EXPECT_EQ(window_row(16), "122.000000");
    EXPECT_EQ(window_row(23), "129.000000");
    EXPECT_EQ(window_row(24), "");
    EXPECT_EQ(cell_colours(16, 2, 5), "3") << "MORE in colour 3";
    EXPECT_EQ(cell_colours(17, 2, 11), "5") << "then colour 5 again";
}

TEST_F(InfoCommands, PauseTakesAnExtendedKeyWhole)
{
    num_freqs = 23;
    set_keys("{PgDn}z");
    list_frequencies();
    EXPECT_EQ(key_left(), 'z');
}

TEST_F(InfoCommands, NoFrequenciesWriteNothing)
{
    num_freqs = 0;
    list_frequencies();
    EXPECT_EQ(window_text(), "");
}

TEST_F(InfoCommands, ViewCommandListClearsThenListsOldestFirst)
{
    gfx::_outtext("old text\n");
    history_empty();
    history_store("sc x 2");
    history_store("ro y 30");
    list_view_commands();
    EXPECT_EQ(window_text(), "sc x 2\nro y 30");
    history_empty();
    list_view_commands();
    EXPECT_EQ(window_text(), "");
}
