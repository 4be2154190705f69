// Input decks: told from listings by what they hold, run through nec2c into a
// listing that the run then reads exactly as if it had been given, the
// listing kept on request, and an engine that fails, is missing or is stopped
// by a signal met with a message, an exit code and nothing left behind.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "deck.h"
#include "listing_test_support.h"
#include "program.h"

using namespace listing_test;

namespace {

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// A run of the program with its environment and the size limit of the files
// it writes.
struct launch {
    std::vector<std::string> args;
    std::vector<std::string> env;
    rlim_t file_limit = RLIM_INFINITY;
};

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

const char* const NEC2C = "/usr/bin/nec2c";

// A dipole for 10 m with a stub that meets it at a segment end: both free
// ends and the junction give the checks something to find.
const char* const DECK =
    "CM DIPOLE WITH A STUB, WRITTEN BY THE TESTS\n"
    "CE\n"
    "GW 1 10 0.0 -2.5 5.0 0.0 2.5 5.0 0.001\n"
    "GW 2 3 0.0 0.0 5.0 0.0 0.0 4.0 0.001\n"
    "GE 0\n"
    "EX 0 1 5 0 1.0 0.0\n"
    "FR 0 2 0 0 28.0 1.0\n"
    "XQ\n"
    "EN\n";

const std::string ANNOUNCE = "antview: running nec2c on the input deck deck.nec\n";

#define SKIP_WITHOUT_NEC2C()                                                   \
    do {                                                                       \
        if (!file_exists(NEC2C))                                               \
            GTEST_SKIP() << NEC2C << " is not installed";                      \
    } while (0)

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

std::string example(const std::string& name)
{
    return std::string(ANTVIEW_SOURCE_DIR) + "/examples/" + name;
}

// A stand-in for nec2c: a shell script named nec2c in bin/ of dir, called
// as "nec2c -i DECK -o LISTING" like the real one. Returns the environment
// that puts it first on PATH, with TMPDIR at tmp/ of dir.
std::vector<std::string> stand_in_engine(const temp_dir& dir, const std::string& body)
{
    mkdir(dir.file("bin").c_str(), 0755);
    mkdir(dir.file("tmp").c_str(), 0755);
    const std::string engine = dir.file("bin/nec2c");
    write_file(engine, "#!/bin/sh\n" + body + "\n");
    chmod(engine.c_str(), 0755);
    return {"PATH=" + dir.file("bin") + ":/usr/bin:/bin", "TMPDIR=" + dir.file("tmp")};
}

// The environment of a run of the real nec2c, with TMPDIR at tmp/ of dir.
std::vector<std::string> real_engine(const temp_dir& dir)
{
    mkdir(dir.file("tmp").c_str(), 0755);
    return {"TMPDIR=" + dir.file("tmp")};
}

// Sets the child's environment and file size limit and starts the program.
[[noreturn]] void exec_antview(const launch& l)
{
    // The stop signals as a program started from a terminal has them.
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        signal(sig, SIG_DFL);
    for (const std::string& e : l.env) {
        size_t eq = e.find('=');
        setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
    }
    if (l.file_limit != RLIM_INFINITY) {
        rlimit lim{l.file_limit, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &lim);
        signal(SIGXFSZ, SIG_IGN);
    }
    std::vector<std::string> copy = l.args;
    std::vector<char*> argv;
    std::string bin = ANTVIEW_BIN;
    argv.push_back(bin.data());
    for (std::string& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
}

// Starts the program in cwd with standard output and error into out_path.
pid_t start_antview(const launch& l, const std::string& cwd, const std::string& out_path)
{
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || chdir(cwd.c_str()) != 0)
            _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        exec_antview(l);
    }
    return pid;
}

run_result run_in(const launch& l, const std::string& cwd)
{
    temp_dir io;
    pid_t pid = start_antview(l, cwd, io.file("out"));
    int status = 0;
    run_result r{-1, "", ""};
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.exit_code = WEXITSTATUS(status);
    r.out = read_file_bytes(io.file("out"));
    return r;
}

// Runs the program with a terminal as its standard output; what it wrote.
// Exit code -2 when there is no pseudo-terminal to run it on.
run_result run_on_terminal(const launch& l, const std::string& cwd)
{
    run_result r{-2, "", ""};
    int master = -1;
    std::fflush(stdout);
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        exec_antview(l);
    }
    if (pid < 0)
        return r;
    r.exit_code = -1;
    char buf[4096];
    for (;;) {
        ssize_t n = read(master, buf, sizeof buf);
        if (n > 0)
            r.out.append(buf, static_cast<size_t>(n));
        else if (!(n < 0 && errno == EINTR))
            break;   // EIO once the program has closed the terminal
    }
    close(master);
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.exit_code = WEXITSTATUS(status);
    return r;
}

