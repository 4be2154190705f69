// The shipped help text data/antview.hlp: whole pages that fit the help
// window, and a line for every command, colour and help key.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "listing_test_support.h"

namespace {

constexpr size_t PAGE_ROWS = 15;    // text rows of the help window
constexpr size_t WINDOW_COLS = 75;  // text columns of the help window

std::string help_text()
{
    return listing_test::read_file_bytes(std::string(ANTVIEW_SOURCE_DIR) + "/data/antview.hlp");
}

bool has_line_starting(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

}  // namespace

// Each page fills the window exactly, so Page Down and Page Up always land on
// a page's heading, and no line wraps in the window.
TEST(HelpText, WholePagesThatFitTheHelpWindow)
{
    std::string text = help_text();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "a last line without a line end is not shown";
    std::vector<std::string> lines = listing_test::split_lines(text);
    ASSERT_EQ(lines.size() % PAGE_ROWS, 0u) << lines.size() << " lines";
    size_t pages = lines.size() / PAGE_ROWS;
    for (size_t k = 0; k < lines.size(); k++) {
        EXPECT_LE(lines[k].size(), WINDOW_COLS) << "line " << k + 1 << ": " << lines[k];
        EXPECT_EQ(lines[k].find_first_of("\t\r"), std::string::npos) << "line " << k + 1;
        if (k % PAGE_ROWS == 0) {
            std::string tail = "page " + std::to_string(k / PAGE_ROWS + 1) + " of " + std::to_string(pages);
            EXPECT_GE(lines[k].size(), tail.size());
            EXPECT_EQ(lines[k].substr(lines[k].size() - std::min(lines[k].size(), tail.size())), tail)
                << "line " << k + 1;
        }
    }
}

TEST(HelpText, EveryCommandColourAndHelpKey)
{
    std::string text = help_text();
    std::vector<std::string> lines = listing_test::split_lines(text);
    // Commands that take fields: their line names the fields, and an example
    // shows them in use.
    for (const char* command : {"sc", "tr", "ro", "sh", "ep", "cu", "vi", "in"}) {
        std::string name = command;
        EXPECT_TRUE(has_line_starting(lines, "  " + name + " ")) << name;
        EXPECT_NE(text.find("example: " + name + " "), std::string::npos) << name;
    }
    for (const char* command : {"un", "re", "rf", "cl", "wt", "qu", "gr", "ma", "nu", "ta", "3d", "lf", "he", "rr",
                                "sr", "sl", "sa", "jc", "jl", "jr", "js", "ja", "fi", "in", "rn", "ps"})
        EXPECT_TRUE(has_line_starting(lines, "  " + std::string(command) + "  ")) << command;
    for (const char* colour : {"red", "brownish red", "yellow", "green", "blue", "violet", "dark cyan", "rose",
                               "coral", "light yellow", "bright green", "sky blue", "purple", "teal", "white"})
        EXPECT_NE(text.find(colour), std::string::npos) << colour;
    for (const char* key : {"Page Down", "Page Up", "Escape"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    for (const char* gesture : {"left drag", "right drag", "wheel", "left click"})
        EXPECT_TRUE(has_line_starting(lines, "  " + std::string(gesture) + " ")) << gesture;
}
