// The one-line keyboard editor of the command window: typed keys are echoed
// with a cursor mark "_" in the current text window; only Backspace edits. A
// pointer event may interrupt a line, which then goes on where it was.
#include "console.h"
#include "graph.h"
#include "strp_lib.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

// Returned by next_key when no more keys will come.
constexpr int KEY_INPUT_END = -1;

}  // namespace

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// The next key with a meaning for the line: an extended key (0 and its scan
// code) is dropped whole, since a stored 0 would end the line's text for
// every later reader; codes outside 1..255 are dropped too. With
// with_pointer a pointer event comes back as KEY_POINTER, else it is dropped.
static int next_key(bool with_pointer)
{
    for (;;) {
        int key = with_pointer ? getch_pointer() : getch();
        if (key == KEY_ESCAPE && input_ended())
            return KEY_INPUT_END;
        if (key == KEY_POINTER)
            return key;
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
static void write_mark(cmd_line_edit* ed)
{
    gfx::rccoord mark = write_cell("_");
    ed->mark_row = mark.row;
    ed->mark_col = mark.col;
    gfx::_settextposition(mark.row, mark.col);
}

// Echoes an appended character over the mark, then the mark after it. A
// mark that lands in the first column after a character in a later one
// shows the width of the rows. A line feed shows as a blank, so that the
// echo stays on its row.
static void echo_char(int key, cmd_line_edit* ed)
{
    char text[2] = {static_cast<char>(key == '\n' ? ' ' : key), '\0'};
    gfx::rccoord cell = write_cell(text);
    write_mark(ed);
    if (ed->mark_col == 1 && cell.col > 1)
        ed->row_width = cell.col;
}

// Puts the mark over the removed last character and blanks the old mark.
// At the left edge of a continuation row the removed character is at the
// end of the row above; if that row is unknown nothing is redrawn.
static void echo_backspace(cmd_line_edit* ed)
{
    gfx::rccoord old_mark{ed->mark_row, ed->mark_col};
    gfx::rccoord cell = old_mark;
    if (old_mark.col > 1) {
        cell.col = static_cast<int16_t>(old_mark.col - 1);
    } else if (ed->row_width > 0 && old_mark.row > 1) {
        cell.row = static_cast<int16_t>(old_mark.row - 1);
        cell.col = ed->row_width;
    } else {
        return;
    }
    gfx::_settextposition(old_mark.row, old_mark.col);
    gfx::_outtext(" ");
    gfx::_settextposition(cell.row, cell.col);
    gfx::_outtext("_");
    gfx::_settextposition(cell.row, cell.col);
    ed->mark_row = cell.row;
    ed->mark_col = cell.col;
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

// Reads keys into the line until Enter, the end of the input or (with
// with_pointer) a pointer event.
static cmd_line_end read_keys(cmd_line_edit* ed, bool with_pointer)
{
    gfx::_settextcolor(ed->color);
    int key = next_key(with_pointer);
    while (key != KEY_ENTER && key != KEY_INPUT_END && ed->num_chars < ed->length - 1) {
        if (key == KEY_POINTER)
            return LINE_POINTER;
        if (key == KEY_BACKSPACE) {
            if (ed->num_chars > 0) {
                ed->line[--ed->num_chars] = '\0';
                echo_backspace(ed);
            }
        } else {
            ed->line[ed->num_chars++] = static_cast<char>(key);
            ed->line[ed->num_chars] = '\0';
            echo_char(key, ed);
        }
        key = next_key(with_pointer);
    }
    // NOTE: a pointer event on a full line is not the key that ends it.
    if (key == KEY_POINTER)
        return LINE_POINTER;
    finish_line();
    return key == KEY_INPUT_END ? LINE_INPUT_ENDED : LINE_ENTERED;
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
    cmd_line_edit ed;
    begin_cmd_line(&ed, command_line, length, color);
    return read_keys(&ed, false) != LINE_INPUT_ENDED;
}

void begin_cmd_line(cmd_line_edit* ed, char* command_line, int16_t length, int16_t color)
{
    *ed = cmd_line_edit{command_line, length, color, 0, 0, 0, 0};
    gfx::_settextcolor(color);
    write_mark(ed);
    command_line[0] = '\0';
}

cmd_line_end continue_cmd_line(cmd_line_edit* ed)
{
    if (ed->length < 1)
        return LINE_ENTERED;
    return read_keys(ed, true);
}

void interrupt_cmd_line(cmd_line_edit* ed)
{
    gfx::_settextposition(ed->mark_row, ed->mark_col);
    if (ed->num_chars > 0) {
        finish_line();
        return;
    }
    // Nothing typed yet: the other text takes the row of the mark.
    gfx::_outtext(" ");
    gfx::_settextposition(ed->mark_row, ed->mark_col);
}

void resume_cmd_line(cmd_line_edit* ed)
{
    gfx::_settextcolor(ed->color);
    ed->row_width = 0;
    write_mark(ed);
    for (int k = 0; k < ed->num_chars; k++)
        echo_char(static_cast<unsigned char>(ed->line[k]), ed);
}
