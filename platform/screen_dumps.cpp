// Dumps of the screen asked for on the command line or in a key script: the
// characters of the text cells appended to the text dump file, and pictures
// of the screen numbered beside the screenshot path.
#include "screen_dumps.h"

#include <cstdio>
#include <cstring>

#include "console_internal.h"
#include "graph.h"
#include "output_files.h"
#include "png_write.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

constexpr int PATH_SIZE = 4096;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static struct screen_dumps_state {
    char textdump_path[PATH_SIZE];
    bool textdump_started;
    char screenshot_path[PATH_SIZE];
    int num_shots;
    bool told_missing_shot_path;
    bool told_missing_dump_path;
} DUMPS;

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void set_dump_paths(const char* textdump_path, const char* screenshot_path)
{
    std::snprintf(DUMPS.textdump_path, sizeof DUMPS.textdump_path, "%s", textdump_path ? textdump_path : "");
    std::snprintf(DUMPS.screenshot_path, sizeof DUMPS.screenshot_path, "%s",
                  screenshot_path ? screenshot_path : "");
    DUMPS.textdump_started = false;
    DUMPS.num_shots = 0;
}

bool write_text_dump()
{
    if (DUMPS.textdump_path[0] == '\0')
        return true;
    char cells[gfx::TEXT_ROWS * (gfx::TEXT_COLS + 1) + 1];
    screen::text_cells(cells, sizeof cells);
    size_t n = std::strlen(cells);
    // NOTE: the first frame of a run replaces the file; a first frame that
    // failed leaves the file as it was, so the next one replaces it too.
    if (DUMPS.textdump_started)
        return append_output_file(DUMPS.textdump_path, "text dump", cells, n);
    DUMPS.textdump_started = write_output_file(DUMPS.textdump_path, "text dump", cells, n);
    return DUMPS.textdump_started;
}

void write_numbered_shot()
{
    if (DUMPS.screenshot_path[0] == '\0') {
        if (!DUMPS.told_missing_shot_path) {
            std::fprintf(stderr, "antview: {Shot} in the key script needs --screenshot FILE.png\n");
            count_output_failure();
        }
        DUMPS.told_missing_shot_path = true;
        return;
    }
    // shot.png gives shot-1.png, shot-2.png, ...; a name without an
    // extension gets -1.png.
    const char* path = DUMPS.screenshot_path;
    const char* dot = std::strrchr(path, '.');
    const char* slash = std::strrchr(path, '/');
    if (!dot || (slash && dot < slash))
        dot = path + std::strlen(path);
    char numbered[PATH_SIZE + 32];
    std::snprintf(numbered, sizeof numbered, "%.*s-%d%s", static_cast<int>(dot - path), path,
                  ++DUMPS.num_shots, *dot ? dot : ".png");
    // NOTE: the name is only known now, so it is kept off the run's other
    // files here rather than at start-up.
    file_clash clash;
    if (!register_run_file(numbered, "screenshot", true, &clash)) {
        std::string reason = "it is the same file as the " + clash.first_role + " " + clash.first_path;
        tell_output_failure("screenshot", numbered, reason.c_str());
        return;
    }
    write_screen_png(numbered);
}

void run_script_action(int action)
{
    if (action == ACTION_DUMP) {
        if (DUMPS.textdump_path[0] == '\0' && !DUMPS.told_missing_dump_path) {
            std::fprintf(stderr, "antview: {Dump} in the key script needs --textdump FILE\n");
            count_output_failure();
            DUMPS.told_missing_dump_path = true;
        }
        write_text_dump();
    } else if (action == ACTION_SHOT) {
        write_numbered_shot();
    }
}

void reset_screen_dumps()
{
    DUMPS.textdump_path[0] = '\0';
    DUMPS.textdump_started = false;
    DUMPS.screenshot_path[0] = '\0';
    DUMPS.num_shots = 0;
    DUMPS.told_missing_shot_path = false;
    DUMPS.told_missing_dump_path = false;
}
