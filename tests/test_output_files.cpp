// The files a run writes, through the real program: an output that is the
// listing, the key script or another output is refused before anything is
// written; a picture or text dump that cannot be written leaves what was
// there and is told; devices and FIFOs are written in place and never
// removed; and a run that could not write an output ends with exit code 10.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "listing_test_support.h"

using namespace listing_test;

namespace {

const std::string USAGE = "Usage: antview nec_output_file error_file_name\n";
const std::string CLOSING_LINE = "Thank you for using antview.";

// What a folder holds: each name with its bytes (or its kind, for what is no
// regular file).
std::map<std::string, std::string> folder_contents(const std::string& dir)
{
    std::map<std::string, std::string> contents;
    DIR* d = opendir(dir.c_str());
    while (dirent* e = d ? readdir(d) : nullptr) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st;
        std::string path = dir + "/" + name;
        if (lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISREG(st.st_mode))
            contents[name] = read_file_bytes(path);
        else if (S_ISLNK(st.st_mode))
            contents[name] = "<link>";
        else if (S_ISDIR(st.st_mode))
            contents[name] = "<folder>";
        else
            contents[name] = S_ISFIFO(st.st_mode) ? "<fifo>" : "<device>";
    }
    if (d)
        closedir(d);
    return contents;
}

// A folder with a listing, a key script that quits, an old report and an
// old text dump.
struct run_folder {
    temp_dir dir;
    run_folder()
    {
        write_file(dir.file("x.out"), read_file_bytes(fixture("bent_dipole_sweep.out")));
        write_file(dir.file("q.keys"), "qu\n");
        write_file(dir.file("r.err"), "OLD REPORT\n");
        write_file(dir.file("d.txt"), "OLD DUMP\n");
        write_file(dir.file("s.png"), "OLD PICTURE\n");
    }
    std::string file(const std::string& name) const { return dir.file(name); }
};

// Limits the size of every file the program writes (its writes beyond the
// limit fail with EFBIG instead of ending it).
std::function<void()> file_size_limit(rlim_t bytes)
{
    return [bytes] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
}

// A character device node of the full device (1, 7) in dir, or "" when
// nodes cannot be made here (not root) or do not act as the full device.
std::string make_full_device(const std::string& path)
{
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        return "";
    int fd = open(path.c_str(), O_WRONLY);
    bool full = fd >= 0 && write(fd, "x", 1) < 0 && errno == ENOSPC;
    if (fd >= 0)
        close(fd);
    return full ? path : "";
}

