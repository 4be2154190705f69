// The batch check with the new options through the real program: --extra,
// --tests, --format json, the summary that names the tests that could not
// run, the refusals; and the xc command in a headless session.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "command_test_util.h"
#include "extra_test_util.h"
#include "program.h"

using namespace extra_test;
using listing_test::read_file_bytes;
using listing_test::run_antview;
using listing_test::run_result;
using listing_test::temp_dir;
using listing_test::write_file;

namespace {

// A square loop of four joined 1 m segments (clean at 10 MHz), a wire of
// two 1 m segments across it whose segments pass through the middles of
// segments 1 and 3 (two free ends, two crossings), and a patch of 0.5 m2
// (larger than 0.04 square wavelengths above 56.6 MHz).
listing_plan crossing_model(std::vector<double> freqs)
{
    listing_plan plan;
    const double c[4][3] = {{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
    for (int k = 0; k < 4; k++)
        plan.segments.push_back({{c[k][0], c[k][1], c[k][2]},
                                 {c[(k + 1) % 4][0], c[(k + 1) % 4][1], c[(k + 1) % 4][2]},
                                 0.001,
                                 (k + 3) % 4 + 1,
                                 (k + 1) % 4 + 1,
                                 1});
    const double p[3] = {0.5, -0.5, 5}, q[3] = {0.5, 1.5, 5};
    add_wire(&plan, 2, 2, p, q, 0.001);
    plan.patches.push_back({{3, 3, 5}, 0.5});
    plan.freqs = std::move(freqs);
    return plan;
}

// The report sections in order, by their titles.
std::vector<std::string> section_titles(const std::string& report)
{
    std::vector<std::string> titles;
    const std::vector<std::string> lines = listing_test::split_lines(report);
    for (size_t k = 1; k < lines.size(); k++)
        if (lines[k - 1] == std::string(79, '='))
            titles.push_back(lines[k]);
    return titles;
}

std::string last_line(const std::string& text)
{
    const size_t end = text.size() > 0 && text.back() == '\n' ? text.size() - 1 : text.size();
    const size_t start = text.rfind('\n', end > 0 ? end - 1 : 0);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

const char* const XC_TITLE = "EXTRA CHECKS OF THE NEC-2 MODELLING RULES";

}  // namespace

// --extra adds the xc section after the seven, which stay byte for byte
// what a plain --check writes; --tests runs only the tests named, in the
// order of a redraw, whatever the order of the list.
TEST(ExtraBatch, ExtraAndTestsChooseTheSections)
{
    temp_dir dir;
    write_file(dir.file("x.out"), original_listing(crossing_model({10.0})));
    const run_result plain = run_antview({"--check", dir.file("x.out"), dir.file("plain.err")});
    const std::string plain_report = read_file_bytes(dir.file("plain.err"));
    ASSERT_EQ(plain.exit_code, EXIT_CHECK_WARNINGS) << plain.out;

    const run_result extra = run_antview({"--check", "--extra", dir.file("x.out"), dir.file("extra.err")});
    const std::string extra_report = read_file_bytes(dir.file("extra.err"));
    EXPECT_EQ(extra.exit_code, EXIT_CHECK_ERRORS) << "the crossing is an error";
    ASSERT_EQ(extra_report.compare(0, plain_report.size(), plain_report), 0) << "the seven sections come first";
    EXPECT_EQ(section_titles(extra_report.substr(plain_report.size())), std::vector<std::string>{XC_TITLE});
    EXPECT_NE(extra_report.find("CROSSING ERROR    : TAG=   1 SEG=   1 TO TAG=   2 SEG=   5"), std::string::npos);
    EXPECT_NE(extra_report.find("CROSSING ERROR    : TAG=   1 SEG=   3 TO TAG=   2 SEG=   6"), std::string::npos);
    EXPECT_EQ(last_line(plain.out), "checks: 0 errors, 2 warnings in 6 segments");
    EXPECT_EQ(last_line(extra.out), "checks: 4 errors, 0 warnings in 6 segments and 1 patch");

    struct tests_case {
        std::vector<std::string> args;
        std::vector<std::string> titles;
        int exit_code;
    } cases[] = {
        {{"--tests", "xc,jc"}, {"UNCONNECTED SEGMENTS TEST", XC_TITLE}, EXIT_CHECK_ERRORS},
        {{"--tests=sr,rr"},
         {"INDIVIDUAL SEGMENT LENGTH TO RADIUS RATIO TEST", "INDIVIDUAL SEGMENT RADIUS TEST"},
         EXIT_NORMAL},
        {{"--tests", "rr,sl,sr,jl,jr,js", "--extra"},
         {"JUNCTION SEGMENT LENGTH RATIO TEST FROM SEGMENT LIST", "JUNCTION RADIUS RATIO TEST FROM SEGMENT LIST",
          "JUNCTION SEGMENT LENGTH TO RADIUS RATIO TEST FROM SEGMENT LIST",
          "INDIVIDUAL SEGMENT LENGTH TO RADIUS RATIO TEST", "INDIVIDUAL SEGMENT LENGTH TEST",
          "INDIVIDUAL SEGMENT RADIUS TEST", XC_TITLE},
         EXIT_CHECK_ERRORS},
        {{"--tests", "jc,jc"}, {"UNCONNECTED SEGMENTS TEST"}, EXIT_CHECK_WARNINGS},
    };
    for (const tests_case& c : cases) {
        std::vector<std::string> args = {"--check"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(dir.file("x.out"));
        args.push_back(dir.file("t.err"));
        const run_result r = run_antview(args);
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out;
        EXPECT_EQ(section_titles(read_file_bytes(dir.file("t.err"))), c.titles);
    }
}

// A test that cannot run is named in the summary, with the reason; with a
// frequency, or without the tests that need one, the line is as it always
// was.
TEST(ExtraBatch, SummaryNamesTheTestsThatCouldNotRun)
{
    struct summary_case {
        std::vector<double> freqs;
        std::vector<std::string> options;
        const char* summary;
    } cases[] = {
        {{}, {}, "checks: 0 errors, 2 warnings in 6 segments; sl and sr not run: no positive frequency in the listing"},
        {{}, {"--tests", "rr,jc"}, "checks: 0 errors, 2 warnings in 6 segments"},
        {{}, {"--tests", "sl"}, "checks: 0 errors, 0 warnings in 6 segments; sl not run: no positive frequency in the "
                                "listing"},
        {{-3.0},
         {"--extra"},
         "checks: 4 errors, 0 warnings in 6 segments and 1 patch; sl, sr and xc patch-size not run: no positive "
         "frequency in the listing"},
        {{100.0}, {"--tests", "xc"}, "checks: 4 errors, 1 warning in 6 segments and 1 patch"},
    };
    temp_dir dir;
    for (const summary_case& c : cases) {
        SCOPED_TRACE(c.summary);
        write_file(dir.file("x.out"), original_listing(crossing_model(c.freqs)));
        std::vector<std::string> args = {"--check"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir.file("x.out"));
        args.push_back(dir.file("x.err"));
        const run_result r = run_antview(args);
        EXPECT_EQ(last_line(r.out), c.summary);
    }
}

// The JSON result: one document alone on standard output (the start-up log
// and the report go to standard error), the findings of every test with the
// numbers the report prints, the same counts and exit code as the text.
TEST(ExtraBatch, JsonResultMatchesTheReport)
{
    temp_dir dir;
    write_file(dir.file("x.out"), original_listing(crossing_model({5.0, 100.0})));
    const run_result text = run_antview({"--check", "--extra", dir.file("x.out"), dir.file("text.err")});
    const run_result json = run_antview({"--check", "--extra", "--format", "json", dir.file("x.out"), dir.file("j.err")});
    EXPECT_EQ(json.exit_code, text.exit_code);
    EXPECT_EQ(read_file_bytes(dir.file("j.err")), read_file_bytes(dir.file("text.err"))) << "the report is the same";
    EXPECT_EQ(json.err, text.out.substr(0, text.out.rfind("checks:"))) << "the log moves to standard error";

    std::string error;
    const json_test::value doc = json_test::parse(json.out, &error);
    ASSERT_EQ(error, "") << json.out;
    EXPECT_EQ(doc["listing"].text, dir.file("x.out"));
    EXPECT_EQ(doc["report"].text, dir.file("j.err"));
    ASSERT_EQ(doc["frequencies_mhz"].items.size(), 2u);
    EXPECT_EQ(doc["frequencies_mhz"][1].number, 100.0);
    EXPECT_EQ(doc["test_frequency_mhz"].number, 100.0);
    EXPECT_EQ(doc["wavelength_m"].number, 3.0);
    std::vector<std::string> order;
    for (const json_test::value& t : doc["tests"].items) {
        order.push_back(t["test"].text);
        EXPECT_TRUE(t["ran"].boolean);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"jl", "jr", "js", "jc", "rr", "sl", "sr", "xc"}));
    EXPECT_EQ(test_findings(doc, "jc"), (std::vector<std::string>{" 5 -", " 6 -"}));
    EXPECT_EQ(test_findings(doc, "xc"),
              (std::vector<std::string>{"crossing 1 5", "crossing 3 6", "patch-size patch 1 -"}));
    // The values of a finding are those its report line prints.
    const json_test::value& xc = doc["tests"][7];
    const json_test::value& patch = xc["findings"][2];
    EXPECT_EQ(patch["severity"].text, "warning");
    EXPECT_NEAR(patch["values"]["area"].number, 0.5, 1e-6);
    EXPECT_NEAR(patch["values"]["limit"].number, 0.36, 1e-6);
    EXPECT_NE(read_file_bytes(dir.file("j.err")).find("PATCH SIZE WARNING: PATCH=   1   AREA=    0.500000   LIMIT="
                                                      "    0.360000"),
              std::string::npos);
    const json_test::value& sl = doc["tests"][5]["findings"][0];
    EXPECT_EQ(sl["severity"].text, "error");
    EXPECT_NEAR(sl["values"]["lambda_5"].number, 0.6, 1e-6);
    // The counts are the summary line's.
    EXPECT_EQ(last_line(text.out), "checks: 6 errors, 1 warning in 6 segments and 1 patch");
    EXPECT_EQ(doc["summary"]["errors"].number, 6);
    EXPECT_EQ(doc["summary"]["warnings"].number, 1);
    EXPECT_EQ(doc["summary"]["segments"].number, 6);
    EXPECT_EQ(doc["summary"]["patches"].number, 1);
    EXPECT_EQ(doc["summary"]["exit_code"].number, text.exit_code);
}

// The tests that could not run, the names of files no JSON string can hold
// as they are, and a listing without geometry: the document is still valid.
TEST(ExtraBatch, JsonEdgeCases)
{
    temp_dir dir;
    const std::string odd = dir.file("we \"said\" \\ tab\t bell\a \xff\xfe \xc3\xa9.out");
    write_file(odd, original_listing(crossing_model({})));
    const run_result r = run_antview({"--check", "--extra", "--format=json", odd});
    std::string error;
    const json_test::value doc = json_test::parse(r.out, &error);
    ASSERT_EQ(error, "") << r.out;
    EXPECT_EQ(doc["listing"].text, dir.file("we \"said\" \\ tab\t bell\a \xef\xbf\xbd\xef\xbf\xbd \xc3\xa9.out"));
    EXPECT_TRUE(doc["report"].is_null());
    EXPECT_TRUE(doc["test_frequency_mhz"].is_null());
    const json_test::value& not_run = doc["summary"]["not_run"];
    ASSERT_EQ(not_run.items.size(), 3u);
    EXPECT_EQ(not_run[0]["test"].text, "sl");
    EXPECT_TRUE(not_run[0]["rule"].is_null());
    EXPECT_EQ(not_run[2]["test"].text, "xc");
    EXPECT_EQ(not_run[2]["rule"].text, "patch-size");
    EXPECT_EQ(not_run[2]["reason"].text, "no positive frequency in the listing");
    EXPECT_FALSE(doc["tests"][5]["ran"].boolean);
    EXPECT_EQ(doc["tests"][7]["rules_not_run"][0]["rule"].text, "patch-size");
    EXPECT_NE(r.err.find("UNCONNECTED SEGMENTS TEST : TAG="), std::string::npos)
        << "without a report file the report follows the log on standard error";

    write_file(dir.file("empty.out"), original_listing(listing_plan{}));
    const run_result none = run_antview({"--check", "--format", "json", dir.file("empty.out")});
    EXPECT_EQ(none.exit_code, EXIT_CHECK_NO_GEOMETRY);
    const json_test::value empty = json_test::parse(none.out, &error);
    ASSERT_EQ(error, "") << none.out;
    EXPECT_TRUE(empty["summary"]["no_geometry"].boolean);
    EXPECT_EQ(empty["tests"].items.size(), 0u);
}

// When the JSON cannot be written (standard output a full device), the run
// says so on standard error and ends with 10, whatever the checks found.
TEST(ExtraBatch, UnwritableJsonEndsWithItsOwnCode)
{
    temp_dir dir;
    write_file(dir.file("x.out"), original_listing(crossing_model({10.0})));
    const std::string cmd = "'" + std::string(ANTVIEW_BIN) + "' --check --format json '" + dir.file("x.out") +
                            "' >/dev/full 2>'" + dir.file("err.txt") + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), EXIT_OUTPUT_FAILED);
    EXPECT_NE(read_file_bytes(dir.file("err.txt")).find("antview: cannot write the JSON result"), std::string::npos);
}

