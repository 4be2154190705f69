// Key scripts: text whose bytes are keys, a line feed Enter, and names in
// braces ({Esc}, {PgDn}, {F1}, {{ ...) the keys they stand for, with the
// actions {Dump}, {Shot}, {Svg} and {Csv} and the pointer gestures {Drag X1 Y1 X2 Y2},
// {RDrag X1 Y1 X2 Y2}, {Click X Y} and {Wheel N} among them.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console.h"
#include "console_internal.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

constexpr int MAX_KEY_NAME = 8;        // longest name between braces
constexpr int MAX_GESTURE_VALUES = 4;
// Longest brace item: a gesture name and four numbers of up to six
// characters, with blanks between them and braces around.
constexpr size_t MAX_BRACE_ITEM = 48;
// A drag moves the pointer in this many steps from press to release.
constexpr int DRAG_STEPS = 4;

// A name between braces and the codes it stands for (second < 0: one code).
struct key_name {
    const char* name;
    int first;
    int second;
};

// A gesture: its name, how many whole numbers follow it, and how they turn
// into pointer events.
struct gesture_name {
    const char* name;
    int num_values;
    void (*expand)(const int16_t* values, key_item* item);
};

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
    {"Dump", ACTION_DUMP, -1}, {"Shot", ACTION_SHOT, -1},  {"Svg", ACTION_SVG, -1},
    {"Csv", ACTION_CSV, -1},
};

static void expand_left_drag(const int16_t* v, key_item* item);
static void expand_right_drag(const int16_t* v, key_item* item);
static void expand_click(const int16_t* v, key_item* item);
static void expand_wheel(const int16_t* v, key_item* item);

static const gesture_name GESTURE_NAMES[] = {
    {"Drag", 4, expand_left_drag},
    {"RDrag", 4, expand_right_drag},
    {"Click", 2, expand_click},
    {"Wheel", 1, expand_wheel},
};

