// Inside the platform layer only: what the key sources share with the key
// scripts and the screen dumps.
#pragma once

#include <cstddef>

#include "console.h"

// Script items that are not keys: what getch does when it reaches them.
constexpr int ACTION_DUMP = -1;
constexpr int ACTION_SHOT = -2;
constexpr int ACTION_SVG = -3;
constexpr int ACTION_CSV = -4;

// What reading one item of key text gave.
enum item_status { ITEM_DONE, ITEM_NEED_MORE, ITEM_UNKNOWN_NAME, ITEM_UNCLOSED, ITEM_BAD_VALUES };

// A pointer event at this position happens where the pointer was last (a
// script's wheel).
constexpr int16_t POINTER_AT_LAST = -32768;

// Most pointer events one gesture of a script stands for: a press, the moves
// of a drag, a release.
constexpr int MAX_GESTURE_EVENTS = 8;

// One item of key text: one or two codes (a script action is one negative
// code), or the pointer events of a gesture (codes then unused).
struct key_item {
    int codes[2];
    int num_codes;
    pointer_event events[MAX_GESTURE_EVENTS];
    int num_events;
};

// Reads one item of key text at s (n bytes left): a byte, a line end, {{, a
// brace name or a gesture with its numbers. at_end tells whether more text
// may follow (standard input) or not (a script file).
item_status next_key_item(const char* s, size_t n, bool at_end, size_t* used, key_item* item);
// Length of the longest brace item, braces included.
size_t max_brace_item();

// The next item of the loaded script (a key code, KEY_POINTER with its event
// in *ev, or an action); false when the script is used up.
bool take_script_item(int* item, pointer_event* ev);
// The same without taking it.
bool peek_script_item(int* item, pointer_event* ev);
// True when a key (not only actions) is left in the script.
bool script_has_key();
void reset_key_script();

// Carries out a script action ({Dump}, {Shot}, {Svg}, {Csv}), telling a failure on
// standard error.
void run_script_action(int action);
void reset_screen_dumps();
