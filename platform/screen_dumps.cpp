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
#include "screen_svg.h"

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
    char svg_path[PATH_SIZE];
    int num_svgs;
    bool told_missing_svg_path;
    char csv_path[PATH_SIZE];
    int num_csvs;
    bool told_missing_csv_path;
    bool (*csv_writer)(const char* path);
} DUMPS;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// The next numbered name beside path: shot.png gives shot-1.png, shot-2.png,
// ...; a name without an extension gets the default one. False with the
// failure told when the name is another file of the run.
static bool next_numbered_name(const char* path, int* counter, const char* default_ext, const char* role,
                               std::string* name)
{
    const char* dot = std::strrchr(path, '.');
    const char* slash = std::strrchr(path, '/');
    if (!dot || (slash && dot < slash))
        dot = path + std::strlen(path);
    char numbered[PATH_SIZE + 32];
    std::snprintf(numbered, sizeof numbered, "%.*s-%d%s", static_cast<int>(dot - path), path, ++*counter,
                  *dot ? dot : default_ext);
    *name = numbered;
    // NOTE: the name is only known now, so it is kept off the run's other
    // files here rather than at start-up.
    file_clash clash;
    if (!register_run_file(numbered, role, true, &clash)) {
        std::string reason = "it is the same file as the " + clash.first_role + " " + clash.first_path;
        tell_output_failure(role, numbered, reason.c_str());
        return false;
    }
    return true;
}

// Tells once that a script action or command needs its option.
static bool tell_missing_path(bool* told, const char* what)
{
    if (!*told) {
        std::fprintf(stderr, "antview: %s\n", what);
        count_output_failure();
    }
    *told = true;
    return false;
}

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
        tell_missing_path(&DUMPS.told_missing_shot_path, "{Shot} in the key script needs --screenshot FILE.png");
        return;
    }
    std::string name;
    if (next_numbered_name(DUMPS.screenshot_path, &DUMPS.num_shots, ".png", "screenshot", &name))
        write_screen_png(name.c_str());
}

void set_export_paths(const char* svg_path, const char* csv_path, bool (*csv_writer)(const char* path))
{
    std::snprintf(DUMPS.svg_path, sizeof DUMPS.svg_path, "%s", svg_path ? svg_path : "");
    std::snprintf(DUMPS.csv_path, sizeof DUMPS.csv_path, "%s", csv_path ? csv_path : "");
    DUMPS.csv_writer = csv_writer;
    DUMPS.num_svgs = 0;
    DUMPS.num_csvs = 0;
}

bool write_numbered_svg(std::string* written)
{
    if (DUMPS.svg_path[0] == '\0')
        return tell_missing_path(&DUMPS.told_missing_svg_path, "{Svg} in the key script and ex need --svg FILE.svg");
    std::string name;
    if (!next_numbered_name(DUMPS.svg_path, &DUMPS.num_svgs, ".svg", "SVG picture", &name))
        return false;
    if (written)
        *written = name;
    return write_screen_svg(name.c_str(), "SVG picture");
}

bool write_numbered_csv(std::string* written)
{
    if (DUMPS.csv_path[0] == '\0' || !DUMPS.csv_writer)
        return tell_missing_path(&DUMPS.told_missing_csv_path,
                                 "{Csv} in the key script and ex need --export-csv FILE.csv");
    std::string name;
    if (!next_numbered_name(DUMPS.csv_path, &DUMPS.num_csvs, ".csv", "CSV table", &name))
        return false;
    if (written)
        *written = name;
    return DUMPS.csv_writer(name.c_str());
}

bool svg_path_given()
{
    return DUMPS.svg_path[0] != '\0';
}

bool csv_path_given()
{
    return DUMPS.csv_path[0] != '\0' && DUMPS.csv_writer != nullptr;
}

void run_script_action(int action)
{
    if (action == ACTION_DUMP) {
        if (DUMPS.textdump_path[0] == '\0')
            tell_missing_path(&DUMPS.told_missing_dump_path, "{Dump} in the key script needs --textdump FILE");
        write_text_dump();
    } else if (action == ACTION_SHOT) {
        write_numbered_shot();
    } else if (action == ACTION_SVG) {
        write_numbered_svg(nullptr);
    } else if (action == ACTION_CSV) {
        write_numbered_csv(nullptr);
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
    set_export_paths(nullptr, nullptr, nullptr);
    DUMPS.told_missing_svg_path = false;
    DUMPS.told_missing_csv_path = false;
}