static struct key_script_state {
    std::vector<int> items;  // key codes, KEY_POINTER and actions, in order
    size_t pos;
    std::vector<pointer_event> pointer_events;  // one per KEY_POINTER item
    size_t pointer_pos;
} SCRIPT;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// True when name (length bytes) is word, whatever the case of its letters.
static bool same_name(const char* name, size_t length, const char* word)
{
    if (std::strlen(word) != length)
        return false;
    for (size_t i = 0; i < length; i++)
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

static const key_name* find_key_name(const char* name, size_t length)
{
    for (const key_name& k : KEY_NAMES)
        if (same_name(name, length, k.name))
            return &k;
    return nullptr;
}

static const gesture_name* find_gesture_name(const char* name, size_t length)
{
    for (const gesture_name& g : GESTURE_NAMES)
        if (same_name(name, length, g.name))
            return &g;
    return nullptr;
}

static void add_event(key_item* item, pointer_kind kind, pointer_button button, long x, long y, int16_t notches)
{
    if (item->num_events >= MAX_GESTURE_EVENTS)
        return;
    item->events[item->num_events++] =
        pointer_event{kind, button, static_cast<int16_t>(x), static_cast<int16_t>(y), notches};
}

// A press at the first point, moves in even steps to the second, a release.
static void expand_drag(const int16_t* v, pointer_button button, key_item* item)
{
    add_event(item, POINTER_PRESS, button, v[0], v[1], 0);
    for (int k = 1; k <= DRAG_STEPS; k++)
        add_event(item, POINTER_MOVE, BUTTON_NONE, v[0] + (long{v[2]} - v[0]) * k / DRAG_STEPS,
                  v[1] + (long{v[3]} - v[1]) * k / DRAG_STEPS, 0);
    add_event(item, POINTER_RELEASE, button, v[2], v[3], 0);
}

static void expand_left_drag(const int16_t* v, key_item* item)
{
    expand_drag(v, BUTTON_LEFT, item);
}

static void expand_right_drag(const int16_t* v, key_item* item)
{
    expand_drag(v, BUTTON_RIGHT, item);
}

static void expand_click(const int16_t* v, key_item* item)
{
    add_event(item, POINTER_PRESS, BUTTON_LEFT, v[0], v[1], 0);
    add_event(item, POINTER_RELEASE, BUTTON_LEFT, v[0], v[1], 0);
}

// NOTE: the wheel's position is not written in the script: the wheel turns
// where the pointer was last.
static void expand_wheel(const int16_t* v, key_item* item)
{
    add_event(item, POINTER_WHEEL, BUTTON_NONE, POINTER_AT_LAST, POINTER_AT_LAST, v[0]);
}

// Reads the whole numbers of a gesture from text (length bytes): exactly
// count of them, each within 16 bits, separated by blanks.
static bool read_gesture_values(const char* text, size_t length, int count, int16_t* values)
{
    std::string copy(text, length);
    const char* p = copy.c_str();
    for (int k = 0; k < count; k++) {
        while (*p == ' ')
            p++;
        char* end = nullptr;
        errno = 0;
        long v = std::strtol(p, &end, 10);
        if (end == p || errno != 0 || v < -32768 || v > 32767 || (*end != ' ' && *end != '\0'))
            return false;
        values[k] = static_cast<int16_t>(v);
        p = end;
    }
    while (*p == ' ')
        p++;
    return *p == '\0';
}

// The item between the braces at s[1] .. s[close - 1]: a gesture with its
// numbers, or a key name or action (at most MAX_KEY_NAME characters; a
// longer text is taken for a brace that was never closed).
static item_status read_brace_item(const char* s, size_t close, key_item* item)
{
    const char* name = s + 1;
    size_t length = close - 1;
    size_t name_length = 0;
    while (name_length < length && name[name_length] != ' ')
        name_length++;
    if (const gesture_name* g = find_gesture_name(name, name_length)) {
        int16_t values[MAX_GESTURE_VALUES] = {};
        if (!read_gesture_values(name + name_length, length - name_length, g->num_values, values))
            return ITEM_BAD_VALUES;
        item->num_codes = 0;
        g->expand(values, item);
        return ITEM_DONE;
    }
    if (length > MAX_KEY_NAME)
        return ITEM_UNCLOSED;
    const key_name* k = find_key_name(name, length);
    if (!k)
        return ITEM_UNKNOWN_NAME;
    item->codes[0] = k->first;
    item->codes[1] = k->second;
    item->num_codes = k->second < 0 ? 1 : 2;
    return ITEM_DONE;
}

static int line_number(const char* text, size_t pos)
{
    int line = 1;
    for (size_t k = 0; k < pos; k++)
        line += text[k] == '\n';
    return line;
}

// The message for a brace item at text[pos] that cannot be read.
static void describe_bad_item(item_status st, const char* text, size_t n, size_t pos, const char* name, char* err,
                              int errsize)
{
    size_t limit = st == ITEM_BAD_VALUES ? MAX_BRACE_ITEM : MAX_KEY_NAME + 2;
    size_t close = pos + 1;
    while (close < n && close < pos + limit && text[close] != '}' && text[close] != '\n')
        close++;
    std::string what(text + pos, close < n && text[close] == '}' ? close + 1 - pos : close - pos);
    const char* format =
        st == ITEM_UNKNOWN_NAME ? "antview: key script %s, line %d: unknown key name %s"
        : st == ITEM_BAD_VALUES ? "antview: key script %s, line %d: bad numbers in %s (Drag and RDrag take four "
                                  "whole numbers, Click two, Wheel one, each from -32768 to 32767)"
                                : "antview: key script %s, line %d: '{' without '}' in %s (write {{ for a brace)";
    std::snprintf(err, static_cast<size_t>(errsize), format, name, line_number(text, pos), what.c_str());
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

size_t max_brace_item()
{
    return MAX_BRACE_ITEM;
}

item_status next_key_item(const char* s, size_t n, bool at_end, size_t* used, key_item* item)
{
    item->num_codes = 1;
    item->num_events = 0;
    *used = 1;
    unsigned char c = static_cast<unsigned char>(s[0]);
    if (c == '\n' || c == '\r') {
        if (c == '\r' && n == 1 && !at_end)
            return ITEM_NEED_MORE;
        if (c == '\r' && n > 1 && s[1] == '\n')
            *used = 2;  // CR LF is one Enter
        item->codes[0] = KEY_ENTER;
        return ITEM_DONE;
    }
    if (c != '{') {
        item->codes[0] = c;
        return ITEM_DONE;
    }
    if (n > 1 && s[1] == '{') {
        *used = 2;
        item->codes[0] = '{';
        return ITEM_DONE;
    }
    size_t close = 1;
    while (close < n && close < MAX_BRACE_ITEM && s[close] != '}')
        close++;
    if (close >= n || s[close] != '}')
        return close >= n && !at_end && close < MAX_BRACE_ITEM ? ITEM_NEED_MORE : ITEM_UNCLOSED;
    item_status st = read_brace_item(s, close, item);
    if (st == ITEM_DONE)
        *used = close + 1;
    return st;
}

bool load_key_script_text(const char* text, int length, const char* name, char* err, int errsize)
{
    std::vector<int> items;
    std::vector<pointer_event> events;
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
        key_item item;
        item_status st = next_key_item(text + pos, n - pos, true, &used, &item);
        if (st != ITEM_DONE) {
            describe_bad_item(st, text, n, pos, name, err, errsize);
            return false;
        }
        bool line_end = text[pos] == '\n' || text[pos] == '\r';
        pos += used;
        if (line_end) {
            // NOTE: a line of nothing but actions and gestures gives no
            // Enter: written on a line of its own, its line end would be an
            // empty command line, which repeats the last view command.
            bool directive_line = line_has_action && !line_has_key;
            line_has_key = line_has_action = false;
            if (directive_line)
                continue;
        } else {
            bool is_action = item.num_events > 0 || item.codes[0] < 0;
            line_has_action = line_has_action || is_action;
            line_has_key = line_has_key || !is_action;
        }
        items.insert(items.end(), item.codes, item.codes + item.num_codes);
        for (int k = 0; k < item.num_events; k++) {
            items.push_back(KEY_POINTER);
            events.push_back(item.events[k]);
        }
    }
    SCRIPT.items = std::move(items);
    SCRIPT.pos = 0;
    SCRIPT.pointer_events = std::move(events);
    SCRIPT.pointer_pos = 0;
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

bool take_script_item(int* item, pointer_event* ev)
{
    if (!peek_script_item(item, ev))
        return false;
    SCRIPT.pos++;
    if (*item == KEY_POINTER)
        SCRIPT.pointer_pos++;
    return true;
}

bool peek_script_item(int* item, pointer_event* ev)
{
    if (SCRIPT.pos >= SCRIPT.items.size())
        return false;
    *item = SCRIPT.items[SCRIPT.pos];
    if (*item == KEY_POINTER) {
        if (SCRIPT.pointer_pos >= SCRIPT.pointer_events.size())
            return false;
        *ev = SCRIPT.pointer_events[SCRIPT.pointer_pos];
    }
    return true;
}

bool script_has_key()
{
    for (size_t k = SCRIPT.pos; k < SCRIPT.items.size(); k++)
        if (SCRIPT.items[k] >= 0)
            return true;
    return false;
}

void reset_key_script()
{
    SCRIPT.items.clear();
    SCRIPT.pos = 0;
    SCRIPT.pointer_events.clear();
    SCRIPT.pointer_pos = 0;
}
