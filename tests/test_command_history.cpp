// The history of view commands: store, recall, pop, empty and the wrap from
// entry 49 to entry 0; and the axis codes of the command loop.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands.h"

namespace {

// Builds a distinct history line per index; "sc x 50" is 7 characters, well inside the stored
// length, so wrap checks compare whole text.
std::string line_of(int k)
{
    return "sc x " + std::to_string(k);
}

}  // namespace

TEST(CommandHistory, StoreRecallPopInStackOrder)
{
    // The history is global state shared by all tests, so each test empties it first; an empty
    // history has cmnd_list_top at -1.
    history_empty();
    char line[CMD_LINE_SIZE] = "untouched";
    EXPECT_FALSE(history_recall(line));
    EXPECT_FALSE(history_pop(line));
    // A failed recall or pop leaves the caller's buffer as it was.
    EXPECT_STREQ(line, "untouched");

    history_store("sc x 2");
    history_store("ro y 30");
    // The top indexes the newest entry: the first store puts it at 0, the second at 1.
    EXPECT_EQ(cmnd_list_top, 1);
    ASSERT_TRUE(history_recall(line));
    EXPECT_STREQ(line, "ro y 30");
    EXPECT_EQ(cmnd_list_top, 1) << "recall keeps the entry";
    ASSERT_TRUE(history_pop(line));
    EXPECT_STREQ(line, "ro y 30");
    EXPECT_EQ(cmnd_list_top, 0);
    ASSERT_TRUE(history_recall(line));
    EXPECT_STREQ(line, "sc x 2") << "after a pop the older entry is the newest";
    ASSERT_TRUE(history_pop(line));
    EXPECT_EQ(cmnd_list_top, -1);
    EXPECT_FALSE(history_pop(line));
}

TEST(CommandHistory, EmptyKeepsTheTextButHidesIt)
{
    history_empty();
    history_store("tr z 1");
    history_empty();
    EXPECT_EQ(cmnd_list_top, -1);
    EXPECT_STREQ(command_list[0], "tr z 1");
    char line[CMD_LINE_SIZE];
    EXPECT_FALSE(history_recall(line));
}

TEST(CommandHistory, FiftyFirstStoreWrapsToEntryZero)
{
    history_empty();
    for (int k = 1; k <= HISTORY_SIZE; k++)
        history_store(line_of(k).c_str());
    // Fifty stores fill entries 0..49, so HISTORY_SIZE is 50 and the top ends at 49.
    EXPECT_EQ(cmnd_list_top, HISTORY_SIZE - 1);
    EXPECT_EQ(std::string(command_list[49]), line_of(50));

    history_store(line_of(51).c_str());
    EXPECT_EQ(cmnd_list_top, 0);
    EXPECT_EQ(std::string(command_list[0]), line_of(51));
    EXPECT_EQ(std::string(command_list[1]), line_of(2)) << "older entries keep their text";

    char line[CMD_LINE_SIZE];
    // The pop takes the top from 0 to -1, so the history reads as empty although entries 1..49
    // still hold text.
    ASSERT_TRUE(history_pop(line));
    EXPECT_EQ(std::string(line), line_of(51));
    EXPECT_FALSE(history_pop(line)) << "entries above the top are never reached again";

    history_store(line_of(52).c_str());
    history_store(line_of(53).c_str());
    EXPECT_EQ(cmnd_list_top, 1);
    EXPECT_EQ(std::string(command_list[1]), line_of(53)) << "each later store overwrites the next";
}

TEST(CommandHistory, StoredLineIsCutToNineteenCharacters)
{
    history_empty();
    // Only CMD_LINE_SIZE - 1 characters are kept: "sc x " (5) plus "1.234567890123" (14) makes 19.
    history_store("sc x 1.2345678901234567890");
    EXPECT_EQ(std::strlen(command_list[0]), static_cast<size_t>(CMD_LINE_SIZE - 1));
    EXPECT_STREQ(command_list[0], "sc x 1.234567890123");
}

TEST(CommandHistory, AxisCodes)
{
    struct {
        const char* axis;
        int16_t code;
    } cases[] = {
        {"x", 1}, {"y", 2}, {"z", 3}, {"a", 0}, {"xz", 1}, {"zy", 3},
        {"", -119}, {"q", 'q' - 119}, {"X", 'X' - 119},
    };
    // Every case but "a" follows the first character minus 119: 'x' is 120 in ASCII, giving 1, and
    // 'z' gives 3. An empty string gives -119 from its terminating zero.
    for (const auto& c : cases)
        EXPECT_EQ(axis_code(c.axis), c.code) << "axis '" << c.axis << "'";
    // 'w' is one below 'x': it must not read as "all axes".
    int16_t w = axis_code("w");
    EXPECT_TRUE(w < 0 || w > 3) << w;
}
