// Exports through the real program: the table of records as CSV (--check
// --export-csv, --freq, {Csv} and "ex" in the loop), the screen as SVG
// (--svg, {Svg}) compared with the PNG of the same screen after a real SVG
// renderer drew it, and the rules every output path follows.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "pointer_test_support.h"

using namespace cmdtest;
using namespace ptest;

namespace {

struct run_result {
    int exit_code = -1;
    std::string out;   // standard output and standard error
};

run_result run(const std::string& args)
{
    temp_dir out_dir;
    const std::string out = out_dir.file("out.txt");
    const std::string cmd = "'" + std::string(ANTVIEW_BIN) + "' " + args + " < /dev/null > '" + out + "' 2>&1";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file_text(out)};
}

std::string q(const std::string& path)
{
    return "'" + path + "'";
}

// The rows of a CSV text, each split at its commas.
std::vector<std::vector<std::string>> csv_rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::string field;
        std::istringstream fs(line);
        while (std::getline(fs, field, ','))
            fields.push_back(field);
        if (!line.empty() && line.back() == ',')
            fields.push_back("");
        rows.push_back(fields);
    }
    return rows;
}

// The fields of one data row by column name.
std::map<std::string, std::string> row_named(const std::vector<std::vector<std::string>>& rows, size_t k)
{
    std::map<std::string, std::string> named;
    for (size_t c = 0; c < rows[0].size() && c < rows[k].size(); c++)
        named[rows[0][c]] = rows[k][c];
    return named;
}

// Each named field of a row has the value wanted.
void expect_fields(const std::map<std::string, std::string>& row,
                   const std::vector<std::pair<std::string, std::string>>& wanted, const std::string& what)
{
    for (const auto& [name, value] : wanted) {
        const auto it = row.find(name);
        ASSERT_NE(it, row.end()) << what << ": no column " << name;
        EXPECT_EQ(it->second, value) << what << ": column " << name;
    }
}

bool have_svg_renderer()
{
    return std::system("command -v rsvg-convert > /dev/null 2>&1") == 0;
}

// Draws an SVG with Debian's renderer into a PNG; false when it fails.
bool render_svg(const std::string& svg, const std::string& png)
{
    const std::string cmd = "rsvg-convert " + q(svg) + " -o " + q(png) + " 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
}

// How alike a rendered SVG is to the program's PNG. Lines and rectangles
// must land on the same pixels: within the plot, the share of pixels of the
// same colour and the share of the PNG's drawn pixels found in their colour
// within one pixel. Text is drawn in other faces, so the whole screen is
// compared in blocks of 8 x 8 pixels by the colour most of their drawn
// pixels have.
struct likeness {
    double plot_same = 0;
    double plot_ink_found = 0;
    double blocks_same = 0;
};

const uint8_t* pixel_at(const rgb_image& img, int x, int y)
{
    return &img.rgb[(static_cast<size_t>(y) * img.width + x) * 3];
}

bool same_colour(const uint8_t* a, const uint8_t* b)
{
    for (int c = 0; c < 3; c++)
        if (std::abs(a[c] - b[c]) > 8)
            return false;
    return true;
}

