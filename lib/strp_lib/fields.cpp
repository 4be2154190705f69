// Lines and fields: one line of a listing into a fixed buffer, trailing blanks
// cut, and the n-th field of a line found and converted.
#include <cstring>

#include "strp_lib.h"
#include "text_stream_internal.h"

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// The standard white space: space, tab, line feed, vertical tab, form feed,
// carriage return.
static bool is_white(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

static bool is_separator(char c)
{
    return is_white(c) || c == ',';
}

static bool is_all_spaces(const char* s)
{
    while (*s == ' ')
        s++;
    return *s == '\0';
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

int fget_line(text_stream* fp, char* string)
{
    int n = 0;
    int c = read_text_char(fp);
    if (c == '\n')
        c = 0;
    while (n < LINE_MAX_CHARS && c != '\n' && c != -1 && c != 0) {
        string[n++] = static_cast<char>(c);
        n += take_plain_chars(fp, string + n, LINE_MAX_CHARS - n);
        c = read_text_char(fp);
    }
    // NOTE: terminated even at the end of the file, although the characters
    // of an unfinished last line are not delivered as a line.
    string[n] = '\0';
    if (c == -1)
        return -1;
    if (is_all_spaces(string))
        return 0;
    return c;
}

void rmve_trlg_blnks(char* string)
{
    size_t n = std::strlen(string);
    while (n > 0 && is_white(string[n - 1]))
        n--;
    string[n] = '\0';
}

const char* move_string_ptr_to_entry(int16_t entry, const char* strptr)
{
    const char* p = strptr;
    while (is_white(*p))
        p++;
    for (int n = 2; n <= entry && *p != '\0'; n++) {
        while (*p != '\0' && !is_separator(*p))
            p++;
        while (is_separator(*p))
            p++;
    }
    return p;
}

char* move_string_ptr_to_entry(int16_t entry, char* strptr)
{
    return const_cast<char*>(move_string_ptr_to_entry(entry, static_cast<const char*>(strptr)));
}

int16_t strpar_int(const char* instr, int16_t entry)
{
    const char* p = move_string_ptr_to_entry(entry, instr);
    long value = 0;
    return scan_long(&p, &value) ? clamp_int16(value) : 0;
}

double strpar_dbl(const char* instr, int16_t entry)
{
    const char* p = move_string_ptr_to_entry(entry, instr);
    double value = 0.0;
    return scan_double(&p, &value) ? value : 0.0;
}

bool strpar_dbl_beyond_range(const char* instr, int16_t entry)
{
    return number_beyond_double(move_string_ptr_to_entry(entry, instr));
}

void strpar_str(const char* instr, int16_t entry, char* outstr)
{
    const char* p = move_string_ptr_to_entry(entry, instr);
    int n = 0;
    while (p[n] != '\0' && !is_separator(p[n])) {
        outstr[n] = p[n];
        n++;
    }
    outstr[n] = '\0';
}

void strpar_str_n(const char* instr, int16_t entry, char* outstr, int outsize)
{
    if (outsize <= 0)
        return;
    const char* p = move_string_ptr_to_entry(entry, instr);
    int n = 0;
    while (n < outsize - 1 && p[n] != '\0' && !is_separator(p[n])) {
        outstr[n] = p[n];
        n++;
    }
    outstr[n] = '\0';
}