bool is_char_device(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace

// Every pair of a written file and another file of the run is refused at
// start-up with the same-file message and exit code 4, and nothing in the
// folder changes: not the listing, the key script, the old report or dump.
TEST(OutputFiles, AnOutputThatIsAnotherFileOfTheRunIsRefused)
{
    const std::vector<std::string> quit = {"--headless", "--script", "q.keys"};
    struct refusal_case {
        const char* what;
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {"text dump on the listing", {"--textdump", "x.out", "x.out"},
         "ERROR - SAME FILENAME FOR NEC OUTPUT FILE AND TEXT DUMP FILE."},
        {"report on the key script", {"x.out", "q.keys"},
         "ERROR - SAME FILENAME FOR KEY SCRIPT FILE AND ANTVIEW ERR FILE."},
        {"text dump on the report", {"--textdump", "r.err", "x.out", "./r.err"},
         "ERROR - SAME FILENAME FOR TEXT DUMP FILE AND ANTVIEW ERR FILE."},
        {"text dump on the key script", {"--textdump", "q.keys", "x.out"},
         "ERROR - SAME FILENAME FOR KEY SCRIPT FILE AND TEXT DUMP FILE."},
        {"screenshot through a hard link", {"--screenshot", "hard.png", "x.out"},
         "ERROR - SAME FILENAME FOR NEC OUTPUT FILE AND SCREENSHOT FILE."},
        {"screenshot through a symbolic link", {"--screenshot", "soft.png", "x.out"},
         "ERROR - SAME FILENAME FOR NEC OUTPUT FILE AND SCREENSHOT FILE."},
        {"screenshot through another path", {"--screenshot", "sub/../x.out", "x.out"},
         "ERROR - SAME FILENAME FOR NEC OUTPUT FILE AND SCREENSHOT FILE."},
        {"screenshot on the text dump", {"--textdump", "d.txt", "--screenshot", "./sub/../d.txt", "x.out"},
         "ERROR - SAME FILENAME FOR TEXT DUMP FILE AND SCREENSHOT FILE."},
        {"report on the listing", {"x.out", "sub/../x.out"},
         "ERROR - SAME FILENAME FOR NEC OUTPUT FILE AND ANTVIEW ERR FILE."},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.what);
        run_folder f;
        ASSERT_EQ(mkdir(f.file("sub").c_str(), 0755), 0);
        ASSERT_EQ(link(f.file("x.out").c_str(), f.file("hard.png").c_str()), 0);
        ASSERT_EQ(symlink("x.out", f.file("soft.png").c_str()), 0);
        const auto before = folder_contents(f.dir.path());
        std::vector<std::string> args = quit;
        args.insert(args.end(), c.args.begin(), c.args.end());
        run_result r = run_antview(args, f.dir.path());
        EXPECT_EQ(r.exit_code, 4);
        EXPECT_EQ(r.out, std::string(c.message) + "\n" + USAGE);
        EXPECT_EQ(folder_contents(f.dir.path()), before) << "nothing written, nothing made";
    }
}

// A numbered picture is named during the run: a name that is the listing or
// the text dump is not written, and said so; the other pictures are.
TEST(OutputFiles, ANumberedPictureThatIsAnotherFileIsNotWritten)
{
    run_folder f;
    write_file(f.file("s-1.png"), read_file_bytes(f.file("x.out")));
    write_file(f.file("keys"), "{Shot}\n{Shot}\n{Shot}\nqu\n");
    const std::string listing = read_file_bytes(f.file("s-1.png"));
    run_result r = run_antview(
        {"--headless", "--script", "keys", "--screenshot", "s.png", "--textdump", "s-2.png", "s-1.png", "r.err"},
        f.dir.path());
    EXPECT_EQ(r.exit_code, 10);
    EXPECT_EQ(read_file_bytes(f.file("s-1.png")), listing) << "the listing is left alone";
    EXPECT_EQ(r.err, "antview: cannot write the screenshot s-1.png (it is the same file as the listing s-1.png)\n"
                     "antview: cannot write the screenshot s-2.png (it is the same file as the text dump s-2.png)\n");
    EXPECT_EQ(read_file_bytes(f.file("s-2.png")).size(), 30u * 81u) << "the text dump holds its one frame";
    EXPECT_EQ(read_file_bytes(f.file("s-3.png")).substr(1, 3), "PNG");
    EXPECT_EQ(read_file_bytes(f.file("s.png")).substr(1, 3), "PNG");
    EXPECT_NE(r.out.find(CLOSING_LINE), std::string::npos) << "the run ended as on qu";
}

