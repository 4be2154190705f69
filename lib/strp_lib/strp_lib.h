// Line and field parsing for listings and command lines, a buffered reader
// for listing files, and the one-line keyboard editor of the command window.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// A listing opened for reading as a DOS text stream: a carriage return right
// before a line feed belongs to the line end, and Ctrl-Z (26) ends the stream
// like the end of the file. Read through a large buffer; can be rewound and
// repositioned, because the listing is read again during the run.
struct text_stream;

// Longest line fget_line stores; the caller's buffer holds one more (201).
constexpr int LINE_MAX_CHARS = 200;
constexpr int LINE_BUF_SIZE = LINE_MAX_CHARS + 1;

// ----------------------------------------------------------------------------
// Public functions: the text stream
// ----------------------------------------------------------------------------

// Opens path for reading; null when it cannot be opened.
text_stream* open_text_stream(const char* path);
// Closes the stream and frees its buffer; null is allowed.
void close_text_stream(text_stream* ts);
// Back to the first byte of the file.
void rewind_text_stream(text_stream* ts);
// Position (in bytes of the file) of the next character to be read.
int64_t tell_text_stream(const text_stream* ts);
// Moves to a position earlier returned by tell_text_stream.
void seek_text_stream(text_stream* ts, int64_t pos);
// True when the stream can go back to a position once read (a file, not a
// pipe).
bool text_stream_seekable(const text_stream* ts);
// The next character (0..255) after text-mode translation, or -1 at the end.
int read_text_char(text_stream* ts);
// A number that no other stream opened during the run shares; caches of
// positions in a listing are keyed on it.
uint64_t text_stream_serial(const text_stream* ts);
// True for a regular file, which seek_text_stream can take back to any
// position (a pipe cannot).
bool text_stream_rereadable(const text_stream* ts);

// ----------------------------------------------------------------------------
// Public functions: lines and fields
// ----------------------------------------------------------------------------

// Reads one line into string (at most 200 characters and a terminator).
// Returns -1 at end of file, 0 for an empty or all-blank line, otherwise the
// character that ended the line (10, 0 for a NUL, or the lost 201st).
int fget_line(text_stream* fp, char* string);
// The same line with the same result, shown where it lies in the stream's
// buffer instead of copied: *text points at its length characters (not
// terminated), valid until the stream is read or moved again. A line that
// cannot be shown in place (it holds a NUL, a lone CR or a Ctrl-Z, is longer
// than LINE_MAX_CHARS, or ends the file without a line feed) is read with
// fget_line into spare (LINE_BUF_SIZE bytes), and *text points there.
int fget_line_view(text_stream* fp, char* spare, const char** text, int* length);
// Passes over the lines, as fget_line reads them, whose first character
// that is not white space is not one of first (blank lines too), and stops
// before the first one whose is, or that it cannot look at where it lies
// (a NUL, a Ctrl-Z, an over-long line, the end of the file): the caller
// reads that one.
void skip_lines_not_starting_with(text_stream* fp, const bool first[256]);

// How many of the length characters at s are blanks (white space, for the
// second) before the first that is not (length when all are).
inline int blank_prefix_length(const char* s, int length);
inline int white_prefix_length(const char* s, int length);

// Longest line fget_table_line keeps; its caller's buffer holds one more.
constexpr int TABLE_LINE_MAX_CHARS = 1000;
constexpr int TABLE_LINE_BUF_SIZE = TABLE_LINE_MAX_CHARS + 1;

// Reads one line of a segmentation or surface patch table into string (size
// bytes with the terminator), for the readers of those two tables only. A
// line of up to 200 characters reads as fget_line reads it; a longer line is
// read to its line feed, every run of white space beyond the 200th character
// kept as one character and what does not fit dropped. A NUL ends the text
// but not the line: the rest of the line is dropped. Returns -1 at end of
// file, 0 for a line of nothing but blanks, otherwise 10. as_fget_line,
// when given, tells whether fget_line would have read the same line as one
// (200 characters at most, no NUL).
int fget_table_line(text_stream* fp, char* string, int size, bool* as_fget_line = nullptr);

// Cuts the trailing white space of string in place.
void rmve_trlg_blnks(char* string);

// Points at the first character of field `entry` (from 1) of strptr, or at
// its terminator when there are fewer fields. Fields are separated by any
// run of white space and commas.
char* move_string_ptr_to_entry(int16_t entry, char* strptr);
const char* move_string_ptr_to_entry(int16_t entry, const char* strptr);

// Field `entry` converted to a 16-bit integer (beyond 16 bits: the nearest
// limit); 0 when missing or not a number.
int16_t strpar_int(const char* instr, int16_t entry);
// Field `entry` converted to a double; 0.0 when missing, not a number, or
// not finite (inf, nan, beyond the double range).
double strpar_dbl(const char* instr, int16_t entry);
// True when field `entry` begins with a decimal number too large for a
// double (which strpar_dbl gives as 0.0).
bool strpar_dbl_beyond_range(const char* instr, int16_t entry);
// Copies field `entry` into outstr (empty when missing). outstr must hold
// the longest field instr can contain.
void strpar_str(const char* instr, int16_t entry, char* outstr);
// The same, but never writes more than outsize bytes (terminator included);
// a longer field is cut.
void strpar_str_n(const char* instr, int16_t entry, char* outstr, int outsize);

