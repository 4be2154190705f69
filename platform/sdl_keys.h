// Inside the platform layer only: the window's keys as console key codes and
// its mouse buttons as pointer buttons.
// Scan codes and key codes are SDL's, passed as plain numbers so that no SDL
// header is needed to use the translation.
#pragma once

// Translates a key press that does not come as text: Enter, Backspace,
// Escape, Tab, the cursor and editing keys, F1..F10 (as 0 and the scan
// code), the keypad's keys when Num Lock is off, and Ctrl with a letter
// (1..26). Puts one or two codes into codes and returns their number; 0
// when the key gives nothing here (printable keys arrive as text).
int translate_key(int scancode, int keycode, bool ctrl, bool numlock, int codes[2]);
// The code of a typed character (text input), or -1 when the console has
// none for it: only printable ASCII is delivered.
int translate_text_char(unsigned char c);
// The pointer button of an SDL mouse button (1 left, 2 middle, 3 right);
// BUTTON_NONE for the others (side buttons).
int translate_mouse_button(int sdl_button);
// Wheel notches of an SDL wheel event, positive away from the user whatever
// the system's scrolling direction.
int translate_wheel(int y, bool flipped);
