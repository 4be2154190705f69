// Running the NEC-2 engine on an input deck: the engine found on PATH, run in
// a temporary directory of its own, its listing read from there, and the
// directory removed again whatever happens, a signal included.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "deck.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

constexpr size_t ENGINE_PATH_SIZE = PATH_MAX;
constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int NUM_STOP_SIGNALS = static_cast<int>(sizeof STOP_SIGNALS / sizeof STOP_SIGNALS[0]);
constexpr int MAX_SAID_LINES = 20;      // of the engine's own messages
constexpr int MAX_LISTING_LINES = 2;    // nec2c's card errors end its listing
constexpr long POLL_FIRST_NS = 1000000L;
constexpr long POLL_MAX_NS = 50000000L;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

// NOTE: the signal handler reads these, so they are plain arrays, written
// before the handler is installed or while the signals are blocked.
static struct {
    char dir[ENGINE_PATH_SIZE];       // the temporary directory, or ""
    char listing[ENGINE_PATH_SIZE];   // the engine's listing in it
    char said[ENGINE_PATH_SIZE];      // the engine's standard output and error
    volatile sig_atomic_t engine_pid; // 0 when no engine runs
    bool guarded;
    struct sigaction saved[NUM_STOP_SIGNALS];
} ENGINE;

// ----------------------------------------------------------------------------
// Helpers (declarations)
// ----------------------------------------------------------------------------

static bool find_engine(char* path, size_t size);
static bool make_engine_dir();
static void guard_signals();
static void unguard_signals();
static void block_stop_signals(bool block);
static pid_t start_engine(const char* engine, const char* deck);
static bool wait_for_engine(pid_t pid, int* status);
static void tell_engine_failure(const char* deck, int status, bool have_status);
static bool listing_written();

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

engine_result run_engine_on_deck(const char* deck, char* listing, size_t size)
{
    char engine[ENGINE_PATH_SIZE];
    if (!find_engine(engine, sizeof engine)) {
        std::printf("antview: %s is a NEC-2 input deck, but no NEC-2 engine (%s) is on PATH; install the Debian "
                    "package %s, or run an engine yourself and give antview its listing\n",
                    deck, ENGINE_NAME, ENGINE_NAME);
        return ENGINE_MISSING;
    }
    char deck_path[PATH_MAX];
    if (!realpath(deck, deck_path)) {
        std::printf("antview: cannot run %s on %s (%s)\n", ENGINE_NAME, deck, std::strerror(errno));
        return ENGINE_FAILED;
    }
    guard_signals();
    if (!make_engine_dir()) {
        std::printf("antview: no temporary directory for the listing of %s (%s)\n", ENGINE_NAME,
                    std::strerror(errno));
        unguard_signals();
        return ENGINE_FAILED;
    }
    std::printf("antview: running %s on the input deck %s\n", ENGINE_NAME, deck);
    std::fflush(stdout);

    pid_t pid = start_engine(engine, deck_path);
    int status = 0;
    bool ended = pid > 0 && wait_for_engine(pid, &status);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !listing_written()) {
        tell_engine_failure(deck, status, ended);
        remove_engine_listing();
        return ENGINE_FAILED;
    }
    if (std::snprintf(listing, size, "%s", ENGINE.listing) >= static_cast<int>(size)) {
        std::printf("antview: the path of the listing of %s is too long\n", ENGINE_NAME);
        remove_engine_listing();
        return ENGINE_FAILED;
    }
    return ENGINE_LISTING;
}

void remove_engine_listing()
{
    if (ENGINE.dir[0] != '\0') {
        // NOTE: everything in the directory goes, also what the engine may
        // have written beside its listing.
        if (DIR* d = opendir(ENGINE.dir)) {
            while (dirent* e = readdir(d)) {
                if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                    continue;
                std::string path = std::string(ENGINE.dir) + "/" + e->d_name;
                if (unlink(path.c_str()) != 0 && errno == EISDIR)
                    rmdir(path.c_str());
            }
            closedir(d);
        }
        if (rmdir(ENGINE.dir) != 0)
            std::printf("antview: cannot remove the temporary directory %s (%s)\n", ENGINE.dir,
                        std::strerror(errno));
        ENGINE.dir[0] = '\0';
    }
    unguard_signals();
}

