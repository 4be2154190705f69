// The window's keys as console key codes: one table indexed by SDL scan code,
// looked up with a bounds check; its mouse buttons as pointer buttons.
#include "sdl_keys.h"

#include <SDL_keycode.h>
#include <SDL_mouse.h>
#include <SDL_scancode.h>

#include <array>
#include <cstdint>

#include "console.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

// What one scan code gives: first and second code (second < 0: one code),
// and whether it counts only while Num Lock is off (the keypad's keys).
struct key_entry {
    int16_t first;
    int16_t second;
    bool keypad;
    // Marks the scan codes listed in KEY_SOURCES; without it an unlisted code's zero-initialised
    // entry (first 0, second 0) would pass the second < 0 test and yield two zero codes.
    bool used;
};

// One row of the source list; build_key_table narrows its int codes to int16_t.
struct key_source {
    SDL_Scancode scancode;
    int first;
    int second;
    bool keypad;
};

}  // namespace

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static constexpr key_source KEY_SOURCES[] = {
    {SDL_SCANCODE_RETURN, KEY_ENTER, -1, false},
    {SDL_SCANCODE_KP_ENTER, KEY_ENTER, -1, false},
    {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE, -1, false},
    {SDL_SCANCODE_ESCAPE, KEY_ESCAPE, -1, false},
    {SDL_SCANCODE_TAB, KEY_TAB, -1, false},
    {SDL_SCANCODE_PAGEUP, 0, SCAN_PGUP, false},
    {SDL_SCANCODE_PAGEDOWN, 0, SCAN_PGDN, false},
    {SDL_SCANCODE_UP, 0, SCAN_UP, false},
    {SDL_SCANCODE_DOWN, 0, SCAN_DOWN, false},
    {SDL_SCANCODE_LEFT, 0, SCAN_LEFT, false},
    {SDL_SCANCODE_RIGHT, 0, SCAN_RIGHT, false},
    {SDL_SCANCODE_HOME, 0, SCAN_HOME, false},
    {SDL_SCANCODE_END, 0, SCAN_END, false},
    {SDL_SCANCODE_INSERT, 0, SCAN_INS, false},
    {SDL_SCANCODE_DELETE, 0, SCAN_DEL, false},
    {SDL_SCANCODE_F1, 0, SCAN_F1, false},
    {SDL_SCANCODE_F2, 0, SCAN_F1 + 1, false},
    {SDL_SCANCODE_F3, 0, SCAN_F1 + 2, false},
    {SDL_SCANCODE_F4, 0, SCAN_F1 + 3, false},
    {SDL_SCANCODE_F5, 0, SCAN_F1 + 4, false},
    {SDL_SCANCODE_F6, 0, SCAN_F1 + 5, false},
    {SDL_SCANCODE_F7, 0, SCAN_F1 + 6, false},
    {SDL_SCANCODE_F8, 0, SCAN_F1 + 7, false},
    {SDL_SCANCODE_F9, 0, SCAN_F1 + 8, false},
    {SDL_SCANCODE_F10, 0, SCAN_F1 + 9, false},
    {SDL_SCANCODE_KP_9, 0, SCAN_PGUP, true},
    {SDL_SCANCODE_KP_3, 0, SCAN_PGDN, true},
    {SDL_SCANCODE_KP_8, 0, SCAN_UP, true},
    {SDL_SCANCODE_KP_2, 0, SCAN_DOWN, true},
    {SDL_SCANCODE_KP_4, 0, SCAN_LEFT, true},
    {SDL_SCANCODE_KP_6, 0, SCAN_RIGHT, true},
    {SDL_SCANCODE_KP_7, 0, SCAN_HOME, true},
    {SDL_SCANCODE_KP_1, 0, SCAN_END, true},
    {SDL_SCANCODE_KP_0, 0, SCAN_INS, true},
    {SDL_SCANCODE_KP_PERIOD, 0, SCAN_DEL, true},
};

// Evaluated at compile time: the table starts value-initialised, so every unlisted scan code has
// used false. If a scan code were listed twice, the later row would overwrite the earlier.
static constexpr std::array<key_entry, SDL_NUM_SCANCODES> build_key_table()
{
    std::array<key_entry, SDL_NUM_SCANCODES> table{};
    for (const key_source& s : KEY_SOURCES)
        table[static_cast<size_t>(s.scancode)] =
            key_entry{static_cast<int16_t>(s.first), static_cast<int16_t>(s.second), s.keypad, true};
    return table;
}

// Indexed directly by scan code, so a lookup is one bounds check and one read.
static constexpr std::array<key_entry, SDL_NUM_SCANCODES> KEY_TABLE = build_key_table();

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

int translate_key(int scancode, int keycode, bool ctrl, bool numlock, int codes[2])
{
    // Checked before the table, so Ctrl with a letter wins over any entry. SDL's letter key codes
    // run contiguously from SDLK_a, so Ctrl+C gives 'c' - 'a' + 1 = 3.
    if (ctrl && keycode >= SDLK_a && keycode <= SDLK_z) {
        codes[0] = keycode - SDLK_a + 1;
        return 1;
    }
    // Negative or out-of-range scan codes give nothing rather than reading outside the table.
    if (scancode < 0 || scancode >= static_cast<int>(KEY_TABLE.size()))
        return 0;
    const key_entry& e = KEY_TABLE[static_cast<size_t>(scancode)];
    // Keypad rows give nothing while Num Lock is on, as do unlisted scan codes.
    if (!e.used || (e.keypad && numlock))
        return 0;
    // Enter fills codes[0] with KEY_ENTER and returns 1, leaving codes[1] untouched. Up fills {0,
    // SCAN_UP} and returns 2.
    codes[0] = e.first;
    if (e.second < 0)
        return 1;
    codes[1] = e.second;
    return 2;
}

int translate_text_char(unsigned char c)
{
    // Only 32..126 pass; DEL (127), control bytes and bytes from 128 up give -1.
    return c >= 32 && c < 127 ? c : -1;
}

int translate_mouse_button(int sdl_button)
{
    switch (sdl_button) {
    case SDL_BUTTON_LEFT:
        return BUTTON_LEFT;
    case SDL_BUTTON_MIDDLE:
        return BUTTON_MIDDLE;
    case SDL_BUTTON_RIGHT:
        return BUTTON_RIGHT;
    default:
        // Any other SDL button number, such as the side buttons, maps to BUTTON_NONE.
        return BUTTON_NONE;
    }
}

int translate_wheel(int y, bool flipped)
{
    // When the system reports flipped scrolling, the sign is inverted, so y = 1 flipped gives -1.
    return flipped ? -y : y;
}
