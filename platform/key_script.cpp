// Key scripts: text whose bytes are keys, a line feed Enter, and names in
// braces ({Esc}, {PgDn}, {F1}, {{ ...) the keys they stand for, with the
// actions {Dump} and {Shot} among them.
#include <cctype>
#include <cerrno>
#include <cstdio>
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

// A name between braces and the codes it stands for (second < 0: one code).
struct key_name {
    const char* name;
    int first;
    int second;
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
    {"Dump", ACTION_DUMP, -1}, {"Shot", ACTION_SHOT, -1},
};

static struct key_script_state {
    std::vector<int> items;  // key codes and actions, in order
    size_t pos;
} SCRIPT;

// ----------------------------------------------------------------------------
// Helpers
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

static int line_number(const char* text, size_t pos)
{
    int line = 1;
    for (size_t k = 0; k < pos; k++)
        line += text[k] == '\n';
    return line;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

item_status next_key_item(const char* s, size_t n, bool at_end, size_t* used, int codes[2], int* num_codes)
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
        item_status st = next_key_item(text + pos, n - pos, true, &used, codes, &num);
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
    SCRIPT.items = std::move(items);
    SCRIPT.pos = 0;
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

bool take_script_item(int* item)
{
    if (SCRIPT.pos >= SCRIPT.items.size())
        return false;
    *item = SCRIPT.items[SCRIPT.pos++];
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
}
