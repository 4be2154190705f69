// The layout of the source tree: each folder of the program and of the
// libraries is used by the others only through its public header, and the
// README's map of the folders names every folder there is.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "listing_test_support.h"

namespace {

// Every path the tests build is joined onto SOURCE, so folder names elsewhere stay relative, such
// as "app/x" or "platform".
const std::string SOURCE = ANTVIEW_SOURCE_DIR;

// The platform layer is one library with a short list of public headers;
// its other headers are its own.
const std::set<std::string> PLATFORM_PUBLIC = {"console.h",   "display.h",   "graph.h",       "output_files.h",
                                               "png_write.h", "progdir.h",   "screen_dumps.h", "screen_svg.h"};

// A failed stat, as for a missing path, gives false, so a name that is not there counts as no
// folder.
bool is_dir(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Returns "top/name" for each entry of SOURCE/top that is a directory; plain files in top are
// skipped.
std::vector<std::string> subfolders(const std::string& top)
{
    std::vector<std::string> folders;
    for (const std::string& n : listing_test::dir_entries(SOURCE + "/" + top))
        if (is_dir(SOURCE + "/" + top + "/" + n))
            folders.push_back(top + "/" + n);
    return folders;
}

// The code folders, relative to the source tree: app/<concern>, lib/<library>
// and platform.
std::vector<std::string> code_folders()
{
    // The folders come in this order: app subfolders, then lib subfolders, then platform last.
    std::vector<std::string> folders = subfolders("app");
    for (const std::string& f : subfolders("lib"))
        folders.push_back(f);
    folders.push_back("platform");
    return folders;
}

bool is_source(const std::string& name)
{
    // The size test drops a name that is only ".h"; "a.h" has size 3 and passes.
    return name.size() > 2 && (name.ends_with(".cpp") || name.ends_with(".h"));
}

std::string base_name(const std::string& folder)
{
    // With no '/' rfind gives npos, and npos + 1 wraps to 0, so the whole name comes back:
    // "platform" gives "platform", "lib/png" gives "png".
    return folder.substr(folder.rfind('/') + 1);
}

bool is_public(const std::string& folder, const std::string& header)
{
    // Platform's public headers are the fixed set; any other folder has exactly one, named after
    // its last path part, e.g. "app/render" gives "render.h".
    if (folder == "platform")
        return PLATFORM_PUBLIC.count(header) != 0;
    return header == base_name(folder) + ".h";
}

std::vector<std::string> quoted_includes(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> found;
    std::string line;
    const std::string directive = "#include \"";
    while (std::getline(in, line)) {
        // Leading spaces and tabs are skipped so indented includes still count; angle-bracket
        // includes and other lines fail the compare and are ignored.
        size_t b = line.find_first_not_of(" \t");
        if (b == std::string::npos || line.compare(b, directive.size(), directive) != 0)
            continue;
        size_t start = b + directive.size();
        size_t end = line.find('"', start);
        // A line with no closing quote adds nothing; `#include "graph.h" // x` adds "graph.h".
        if (end != std::string::npos)
            found.push_back(line.substr(start, end - start));
    }
    return found;
}

}  // namespace

TEST(Layout, FoldersAreUsedOnlyThroughTheirPublicHeaders)
{
    std::vector<std::string> folders = code_folders();
    ASSERT_GE(folders.size(), 5u) << "no code folders under " << SOURCE;
    // Includes are matched by bare header name, so a name found in two folders is reported, and
    // the later folder wins in the map.
    std::map<std::string, std::string> home;   // header -> its folder
    for (const std::string& f : folders)
        for (const std::string& n : listing_test::dir_entries(SOURCE + "/" + f))
            if (n.ends_with(".h")) {
                EXPECT_EQ(home.count(n), 0u) << n << " stands in " << home[n] << " and " << f;
                home[n] = f;
            }
    for (const std::string& f : folders) {
        if (f != "platform") {
            // Each folder except platform must hold its own base-named header, and that header
            // must be mapped to this folder.
            EXPECT_TRUE(home.count(base_name(f) + ".h") && home[base_name(f) + ".h"] == f)
                << f << " has no public header " << base_name(f) << ".h";
        }
        for (const std::string& n : listing_test::dir_entries(SOURCE + "/" + f)) {
            if (!is_source(n))
                continue;
            for (const std::string& h : quoted_includes(SOURCE + "/" + f + "/" + n)) {
                auto it = home.find(h);
                // Headers found in no code folder, and headers from the including file's own
                // folder, are not checked.
                if (it == home.end() || it->second == f)
                    continue;
                EXPECT_TRUE(is_public(it->second, h)) << f << "/" << n << " includes " << h << ", which "
                                                      << it->second << " keeps to itself";
            }
        }
    }
}

TEST(Layout, ReadmeMapNamesEveryFolder)
{
    std::ifstream in(SOURCE + "/README.md");
    ASSERT_TRUE(in) << "no README.md";
    std::stringstream text;
    text << in.rdbuf();
    // The map: one line per folder, "- `folder/`: what it holds".
    std::set<std::string> mapped;
    std::string line;
    std::istringstream lines(text.str());
    while (std::getline(lines, line)) {
        if (!line.starts_with("- `"))
            continue;
        // For "- `lib/`: x", end is 6 and the first backtick after position 3 is at 7, so "lib" is
        // added; a line with a backtick inside the path fails the second test.
        size_t end = line.find("/`", 3);
        if (end != std::string::npos && line.find('`', 3) == end + 1)
            mapped.insert(line.substr(3, end - 3));
    }
    std::vector<std::string> want = code_folders();
    // The top-level folders must be in the map as well as the code folders.
    for (const char* top : {"app", "lib", "platform", "tests", "bench", "tools", "data", "examples", "docs"})
        want.push_back(top);
    for (const std::string& f : want)
        EXPECT_TRUE(mapped.count(f)) << "the README's folder map does not name " << f << "/";
    // The reverse check: every mapped name must be an existing folder.
    for (const std::string& f : mapped)
        EXPECT_TRUE(is_dir(SOURCE + "/" + f)) << "the README's folder map names " << f << "/, which is not there";
}
