// The one-line keyboard editor of the command window: typed keys are echoed
// with a cursor mark "_" in the current text window; only Backspace edits.
#include "console.h"
#include "graph.h"
#include "strp_lib.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

// Returned by next_key when no more keys will come.
constexpr int KEY_INPUT_END = -1;

// Where the mark stands, and the width of the window's rows once a wrap has
// shown it (0 until then).
struct echo_state {
    gfx::rccoord mark;
    int16_t row_width;
};

}  // namespace

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// The next key with a meaning for the line: an extended key (0 and its scan
// code) is dropped whole, since a stored 0 would end the line's text for
// every later reader; codes outside 1..255 are dropped too.
static int next_key()
{
    for (;;) {
        int key = getch();
        if (key == KEY_ESCAPE && input_ended())
            return KEY_INPUT_END;
        if (key == 0) {
            int scan = getch();
            if (scan == KEY_ESCAPE && input_ended())
                return KEY_INPUT_END;
            continue;
        }
        if (key > 0 && key <= 255)
            return key;
    }
}

// Writes one character (or the mark) at the text position and returns the
// cell it landed in. Should the window wrap at once after the last column,
// the cell is at the end of the row above the new position (also after a
// scroll).
static gfx::rccoord write_cell(const char* one_char)
{
    gfx::rccoord before = gfx::_gettextposition();
    gfx::_outtext(one_char);
    gfx::rccoord after = gfx::_gettextposition();
    if (after.col > 1)
        return gfx::rccoord{after.row, static_cast<int16_t>(after.col - 1)};
    return gfx::rccoord{static_cast<int16_t>(after.row - 1), before.col};
}

// Writes the mark at the text position and leaves the position on it.
static void write_mark(echo_state* es)
{
    es->mark = write_cell("_");
    gfx::_settextposition(es->mark.row, es->mark.col);
}

// Echoes an appended character over the mark, then the mark after it. A
// mark that lands in the first column after a character in a later one
// shows the width of the rows. A line feed shows as a blank, so that the
// echo stays on its row.
static void echo_char(int key, echo_state* es)
{
    char text[2] = {static_cast<char>(key == '\n' ? ' ' : key), '\0'};
    gfx::rccoord cell = write_cell(text);
    write_mark(es);
    if (es->mark.col == 1 && cell.col > 1)
        es->row_width = cell.col;
}

// Puts the mark over the removed last character and blanks the old mark.
// At the left edge of a continuation row the removed character is at the
// end of the row above; if that row is unknown nothing is redrawn.
static void echo_backspace(echo_state* es)
{
    gfx::rccoord old_mark = es->mark;
    gfx::rccoord cell = old_mark;
    if (old_mark.col > 1) {
        cell.col = static_cast<int16_t>(old_mark.col - 1);
    } else if (es->row_width > 0 && old_mark.row > 1) {
        cell.row = static_cast<int16_t>(old_mark.row - 1);
        cell.col = es->row_width;
    } else {
        return;
    }
    gfx::_settextposition(old_mark.row, old_mark.col);
    gfx::_outtext(" ");
    gfx::_settextposition(cell.row, cell.col);
    gfx::_outtext("_");
    gfx::_settextposition(cell.row, cell.col);
    es->mark = cell;
}

// Erases the mark and moves to the start of the next row. When the mark
// stood in the last column the blank itself wraps there (after a Backspace
// back across a wrap); a line end would then leave an empty row.
static void finish_line()
{
    gfx::_outtext(" ");
    if (gfx::_gettextposition().col != 1)
        gfx::_outtext("\n");
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void get_cmd_line(char* command_line, int16_t length, int16_t color)
{
    edit_cmd_line(command_line, length, color);
}

bool edit_cmd_line(char* command_line, int16_t length, int16_t color)
{
    if (length < 1)
        return true;
    echo_state es{};
    gfx::_settextcolor(color);
    write_mark(&es);
    command_line[0] = '\0';
    int num_chars = 0;
    int key = next_key();
    while (key != KEY_ENTER && key != KEY_INPUT_END && num_chars < length - 1) {
        if (key == KEY_BACKSPACE) {
            if (num_chars > 0) {
                command_line[--num_chars] = '\0';
                echo_backspace(&es);
            }
        } else {
            command_line[num_chars++] = static_cast<char>(key);
            command_line[num_chars] = '\0';
            echo_char(key, &es);
        }
        key = next_key();
    }
    finish_line();
    return key != KEY_INPUT_END;
}
