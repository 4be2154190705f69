// Keyboard and clock as the DOS run-time gave them. Keys come from a key
// script first, then standard input (when asked), then the display's keyboard.
#include "console.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "display.h"
#include "graph.h"
#include "png_write.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

// Script items that are not keys.
constexpr int ACTION_DUMP = -1;
constexpr int ACTION_SHOT = -2;

constexpr int KEY_BUFFER_SIZE = 256;   // keys typed ahead; more are dropped
constexpr int MAX_KEY_NAME = 8;        // longest name between braces
constexpr int PATH_SIZE = 4096;
constexpr int WAIT_SLICE_MS = 50;      // longest sleep before looking again

// A name between braces and the codes it stands for (second < 0: one code).
struct key_name {
    const char* name;
    int first;
    int second;
};

// What reading one item of key text gave.
enum item_status { ITEM_DONE, ITEM_NEED_MORE, ITEM_UNKNOWN_NAME, ITEM_UNCLOSED };

}  // namespace

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static const key_name KEY_NAMES[] = {
    {"Esc", KEY_ESCAPE, -1},   {"Enter", KEY_ENTER, -1},   {"Bksp", KEY_BACKSPACE, -1},
    {"Tab", KEY_TAB, -1},      {"PgUp", 0, SCAN_PGUP},     {"PgDn", 0, SCAN_PGDN},
    {"Up", 0, SCAN_UP},        {"Down", 0, SCAN_DOWN},     {"Left", 0, SCAN_LEFT},
    {"Right", 0, SCAN_RIGHT},  {"Home", 0, SCAN_HOME},     {"End", 0, SCAN_END},
    {"Ins", 0, SCAN_INS},      {"Del", 0, SCAN_DEL},       {"F1", 0, SCAN_F1},
    {"F2", 0, SCAN_F1 + 1},    {"F3", 0, SCAN_F1 + 2},     {"F4", 0, SCAN_F1 + 3},
    {"F5", 0, SCAN_F1 + 4},    {"F6", 0, SCAN_F1 + 5},     {"F7", 0, SCAN_F1 + 6},
    {"F8", 0, SCAN_F1 + 7},    {"F9", 0, SCAN_F1 + 8},     {"F10", 0, SCAN_F1 + 9},
    {"Dump", ACTION_DUMP, -1}, {"Shot", ACTION_SHOT, -1},
};

static struct console_state {
    std::vector<int> script;  // key codes and actions, in order
    size_t script_pos;
    int keys[KEY_BUFFER_SIZE];  // keys from standard input and the display
    int key_head;
    int num_keys;
    bool stdin_keys;
    bool stdin_eof;
    std::string stdin_text;  // read but not yet turned into keys
    bool ended;
    char textdump_path[PATH_SIZE];
    bool textdump_started;
    char screenshot_path[PATH_SIZE];
    int num_shots;
    bool told_missing_path;
} CONSOLE;

// ----------------------------------------------------------------------------
// Helpers: key text
// ----------------------------------------------------------------------------

static const key_name* find_key_name(const char* name, size_t length)
{
    for (const key_name& k : KEY_NAMES) {
        if (std::strlen(k.name) != length)
            continue;
        size_t i = 0;
        while (i < length && std::tolower(static_cast<unsigned char>(name[i])) ==
                                 std::tolower(static_cast<unsigned char>(k.name[i])))
            i++;
        if (i == length)
            return &k;
    }
    return nullptr;
}