// ----------------------------------------------------------------------------
// Helpers: the signals
// ----------------------------------------------------------------------------

// Stops the engine, removes what the run made, and ends the program by the
// same signal. Only async-signal-safe calls.
static void on_stop_signal(int sig)
{
    pid_t pid = ENGINE.engine_pid;
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (ENGINE.dir[0] != '\0') {
        unlink(ENGINE.listing);
        unlink(ENGINE.said);
        rmdir(ENGINE.dir);
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    // NOTE: the signal is blocked while this handler runs; it takes effect,
    // with the default action, as the handler returns.
    raise(sig);
}

static void guard_signals()
{
    if (ENGINE.guarded)
        return;
    struct sigaction act {};
    act.sa_handler = on_stop_signal;
    sigemptyset(&act.sa_mask);
    for (int s : STOP_SIGNALS)
        sigaddset(&act.sa_mask, s);
    for (int k = 0; k < NUM_STOP_SIGNALS; k++) {
        sigaction(STOP_SIGNALS[k], nullptr, &ENGINE.saved[k]);
        // NOTE: a signal ignored from the start (nohup, a background job)
        // stays ignored.
        if (ENGINE.saved[k].sa_handler != SIG_IGN)
            sigaction(STOP_SIGNALS[k], &act, nullptr);
    }
    ENGINE.guarded = true;
}

static void unguard_signals()
{
    if (!ENGINE.guarded)
        return;
    for (int k = 0; k < NUM_STOP_SIGNALS; k++)
        sigaction(STOP_SIGNALS[k], &ENGINE.saved[k], nullptr);
    ENGINE.guarded = false;
}

static void block_stop_signals(bool block)
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : STOP_SIGNALS)
        sigaddset(&set, s);
    sigprocmask(block ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

// ----------------------------------------------------------------------------
// Helpers: the engine and its directory
// ----------------------------------------------------------------------------

// The engine's path from the folders of PATH (an empty entry is the current
// folder); false when none holds it as an executable file.
static bool find_engine(char* path, size_t size)
{
    const char* env = std::getenv("PATH");
    std::string dirs = env ? env : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + ENGINE_NAME;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0 &&
            std::snprintf(path, size, "%s", candidate.c_str()) < static_cast<int>(size))
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

// A fresh directory under TMPDIR (or /tmp), with the names of the listing and
// of the engine's messages in it.
static bool make_engine_dir()
{
    const char* tmp = std::getenv("TMPDIR");
    const char* bases[] = {tmp && tmp[0] ? tmp : "/tmp", "/tmp"};
    for (const char* base : bases) {
        // NOTE: room for the names of the files in it.
        char dir[ENGINE_PATH_SIZE - 32];
        if (std::snprintf(dir, sizeof dir, "%s/antview-XXXXXX", base) >= static_cast<int>(sizeof dir))
            continue;
        block_stop_signals(true);
        bool made = mkdtemp(dir) != nullptr;
        if (made) {
            std::snprintf(ENGINE.dir, sizeof ENGINE.dir, "%s", dir);
            std::snprintf(ENGINE.listing, sizeof ENGINE.listing, "%s/listing.out", dir);
            std::snprintf(ENGINE.said, sizeof ENGINE.said, "%s/engine.txt", dir);
        }
        block_stop_signals(false);
        if (made)
            return true;
    }
    return false;
}

// Starts the engine in its directory, its standard input /dev/null, its
// standard output and error into the file of its messages. The pid, or -1.
static pid_t start_engine(const char* engine, const char* deck)
{
    const char* argv[] = {ENGINE_NAME, "-i", deck, "-o", ENGINE.listing, nullptr};
    block_stop_signals(true);
    pid_t pid = fork();
    if (pid == 0) {
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        for (int s : STOP_SIGNALS)
            sigaction(s, &dfl, nullptr);
        block_stop_signals(false);
        int in = open("/dev/null", O_RDONLY);
        int said = open(ENGINE.said, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || said < 0 || chdir(ENGINE.dir) != 0 || dup2(in, STDIN_FILENO) < 0 ||
            dup2(said, STDOUT_FILENO) < 0 || dup2(said, STDERR_FILENO) < 0)
            _exit(126);
        execv(engine, const_cast<char* const*>(argv));
        _exit(127);
    }
    if (pid > 0)
        ENGINE.engine_pid = pid;
    block_stop_signals(false);
    return pid;
}

// Seconds since start, whole.
static long seconds_since(const timespec& start)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec - start.tv_sec) - (now.tv_nsec < start.tv_nsec ? 1 : 0);
}