// nec2c's listing of the deck, made by hand in dir; "" when nec2c failed.
std::string listing_by_hand(const std::string& deck, const temp_dir& dir)
{
    const std::string out = dir.file("by_hand.out");
    const std::string cmd = std::string(NEC2C) + " -i '" + deck + "' -o '" + out + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 ? out : "";
}

}  // namespace

// ----------------------------------------------------------------------------
// Tests
// ----------------------------------------------------------------------------

// A deck is known by its first card; anything else, a listing above all, is
// read as a listing.
TEST(InputDeckDetection, DecksAndListingsToldApart)
{
    struct detect_case {
        const char* name;
        const char* text;
        input_kind kind;
    } cases[] = {
        {"comment card first", "CM A DECK\nCE\nGW 1 1 0 0 0 0 0 1 .001\nGE\nEN\n", INPUT_DECK},
        {"blank lines and CRLF before it", "\n  \r\nCE\r\nGW 1 1 0 0 0 0 0 1 .001\r\n", INPUT_DECK},
        {"geometry card first", "GW 1 5 0 0 0 0 0 1 0.001\nGE 0\nEN\n", INPUT_DECK},
        {"lower case, comma after the mnemonic", "gw,1,5,0,0,0,0,0,1,0.001\nge\nen\n", INPUT_DECK},
        {"one card without a line end", "CM", INPUT_DECK},
        {"mnemonic followed by a tab", "EX\t0 1 1 0 1 0\n", INPUT_DECK},
        {"unknown mnemonic", "ZZ 1 2 3\n", INPUT_LISTING},
        {"a longer word", "CMX\nGW 1 1\n", INPUT_LISTING},
        {"indented card", " CM A DECK\n", INPUT_LISTING},
        {"empty file", "", INPUT_LISTING},
        {"only blanks", "\n   \n", INPUT_LISTING},
        {"cards, then a listing heading", "CM X\nCE\n  - - - - SEGMENTATION DATA - - - -\n", INPUT_LISTING},
        {"cards, then a nec2c data card echo", "CM X\n  DATA CARD No:   1 EX   0\n", INPUT_LISTING},
    };
    temp_dir dir;
    for (const auto& c : cases) {
        write_file(dir.file("f"), c.text);
        EXPECT_EQ(classify_input(dir.file("f").c_str()), c.kind) << c.name;
    }
    EXPECT_EQ(classify_input(dir.file("missing").c_str()), INPUT_UNREADABLE);
    EXPECT_EQ(classify_input(dir.path().c_str()), INPUT_UNREADABLE) << "a directory, as for a listing";
    for (const char* name : {"dipole_sweep", "yagi_tmatch", "monopole_plate", "guideline_faults"}) {
        EXPECT_EQ(classify_input(example(std::string(name) + ".nec").c_str()), INPUT_DECK) << name;
        EXPECT_EQ(classify_input(example(std::string(name) + ".out").c_str()), INPUT_LISTING) << name;
    }
    for (const std::string& name : listing_names(SHARED_LISTINGS_DIR))
        EXPECT_EQ(classify_input((std::string(SHARED_LISTINGS_DIR) + "/" + name).c_str()), INPUT_LISTING) << name;
}