// Reads one item of key text at s (n bytes left): a byte, a line end, {{ or
// a brace name. Puts its one or two codes into codes. at_end tells whether
// more text may follow (standard input) or not (a script file).
static item_status next_item(const char* s, size_t n, bool at_end, size_t* used, int codes[2],
                             int* num_codes)
{
    *num_codes = 1;
    *used = 1;
    unsigned char c = static_cast<unsigned char>(s[0]);
    if (c == '\n' || c == '\r') {
        if (c == '\r' && n == 1 && !at_end)
            return ITEM_NEED_MORE;
        if (c == '\r' && n > 1 && s[1] == '\n')
            *used = 2;  // CR LF is one Enter
        codes[0] = KEY_ENTER;
        return ITEM_DONE;
    }
    if (c != '{') {
        codes[0] = c;
        return ITEM_DONE;
    }
    if (n > 1 && s[1] == '{') {
        *used = 2;
        codes[0] = '{';
        return ITEM_DONE;
    }
    size_t close = 1;
    while (close < n && close <= MAX_KEY_NAME + 1 && s[close] != '}')
        close++;
    if (close >= n || s[close] != '}')
        return close >= n && !at_end && close <= MAX_KEY_NAME + 1 ? ITEM_NEED_MORE : ITEM_UNCLOSED;
    const key_name* k = find_key_name(s + 1, close - 1);
    if (!k)
        return ITEM_UNKNOWN_NAME;
    *used = close + 1;
    codes[0] = k->first;
    codes[1] = k->second;
    *num_codes = k->second < 0 ? 1 : 2;
    return ITEM_DONE;
}

static int line_number(const char* text, size_t pos)
{
    int line = 1;
    for (size_t k = 0; k < pos; k++)
        line += text[k] == '\n';
    return line;
}

// ----------------------------------------------------------------------------
// Helpers: the key buffer and the sources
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

static void write_numbered_shot()
{
    if (CONSOLE.screenshot_path[0] == '\0') {
        if (!CONSOLE.told_missing_path)
            std::fprintf(stderr, "antview: {Shot} in the key script needs --screenshot FILE.png\n");
        CONSOLE.told_missing_path = true;
        return;
    }
    // shot.png gives shot-1.png, shot-2.png, ...; a name without an
    // extension gets -1.png.
    const char* path = CONSOLE.screenshot_path;
    const char* dot = std::strrchr(path, '.');
    const char* slash = std::strrchr(path, '/');
    if (!dot || (slash && dot < slash))
        dot = path + std::strlen(path);
    char numbered[PATH_SIZE + 32];
    std::snprintf(numbered, sizeof numbered, "%.*s-%d%s", static_cast<int>(dot - path), path,
                  ++CONSOLE.num_shots, *dot ? dot : ".png");
    if (!write_screen_png(numbered))
        std::fprintf(stderr, "antview: cannot write the screenshot %s\n", numbered);
}

// Takes the next key of the script, carrying out the actions before it.
static bool take_script_key(int* code)
{
    while (CONSOLE.script_pos < CONSOLE.script.size()) {
        int item = CONSOLE.script[CONSOLE.script_pos++];
        if (item == ACTION_DUMP) {
            if (!write_text_dump())
                std::fprintf(stderr, "antview: cannot write the text dump %s\n", CONSOLE.textdump_path);
        } else if (item == ACTION_SHOT) {
            write_numbered_shot();
        } else {
            *code = item;
            return true;
        }
    }
    return false;
}

