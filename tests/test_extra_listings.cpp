// The listing facts the extra checks need (the ground of the antenna
// environment, the voltage sources of the input parameters) as the reader
// takes them from listings of both dialects without changing the start-up
// scan; the extra checks on listings nec2c writes from decks made for them;
// and what they find on the shared real listings.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "checks.h"
#include "extra_test_util.h"
#include "listing.h"
#include "listing_model_util.h"

using namespace extra_test;
using listing_test::temp_dir;

namespace {

// A listing of one wire of three segments with one FREQUENCY block.
listing_plan one_wire()
{
    listing_plan plan;
    const double p[3] = {0, 0, 1}, q[3] = {3, 0, 1};
    add_wire(&plan, 1, 3, p, q, 0.001);
    plan.freqs = {10.0};
    return plan;
}

// The ground and the sources the reader takes from text.
std::pair<int, std::vector<int>> facts_of(const std::string& text)
{
    temp_dir dir;
    listing_test::write_file(dir.file("x.out"), text);
    listing_test::scan_listing(dir.file("x.out"));
    std::vector<int> sources(run_facts.source_segs, run_facts.source_segs + run_facts.num_sources);
    return {run_facts.ground, sources};
}

// nec2c's layout of the two sections, as it prints them.
std::string nec2c_sections(const char* environment, const std::vector<std::pair<int, int>>& sources)
{
    std::string s = "                            -------- ANTENNA ENVIRONMENT --------\n"
                    "                            " +
                    std::string(environment) +
                    "\n\n\n"
                    "                        --------- ANTENNA INPUT PARAMETERS ---------\n"
                    "  TAG   SEG       VOLTAGE (VOLTS)         CURRENT (AMPS)\n"
                    "  No:   No:     REAL      IMAGINARY     REAL      IMAGINARY\n";
    for (const auto& src : sources)
        s += "    " + std::to_string(src.first) + "     " + std::to_string(src.second) +
             "  1.0000E+00  0.0000E+00  9.2058E-03 -5.1547E-03\n";
    return s + "\n\n";
}

}  // namespace

// Every way NEC-2 and nec2c print the environment: a ground of any kind is
// seen (once is enough), free space and a missing section are not. Sources
// are kept once each, in listing order, also when a voltage runs into the
// segment number; numbers that can name no record are left out.
TEST(ExtraListingFacts, GroundAndSourcesOfBothDialects)
{
    struct facts_case {
        const char* name;
        std::string text;
        int ground;
        std::vector<int> sources;
    } cases[] = {
        {"free space", original_listing(one_wire()), 0, {}},
        {"perfect ground",
         [] {
             listing_plan s = one_wire();
             s.environment = "PERFECT GROUND";
             return original_listing(s);
         }(),
         1, {}},
        {"finite ground",
         [] {
             listing_plan s = one_wire();
             s.environment = "FINITE GROUND.  REFLECTION COEFFICIENT APPROXIMATION";
             return original_listing(s);
         }(),
         1, {}},
        {"no environment section",
         [] {
             listing_plan s = one_wire();
             s.environment = nullptr;
             return original_listing(s);
         }(),
         0, {}},
        {"sources of three frequencies",
         [] {
             listing_plan s = one_wire();
             s.freqs = {10.0, 11.0, 12.0};
             s.sources = {{1, 2}, {0, 3}, {1, 2}};
             return original_listing(s);
         }(),
         0, {2, 3}},
        {"original row with a negative voltage against the segment number",
         original_listing(one_wire()) + "\n                                          - - - ANTENNA INPUT PARAMETERS - - -\n\n"
                                        "   TAG   SEG.    VOLTAGE (VOLTS)\n   NO.   NO.    REAL        IMAG.\n"
                                        "     2    28-1.00000E+00 0.00000E+00\n"
                                        "     2     0 1.00000E+00 0.00000E+00\n"
                                        "     2 40000 1.00000E+00 0.00000E+00\n\n",
         0, {28}},
        {"nec2c: free space, then a Sommerfeld ground",
         original_listing(one_wire()) + nec2c_sections("FREE SPACE", {{1, 2}}) +
             nec2c_sections("FINITE GROUND - SOMMERFELD SOLUTION", {{1, 2}, {3, 1}}),
         1, {2, 1}},
        {"nec2c: a radial wire ground screen",
         original_listing(one_wire()) + nec2c_sections("RADIAL WIRE GROUND SCREEN", {}), 1, {}},
    };
    for (const facts_case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto facts = facts_of(c.text);
        EXPECT_EQ(facts.first, c.ground);
        EXPECT_EQ(facts.second, c.sources);
    }
    reset_model();
}

