// The real original-format listings beside the checkout, pinned byte for
// byte: the start-up log, the report of every check and the model each one
// gives must stay exactly what they were when the pins were taken.
#include <gtest/gtest.h>


#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "listing_model_util.h"

using namespace listing_model;

namespace {

// One pinned listing: the size and hash of each of its three texts.
struct pin {
    size_t log_size = 0;
    uint64_t log_hash = 0;
    size_t report_size = 0;
    uint64_t report_hash = 0;
    size_t model_size = 0;
    uint64_t model_hash = 0;
    bool operator==(const pin&) const = default;
};

const char* const PIN_FILE = ANTVIEW_FIXTURES "/original_listings.pins";
// Set to a path to write the pins of the listings as they read now.
const char* const PIN_WRITE_VARIABLE = "ANTVIEW_WRITE_PINS";

// A missing or unreadable file gives an empty map, which the test reports.
std::map<std::string, pin> read_pins(const char* path)
{
    std::map<std::string, pin> pins;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines starting with '#', such as the header that write_pins puts first,
        // are skipped.
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream row(line);
        std::string name;
        pin p;
        // Sizes are read in decimal and hashes in hex, matching how write_pins prints them, so the
        // base is switched before each field.
        row >> name >> p.log_size >> std::hex >> p.log_hash >> std::dec >> p.report_size >> std::hex >>
            p.report_hash >> std::dec >> p.model_size >> std::hex >> p.model_hash;
        // A row that does not parse completely is dropped rather than stored half filled.
        if (row)
            pins[name] = p;
    }
    return pins;
}

pin pin_of(const listing_outcome& o, const std::string& model)
{
    // Each of the three texts is pinned by its length and its FNV-1a hash.
    return {o.log.size(), fnv1a(o.log), o.report.size(), fnv1a(o.report), model.size(), fnv1a(model)};
}

void write_pins(const char* path, const std::map<std::string, pin>& pins)
{
    FILE* f = std::fopen(path, "w");
    ASSERT_NE(f, nullptr) << path;
    std::fprintf(f, "# listing, then size and FNV-1a hash of: start-up log, report of every check, model\n");
    for (const auto& [name, p] : pins)
        std::fprintf(f, "%s %zu %016" PRIx64 " %zu %016" PRIx64 " %zu %016" PRIx64 "\n", name.c_str(), p.log_size,
                     p.log_hash, p.report_size, p.report_hash, p.model_size, p.model_hash);
    std::fclose(f);
}

}  // namespace

TEST(OriginalListingsPinned, LogReportAndModelUnchanged)
{
    const std::string dir = SHARED_LISTINGS_DIR;
    std::vector<std::string> names = listing_test::listing_names(dir);
    if (names.empty())
        GTEST_SKIP() << "no shared listings at " << dir;

    std::map<std::string, pin> now;
    for (const auto& name : names) {
        // Each listing is opened, its model digest is taken while it is still open, and then it is
        // closed before the next one.
        listing_outcome o = scan_and_check(dir + "/" + name);
        ASSERT_TRUE(o.opened) << name;
        now[name] = pin_of(o, model_digest());
        close_listing();
    }
    // When the variable names a path, the current pins are written there and the comparison is
    // skipped, so taking pins never fails on the old ones.
    if (const char* out = std::getenv(PIN_WRITE_VARIABLE)) {
        write_pins(out, now);
        GTEST_SKIP() << "pins written to " << out;
    }

    std::map<std::string, pin> pinned = read_pins(PIN_FILE);
    ASSERT_FALSE(pinned.empty()) << "no pins in " << PIN_FILE;
    // Only listings present now are checked; a pin left for a listing that has gone is ignored.
    for (const auto& [name, p] : now) {
        SCOPED_TRACE(name);
        auto it = pinned.find(name);
        if (it == pinned.end()) {
            ADD_FAILURE() << "no pin for this listing; take the pins again with " << PIN_WRITE_VARIABLE;
            continue;
        }
        // Sizes and hashes are compared field by field, so a failure names the text that changed.
        EXPECT_EQ(p.log_size, it->second.log_size) << "start-up log";
        EXPECT_EQ(p.log_hash, it->second.log_hash) << "start-up log";
        EXPECT_EQ(p.report_size, it->second.report_size) << "report";
        EXPECT_EQ(p.report_hash, it->second.report_hash) << "report";
        EXPECT_EQ(p.model_size, it->second.model_size) << "model";
        EXPECT_EQ(p.model_hash, it->second.model_hash) << "model";
    }
}
