// Keyboard and clock as the DOS run-time gave them. Keys come from a key
// script first, then standard input (when asked), then the display's keyboard.
#include "console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>

#include "console_internal.h"
#include "display.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

constexpr int KEY_BUFFER_SIZE = 256;   // keys typed ahead; more are dropped
constexpr int WAIT_SLICE_MS = 50;      // longest sleep before looking again

}  // namespace

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static struct console_state {
    int keys[KEY_BUFFER_SIZE];  // keys from standard input and the display
    int key_head;
    int num_keys;
    bool stdin_keys;
    bool stdin_eof;
    std::string stdin_text;  // read but not yet turned into keys
    bool ended;
} CONSOLE;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static bool take_buffered_key(int* code)
{
    if (CONSOLE.num_keys == 0)
        return false;
    *code = CONSOLE.keys[CONSOLE.key_head];
    CONSOLE.key_head = (CONSOLE.key_head + 1) % KEY_BUFFER_SIZE;
    CONSOLE.num_keys--;
    return true;
}

// Takes the next key of the script, carrying out the actions before it.
static bool take_script_key(int* code)
{
    int item = 0;
    while (take_script_item(&item)) {
        if (item >= 0) {
            *code = item;
            return true;
        }
        run_script_action(item);
    }
    return false;
}

// Turns the standard input text read so far into keys.
static void parse_stdin_text()
{
    std::string& t = CONSOLE.stdin_text;
    size_t pos = 0;
    while (pos < t.size()) {
        size_t used = 0;
        int codes[2];
        int n = 0;
        item_status st = next_key_item(t.data() + pos, t.size() - pos, CONSOLE.stdin_eof, &used, codes, &n);
        if (st == ITEM_NEED_MORE)
            break;
        if (st != ITEM_DONE) {
            // Not a name after all: the brace is a key like any other.
            codes[0] = '{';
            n = 1;
            used = 1;
        }
        for (int k = 0; k < n; k++)
            if (codes[k] >= 0)
                queue_key(codes[k]);
        pos += used;
    }
    t.erase(0, pos);
}

// Reads what standard input has, waiting at most timeout_ms for it.
static void read_stdin(int timeout_ms)
{
    if (!CONSOLE.stdin_keys || CONSOLE.stdin_eof)
        return;
    pollfd pfd = {STDIN_FILENO, POLLIN, 0};
    int ready = poll(&pfd, 1, timeout_ms);
    if (ready < 0 && errno == EINTR)
        return;
    if (ready > 0) {
        char buf[4096];
        ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            return;
        if (n > 0)
            CONSOLE.stdin_text.append(buf, static_cast<size_t>(n));
        else
            CONSOLE.stdin_eof = true;
    } else if (ready < 0) {
        CONSOLE.stdin_eof = true;
    }
    parse_stdin_text();
}

// Brings in keys from the display; a closed window ends the input.
static void pump_display()
{
    if (!pump_display_events())
        CONSOLE.ended = true;
}

// No key is waiting: true when none can come any more.
static bool sources_exhausted()
{
    if (CONSOLE.num_keys > 0 || script_has_key())
        return false;
    if (CONSOLE.stdin_keys && !CONSOLE.stdin_eof)
        return false;
    return selected_display() == DISPLAY_HEADLESS;
}

// Waits up to ms for something to arrive, keeping the window shown.
static void wait_for_input(int ms)
{
    present_display();
    if (selected_display() == DISPLAY_WINDOW) {
        wait_display_event(CONSOLE.stdin_keys && !CONSOLE.stdin_eof ? (ms < 10 ? ms : 10) : ms);
        pump_display();
        read_stdin(0);
    } else {
        read_stdin(ms);
    }
}

// A key if one is at hand now, from the script, the buffer or the sources.
static bool take_key_now(int* code)
{
    if (take_script_key(code) || take_buffered_key(code))
        return true;
    read_stdin(0);
    pump_display();
    return !CONSOLE.ended && take_buffered_key(code);
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

int getch()
{
    // Keep a window shown and its close button heard while a script types.
    present_display();
    pump_display();
    for (;;) {
        if (CONSOLE.ended)
            return KEY_ESCAPE;
        int code = 0;
        if (take_key_now(&code))
            return code;
        if (CONSOLE.ended || sources_exhausted()) {
            CONSOLE.ended = true;
            return KEY_ESCAPE;
        }
        wait_for_input(WAIT_SLICE_MS * 5);
    }
}

bool kbhit()
{
    if (CONSOLE.ended || script_has_key() || CONSOLE.num_keys > 0)
        return true;
    read_stdin(0);
    pump_display();
    if (CONSOLE.num_keys == 0 && !CONSOLE.ended) {
        // Callers poll in a loop: wait a little so that they do not spin.
        wait_for_input(10);
    }
    if (CONSOLE.num_keys == 0 && !CONSOLE.ended && sources_exhausted())
        CONSOLE.ended = true;
    return CONSOLE.ended || CONSOLE.num_keys > 0;
}

bool input_ended()
{
    return CONSOLE.ended;
}

long time_seconds()
{
    return static_cast<long>(std::time(nullptr));
}

void wait_milliseconds(int ms)
{
    using clock = std::chrono::steady_clock;
    auto deadline = clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0);
    for (;;) {
        present_display();
        pump_display();
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0 || CONSOLE.ended)
            return;
        wait_display_event(static_cast<int>(left < WAIT_SLICE_MS ? left : WAIT_SLICE_MS));
    }
}

void use_stdin_keys(bool on)
{
    CONSOLE.stdin_keys = on;
}

void queue_key(int code)
{
    if (CONSOLE.num_keys >= KEY_BUFFER_SIZE || code < 0 || code > 255)
        return;
    CONSOLE.keys[(CONSOLE.key_head + CONSOLE.num_keys) % KEY_BUFFER_SIZE] = code;
    CONSOLE.num_keys++;
}

void reset_console()
{
    reset_key_script();
    reset_screen_dumps();
    CONSOLE.key_head = 0;
    CONSOLE.num_keys = 0;
    CONSOLE.stdin_keys = false;
    CONSOLE.stdin_eof = false;
    CONSOLE.stdin_text.clear();
    CONSOLE.ended = false;
}