// Reading ahead leaves the scan as it was: headings right under the
// environment and input parameters headings are still echoed and acted on,
// and a listing read through a pipe, which cannot be read twice, is scanned
// as from its file (its ground and sources then stay unknown).
TEST(ExtraListingFacts, ReadingAheadLeavesTheScanAsItWas)
{
    const std::string text = original_listing(one_wire()) +
                             "                                  - - - ANTENNA ENVIRONMENT - - -\n"
                             "                                - - - MATRIX TIMING - - -\n"
                             "                                          - - - ANTENNA INPUT PARAMETERS - - -\n"
                             "                                  - - - CURRENTS AND LOCATION - - -\n"
                             "\n\n\n\n\n\n"
                             "     1     1   0.5000   0.0000   1.0000   1.00000 1.0E-03 0.0E+00 1.0E-03   0.00\n\n"
                             "                                  - - - ANTENNA ENVIRONMENT - - -\n\n"
                             "                                          PERFECT GROUND\n";
    temp_dir dir;
    listing_test::write_file(dir.file("x.out"), text);
    const std::string log = listing_test::scan_listing(dir.file("x.out"));
    EXPECT_EQ(log, "COMMENTS\n\nEXTRA CHECKS FIXTURE\n"
                   "- - - - SEGMENTATION DATA - - - -\nnumber of segs 3\n"
                   "- - - - - - FREQUENCY - - - - - -\n10.000000\n"
                   "- - - ANTENNA ENVIRONMENT - - -\n"
                   "- - - ANTENNA ENVIRONMENT - - -\n- - - MATRIX TIMING - - -\n"
                   "- - - ANTENNA INPUT PARAMETERS - - -\n- - - CURRENTS AND LOCATION - - -\n"
                   "- - - ANTENNA ENVIRONMENT - - -\n");
    EXPECT_FLOAT_EQ(seg_list[0].cur_amp, 1.0e-3f) << "the current table right under the sources was read";
    EXPECT_EQ(run_facts.ground, 1);
    EXPECT_EQ(run_facts.num_sources, 0) << "a current row is no source";

    // The same listing through a pipe.
    const std::string fifo = dir.file("pipe.out");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        const int fd = open(fifo.c_str(), O_WRONLY);
        if (fd < 0)
            return;
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(fd, text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        close(fd);
    });
    const std::string piped_log = listing_test::scan_listing(fifo);
    writer.join();
    EXPECT_EQ(piped_log, log);
    EXPECT_EQ(run_facts.ground, 0) << "a pipe is not read ahead";
    reset_model();
}

namespace {

#define SKIP_WITHOUT_NEC2C()                                                                       \
    do {                                                                                           \
        if (!listing_test::file_exists(NEC2C))                                                     \
            GTEST_SKIP() << NEC2C << " is not installed";                                          \
    } while (0)

json_test::value xc_result(const std::string& listing)
{
    const listing_test::run_result r = listing_test::run_antview({"--check", "--tests", "xc", "--format", "json", listing});
    std::string error;
    json_test::value doc = json_test::parse(r.out, &error);
    EXPECT_EQ(error, "") << r.out;
    EXPECT_EQ(static_cast<int>(doc["summary"]["exit_code"].number), r.exit_code);
    return doc;
}

}  // namespace

// Decks run through nec2c: one with a fault for each geometry rule and a
// badly placed source, one built cleanly on the other side of every bound,
// patches on either side of the size limit, and a monopole fed where its
// radials meet.
TEST(ExtraNec2cDecks, FindingsOfEachDeck)
{
    SKIP_WITHOUT_NEC2C();
    struct deck_case {
        const char* deck;
        bool ground;
        std::vector<int> sources;
        std::vector<std::string> findings;
    } cases[] = {
        // Wires 1 and 2 cross at their middle segments 3 and 8; wire 4 stops
        // 0.1 m short of the middle of segment 12 (its segments 0.45 m); wire
        // 5 starts 0.5 m below the perfect ground; the source is on the free
        // first end of wire 4.
        {"xc_faults",
         true,
         {14},
         {"crossing 3 8", "near-end 15 12", "below-ground 16 -", "source-free-end 14 -"}},
        {"xc_clean", true, {14}, {}},
        {"xc_patches", false, {}, {"patch-size patch 1 -"}},
        {"ground_monopole", true, {1}, {"source-junction 1 -"}},
    };
    temp_dir dir;
    for (const deck_case& c : cases) {
        SCOPED_TRACE(c.deck);
        const std::string out = run_nec2c(c.deck, dir);
        ASSERT_NE(out, "") << "nec2c did not run";
        const json_test::value doc = xc_result(out);
        EXPECT_EQ(doc["ground"].boolean, c.ground);
        std::vector<int> sources;
        for (const json_test::value& s : doc["sources"].items)
            sources.push_back(static_cast<int>(s.number));
        EXPECT_EQ(sources, c.sources);
        EXPECT_EQ(test_findings(doc, "xc"), c.findings);
    }
}

// What the extra group finds on each shared listing, rule by rule; every
// finding here was looked at in the listing (the README's notes say what
// each is). Listings not named find nothing.
TEST(ExtraSharedListings, FindingsRuleByRule)
{
    const std::map<std::string, std::map<std::string, int>> expected = {
        {"19el_432_tonna.out", {{"crossing", 33}, {"close-wires", 60}}},
        {"1mhz_tower.out", {{"crossing", 96}, {"source-junction", 1}}},
        {"airplane.out", {{"duplicate", 1}, {"source-junction", 1}}},
        {"car.out", {{"crossing", 4}, {"source-junction", 1}}},
        {"elica.out", {{"source-neighbour", 1}}},
        {"mygp.out", {{"source-junction", 1}}},
        {"skywire.out", {{"near-end", 1}}},
    };
    int seen = 0;
    for (const std::string& folder : {std::string(SHARED_LISTINGS_DIR), std::string(SHARED_NEC2C_DIR)}) {
        for (const std::string& name : listing_test::listing_names(folder)) {
            SCOPED_TRACE(folder + "/" + name);
            const json_test::value doc = xc_result(folder + "/" + name);
            std::map<std::string, int> counts;
            for (const json_test::value& t : doc["tests"].items)
                for (const json_test::value& f : t["findings"].items)
                    counts[f["rule"].text]++;
            const auto it = expected.find(name);
            const std::map<std::string, int> want = it == expected.end() ? std::map<std::string, int>() : it->second;
            EXPECT_EQ(counts, want);
            seen++;
        }
    }
    if (seen == 0)
        GTEST_SKIP() << "no shared listings beside the checkout";
}