// The deck's run says so in one line and is then the listing's run byte for
// byte: start-up log, report, exit code of --check, picture of the screen.
// The deck stays as it was, nothing lands beside it, the temporary directory
// is gone.
TEST(InputDecks, RunAsTheirListingWould)
{
    SKIP_WITHOUT_NEC2C();
    temp_dir deck_dir, hand_dir, env_dir;
    write_file(deck_dir.file("deck.nec"), DECK);
    write_file(deck_dir.file("keys.txt"), "ro z 30\nro x -60\nja\nsa\n");
    const std::string by_hand = listing_by_hand(deck_dir.file("deck.nec"), hand_dir);
    ASSERT_NE(by_hand, "");
    write_file(hand_dir.file("keys.txt"), "ro z 30\nro x -60\nja\nsa\n");
    const std::vector<std::string> env = real_engine(env_dir);

    struct run_case {
        const char* name;
        std::vector<std::string> options;
        const char* report;   // null: none named
    } cases[] = {
        {"--check with a report", {"--check"}, "r.err"},
        {"--check, report on standard output", {"--check"}, nullptr},
        {"headless session", {"--headless", "--script", "keys.txt", "--screenshot", "s.png"}, "r.err"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> deck_args = c.options, hand_args = c.options;
        deck_args.push_back("deck.nec");
        hand_args.push_back("by_hand.out");
        if (c.report) {
            deck_args.push_back(c.report);
            hand_args.push_back(c.report);
        }
        run_result from_deck = run_in({deck_args, env}, deck_dir.path());
        run_result from_listing = run_in({hand_args, env}, hand_dir.path());
        ASSERT_NE(from_listing.exit_code, -1);
        EXPECT_EQ(from_deck.exit_code, from_listing.exit_code) << from_deck.out;
        EXPECT_EQ(from_deck.out, ANNOUNCE + from_listing.out);
        if (c.report) {
            EXPECT_NE(read_file_bytes(deck_dir.file(c.report)).find("UNCONNECTED SEGMENTS TEST : TAG"),
                      std::string::npos);
            EXPECT_EQ(read_file_bytes(deck_dir.file(c.report)), read_file_bytes(hand_dir.file(c.report)));
        }
        if (c.options[0] == std::string("--check"))
            EXPECT_EQ(from_deck.exit_code, EXIT_CHECK_WARNINGS) << "the free ends warn";
        else
            EXPECT_EQ(read_file_bytes(deck_dir.file("s.png")), read_file_bytes(hand_dir.file("s.png")));
        EXPECT_EQ(dir_entries(env_dir.file("tmp")), std::vector<std::string>{}) << "temporary directory left";
    }
    EXPECT_EQ(read_file_bytes(deck_dir.file("deck.nec")), DECK);
    EXPECT_EQ(dir_entries(deck_dir.path()), (std::vector<std::string>{"deck.nec", "keys.txt", "r.err", "s.png"}));
}

// --keep-listing: the listing nec2c wrote, in place of the file named; read
// again it gives the deck run's report; nothing else lands beside it.
TEST(InputDecks, KeepListingKeepsWhatTheRunRead)
{
    SKIP_WITHOUT_NEC2C();
    temp_dir dir, keep_dir, env_dir;
    write_file(dir.file("deck.nec"), DECK);
    write_file(keep_dir.file("kept.out"), "an older file\n");
    const std::vector<std::string> env = real_engine(env_dir);

    run_result r = run_in({{"--check", "--keep-listing", keep_dir.file("kept.out"), "deck.nec", "deck.err"}, env},
                          dir.path());
    EXPECT_EQ(r.exit_code, EXIT_CHECK_WARNINGS) << r.out;
    const std::string kept = read_file_bytes(keep_dir.file("kept.out"));
    EXPECT_NE(kept.find("NUMERICAL ELECTROMAGNETICS CODE (nec2c)"), std::string::npos);
    EXPECT_NE(kept.find("DIPOLE WITH A STUB"), std::string::npos);
    EXPECT_EQ(dir_entries(keep_dir.path()), std::vector<std::string>{"kept.out"});
    EXPECT_EQ(dir_entries(env_dir.file("tmp")), std::vector<std::string>{});

    run_result again = run_in({{"--check", keep_dir.file("kept.out"), "again.err"}, env}, dir.path());
    EXPECT_EQ(again.exit_code, r.exit_code);
    EXPECT_EQ(ANNOUNCE + again.out, r.out);
    EXPECT_EQ(read_file_bytes(dir.file("again.err")), read_file_bytes(dir.file("deck.err")));
}

// A stand-in engine that writes a listing: it is called with the deck's
// absolute path, in a directory of its own under TMPDIR, and the run goes on
// as on that listing.
TEST(InputDecks, EngineRunsInATemporaryDirectoryOfItsOwn)
{
    temp_dir dir, env_dir;
    write_file(dir.file("deck.nec"), DECK);
    const std::vector<std::string> env = stand_in_engine(
        env_dir, "echo \"$PWD|$1|$2|$3\" > '" + env_dir.file("called") + "'\ncp '" + example("guideline_faults.out") +
                     "' \"$4\"");
    run_result from_deck = run_in({{"--check", "deck.nec", "deck.err"}, env}, dir.path());
    run_result from_listing = run_in({{"--check", example("guideline_faults.out"), "listing.err"}, env}, dir.path());
    EXPECT_EQ(from_deck.exit_code, EXIT_CHECK_ERRORS);
    EXPECT_EQ(from_deck.out, ANNOUNCE + from_listing.out);
    EXPECT_EQ(read_file_bytes(dir.file("deck.err")), read_file_bytes(dir.file("listing.err")));

    char real_deck[PATH_MAX], real_tmp[PATH_MAX];
    ASSERT_NE(realpath(dir.file("deck.nec").c_str(), real_deck), nullptr);
    ASSERT_NE(realpath(env_dir.file("tmp").c_str(), real_tmp), nullptr);
    const std::string called = read_file_bytes(env_dir.file("called"));
    EXPECT_EQ(called.rfind(std::string(real_tmp) + "/antview-", 0), 0u) << called;
    EXPECT_NE(called.find(std::string("|-i|") + real_deck + "|-o\n"), std::string::npos) << called;
    EXPECT_EQ(dir_entries(env_dir.file("tmp")), std::vector<std::string>{});
}

// Engines that fail: exit code 12 with what the engine said (on its own
// output, or at the end of its listing, where nec2c puts card errors); the
// report and a kept listing of an earlier run untouched; nothing left.
TEST(InputDecks, EngineFailuresAreToldAndLeaveNothingBehind)
{
    struct failure_case {
        const char* name;
        const char* engine;
        const char* words;
        const char* said;
    } cases[] = {
        {"message on standard error", "echo 'nec2c: Error reading input file - aborting' >&2\nexit 253",
         "nec2c rejected the input deck deck.nec (exit status 253); it said:",
         "  nec2c: Error reading input file - aborting\n"},
        {"card error in its listing", "printf '  BANNER\\n\\n  GEOMETRY DATA CARD ERROR:\\n"
                                      "  CARD'\"'\"'S MNEMONIC CODE TOO SHORT OR MISSING.\\n\\n' > \"$4\"\nexit 255",
         "nec2c rejected the input deck deck.nec (exit status 255); it said:",
         "  GEOMETRY DATA CARD ERROR:\n  CARD'S MNEMONIC CODE TOO SHORT OR MISSING.\n"},
        {"no listing", "exit 0", "nec2c wrote no listing for the input deck deck.nec; it said nothing", ""},
        {"empty listing", ": > \"$4\"", "nec2c wrote no listing for the input deck deck.nec", ""},
        {"ended by a signal", "echo 'half a listing' > \"$4\"\nkill -KILL $$",
         "nec2c was ended by signal 9 (Killed) on the input deck deck.nec; it said:", "  half a listing\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir dir, env_dir;
        write_file(dir.file("deck.nec"), DECK);
        write_file(dir.file("deck.err"), "an older report\n");
        write_file(dir.file("kept.out"), "an older listing\n");
        const std::vector<std::string> env = stand_in_engine(env_dir, c.engine);
        run_result r = run_in({{"--headless", "--keep-listing", "kept.out", "deck.nec", "deck.err"}, env}, dir.path());
        EXPECT_EQ(r.exit_code, EXIT_ENGINE_FAILED);
        EXPECT_EQ(r.out.rfind(ANNOUNCE + "antview: " + c.words, 0), 0u) << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        EXPECT_EQ(read_file_bytes(dir.file("deck.err")), "an older report\n");
        EXPECT_EQ(read_file_bytes(dir.file("kept.out")), "an older listing\n");
        EXPECT_EQ(read_file_bytes(dir.file("deck.nec")), DECK);
        EXPECT_EQ(dir_entries(dir.path()), (std::vector<std::string>{"deck.err", "deck.nec", "kept.out"}));
        EXPECT_EQ(dir_entries(env_dir.file("tmp")), std::vector<std::string>{});
    }
}

TEST(InputDecks, NoEngineOnPath)
{
    temp_dir dir, env_dir;
    write_file(dir.file("deck.nec"), DECK);
    const std::vector<std::string> env = stand_in_engine(env_dir, "exit 0");
    unlink(env_dir.file("bin/nec2c").c_str());
    run_result r = run_in({{"--check", "deck.nec", "deck.err"}, {env[0].substr(0, env[0].find(':')), env[1]}},
                          dir.path());
    EXPECT_EQ(r.exit_code, EXIT_NO_ENGINE);
    EXPECT_EQ(r.out, "antview: deck.nec is a NEC-2 input deck, but no NEC-2 engine (nec2c) is on PATH; install the "
                     "Debian package nec2c, or run an engine yourself and give antview its listing\n");
    EXPECT_EQ(dir_entries(dir.path()), std::vector<std::string>{"deck.nec"});
    EXPECT_EQ(dir_entries(env_dir.file("tmp")), std::vector<std::string>{});
}

// Files that would land on the deck, or a kept listing that would land on a
// file the run reads or writes: refused before the engine runs.
TEST(InputDecks, ClashingFilesAreRefusedBeforeTheEngineRuns)
{
    struct clash_case {
        std::vector<std::string> args;
        int exit_code;
        const char* message;
    } cases[] = {
        {{"deck.nec", "./deck.nec"}, EXIT_SAME_FILE, "ERROR - SAME FILENAME FOR NEC OUTPUT FILE AND ANTVIEW ERR FILE."},
        {{"--keep-listing", "deck.nec", "deck.nec"}, EXIT_SAME_FILE,
         "ERROR - SAME FILENAME FOR NEC OUTPUT FILE AND KEPT LISTING FILE."},
        {{"--keep-listing", "sub/../r.err", "deck.nec", "r.err"}, EXIT_SAME_FILE,
         "ERROR - SAME FILENAME FOR KEPT LISTING FILE AND ANTVIEW ERR FILE."},
        {{"--keep-listing", "keys.txt", "--script", "keys.txt", "deck.nec"}, EXIT_SAME_FILE,
         "ERROR - SAME FILENAME FOR KEY SCRIPT FILE AND KEPT LISTING FILE."},
        {{"--keep-listing", "s.png", "--screenshot", "./s.png", "deck.nec"}, EXIT_SAME_FILE,
         "ERROR - SAME FILENAME FOR SCREENSHOT FILE AND KEPT LISTING FILE."},
        {{"--keep-listing", "d.txt", "--textdump", "d.txt", "deck.nec"}, EXIT_SAME_FILE,
         "ERROR - SAME FILENAME FOR TEXT DUMP FILE AND KEPT LISTING FILE."},
        {{"--screenshot", "deck.nec", "deck.nec"}, EXIT_SAME_FILE,
         "ERROR - SAME FILENAME FOR NEC OUTPUT FILE AND SCREENSHOT FILE."},
        {{"--textdump", "sub/../deck.nec", "deck.nec"}, EXIT_SAME_FILE,
         "ERROR - SAME FILENAME FOR NEC OUTPUT FILE AND TEXT DUMP FILE."},
        {{"--keep-listing", "missing/kept.out", "deck.nec"}, EXIT_BAD_USAGE,
         "antview: cannot write the kept listing missing/kept.out"},
        {{"--keep-listing", "sub", "deck.nec"}, EXIT_BAD_USAGE, "antview: cannot write the kept listing sub"},
        {{"--keep-listing", "kept.out", "listing.out"}, EXIT_BAD_USAGE,
         "antview: --keep-listing keeps the listing of an input deck, and listing.out is a listing"},
    };
    for (const auto& c : cases) {
        temp_dir dir, env_dir;
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        write_file(dir.file("deck.nec"), DECK);
        write_file(dir.file("keys.txt"), "qu\n");
        mkdir(dir.file("sub").c_str(), 0755);
        write_file(dir.file("listing.out"), read_file_bytes(example("monopole_plate.out")));
        const std::vector<std::string> env =
            stand_in_engine(env_dir, "touch '" + env_dir.file("ran") + "'\ncp '" + dir.file("listing.out") + "' \"$4\"");
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), "--headless");
        run_result r = run_in({args, env}, dir.path());
        EXPECT_EQ(r.exit_code, c.exit_code) << r.out;
        const std::vector<std::string> lines = split_lines(r.out);
        ASSERT_EQ(lines.size(), 2u) << r.out;
        EXPECT_EQ(lines[0].rfind(c.message, 0), 0u) << r.out;
        EXPECT_EQ(lines[1], USAGE_LINE);
        EXPECT_FALSE(file_exists(env_dir.file("ran"))) << "the engine ran";
        EXPECT_EQ(read_file_bytes(dir.file("deck.nec")), DECK);
        EXPECT_EQ(dir_entries(dir.path()), (std::vector<std::string>{"deck.nec", "keys.txt", "listing.out", "sub"}));
    }
}

