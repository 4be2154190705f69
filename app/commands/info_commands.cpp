// The information commands of the command loop: help pages in a pop-up
// window, segment end points, the frequency list and the stored view commands.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "commands.h"
#include "console.h"
#include "graph.h"
#include "graphlib.h"
#include "listing.h"
#include "progdir.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

// What the key pressed on a help page asks for.
enum help_action { HELP_NONE = 0, HELP_PAGE_DOWN = 1, HELP_PAGE_UP = 2, HELP_LEAVE = 100 };

// The open help file and how many of its lines were shown or skipped since
// it was opened or last rewound.
struct help_pages {
    FILE* fp;
    int16_t linect;
};

}  // namespace

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static const char HELP_FILE_NAME[] = "antview.hlp";
static const char HELP_PROMPT[] = "PAGE DOWN / PAGE UP FOR MORE, ESCAPE TO EXIT";

// The help window and the rows of one page.
constexpr int16_t HELP_START_ROW = 3;
constexpr int16_t HELP_START_COL = 3;
constexpr int16_t HELP_END_ROW = 17;
constexpr int16_t HELP_END_COL = 77;
constexpr int HELP_PAGE_ROWS = 15;
constexpr int16_t HELP_TEXT_COLOR = 8;
// A help line read holds at most 79 characters.
constexpr int HELP_LINE_CHARS = 79;

// The command text window the loop writes in.
constexpr int16_t COMMAND_WINDOW[4] = {2, 2, 25, 16};

// "lf" pauses once after this many frequencies when more follow.
constexpr int FREQS_BEFORE_MORE = 22;
constexpr int16_t MORE_COLOR = 3;
constexpr int16_t COMMAND_TEXT_COLOR = 5;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// Opens the help file for reading; null when it is missing, unreadable or
// not a plain file (a directory of that name opens but reads nothing).
static FILE* open_help_file()
{
    char path[PROGPATH_SIZE + sizeof HELP_FILE_NAME];
    if (!data_file_path(HELP_FILE_NAME, path, sizeof path))
        return nullptr;
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    return std::fopen(path, "r");
}

// True when no further help line can be read: the end of the file, or a
// read error, which counts as the end.
static bool help_at_end(FILE* fp)
{
    return std::feof(fp) || std::ferror(fp);
}

// Waits for one key; an extended key is read whole (0 and its scan code), so
// that its second code is not left over for the command line.
static void wait_any_key()
{
    if (getch() == 0)
        getch();
}

// Reads one help line of at most 79 characters into line; the line end is
// consumed (also right after 79 characters) and not stored, nor is a carriage
// return before it. A longer line goes on in the next read.
static void read_help_line(FILE* fp, char line[HELP_LINE_CHARS + 1])
{
    int n = 0;
    int c = 0;
    while (n < HELP_LINE_CHARS && (c = std::fgetc(fp)) != EOF && c != '\n')
        line[n++] = static_cast<char>(c);
    if (n == HELP_LINE_CHARS) {
        c = std::fgetc(fp);
        if (c != '\n' && c != EOF)
            std::ungetc(c, fp);
    }
    if (n > 0 && line[n - 1] == '\r')
        n--;
    line[n] = '\0';
}

// Clears the window and shows the next 15 lines of the file; a read that
// meets the end of the file shows nothing.
static void show_help_page(help_pages* hp)
{
    gfx::_clearscreen(gfx::_GWINDOW);
    char line[HELP_LINE_CHARS + 1];
    for (int i = 0; i < HELP_PAGE_ROWS; i++) {
        if (help_at_end(hp->fp))
            continue;
        read_help_line(hp->fp, line);
        if (help_at_end(hp->fp))
            continue;
        hp->linect++;
        gfx::_outtext(line);
        if (i < HELP_PAGE_ROWS - 1)
            gfx::_outtext("\n");
    }
}

// True when a further help line follows the page shown. NOTE: Page Down on
// the last page leaves it shown; an empty page after it would make the next
// Page Up skip the last page but one.
static bool has_more_help(help_pages* hp)
{
    if (help_at_end(hp->fp))
        return false;
    long pos = std::ftell(hp->fp);
    char line[HELP_LINE_CHARS + 1];
    read_help_line(hp->fp, line);
    bool more = !help_at_end(hp->fp);
    std::clearerr(hp->fp);
    if (pos < 0 || std::fseek(hp->fp, pos, SEEK_SET) != 0)
        return false;
    return more;
}

