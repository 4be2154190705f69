// Keyboard and clock as the DOS run-time gave them: one code per key read
// without echo, extended keys as 0 followed by their scan code; the clock in
// whole seconds. Keys come from a script first, then from the display's
// keyboard or from standard input.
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

// Blocks until a key is available and returns its code. Once the input has
// ended (script and keyboard exhausted, or the window closed) it returns
// KEY_ESCAPE at once, every time.
int getch();
// True when a key is waiting (always true once the input has ended).
bool kbhit();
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
// writes the text cells to the text dump file or a numbered screenshot; a
// line that holds nothing but them gives no Enter.
bool load_key_script(const char* path, char* err, int errsize);
// The same from text in memory; name is used in the message.
bool load_key_script_text(const char* text, int length, const char* name, char* err,
                          int errsize);
// Whether standard input is read for keys after the script. Its text uses
// the script's notation.
void use_stdin_keys(bool on);
// Puts one key code into the buffer (the display's keyboard does this).
void queue_key(int code);
// Back to the start state: no script, no buffered keys, no dump paths
// (tests use it).
void reset_console();