// SIGINT, SIGTERM or SIGHUP while the engine runs: the engine is stopped, the
// temporary directory removed, and the program ends by that signal.
TEST(InputDecks, StopSignalWhileTheEngineRuns)
{
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        temp_dir dir, env_dir;
        write_file(dir.file("deck.nec"), DECK);
        const std::string pid_file = env_dir.file("engine.pid");
        const std::vector<std::string> env =
            stand_in_engine(env_dir, "echo 'part of a listing' > \"$4\"\necho $$ > '" + pid_file +
                                         ".new'\nmv '" + pid_file + ".new' '" + pid_file + "'\nexec sleep 30");
        pid_t pid = start_antview({{"--check", "deck.nec", "deck.err"}, env}, dir.path(), dir.file("out"));
        ASSERT_GT(pid, 0);
        for (int k = 0; k < 1000 && !file_exists(pid_file); k++)
            usleep(10000);
        ASSERT_TRUE(file_exists(pid_file)) << "the stand-in engine did not start";
        const pid_t engine = static_cast<pid_t>(std::atol(read_file_bytes(pid_file).c_str()));
        ASSERT_EQ(kill(pid, sig), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
        EXPECT_EQ(kill(engine, 0), -1) << "the engine still runs";
        EXPECT_EQ(dir_entries(env_dir.file("tmp")), std::vector<std::string>{});
        EXPECT_EQ(dir_entries(dir.path()), (std::vector<std::string>{"deck.nec", "out"}));
    }
}