// Goes one page back: 30 lines before the last line read. Returns false
// (nothing changes) on the first page.
static bool page_back(help_pages* hp)
{
    int16_t linect2 = static_cast<int16_t>(hp->linect - 2 * HELP_PAGE_ROWS);
    if (linect2 < 0)
        return false;
    std::rewind(hp->fp);
    hp->linect = 0;
    char line[HELP_LINE_CHARS + 1];
    for (int16_t k = 0; k < linect2; k++)
        if (!help_at_end(hp->fp)) {
            hp->linect++;
            read_help_line(hp->fp, line);
        }
    return true;
}

// Waits for Page Down, Page Up or Escape and returns what it asks for.
static help_action wait_help_key(help_pages* hp)
{
    for (;;) {
        int key = getch();
        if (key == KEY_ESCAPE)
            return HELP_LEAVE;
        if (key != 0)
            continue;
        int scan = getch();
        if (scan == SCAN_PGDN && has_more_help(hp))
            return HELP_PAGE_DOWN;
        if (scan == SCAN_PGUP && page_back(hp))
            return HELP_PAGE_UP;
        if (scan == KEY_ESCAPE && input_ended())
            return HELP_LEAVE;
    }
}

// Pages through the open help file until Escape.
static void page_through_help(FILE* fp)
{
    help_pages hp{fp, 0};
    help_action fk_help = HELP_NONE;
    while (fk_help != HELP_LEAVE) {
        show_help_page(&hp);
        fk_help = wait_help_key(&hp);
    }
}

// The two lines that say the help file is missing; one key closes.
static void show_missing_help_file()
{
    gfx::_outtext("\n\n\n\n");
    gfx::_outtext("      ERROR: HELP FILE (antview.hlp) CANNOT BE FOUND.\n");
    gfx::_outtext("      antview.hlp must be located in the same directory as antview.\n");
    wait_any_key();
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void help()
{
    FILE* fp = open_help_file();
    gfx::rccoord saved_pos = gfx::_gettextposition();
    text_wind wind{};
    wind.start_row = HELP_START_ROW;
    wind.start_col = HELP_START_COL;
    wind.end_row = HELP_END_ROW;
    wind.end_col = HELP_END_COL;
    open_window(&wind);
    gfx::_settextcolor(HELP_TEXT_COLOR);
    gfx::_clearscreen(gfx::_GWINDOW);
    more_wind(HELP_END_ROW + 1, (HELP_END_COL - HELP_START_COL) / 2 + HELP_START_COL, HELP_PROMPT);
    gfx::_settextposition(1, 1);

    if (fp) {
        page_through_help(fp);
        std::fclose(fp);
    } else {
        show_missing_help_file();
    }

    close_window(&wind);
    gfx::_settextwindow(COMMAND_WINDOW[0], COMMAND_WINDOW[1], COMMAND_WINDOW[2], COMMAND_WINDOW[3]);
    gfx::_settextposition(saved_pos.row, saved_pos.col);
}

void endpoints(const char* command)
{
    int n = strpar_int(command, 2);
    if (n < 1 || n > num_segs || n > MAX_SEGS)
        return;
    const segment_list& s = seg_list[n - 1];
    const struct {
        const char* format;
        float value;
    } lines[] = {
        {"X1=%9.3f\n", s.x1}, {"Y1=%9.3f\n", s.y1}, {"Z1=%9.3f\n", s.z1},
        {"X2=%9.3f\n", s.x2}, {"Y2=%9.3f\n", s.y2}, {"Z2=%9.3f\n", s.z2},
    };
    char text[80];
    for (const auto& l : lines) {
        std::snprintf(text, sizeof text, l.format, static_cast<double>(l.value));
        gfx::_outtext(text);
    }
}

void list_frequencies()
{
    // Room for the widest "%lf" of a double.
    char text[400];
    int count = num_freqs < 0 ? 0 : (num_freqs > MAX_FREQS ? MAX_FREQS : num_freqs);
    for (int i = 0; i < count; i++) {
        std::snprintf(text, sizeof text, "%lf\n", freqlist[i]);
        gfx::_outtext(text);
        if (i == FREQS_BEFORE_MORE - 1 && i < count - 1) {
            gfx::_settextcolor(MORE_COLOR);
            gfx::_outtext("MORE\n");
            gfx::_settextcolor(COMMAND_TEXT_COLOR);
            wait_any_key();
        }
    }
}

void list_view_commands()
{
    gfx::_clearscreen(gfx::_GWINDOW);
    int top = cmnd_list_top < HISTORY_SIZE ? cmnd_list_top : HISTORY_SIZE - 1;
    for (int i = 0; i <= top; i++) {
        gfx::_outtext(command_list[i]);
        gfx::_outtext("\n");
    }
}
