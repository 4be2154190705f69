// Whole headless sessions pinned byte for byte: every real listing beside
// the checkout, the bundled examples and the fixture listings are opened by
// the built program with one key script that uses every command of the
// command window, and standard output, the report, the text dump and every
// picture of the screen must stay exactly what they were when the pins were
// taken. A change of speed or layout must not move a single pixel.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "listing_model_util.h"
#include "listing_test_support.h"

using listing_model::fnv1a;
using namespace listing_test;

namespace {

const char* const PIN_FILE = ANTVIEW_FIXTURES "/session_outputs.pins";
// Set to a path to write the pins of the sessions as they run now.
const char* const PIN_WRITE_VARIABLE = "ANTVIEW_WRITE_SESSION_PINS";

// A listing of one of the folders, named "folder/file.out" in the pins.
struct pinned_listing {
    std::string key;
    std::string path;
};

std::vector<pinned_listing> all_listings()
{
    const struct {
        const char* key;
        std::string dir;
    } folders[] = {
        {"shared", SHARED_LISTINGS_DIR},
        {"nec2c", SHARED_NEC2C_DIR},
        {"examples", std::string(ANTVIEW_SOURCE_DIR) + "/examples"},
        {"fixtures", ANTVIEW_FIXTURES},
    };
    std::vector<pinned_listing> all;
    for (const auto& f : folders)
        for (const std::string& name : listing_names(f.dir))
            all.push_back({std::string(f.key) + "/" + name, f.dir + "/" + name});
    return all;
}

// The highest frequency of the sorted list at the end of the start-up log,
// as "cu" takes it; "1" when the listing has none.
std::string highest_frequency(const std::string& log)
{
    std::string last = "1";
    for (const std::string& line : split_lines(log)) {
        char* end = nullptr;
        std::strtod(line.c_str(), &end);
        if (!line.empty() && end && *end == '\0' && line.find('.') != std::string::npos)
            last = line;
    }
    return last;
}

// Every command of the command window but the help pages (their text is
// the help file's), with a picture after each step that changes the screen;
// "lf" comes last so that its pause, on a long list, meets the end of the
// keys.
std::string session_script(const std::string& freq)
{
    return "{Shot}\n"
           "ro x -60\nro z 30\nsc a 1.5\n{Shot}\n"
           "nu\nma\nta\n{Shot}\n"
           "nu\nma\nta\n3d\n{Shot}\n"
           "sa\n{Shot}\n"
           "ja\n{Shot}\n"
           "3d\njc\nrr\n{Shot}\n"
           "cu " + freq + "\n{Dump}{Shot}\n"
           "cu 0.000123\n{Dump}\n"
           "sh xy 0.3\ntr x 0.5\ntr y -0.25\nsc z 2\nun\n\n{Shot}\n"
           "gr\nsl\nsr\njs\njl\njr\n{Shot}\n"
           "ep 1\nrf\nun\nun\nun\nun\nun\nun\n{Dump}{Shot}\n"
           "re\n{Shot}\n"
           "cl\nwx\nep 99999\n{Dump}\n"
           "lf\n";
}

struct session_pin {
    std::string hashes;   // "name:size:hash" items, blank-separated
};

std::string item(const char* name, const std::string& bytes)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s:%zu:%016" PRIx64, name, bytes.size(), fnv1a(bytes));
    return buf;
}

// Runs the session on one listing and returns the pinned items.
std::string run_pinned_session(const pinned_listing& l)
{
    temp_dir dir;
    run_result first = run_antview({"--check", l.path});
    write_file(dir.file("keys"), session_script(highest_frequency(first.out)));
    const std::string shot = dir.file("shot.png");
    run_result r = run_antview({"--headless", "--script", dir.file("keys"), "--screenshot", shot, "--textdump",
                                dir.file("dump.txt"), l.path, dir.file("report.err")});
    std::string items = "exit:" + std::to_string(r.exit_code);
    items += " " + item("stdout", r.out);
    items += " " + item("report", read_file_bytes(dir.file("report.err")));
    items += " " + item("dump", read_file_bytes(dir.file("dump.txt")));
    items += " " + item("final", read_file_bytes(shot));
    for (int k = 1;; k++) {
        std::string numbered = dir.file("shot-" + std::to_string(k) + ".png");
        if (!file_exists(numbered))
            break;
        items += " " + item(("shot" + std::to_string(k)).c_str(), read_file_bytes(numbered));
    }
    return items;
}

std::map<std::string, std::string> read_pins()
{
    std::map<std::string, std::string> pins;
    std::ifstream in(PIN_FILE);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        size_t blank = line.find(' ');
        if (blank != std::string::npos)
            pins[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return pins;
}

class SessionOutputs : public ::testing::TestWithParam<pinned_listing> {};

}  // namespace

TEST_P(SessionOutputs, Unchanged)
{
    const pinned_listing& l = GetParam();
    std::string now = run_pinned_session(l);
    if (const char* out = std::getenv(PIN_WRITE_VARIABLE)) {
        std::ofstream pins(out, std::ios::app);
        pins << l.key << " " << now << "\n";
        GTEST_SKIP() << "pin appended to " << out;
    }
    std::map<std::string, std::string> pinned = read_pins();
    auto it = pinned.find(l.key);
    ASSERT_NE(it, pinned.end()) << "no pin for " << l.key << "; take the pins again with " << PIN_WRITE_VARIABLE;
    // Item by item, so that a failure names the output that changed.
    std::istringstream want(it->second), got(now);
    std::string w, g;
    while (want >> w) {
        ASSERT_TRUE(static_cast<bool>(got >> g)) << "missing " << w;
        EXPECT_EQ(g, w);
    }
    EXPECT_FALSE(static_cast<bool>(got >> g)) << "an output more than pinned: " << g;
}

INSTANTIATE_TEST_SUITE_P(Listings, SessionOutputs, ::testing::ValuesIn(all_listings()),
                         [](const ::testing::TestParamInfo<pinned_listing>& info) {
                             std::string name;
                             for (char c : info.param.key)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });
