// Command-line options: names, values and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program.h"

namespace {

// The options point into the argument strings, so the result keeps them.
struct parsed {
    bool ok;
    program_options opt;
    std::string err;
    std::vector<std::string> args;
};

void parse_into(parsed& p, std::vector<std::string> args)
{
    // The arguments are moved into p before argv is built, so every pointer taken from a.data()
    // refers to a string that p keeps; pointers into the parameter would dangle once it goes.
    p.args = std::move(args);
    // The program name goes first, as on a real command line, and the count passed to
    // parse_options includes it.
    p.args.insert(p.args.begin(), "antview");
    std::vector<char*> argv;
    for (auto& a : p.args)
        argv.push_back(a.data());
    // argv ends with a null pointer, as the argv given to main does.
    argv.push_back(nullptr);
    // The buffer starts empty, so p.err holds only what parse_options writes; its size is passed
    // along so the message is cut to fit.
    char err[256] = "";
    p.ok = parse_options(static_cast<int>(p.args.size()), argv.data(), &p.opt, err, sizeof err);
    p.err = err;
}

}  // namespace

// Options, their values and the two names are mixed together; the names become files in the order
// they appear, and "--keep=kept.out" sets keep_listing_path.
TEST(Options, NamesAndValuesInAnyOrder)
{
    parsed p;
    parse_into(p, {"--headless", "x.out", "--script", "keys.txt", "r.err", "--scale=3",
                   "--screenshot", "s.png", "--keep=kept.out"});
    ASSERT_TRUE(p.ok) << p.err;
    EXPECT_STREQ(p.opt.keep_listing_path, "kept.out");
    EXPECT_TRUE(p.opt.headless);
    EXPECT_STREQ(p.opt.script_path, "keys.txt");
    EXPECT_STREQ(p.opt.screenshot_path, "s.png");
    EXPECT_EQ(p.opt.scale, 3);
    ASSERT_EQ(p.opt.num_files, 2);
    EXPECT_STREQ(p.opt.files[0], "x.out");
    EXPECT_STREQ(p.opt.files[1], "r.err");
}

TEST(Options, ViewNamesAnOrientation)
{
    // "--vi" is taken as --view, and each orientation name comes back in view exactly as given.
    for (const char* name : {"iso", "top", "front", "side"}) {
        parsed p;
        parse_into(p, {"--vi", name, "x.out"});
        ASSERT_TRUE(p.ok) << p.err;
        EXPECT_STREQ(p.opt.view, name);
    }
    parsed none;
    parse_into(none, {"x.out"});
    // With no --view on the line, view stays a null pointer.
    EXPECT_EQ(none.opt.view, nullptr) << "without it the run starts as it always did";
}

// The GNU way: any unambiguous abbreviation, "--name=value" and "--name
// value", options after the names, and the parser can run again.
TEST(Options, AbbreviationsAndRepeatedParsing)
{
    // The second round checks that one call leaves nothing behind that changes the next.
    for (int round = 0; round < 2; round++) {
        parsed p;
        // The name comes before the options, "--scre=s.png" carries its value after '=', and
        // "--sca 2" takes its value from the next argument.
        parse_into(p, {"x.out", "--head", "--scre=s.png", "--sca", "2", "--tex", "d.txt", "--ch"});
        ASSERT_TRUE(p.ok) << p.err;
        EXPECT_TRUE(p.opt.headless);
        EXPECT_TRUE(p.opt.check);
        EXPECT_STREQ(p.opt.screenshot_path, "s.png");
        EXPECT_STREQ(p.opt.textdump_path, "d.txt");
        EXPECT_EQ(p.opt.scale, 2);
        ASSERT_EQ(p.opt.num_files, 1);
        EXPECT_STREQ(p.opt.files[0], "x.out");
    }
}

TEST(Options, DoubleDashMakesTheRestNames)
{
    parsed p;
    // Every argument after "--" is a name, so headless stays false and "--headless" becomes the
    // first file.
    parse_into(p, {"--", "--headless"});
    ASSERT_TRUE(p.ok);
    EXPECT_FALSE(p.opt.headless);
    ASSERT_EQ(p.opt.num_files, 1);
    EXPECT_STREQ(p.opt.files[0], "--headless");
}

// Each case must fail, and its message must contain the given words; find looks for a substring,
// so the message may say more.
TEST(Options, Refusals)
{
    struct refusal {
        std::vector<std::string> args;
        const char* words;
    } cases[] = {
        {{"a", "b", "c"}, "too many file names"},
        {{"--frobnicate", "a"}, "unknown option '--frobnicate'"},
        {{"a", "--script"}, "--script needs a value"},
        {{"a", "--scale", "0"}, "--scale needs a whole number"},
        {{"a", "--scale", "2x"}, "--scale needs a whole number"},
        {{"a", "--scale"}, "option --scale needs a value"},
        {{"a", "--check=yes"}, "option --check takes no value"},
        {{"--s", "a"}, "option '--s' is ambiguous (--script, --screenshot, --scale, --svg)"},
        {{"-x", "a"}, "unknown option '-x'"},
        {{"a", "--scale", "99999999999999999999"}, "--scale needs a whole number"},
        {{"a", "--keep-listing"}, "option --keep-listing needs a value"},
        {{"a", "--view", "Iso"}, "--view needs iso, top, front or side, not 'Iso'"},
        {{"a", "--view="}, "--view needs iso, top, front or side, not ''"},
        {{"--v", "a"}, "option '--v' is ambiguous (--version, --view)"},
    };
    for (const auto& c : cases) {
        parsed p;
        parse_into(p, c.args);
        EXPECT_FALSE(p.ok);
        EXPECT_NE(p.err.find(c.words), std::string::npos) << p.err;
    }
}

// --help is what a user reads first: every option and every exit code, in
// lines that fit an 80-column terminal.
TEST(Options, HelpNamesEveryOptionAndExitCodeInShortLines)
{
    // print_help's output is captured from standard output so it can be measured line by line.
    testing::internal::CaptureStdout();
    print_help("antview");
    std::string help = testing::internal::GetCapturedStdout();
    size_t start = 0;
    // Each line may hold at most 79 characters before its line end, so it fits 80 columns with the
    // cursor; a last line with no line end fails the assertion.
    while (start < help.size()) {
        size_t end = help.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the help ends with a line end";
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
        start = end + 1;
    }
    for (const char* option : {"--headless", "--script FILE", "--screenshot FILE", "--textdump FILE", "--scale N",
                               "--check", "--keep-listing FILE", "--extra", "--tests LIST", "--format FMT",
                               "--help", "--version", "  --  "})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // Each code from 0 to 12 must begin a help line as two spaces, the number and two spaces, for
    // example "\n  5  ".
    for (int code = 0; code <= 12; code++)
        EXPECT_NE(help.find("\n  " + std::to_string(code) + "  "), std::string::npos) << "exit code " << code;
    EXPECT_NE(help.find("key script"), std::string::npos) << "exit code 5 names the key script";
}