// The new options are refused, with the usage line and exit code 5, when
// their value is not one they take or when they come without --check.
TEST(ExtraBatch, OptionRefusals)
{
    temp_dir dir;
    write_file(dir.file("x.out"), original_listing(crossing_model({10.0})));
    struct refusal {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--check", "--tests", "rr,xx"}, "antview: --tests takes test names separated by commas"},
        {{"--check", "--tests", "rr,,sl"}, "not ''"},
        {{"--check", "--tests="}, "not ''"},
        {{"--check", "--tests", "RR"}, "not 'RR'"},
        {{"--check", "--format", "xml"}, "antview: --format takes text or json, not 'xml'"},
        {{"--check", "--extra=yes"}, "option --extra takes no value"},
        {{"--extra"}, "antview: --extra works with --check only"},
        {{"--headless", "--tests", "xc"}, "antview: --tests works with --check only"},
        {{"--format", "json"}, "antview: --format works with --check only"},
        {{"--check", "--te", "xc"}, "ambiguous (--textdump, --tests)"},
    };
    for (const refusal& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(dir.file("x.out"));
        const run_result r = run_antview(args);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(r.exit_code, EXIT_BAD_USAGE);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Usage: antview"), std::string::npos);
    }
}

// "xc" in the window: it selects the extra group alone and marks the
// crossing segments red, a second "xc" switches it off again; its section
// goes to the report at each redraw, after any other test would.
TEST(ExtraSession, XcCommandMarksAndReports)
{
    cmdtest::temp_dir dir;
    const std::string listing = original_listing(crossing_model({10.0}));
    const cmdtest::session s = cmdtest::run_session(dir, listing, "xc\n{Shot}xc\n{Shot}ja\nxc\n{Shot}qu\n");
    ASSERT_EQ(s.exit_code, 0) << s.stdout_text;
    EXPECT_EQ(section_titles(s.report),
              (std::vector<std::string>{XC_TITLE, "JUNCTION SEGMENT LENGTH RATIO TEST FROM SEGMENT LIST",
                                        "JUNCTION RADIUS RATIO TEST FROM SEGMENT LIST",
                                        "JUNCTION SEGMENT LENGTH TO RADIUS RATIO TEST FROM SEGMENT LIST",
                                        "UNCONNECTED SEGMENTS TEST", XC_TITLE}));
    // Red pixels (the error colour) in each picture.
    auto red_pixels = [](const std::string& path) {
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&png, path.c_str()))
            return -1;
        png.format = PNG_FORMAT_RGB;
        std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(png));
        if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr))
            return -1;
        int n = 0;
        for (size_t k = 0; k + 2 < rgb.size(); k += 3)
            n += rgb[k] > 200 && rgb[k + 1] < 60 && rgb[k + 2] < 60;
        return n;
    };
    const std::string shot = s.png_path.substr(0, s.png_path.size() - 4);
    const int with_xc = red_pixels(shot + "-1.png");
    const int without = red_pixels(shot + "-2.png");
    const int again = red_pixels(shot + "-3.png");
    EXPECT_GT(with_xc, 20) << "the crossing segments are red";
    EXPECT_GT(with_xc, without) << "xc again switches the marks off";
    EXPECT_EQ(again, with_xc) << "after ja, xc selects the extra group alone";
}