// Writes that fail (the size limit of the process stands in for a full
// disk; it is above what standard output takes): the old picture and text
// dump stay as they were, each failure is told in one line with its reason,
// no temporary file is left behind, and the run ends with 10, after its
// closing notice, also where --check would have said 8.
TEST(OutputFiles, AWriteThatFailsLeavesWhatWasThere)
{
    struct limit_case {
        const char* what;
        std::vector<std::string> args;
        std::map<std::string, std::string> kept;   // file -> what it must hold
        std::string told_err;
        std::string told_out;
    } cases[] = {
        {"picture and dump",
         {"--headless", "--script", "q.keys", "--screenshot", "s.png", "--textdump", "d.txt", "x.out", "r.err"},
         {{"s.png", "OLD PICTURE\n"}, {"d.txt", "OLD DUMP\n"}},
         "antview: cannot write the screenshot s.png (File too large)\n"
         "antview: cannot write the text dump d.txt (File too large)\n",
         CLOSING_LINE},
        {"the report of a batch check",
         {"--check", "g.out", "r.err"},
         {},
         "",
         "antview: cannot write to the report file r.err; the report is incomplete\n"},
    };
    for (const limit_case& c : cases) {
        SCOPED_TRACE(c.what);
        run_folder f;
        write_file(f.file("g.out"), read_file_bytes(std::string(ANTVIEW_SOURCE_DIR) + "/examples/guideline_faults.out"));
        auto before = folder_contents(f.dir.path());
        run_result r = run_antview(c.args, f.dir.path(), {}, file_size_limit(2000));
        EXPECT_EQ(r.exit_code, 10) << r.out << r.err;
        for (const auto& [name, bytes] : c.kept)
            EXPECT_EQ(read_file_bytes(f.file(name)), bytes) << name;
        EXPECT_EQ(r.err, c.told_err);
        EXPECT_NE(r.out.find(c.told_out), std::string::npos) << r.out;
        for (const auto& [name, bytes] : folder_contents(f.dir.path()))
            EXPECT_TRUE(before.count(name)) << "left behind: " << name;
    }
}

// The text dump's later frames are appended; one that does not fit is taken
// back out, so the file holds whole frames only.
TEST(OutputFiles, AFrameThatCannotBeAppendedIsTakenBackOut)
{
    run_folder f;
    write_file(f.file("keys"), "{Dump}nu\nqu\n");
    const size_t frame = 30u * 81u;
    run_result r = run_antview({"--headless", "--script", "keys", "--textdump", "d.txt", "x.out"}, f.dir.path(), {},
                               file_size_limit(frame + frame / 2));
    EXPECT_EQ(r.exit_code, 10);
    EXPECT_EQ(r.err, "antview: cannot write the text dump d.txt (File too large)\n");
    std::string dump = read_file_bytes(f.file("d.txt"));
    EXPECT_EQ(dump.size(), frame) << "the first frame, whole";
    EXPECT_EQ(dump.find("OLD DUMP"), std::string::npos) << "the first frame replaced the old dump";
}

// A device is written in place: the full device stays a device (it is never
// removed, as root could) and the failure is told; a FIFO passes the frame to
// its reader and stays a FIFO.
TEST(OutputFiles, DevicesAndFifosAreWrittenInPlace)
{
    run_folder f;
    ASSERT_EQ(mkfifo(f.file("dump.fifo").c_str(), 0644), 0);
    std::string received;
    std::thread reader([&] {
        int fd = open(f.file("dump.fifo").c_str(), O_RDONLY);
        char buf[4096];
        ssize_t n;
        while (fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0)
            received.append(buf, static_cast<size_t>(n));
        if (fd >= 0)
            close(fd);
    });
    run_result r = run_antview({"--headless", "--script", "q.keys", "--textdump", "dump.fifo", "x.out"}, f.dir.path());
    reader.join();
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(received.size(), 30u * 81u);
    struct stat st;
    ASSERT_EQ(lstat(f.file("dump.fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    const std::string full = make_full_device(f.file("full"));
    if (full.empty())
        GTEST_SKIP() << "no device node of the full device can be made here (needs root)";
    ASSERT_FALSE(make_full_device(f.file("full2")).empty());
    r = run_antview({"--headless", "--script", "q.keys", "--screenshot", "full", "--textdump", "full2", "x.out"},
                    f.dir.path());
    EXPECT_EQ(r.exit_code, 10);
    EXPECT_EQ(r.err, "antview: cannot write the screenshot full (No space left on device)\n"
                     "antview: cannot write the text dump full2 (No space left on device)\n");
    EXPECT_TRUE(is_char_device(f.file("full")));
    EXPECT_TRUE(is_char_device(f.file("full2")));
}
