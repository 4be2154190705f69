// Keyboard and clock as the DOS run-time gave them. Keys come from a key
// script first, then standard input (when asked), then the display's keyboard;
// pointer events travel with them, in order.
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

// One entry of the buffer: a key code, or KEY_POINTER with its event.
struct input_item {
    int code;
    pointer_event ev;
};

// Where the pointer is before any pointer event: the middle of the screen.
constexpr int16_t POINTER_START_X = 320;
constexpr int16_t POINTER_START_Y = 240;

}  // namespace

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static struct console_state {
    input_item keys[KEY_BUFFER_SIZE];  // keys and pointer events from standard input and the display
    int key_head;
    int num_keys;
    bool stdin_keys;
    bool stdin_eof;
    std::string stdin_text;  // read but not yet turned into keys
    bool ended;
    pointer_event last_pointer;  // the event of the last KEY_POINTER delivered
    int16_t pointer_x, pointer_y;  // where the pointer was last
} CONSOLE = {{}, 0, 0, false, false, {}, false, {}, POINTER_START_X, POINTER_START_Y};

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static bool take_buffered_item(input_item* item)
{
    if (CONSOLE.num_keys == 0)
        return false;
    *item = CONSOLE.keys[CONSOLE.key_head];
    CONSOLE.key_head = (CONSOLE.key_head + 1) % KEY_BUFFER_SIZE;
    CONSOLE.num_keys--;
    return true;
}

// Takes the next key or pointer event of the script, carrying out the
// actions before it.
static bool take_script_input(input_item* input)
{
    int item = 0;
    pointer_event ev{};
    while (take_script_item(&item, &ev)) {
        if (item >= 0) {
            *input = input_item{item, ev};
            return true;
        }
        run_script_action(item);
    }
    return false;
}

// Puts a position on an event that happens where the pointer was last, and
// remembers where the pointer is now.
static pointer_event placed_event(pointer_event ev)
{
    if (ev.x == POINTER_AT_LAST && ev.y == POINTER_AT_LAST) {
        ev.x = CONSOLE.pointer_x;
        ev.y = CONSOLE.pointer_y;
    }
    return ev;
}

// Hands an input item to the reader: a key code, or KEY_POINTER with the
// event kept for last_pointer_event.
static int deliver(const input_item& input)
{
    if (input.code == KEY_POINTER) {
        CONSOLE.last_pointer = placed_event(input.ev);
        CONSOLE.pointer_x = CONSOLE.last_pointer.x;
        CONSOLE.pointer_y = CONSOLE.last_pointer.y;
    }
    return input.code;
}

// Turns the standard input text read so far into keys.
static void parse_stdin_text()
{
    std::string& t = CONSOLE.stdin_text;
    size_t pos = 0;
    while (pos < t.size()) {
        size_t used = 0;
        key_item item;
        item_status st = next_key_item(t.data() + pos, t.size() - pos, CONSOLE.stdin_eof, &used, &item);
        if (st == ITEM_NEED_MORE)
            break;
        if (st != ITEM_DONE) {
            // Not a name after all: the brace is a key like any other.
            item.codes[0] = '{';
            item.num_codes = 1;
            item.num_events = 0;
            used = 1;
        }
        for (int k = 0; k < item.num_codes; k++)
            if (item.codes[k] >= 0)
                queue_key(item.codes[k]);
        for (int k = 0; k < item.num_events; k++)
            queue_pointer_event(item.events[k]);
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

// An input item if one is at hand now, from the script, the buffer or the
// sources.
static bool take_input_now(input_item* input)
{
    if (take_script_input(input) || take_buffered_item(input))
        return true;
    read_stdin(0);
    pump_display();
    return !CONSOLE.ended && take_buffered_item(input);
}

// The next item of the buffer without taking it.
static bool peek_buffered_item(input_item* input)
{
    if (CONSOLE.num_keys == 0)
        return false;
    *input = CONSOLE.keys[CONSOLE.key_head];
    return true;
}

// The next input item without taking it (a script action counts as an item
// that is no pointer event); false when nothing is at hand now.
static bool peek_input_now(input_item* input)
{
    int item = 0;
    pointer_event ev{};
    if (peek_script_item(&item, &ev)) {
        *input = input_item{item, ev};
        return true;
    }
    if (peek_buffered_item(input))
        return true;
    read_stdin(0);
    pump_display();
    return !CONSOLE.ended && peek_buffered_item(input);
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

int getch_pointer()
{
    // Keep a window shown and its close button heard while a script types.
    present_display();
    pump_display();
    for (;;) {
        if (CONSOLE.ended)
            return KEY_ESCAPE;
        input_item input{};
        if (take_input_now(&input))
            return deliver(input);
        if (CONSOLE.ended || sources_exhausted()) {
            CONSOLE.ended = true;
            return KEY_ESCAPE;
        }
        wait_for_input(WAIT_SLICE_MS * 5);
    }
}

int getch()
{
    for (;;) {
        int code = getch_pointer();
        if (code != KEY_POINTER)
            return code;
    }
}

pointer_event last_pointer_event()
{
    return CONSOLE.last_pointer;
}

input_waiting peek_input(pointer_event* ev, int wait_ms)
{
    using clock = std::chrono::steady_clock;
    auto deadline = clock::now() + std::chrono::milliseconds(wait_ms > 0 ? wait_ms : 0);
    input_item input{};
    while (!peek_input_now(&input)) {
        if (CONSOLE.ended || sources_exhausted()) {
            CONSOLE.ended = true;
            return INPUT_OTHER;
        }
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0)
            return INPUT_NONE;
        wait_for_input(static_cast<int>(left < WAIT_SLICE_MS ? left : WAIT_SLICE_MS));
    }
    if (input.code != KEY_POINTER)
        return INPUT_OTHER;
    *ev = placed_event(input.ev);
    return INPUT_POINTER;
}

bool kbhit()
{
    input_item input{};
    // Pointer events are no keys: drop those that come first.
    while (peek_input_now(&input) && input.code == KEY_POINTER)
        take_input_now(&input);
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
    CONSOLE.keys[(CONSOLE.key_head + CONSOLE.num_keys) % KEY_BUFFER_SIZE] = input_item{code, {}};
    CONSOLE.num_keys++;
}

void queue_pointer_event(const pointer_event& ev)
{
    if (CONSOLE.num_keys > 0 && ev.kind == POINTER_MOVE) {
        input_item& newest = CONSOLE.keys[(CONSOLE.key_head + CONSOLE.num_keys - 1) % KEY_BUFFER_SIZE];
        if (newest.code == KEY_POINTER && newest.ev.kind == POINTER_MOVE) {
            newest.ev = ev;
            return;
        }
    }
    if (CONSOLE.num_keys >= KEY_BUFFER_SIZE)
        return;
    CONSOLE.keys[(CONSOLE.key_head + CONSOLE.num_keys) % KEY_BUFFER_SIZE] = input_item{KEY_POINTER, ev};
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
    CONSOLE.last_pointer = pointer_event{};
    CONSOLE.pointer_x = POINTER_START_X;
    CONSOLE.pointer_y = POINTER_START_Y;
}
