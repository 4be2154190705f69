// "ex": the picture and the table of what is shown, saved beside the files
// named on the command line, each under the next free number.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "graph.h"
#include "screen_dumps.h"

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// The file name without its folders, for the narrow command window.
static const char* base_name(const std::string& path)
{
    const char* slash = std::strrchr(path.c_str(), '/');
    return slash ? slash + 1 : path.c_str();
}

// Names the file written, or says that it could not be.
static void tell_result(bool written, const std::string& name)
{
    char text[512];
    if (written)
        std::snprintf(text, sizeof text, "SAVED %s\n", base_name(name));
    else
        std::snprintf(text, sizeof text, "NOT SAVED\n");
    gfx::_outtext(text);
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void export_shown()
{
    if (!svg_path_given() && !csv_path_given()) {
        gfx::_outtext("ex needs --svg or --export-csv\n");
        return;
    }
    // NOTE: the picture first, so that it shows the screen as it was when
    // the command was entered, before these lines.
    if (svg_path_given()) {
        std::string name;
        tell_result(write_numbered_svg(&name), name);
    }
    if (csv_path_given()) {
        std::string name;
        tell_result(write_numbered_csv(&name), name);
    }
}