// Waits for the engine to end, showing the elapsed seconds on a terminal.
// False when it cannot be waited for.
static bool wait_for_engine(pid_t pid, int* status)
{
    const bool terminal = isatty(STDOUT_FILENO) != 0;
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    long shown = 0;
    long step = POLL_FIRST_NS;
    bool ended = false;
    for (;;) {
        pid_t got = waitpid(pid, status, WNOHANG);
        if (got == pid || (got < 0 && errno != EINTR)) {
            ended = got == pid;
            break;
        }
        timespec pause = {0, step};
        nanosleep(&pause, nullptr);
        step = step * 2 > POLL_MAX_NS ? POLL_MAX_NS : step * 2;
        long seconds = seconds_since(start);
        if (terminal && seconds > shown) {
            shown = seconds;
            std::printf("\r  %s: %ld s", ENGINE_NAME, seconds);
            std::fflush(stdout);
        }
    }
    ENGINE.engine_pid = 0;
    if (shown > 0) {
        std::printf("\r%40s\r", "");
        std::fflush(stdout);
    }
    return ended;
}

static bool listing_written()
{
    struct stat st;
    return stat(ENGINE.listing, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// Up to max_lines of the last lines of path that are not blank.
static std::vector<std::string> last_lines(const char* path, int max_lines)
{
    constexpr long TAIL_BYTES = 16384;
    std::vector<std::string> lines;
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return lines;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        std::fseek(f, size > TAIL_BYTES ? size - TAIL_BYTES : 0, SEEK_SET);
    }
    std::string text(static_cast<size_t>(TAIL_BYTES), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t last = line.find_last_not_of(" \t\r");
        if (last != std::string::npos)
            lines.push_back(line.substr(0, last + 1));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (static_cast<int>(lines.size()) > max_lines)
        lines.erase(lines.begin(), lines.end() - max_lines);
    return lines;
}

// The message of a run that gave no listing, with what the engine said: its
// own output, or else the last lines of its listing, where nec2c writes the
// errors it finds in the cards.
static void tell_engine_failure(const char* deck, int status, bool have_status)
{
    if (!have_status)
        std::printf("antview: %s could not be run on the input deck %s", ENGINE_NAME, deck);
    else if (WIFSIGNALED(status))
        std::printf("antview: %s was ended by signal %d (%s) on the input deck %s", ENGINE_NAME, WTERMSIG(status),
                    strsignal(WTERMSIG(status)), deck);
    else if (WEXITSTATUS(status) == 127 || WEXITSTATUS(status) == 126)
        std::printf("antview: %s could not be started on the input deck %s", ENGINE_NAME, deck);
    else if (WEXITSTATUS(status) != 0)
        std::printf("antview: %s rejected the input deck %s (exit status %d)", ENGINE_NAME, deck,
                    WEXITSTATUS(status));
    else
        std::printf("antview: %s wrote no listing for the input deck %s", ENGINE_NAME, deck);
    std::vector<std::string> said = last_lines(ENGINE.said, MAX_SAID_LINES);
    if (said.empty())
        said = last_lines(ENGINE.listing, MAX_LISTING_LINES);
    if (said.empty()) {
        std::printf("; it said nothing\n");
        return;
    }
    std::printf("; it said:\n");
    for (const std::string& line : said)
        std::printf("  %s\n", line.c_str() + std::min(line.find_first_not_of(" \t"), line.size()));
    std::fflush(stdout);
}
