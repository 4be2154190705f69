// The window's keys as console codes. Scan codes are the USB HID usage ids
// SDL uses, key codes SDL's (a letter is its lower-case character).
#include <gtest/gtest.h>

#include <vector>

#include "console.h"
#include "sdl_keys.h"

namespace {

std::vector<int> translated(int scancode, int keycode, bool ctrl, bool numlock)
{
    int codes[2] = {-1, -1};
    int n = translate_key(scancode, keycode, ctrl, numlock, codes);
    return std::vector<int>(codes, codes + (n > 0 ? n : 0));
}

}  // namespace

TEST(SdlKeys, TableGivesTheConsoleCodes)
{
    struct key_case {
        int scancode;
        int keycode;
        bool ctrl;
        bool numlock;
        std::vector<int> codes;
    } cases[] = {
        {40, 13, false, false, {13}},          // Return
        {88, 0, false, true, {13}},            // keypad Enter
        {42, 8, false, false, {8}},            // Backspace
        {41, 27, false, false, {27}},          // Escape
        {43, 9, false, false, {9}},            // Tab
        {75, 0, false, false, {0, 73}},        // Page Up
        {78, 0, false, false, {0, 81}},        // Page Down
        {82, 0, false, false, {0, 72}},        // Up
        {81, 0, false, false, {0, 80}},        // Down
        {80, 0, false, false, {0, 75}},        // Left
        {79, 0, false, false, {0, 77}},        // Right
        {74, 0, false, false, {0, 71}},        // Home
        {77, 0, false, false, {0, 79}},        // End
        {73, 0, false, false, {0, 82}},        // Insert
        {76, 0, false, false, {0, 83}},        // Delete
        {58, 0, false, false, {0, 59}},        // F1
        {63, 0, false, false, {0, 64}},        // F6
        {67, 0, false, false, {0, 68}},        // F10
        {68, 0, false, false, {}},             // F11: no console code
        {96, 0, false, false, {0, 72}},        // keypad 8, Num Lock off: Up
        {96, 0, false, true, {}},              // keypad 8, Num Lock on: comes as text
        {91, 0, false, false, {0, 81}},        // keypad 3: Page Down
        {99, 0, false, false, {0, 83}},        // keypad point: Delete
        {4, 'a', false, false, {}},            // a letter comes as text
        {44, ' ', false, false, {}},           // so does the space bar
        {6, 'c', true, false, {3}},            // Ctrl+C
        {20, 'a', true, false, {1}},           // Ctrl with the layout's a (AZERTY key Q)
        {29, 'z', true, false, {26}},
        {-1, 0, false, false, {}},
        {512, 0, false, false, {}},
        {100000, 0, false, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translated(c.scancode, c.keycode, c.ctrl, c.numlock), c.codes) << "scancode " << c.scancode;
}

TEST(SdlKeys, OnlyPrintableAsciiArrivesAsText)
{
    EXPECT_EQ(translate_text_char('a'), 'a');
    EXPECT_EQ(translate_text_char(' '), ' ');
    EXPECT_EQ(translate_text_char('~'), '~');
    EXPECT_EQ(translate_text_char('{'), '{');
    EXPECT_EQ(translate_text_char(0x7F), -1);
    EXPECT_EQ(translate_text_char(0x1B), -1);
    EXPECT_EQ(translate_text_char(0xC3), -1) << "a byte of a UTF-8 sequence";
}
