// Test helpers for the listing reader and the start-up: temporary files,
// standard output captured around a call, and runs of the built program.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "listing.h"
#include "program.h"
#include "strp_lib.h"

namespace listing_test {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class temp_dir {
public:
    temp_dir()
    {
        char tmpl[] = "/tmp/antview_test_XXXXXX";
        char* made = mkdtemp(tmpl);
        path_ = made ? made : "/tmp";
    }
    ~temp_dir()
    {
        std::string cmd = "rm -rf '" + path_ + "'";
        if (path_ != "/tmp" && std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", path_.c_str());
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool file_exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The names in dir but "." and "..", sorted; empty when dir cannot be read.
inline std::vector<std::string> dir_entries(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The names of the .out files in dir, sorted; empty when dir cannot be read.
inline std::vector<std::string> listing_names(const std::string& dir)
{
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".out") == 0)
            names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string fixture(const std::string& name)
{
    return std::string(ANTVIEW_FIXTURES) + "/" + name;
}

// Runs fn with standard output sent to a file and returns what it printed.
inline std::string capture_stdout(const std::function<void()>& fn)
{
    std::fflush(stdout);
    char tmpl[] = "/tmp/antview_stdout_XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0)
        return "<no temporary file>";
    int saved = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    fn();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(fd);
    std::string out = read_file_bytes(tmpl);
    unlink(tmpl);
    return out;
}

// The start-up scan of one listing into a clean model; returns its log.
// The report, when report_path is given, is written and closed.
inline std::string scan_listing(const std::string& listing, const char* report_path = nullptr)
{
    reset_model();
    text_stream* fp = open_text_stream(listing.c_str());
    if (!fp)
        return "<cannot open " + listing + ">";
    FILE* err = report_path ? std::fopen(report_path, "w") : nullptr;
    antview_err_fp = err;
    std::string log = capture_stdout([&] { read_file(fp, err); });
    antview_err_fp = nullptr;
    if (err)
        std::fclose(err);
    close_text_stream(fp);
    return log;
}

struct run_result {
    int exit_code;   // -1 when the program did not exit normally (a signal)
    std::string out; // standard output
    std::string err; // standard error
};

// Runs the built program with the given arguments, standard input from
// /dev/null, in directory cwd (when not empty), with the environment changed
// by env ("NAME=value" entries); in_child, when given, runs in the child just
// before the program starts (to set a limit, say).
inline run_result run_antview(const std::vector<std::string>& args, const std::string& cwd = "",
                              const std::vector<std::string>& env = {},
                              const std::function<void()>& in_child = {})
{
    run_result r{-1, "", ""};
    char out_tmpl[] = "/tmp/antview_run_out_XXXXXX";
    char err_tmpl[] = "/tmp/antview_run_err_XXXXXX";
    int out_fd = mkstemp(out_tmpl);
    int err_fd = mkstemp(err_tmpl);
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        int in_fd = open("/dev/null", O_RDONLY);
        dup2(in_fd, STDIN_FILENO);
        dup2(out_fd, STDOUT_FILENO);
        dup2(err_fd, STDERR_FILENO);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(126);
        for (const std::string& e : env) {
            size_t eq = e.find('=');
            setenv(e.substr(0, eq).c_str(), eq == std::string::npos ? "" : e.c_str() + eq + 1, 1);
        }
        if (in_child)
            in_child();
        std::vector<char*> argv;
        std::string bin = ANTVIEW_BIN;
        argv.push_back(bin.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        r.exit_code = WEXITSTATUS(status);
    close(out_fd);
    close(err_fd);
    r.out = read_file_bytes(out_tmpl);
    r.err = read_file_bytes(err_tmpl);
    unlink(out_tmpl);
    unlink(err_tmpl);
    return r;
}

// The line without its leading and trailing blanks, tabs and carriage return.
inline std::string trimmed(const std::string& line)
{
    size_t b = line.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    return line.substr(b, line.find_last_not_of(" \t\r") - b + 1);
}

// The lines of a text (without their line feeds).
inline std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

}  // namespace listing_test