// The palette index nearest to a colour (0 for the dark edge of smoothed text).
int nearest_index(const uint8_t* p)
{
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < 16; i++) {
        uint8_t rgb[3];
        program_rgb(i, rgb);
        long d = 0;
        for (int c = 0; c < 3; c++)
            d += static_cast<long>(p[c] - rgb[c]) * (p[c] - rgb[c]);
        if (best_d < 0 || d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

// The colour most drawn pixels of a block have, 0 for a block with fewer
// than 4 of them.
int block_colour(const rgb_image& img, int bx, int by)
{
    int counts[16] = {};
    for (int y = by * 8; y < by * 8 + 8; y++)
        for (int x = bx * 8; x < bx * 8 + 8; x++)
            counts[nearest_index(pixel_at(img, x, y))]++;
    int best = 0;
    for (int i = 1; i < 16; i++)
        if (best == 0 ? counts[i] > 0 : counts[i] > counts[best])
            best = i;
    return best != 0 && counts[best] >= 4 ? best : 0;
}

likeness compare(const rgb_image& png, const rgb_image& svg)
{
    likeness l;
    if (png.width != 640 || png.height != 480 || svg.width != 640 || svg.height != 480)
        return l;
    long same = 0, all = 0, ink = 0, found = 0;
    for (int y = PLOT_Y1; y <= PLOT_Y2; y++)
        for (int x = PLOT_X1; x <= PLOT_X2; x++) {
            const uint8_t* p = pixel_at(png, x, y);
            all++;
            same += same_colour(p, pixel_at(svg, x, y));
            if (p[0] == 0 && p[1] == 0 && p[2] == 0)
                continue;
            ink++;
            bool hit = false;
            for (int dy = -1; dy <= 1 && !hit; dy++)
                for (int dx = -1; dx <= 1 && !hit; dx++)
                    hit = same_colour(p, pixel_at(svg, x + dx, y + dy));
            found += hit;
        }
    l.plot_same = static_cast<double>(same) / all;
    l.plot_ink_found = ink > 0 ? static_cast<double>(found) / ink : 1.0;
    long blocks = 0, blocks_same = 0;
    for (int by = 0; by < 60; by++)
        for (int bx = 0; bx < 80; bx++) {
            blocks++;
            blocks_same += block_colour(png, bx, by) == block_colour(svg, bx, by);
        }
    l.blocks_same = static_cast<double>(blocks_same) / blocks;
    return l;
}

constexpr const char* CSV_HEADER =
    "record,number,type,tag,x1,y1,z1,x2,y2,z2,length,radius,freq_mhz,current_magnitude,current_phase,"
    "severity,findings,tests";

}  // namespace

// --check --export-csv: a row per record with the listing's numbers, the
// currents of the last FREQUENCY block (or of --freq), and what the seven
// tests found; the report and the exit code are those of --check alone.
TEST(CsvExport, BatchTableHasEveryRecordWithCurrentsAndFindings)
{
    temp_dir dir;
    const std::string listing = dir.file("wire.out");
    write_file(listing, make_listing({10.0, 20.0, 30.0}, true, 4));
    const run_result plain = run("--check " + q(listing) + " " + q(dir.file("plain.err")));
    const run_result r = run("--check --export-csv " + q(dir.file("t.csv")) + " " + q(listing) + " " +
                             q(dir.file("t.err")));
    EXPECT_EQ(r.exit_code, plain.exit_code) << r.out;
    EXPECT_EQ(read_file_text(dir.file("t.err")), read_file_text(dir.file("plain.err")));

    const auto rows = csv_rows(read_file_text(dir.file("t.csv")));
    ASSERT_EQ(rows.size(), 5u) << "a header and four records";
    std::string header;
    for (const std::string& f : rows[0])
        header += (header.empty() ? "" : ",") + f;
    EXPECT_EQ(header, CSV_HEADER);
    // The wire's two free ends are the only findings.
    expect_fields(row_named(rows, 1),
                  {{"record", "1"}, {"number", "1"}, {"type", "wire"}, {"tag", "1"}, {"z1", "-0.5"}, {"z2", "-0.25"},
                   {"x2", "0"}, {"length", "0.25"}, {"radius", "0.001"}, {"freq_mhz", "30"},
                   {"current_magnitude", "0.003"}, {"current_phase", "0"}, {"tests", "rr sl sr jl jr js jc"},
                   {"severity", "warning"}, {"findings", "jc"}},
                  "record 1");
    EXPECT_EQ(row_named(rows, 2)["severity"], "none");
    EXPECT_EQ(row_named(rows, 2)["findings"], "");
    EXPECT_EQ(row_named(rows, 4)["findings"], "jc");
    EXPECT_EQ(row_named(rows, 4)["current_magnitude"], "0.012");

    const run_result at10 = run("--check --tests sl --export-csv=" + q(dir.file("f.csv")) + " --freq 10 " +
                                q(listing));
    EXPECT_EQ(at10.exit_code, 0) << at10.out;
    const auto rows10 = csv_rows(read_file_text(dir.file("f.csv")));
    ASSERT_EQ(rows10.size(), 5u);
    expect_fields(row_named(rows10, 3), {{"freq_mhz", "10"}, {"current_magnitude", "0.003"}}, "record 3 at 10 MHz");
    expect_fields(row_named(rows10, 1), {{"tests", "sl"}, {"severity", "none"}}, "record 1 with sl alone");
}

// A listing without current tables gives empty current columns, and a patch
// has its centre only.
TEST(CsvExport, PatchesAndMissingCurrentsLeaveCellsEmpty)
{
    temp_dir dir;
    const std::string listing = dir.file("plate.out");
    write_file(listing, listing_of({{0, 0, 1, 0.5, 90, 0, 1}}, {{1, 2, 3, 0, 0, 1, 0.25, 1, 0, 0, 0, 1, 0}}));
    const run_result r = run("--check --export-csv " + q(dir.file("t.csv")) + " " + q(listing));
    const auto rows = csv_rows(read_file_text(dir.file("t.csv")));
    ASSERT_EQ(rows.size(), 3u) << r.out;
    expect_fields(row_named(rows, 1), {{"freq_mhz", ""}, {"current_magnitude", ""}}, "the wire");
    expect_fields(row_named(rows, 2),
                  {{"type", "patch"}, {"x1", "1"}, {"y1", "2"}, {"z1", "3"}, {"x2", ""}, {"length", ""}, {"radius", ""}},
                  "the patch");
}

// The options refuse what cannot be done, before anything is written.
TEST(CsvExport, OptionsThatCannotWorkAreRefused)
{
    temp_dir dir;
    const std::string listing = dir.file("wire.out");
    write_file(listing, make_listing({10.0, 20.0}, true, 4));
    const struct {
        std::string args;
        int exit_code;
        std::string message;
    } cases[] = {
        {"--check --freq 10 " + q(listing), 5, "--freq works with --export-csv only"},
        {"--check --export-csv " + q(dir.file("a.csv")) + " --freq abc " + q(listing), 5, "--freq needs"},
        {"--check --export-csv " + q(dir.file("a.csv")) + " --freq 0x10 " + q(listing), 5, "--freq needs"},
        {"--check --export-csv " + q(dir.file("a.csv")) + " --freq -3 " + q(listing), 5, "--freq needs"},
        {"--check --export-csv " + q(dir.file("a.csv")) + " --freq 15 " + q(listing), 5,
         "no FREQUENCY block at 15 MHz"},
        {"--check --svg " + q(dir.file("a.svg")) + " " + q(listing), 5, "--svg writes the screen"},
        {"--check --export-csv " + q(dir.file("no/such/a.csv")) + " " + q(listing), 5, "cannot write the CSV table"},
    };
    for (const auto& c : cases) {
        const run_result r = run(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_NE(access(dir.file("a.csv").c_str(), F_OK), 0) << c.args;
        EXPECT_NE(access(dir.file("a.svg").c_str(), F_OK), 0) << c.args;
    }
}

// In the loop the table shows what is on the screen: {Csv} and "ex" write
// numbered tables beside the --export-csv file (the currents "cu" shows, the
// tests then selected), and the file itself gets the last state.
TEST(CsvExport, LoopTablesFollowTheScreen)
{
    temp_dir dir;
    const std::string listing = dir.file("wire.out");
    const std::string csv = dir.file("shown.csv");
    write_file(listing, make_listing({10.0, 20.0, 30.0}, true, 4));
    write_file(dir.file("k.keys"), "cu 20\n{Csv}jc\nex\n{Dump}qu\n");
    const run_result r = run("--headless --script " + q(dir.file("k.keys")) + " --textdump " +
                             q(dir.file("d.txt")) + " --export-csv " + q(csv) + " " + q(listing));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    const auto at20 = csv_rows(read_file_text(dir.file("shown-1.csv")));
    ASSERT_EQ(at20.size(), 5u);
    expect_fields(row_named(at20, 2), {{"freq_mhz", "20"}, {"current_magnitude", "0.004"}, {"tests", ""}},
                  "record 2 while cu 20 is shown");
    const auto with_jc = csv_rows(read_file_text(dir.file("shown-2.csv")));
    ASSERT_EQ(with_jc.size(), 5u);
    EXPECT_EQ(row_named(with_jc, 1)["tests"], "jc");
    EXPECT_EQ(row_named(with_jc, 1)["severity"], "warning");
    EXPECT_EQ(row_named(with_jc, 1)["freq_mhz"], "30") << "jc ends the current colouring";
    EXPECT_EQ(read_file_text(csv), read_file_text(dir.file("shown-2.csv")));
    auto frames = dump_frames(read_file_text(dir.file("d.txt")));
    ASSERT_FALSE(frames.empty());
    std::string window;
    for (int row = 1; row < 30; row++)
        window += frame_window_row(frames[0], row) + "\n";
    EXPECT_NE(window.find("SAVED shown-2.c"), std::string::npos) << window;
}

// Without the files to write beside, "ex" says so in the window and the run
// ends well; {Csv} and {Svg} tell it on standard error and end with 10.
TEST(CsvExport, ExportsWithoutTheirFileAreTold)
{
    temp_dir dir;
    session s = run_session(dir, make_listing({10.0}, true, 4), "ex\n{Dump}");
    EXPECT_EQ(s.exit_code, 0) << s.stdout_text;
    auto frames = dump_frames(s.dump);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frame_window_row(frames[0], 2) + frame_window_row(frames[0], 3), "ex needs --svgor --export-csv");

    temp_dir dir2;
    session t = run_session(dir2, make_listing({10.0}, true, 4), "{Csv}{Svg}qu\n");
    EXPECT_EQ(t.exit_code, 10) << t.stdout_text;
    EXPECT_NE(t.stdout_text.find("{Csv} in the key script and ex need --export-csv"), std::string::npos);
    EXPECT_NE(t.stdout_text.find("{Svg} in the key script and ex need --svg"), std::string::npos);
}

// Every export follows the rule of every output: never the listing, the key
// script or another output of the run, numbered names included.
TEST(ExportPaths, FollowTheRulesOfEveryOutput)
{
    temp_dir dir;
    const std::string listing = dir.file("t-1.csv");
    const std::string text = make_listing({10.0}, true, 4);
    write_file(listing, text);
    write_file(dir.file("k.keys"), "{Csv}qu\n");
    const struct {
        std::string args;
        int exit_code;
    } cases[] = {
        {"--check --export-csv " + q(listing) + " " + q(listing), 4},
        {"--headless --svg " + q(listing) + " " + q(listing), 4},
        {"--headless --svg " + q(dir.file("r.err")) + " " + q(listing) + " " + q(dir.file("r.err")), 4},
        {"--headless --svg " + q(dir.file("same")) + " --export-csv " + q(dir.file("same")) + " " + q(listing), 4},
        {"--headless --script " + q(dir.file("k.keys")) + " --export-csv " + q(dir.file("k.keys")) + " " +
             q(listing),
         4},
        // The first numbered table would be the listing itself.
        {"--headless --script " + q(dir.file("k.keys")) + " --export-csv " + q(dir.file("t.csv")) + " " +
             q(listing),
         10},
    };
    for (const auto& c : cases) {
        const run_result r = run(c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.args << "\n" << r.out;
        EXPECT_EQ(read_file_text(listing), text) << c.args;
        EXPECT_EQ(read_file_text(dir.file("k.keys")), "{Csv}qu\n") << c.args;
    }
}

// What a comparison measured, for the failure message.
std::string told(const likeness& l)
{
    char text[160];
    std::snprintf(text, sizeof text, "plot pixels alike %.4f, plot ink found %.4f, blocks alike %.4f", l.plot_same,
                  l.plot_ink_found, l.blocks_same);
    return text;
}

// The SVG of a screen, drawn by Debian's SVG renderer, looks like the PNG
// of the same screen: the lines of a turned model with solids on the same
// pixels; then with markers, the checks' colours, segment and tag numbers;
// with a help page over it; and after the help closed, without a trace of
// it.
TEST(SvgExport, RenderedSvgLooksLikeThePng)
{
    if (!have_svg_renderer())
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    temp_dir dir;
    const std::string listing = dir.file("wire.out");
    write_file(listing, listing_of({{0, 0, 0.5, 1, 90, 0, 1},
                                    {0, 0, 1.5, 1, 90, 0, 1},
                                    {0.5, 0, 2, 1, 0, 0, 2},
                                    {1.5, 0, 2, 1, 0, 0, 2},
                                    {0.3, 0.2, 1.0, 0.6, 30, 40, 3, 0.02}},
                                   {{1, 1, 0, 0, 0, 1, 0.25, 1, 0, 0, 0, 1, 0}}));
    write_file(dir.file("k.keys"),
               "vi iso\n3d\n{Svg}{Shot}ma\nsa\nta\nnu\n{Svg}{Shot}he\n{Svg}{Shot}{Esc}{Svg}{Shot}qu\n");
    const run_result r = run("--headless --script " + q(dir.file("k.keys")) + " --svg " + q(dir.file("p.svg")) +
                             " --screenshot " + q(dir.file("p.png")) + " " + q(listing));
    ASSERT_EQ(r.exit_code, 0) << r.out;
    std::vector<likeness> seen;
    for (int k = 1; k <= 4; k++) {
        const std::string n = std::to_string(k);
        const std::string svg_text = read_file_text(dir.file("p-" + n + ".svg"));
        EXPECT_EQ(svg_text.find("<image"), std::string::npos) << "vector form, not pixels";
        EXPECT_NE(svg_text.find("<path"), std::string::npos);
        EXPECT_NE(svg_text.find("<text"), std::string::npos);
        EXPECT_NE(svg_text.find("width=\"640\" height=\"480\" viewBox=\"0 0 640 480\""), std::string::npos);
        ASSERT_TRUE(render_svg(dir.file("p-" + n + ".svg"), dir.file("r-" + n + ".png")));
        seen.push_back(compare(read_png(dir.file("p-" + n + ".png")), read_png(dir.file("r-" + n + ".png"))));
    }
    EXPECT_GE(seen[0].plot_same, 0.995) << told(seen[0]);
    EXPECT_GE(seen[0].plot_ink_found, 0.98) << told(seen[0]);
    for (int k = 0; k < 4; k++)
        EXPECT_GE(seen[k].blocks_same, 0.95) << "picture " << k + 1 << ": " << told(seen[k]);
    EXPECT_NE(read_file_text(dir.file("p-3.svg")).find(">ANTVIEW<"), std::string::npos);
    EXPECT_EQ(read_file_text(dir.file("p-4.svg")).find(">ANTVIEW<"), std::string::npos);
    // The plot after the help closed is the plot before it, to the byte.
    const auto plot_of = [](const std::string& svg) {
        const size_t from = svg.find("<g "), to = svg.find("</g>");
        return from == std::string::npos || to == std::string::npos ? std::string() : svg.substr(from, to - from);
    };
    const std::string before = plot_of(read_file_text(dir.file("p-2.svg")));
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(plot_of(read_file_text(dir.file("p-4.svg"))), before) << "the help left nothing";
}

// The shared listings, each turned and with every check on: the SVG looks
// like the PNG.
TEST(SvgExport, SharedListingsLookTheSame)
{
    if (!have_svg_renderer())
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    const std::string shared = SHARED_LISTINGS_DIR;
    if (access(shared.c_str(), F_OK) != 0)
        GTEST_SKIP() << "no shared listings beside the project";
    temp_dir dir;
    write_file(dir.file("k.keys"), "vi iso\n3d\nta\nsa\nja\nqu\n");
    for (const char* name : {"19el_432_tonna.out", "airplane.out", "ex6.out", "mygp.out", "2m_eme_ant.out"}) {
        const std::string listing = shared + "/" + name;
        if (access(listing.c_str(), F_OK) != 0)
            continue;
        const run_result r = run("--headless --script " + q(dir.file("k.keys")) + " --svg " +
                                 q(dir.file("s.svg")) + " --screenshot " + q(dir.file("s.png")) + " " + q(listing) +
                                 " " + q(dir.file("s.err")));
        ASSERT_EQ(r.exit_code, 0) << name << "\n" << r.out;
        ASSERT_TRUE(render_svg(dir.file("s.svg"), dir.file("r.png"))) << name;
        const likeness l = compare(read_png(dir.file("s.png")), read_png(dir.file("r.png")));
        EXPECT_GE(l.blocks_same, 0.95) << name << ": " << told(l);
    }
}
