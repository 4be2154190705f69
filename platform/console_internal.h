// Inside the platform layer only: what the key sources share with the key
// scripts and the screen dumps.
#pragma once

#include <cstddef>

// Script items that are not keys: what getch does when it reaches them.
constexpr int ACTION_DUMP = -1;
constexpr int ACTION_SHOT = -2;

// What reading one item of key text gave.
enum item_status { ITEM_DONE, ITEM_NEED_MORE, ITEM_UNKNOWN_NAME, ITEM_UNCLOSED };

// Reads one item of key text at s (n bytes left): a byte, a line end, {{ or
// a brace name. Puts its one or two codes into codes (a script action is one
// negative code). at_end tells whether more text may follow (standard input)
// or not (a script file).
item_status next_key_item(const char* s, size_t n, bool at_end, size_t* used, int codes[2], int* num_codes);

// The next item of the loaded script (a key code or an action); false when
// the script is used up.
bool take_script_item(int* item);
// True when a key (not only actions) is left in the script.
bool script_has_key();
void reset_key_script();

// Carries out a script action ({Dump}, {Shot}), telling a failure on
// standard error.
void run_script_action(int action);
void reset_screen_dumps();