// A long engine run shows the seconds on a terminal, and nothing of them when
// standard output is a file; the line is cleared when the engine ends.
TEST(InputDecks, ElapsedSecondsOnlyOnATerminal)
{
    temp_dir dir, env_dir;
    write_file(dir.file("deck.nec"), DECK);
    const std::vector<std::string> env =
        stand_in_engine(env_dir, "sleep 1.4\ncp '" + example("monopole_plate.out") + "' \"$4\"");
    run_result tty = run_on_terminal({{"--check", "deck.nec", "tty.err"}, env}, dir.path());
    if (tty.exit_code == -2)
        GTEST_SKIP() << "no pseudo-terminal";
    EXPECT_EQ(tty.exit_code, EXIT_CHECK_WARNINGS) << tty.out;
    const std::string progress = "\r  nec2c: 1 s";
    ASSERT_NE(tty.out.find(progress), std::string::npos) << tty.out;
    EXPECT_EQ(tty.out.find("nec2c: 2 s"), std::string::npos);
    EXPECT_EQ(tty.out.find(progress + "\r" + std::string(40, ' ') + "\r"), tty.out.find(progress));

    run_result file = run_in({{"--check", "deck.nec", "file.err"}, env}, dir.path());
    EXPECT_EQ(file.exit_code, EXIT_CHECK_WARNINGS);
    EXPECT_EQ(file.out.find(" s\r"), std::string::npos);
    EXPECT_EQ(file.out.find('\r'), std::string::npos);
    EXPECT_EQ(read_file_bytes(dir.file("tty.err")), read_file_bytes(dir.file("file.err")));
}

