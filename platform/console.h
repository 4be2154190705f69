// Keyboard and clock as the DOS run-time gave them: one code per key read
// without echo, extended keys as 0 followed by their scan code; the clock in
// whole seconds. Keys come from a script first, then from the display's
// keyboard or from standard input. Pointer (mouse) events travel in the same
// queue, in order with the keys, for the readers that ask for them.
#pragma once

#include <cstdint>

// Scan codes of the extended keys (delivered after a 0).
constexpr int SCAN_F1 = 59;   // F1..F10 are 59..68
constexpr int SCAN_HOME = 71;
constexpr int SCAN_UP = 72;
constexpr int SCAN_PGUP = 73;
constexpr int SCAN_LEFT = 75;
constexpr int SCAN_RIGHT = 77;
constexpr int SCAN_END = 79;
constexpr int SCAN_DOWN = 80;
constexpr int SCAN_PGDN = 81;
constexpr int SCAN_INS = 82;
constexpr int SCAN_DEL = 83;

constexpr int KEY_ENTER = 13;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_ESCAPE = 27;
// Returned by getch_pointer for a pointer event (outside the byte range, so
// no key can be mistaken for it); the event is then last_pointer_event().
constexpr int KEY_POINTER = 256;

// ----------------------------------------------------------------------------
// Pointer events
// ----------------------------------------------------------------------------

enum pointer_kind : int16_t { POINTER_PRESS, POINTER_MOVE, POINTER_RELEASE, POINTER_WHEEL };
enum pointer_button : int16_t { BUTTON_NONE, BUTTON_LEFT, BUTTON_MIDDLE, BUTTON_RIGHT };

// One pointer event in screen pixels (0..639, 0..479; a pointer that left the
// screen while a button is held may give values beyond). A move is only
// reported while a button is held.
struct pointer_event {
    pointer_kind kind;
    pointer_button button;  // the button pressed or released (BUTTON_NONE otherwise)
    int16_t x, y;
    int16_t notches;        // wheel: notches turned, positive away from the user
};

// Blocks until a key is available and returns its code. Once the input has
// ended (script and keyboard exhausted, or the window closed) it returns
// KEY_ESCAPE at once, every time.
int getch();
// True when a key is waiting (always true once the input has ended).
// Pointer events met on the way are dropped, as getch drops them.
bool kbhit();
// The same as getch, but a pointer event is returned as KEY_POINTER instead
// of being dropped; last_pointer_event() then tells what it was.
int getch_pointer();
pointer_event last_pointer_event();
// What the next input item is, waiting up to wait_ms for one to arrive.
enum input_waiting {
    INPUT_NONE,     // nothing came in that time
    INPUT_POINTER,  // a pointer event, copied to *ev and left for getch_pointer
    INPUT_OTHER,    // a key, a script action, or the end of the input (input_ended()
                    // is then true)
};
input_waiting peek_input(pointer_event* ev, int wait_ms);
// True once no more keys will come; the command loop then ends as on "qu".
bool input_ended();
// Seconds of a clock; only differences matter.
long time_seconds();
// Waits the given time, by a steady clock, while keeping the display alive;
// keys typed meanwhile stay buffered. Returns early once the input has ended.
void wait_milliseconds(int ms);

// Loads a key script: its bytes are keys, a line feed is Enter, and the
// brace names ({Esc}, {Enter}, {PgDn}, {F1}, {{ ...) stand for keys. Returns
// false with a one-line message in err when the file cannot be read or holds
// an unknown name. {Dump} and {Shot} are not keys: when getch reaches them it
// writes the text cells to the text dump file or a numbered screenshot.
// {Drag X1 Y1 X2 Y2}, {RDrag X1 Y1 X2 Y2}, {Click X Y} and {Wheel N} are
// pointer gestures in screen pixels (left drag, right drag, left click, N
// wheel notches). A line that holds nothing but actions and gestures gives
// no Enter.
bool load_key_script(const char* path, char* err, int errsize);
// The same from text in memory; name is used in the message.
bool load_key_script_text(const char* text, int length, const char* name, char* err,
                          int errsize);
// Whether standard input is read for keys after the script. Its text uses
// the script's notation.
void use_stdin_keys(bool on);
// Puts one key code into the buffer (the display's keyboard does this).
void queue_key(int code);
// Puts one pointer event into the same buffer, in order with the keys. A
// move that follows a move still waiting replaces it, so a drag never fills
// the buffer.
void queue_pointer_event(const pointer_event& ev);
// Back to the start state: no script, no buffered keys, no dump paths
// (tests use it).
void reset_console();