// ----------------------------------------------------------------------------
// Public functions: number conversion
// ----------------------------------------------------------------------------

// Decimal conversions of the number at *s, the way "%d", "%f" and "%lf" read
// one: leading white space, sign, digits, decimal point, exponent (no
// hexadecimal, no inf or nan). On success *s moves past the number. False,
// with *s unchanged, when no number is there or it is not finite in the
// target type (beyond the float or double range).
bool scan_long(const char** s, long* value);
bool scan_float(const char** s, float* value);
bool scan_double(const char** s, double* value);
// Moves *s past the number scan_float would read there, and gives the same
// answer, without working out its value (for columns that are not kept).
bool skip_float(const char** s);
// True when s begins (after white space) with a decimal number whose value
// lies beyond the double range, such as 1e400.
bool number_beyond_double(const char* s);
// Where a row of numbers splits after its first `numbers` numbers: `at`
// is the offset just past the blank that follows number `numbers`, or -1
// when no blank and nothing more follow it within the row.
struct plain_split {
    int numbers;
    int at;
};

// The numbers of kinds ('d' an integer, 'f' a float, 's' a float that is
// checked and dropped) from the length characters at text, which a line end
// or a terminator follows (text[length]). True, with the integers and
// floats stored in turn, when every number is written plainly (sign, at most
// 18 digits with an optional decimal point, an exponent of at most three
// digits, then a blank, a tab or the end) and converts exactly without the
// standard conversion: then scan_long, scan_float and skip_float give the
// same values one after the other. False promises nothing: the caller
// converts the line in full. With split, also where the row splits.
bool scan_plain_numbers(const char* text, int length, const char* kinds, long* ints, float* floats,
                        plain_split* split = nullptr);
// NOTE: 16-bit fields take values beyond their range as the nearest limit.
int16_t clamp_int16(long value);

// ----------------------------------------------------------------------------
// Public functions: the command line editor
// ----------------------------------------------------------------------------

// Reads one line from the keyboard into command_line (length bytes with the
// terminator), echoing it with a cursor mark in the current text window.
void get_cmd_line(char* command_line, int16_t length, int16_t color);
// The same; returns false when the input ended before the line was finished
// (the partial text is left in command_line).
bool edit_cmd_line(char* command_line, int16_t length, int16_t color);

// A command line being typed that a pointer event may interrupt: the
// caller's buffer, what it holds, and where its echo stands.
struct cmd_line_edit {
    char* line;
    int16_t length;
    int16_t color;
    int16_t num_chars;
    int16_t mark_row, mark_col;  // the cursor mark's text position
    int16_t row_width;           // width of the window's rows once a wrap showed it, else 0
};

// What ended a read of continue_cmd_line.
enum cmd_line_end { LINE_ENTERED, LINE_INPUT_ENDED, LINE_POINTER };

// Starts a line: the buffer emptied, the mark written at the text position.
void begin_cmd_line(cmd_line_edit* ed, char* command_line, int16_t length, int16_t color);
// Reads keys into the line as get_cmd_line does, until Enter (the echo is
// finished as get_cmd_line finishes it), the end of the input, or a pointer
// event (LINE_POINTER: the event is last_pointer_event(), the line and its
// mark are left as they are, and the read may continue).
cmd_line_end continue_cmd_line(cmd_line_edit* ed);
// Before other text is written into the window while a line is interrupted:
// the mark is erased, and the text position goes to the start of the next
// row (or stays on the mark's cell when nothing was typed yet).
void interrupt_cmd_line(cmd_line_edit* ed);
// After that text: the part of the line typed so far and the mark are
// written again at the text position, and the read may continue.
void resume_cmd_line(cmd_line_edit* ed);

// ----------------------------------------------------------------------------
// Inline functions
// ----------------------------------------------------------------------------

// NOTE: every line of a listing is measured with these; blanks go eight at a
// time where the byte order allows: the first byte that is no blank is the
// lowest byte of the word that is not 0 once every blank is made 0.
inline int blank_prefix_length(const char* s, int length)
{
    int k = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; k + 8 <= length; k += 8) {
        uint64_t word;
        std::memcpy(&word, s + k, sizeof word);
        const uint64_t rest = word ^ 0x2020202020202020ull;
        if (rest != 0)
            return k + (__builtin_ctzll(rest) >> 3);
    }
#endif
    while (k < length && s[k] == ' ')
        k++;
    return k;
}

inline int white_prefix_length(const char* s, int length)
{
    int k = blank_prefix_length(s, length);
    while (k < length && (s[k] == ' ' || (s[k] >= '\t' && s[k] <= '\r')))
        k++;
    return k;
}