// A kept listing that cannot be written whole (here the file size limit
// stops it): the older file stays as it was, no temporary file stays beside
// it, the run goes on and ends with exit code 10.
TEST(InputDecks, KeepingThatFailsLeavesTheOlderFile)
{
    temp_dir dir, keep_dir, env_dir;
    write_file(dir.file("deck.nec"), DECK);
    write_file(keep_dir.file("kept.out"), "an older listing\n");
    // The stand-in lifts the limit for itself, so that its listing is whole.
    const std::vector<std::string> env =
        stand_in_engine(env_dir, "ulimit -S -f unlimited\ncp '" + example("dipole_sweep.out") + "' \"$4\"");
    const rlim_t limit = 16384;
    ASSERT_GT(read_file_bytes(example("dipole_sweep.out")).size(), limit);
    run_result r = run_in({{"--check", "--keep-listing", keep_dir.file("kept.out"), "deck.nec", "deck.err"}, env, limit},
                          dir.path());
    EXPECT_EQ(r.exit_code, EXIT_OUTPUT_FAILED) << r.out;
    EXPECT_NE(r.out.find("antview: cannot write the kept listing " + keep_dir.file("kept.out") +
                         " (File too large)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("checks: 0 errors, 2 warnings in 21 segments\n"), std::string::npos) << r.out;
    EXPECT_EQ(read_file_bytes(keep_dir.file("kept.out")), "an older listing\n");
    EXPECT_EQ(dir_entries(keep_dir.path()), std::vector<std::string>{"kept.out"});
    EXPECT_EQ(dir_entries(env_dir.file("tmp")), std::vector<std::string>{});
}