static bool script_has_key()
{
    for (size_t k = CONSOLE.script_pos; k < CONSOLE.script.size(); k++)
        if (CONSOLE.script[k] >= 0)
            return true;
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
        item_status st = next_item(t.data() + pos, t.size() - pos, CONSOLE.stdin_eof, &used, codes, &n);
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

bool load_key_script_text(const char* text, int length, const char* name, char* err, int errsize)
{
    std::vector<int> items;
    size_t n = length > 0 ? static_cast<size_t>(length) : 0;
    bool line_has_key = false;
    bool line_has_action = false;
    size_t first = 0;
    // NOTE: a byte-order mark that some editors put at the start is no key:
    // typed, it would spoil the first command.
    if (n >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        first = 3;
    for (size_t pos = first; pos < n;) {
        size_t used = 0;
        int codes[2];
        int num = 0;
        item_status st = next_item(text + pos, n - pos, true, &used, codes, &num);
        if (st == ITEM_UNKNOWN_NAME || st == ITEM_UNCLOSED) {
            size_t close = pos + 1;
            while (close < n && close < pos + MAX_KEY_NAME + 2 && text[close] != '}' && text[close] != '\n')
                close++;
            std::string what(text + pos, close < n && text[close] == '}' ? close + 1 - pos : close - pos);
            std::snprintf(err, static_cast<size_t>(errsize),
                          st == ITEM_UNKNOWN_NAME
                              ? "antview: key script %s, line %d: unknown key name %s"
                              : "antview: key script %s, line %d: '{' without '}' in %s (write {{ for a brace)",
                          name, line_number(text, pos), what.c_str());
            return false;
        }
        bool line_end = text[pos] == '\n' || text[pos] == '\r';
        pos += used;
        if (line_end) {
            // NOTE: a line of nothing but {Dump} and {Shot} gives no Enter:
            // written on a line of its own, its line end would be an empty
            // command line, which repeats the last view command.
            bool directive_line = line_has_action && !line_has_key;
            line_has_key = line_has_action = false;
            if (directive_line)
                continue;
        } else {
            line_has_action = line_has_action || codes[0] < 0;
            line_has_key = line_has_key || codes[0] >= 0;
        }
        items.insert(items.end(), codes, codes + num);
    }
    CONSOLE.script = std::move(items);
    CONSOLE.script_pos = 0;
    return true;
}

bool load_key_script(const char* path, char* err, int errsize)
{
    FILE* fp = std::fopen(path, "rb");
    if (!fp) {
        std::snprintf(err, static_cast<size_t>(errsize), "antview: cannot read the key script %s (%s)", path,
                      std::strerror(errno));
        return false;
    }
    std::string text;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0)
        text.append(buf, n);
    bool read_ok = !std::ferror(fp);
    int read_errno = errno;
    std::fclose(fp);
    if (!read_ok || text.size() > 0x7FFFFFFF) {
        std::snprintf(err, static_cast<size_t>(errsize), "antview: cannot read the key script %s (%s)", path,
                      read_ok ? "too long" : std::strerror(read_errno));
        return false;
    }
    return load_key_script_text(text.data(), static_cast<int>(text.size()), path, err, errsize);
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

void set_dump_paths(const char* textdump_path, const char* screenshot_path)
{
    std::snprintf(CONSOLE.textdump_path, sizeof CONSOLE.textdump_path, "%s", textdump_path ? textdump_path : "");
    std::snprintf(CONSOLE.screenshot_path, sizeof CONSOLE.screenshot_path, "%s",
                  screenshot_path ? screenshot_path : "");
    CONSOLE.textdump_started = false;
    CONSOLE.num_shots = 0;
}

bool write_text_dump()
{
    if (CONSOLE.textdump_path[0] == '\0')
        return true;
    char cells[gfx::TEXT_ROWS * (gfx::TEXT_COLS + 1) + 1];
    screen::text_cells(cells, sizeof cells);
    FILE* fp = std::fopen(CONSOLE.textdump_path, CONSOLE.textdump_started ? "ab" : "wb");
    if (!fp)
        return false;
    CONSOLE.textdump_started = true;
    size_t n = std::strlen(cells);
    bool ok = std::fwrite(cells, 1, n, fp) == n;
    return std::fclose(fp) == 0 && ok;
}

void reset_console()
{
    CONSOLE.script.clear();
    CONSOLE.script_pos = 0;
    CONSOLE.key_head = 0;
    CONSOLE.num_keys = 0;
    CONSOLE.stdin_keys = false;
    CONSOLE.stdin_eof = false;
    CONSOLE.stdin_text.clear();
    CONSOLE.ended = false;
    CONSOLE.textdump_path[0] = '\0';
    CONSOLE.textdump_started = false;
    CONSOLE.screenshot_path[0] = '\0';
    CONSOLE.num_shots = 0;
    CONSOLE.told_missing_path = false;
}
