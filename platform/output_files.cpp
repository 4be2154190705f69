// The files a run reads and writes: the registry that keeps every output off
// the run's other files, and the writer that replaces a file only once its
// new content is complete.
#include "output_files.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

struct run_file {
    std::string path;
    std::string role;
    bool written;
};

// The first error of a write, as errno gave it.
struct write_status {
    int error = 0;
    void fail(int e)
    {
        if (error == 0)
            error = e != 0 ? e : EIO;
    }
    bool ok() const { return error == 0; }
};

}  // namespace

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static struct run_files_state {
    std::vector<run_file> files;
    int num_failures;
} RUN_FILES;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// The directory part of path ("." when it has none) and the name after it.
static void split_path(const std::string& path, std::string* dir, std::string* base)
{
    size_t slash = path.rfind('/');
    *dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    *base = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The absolute path without symbolic links: of the file itself when it
// exists, else of its directory followed by its name. Empty when neither
// can be resolved.
static std::string resolved_path(const char* path)
{
    char real[PATH_MAX];
    if (realpath(path, real))
        return real;
    std::string dir, base;
    split_path(path, &dir, &base);
    if (base.empty() || base == "." || base == ".." || !realpath(dir.c_str(), real))
        return "";
    std::string resolved = real;
    if (resolved.back() != '/')
        resolved += '/';
    return resolved + base;
}

// NOTE: SIGPIPE is ignored while a FIFO or device is written, so that a
// reader that went away is a failed write to tell, not the end of the run.
static void begin_ignoring_sigpipe(struct sigaction* saved)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, saved);
}

static void end_ignoring_sigpipe(const struct sigaction* saved)
{
    sigaction(SIGPIPE, saved, nullptr);
}

static mode_t current_umask()
{
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Writes bytes to the stream; false when not all of them went.
static bool put_bytes(FILE* fp, const void* bytes, size_t size)
{
    return size == 0 || std::fwrite(bytes, 1, size, fp) == size;
}

// Runs the content callback on the stream and closes it, noting the first
// error in status.
static void fill_and_close(FILE* fp, const std::function<bool(FILE*)>& write_content, write_status* status)
{
    errno = 0;
    if (!write_content(fp))
        status->fail(errno);
    if (std::fflush(fp) != 0 || std::ferror(fp))
        status->fail(errno);
    if (std::fclose(fp) != 0)
        status->fail(errno);
}

// Writes in place a path that is no regular file (a device, a FIFO) or a
// symbolic link to a file that does not exist yet; nothing is removed.
static void write_in_place(const char* path, int flags, const std::function<bool(FILE*)>& write_content,
                           write_status* status)
{
    struct sigaction saved;
    begin_ignoring_sigpipe(&saved);
    int fd = open(path, O_WRONLY | O_CLOEXEC | flags, 0666);
    FILE* fp = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!fp) {
        status->fail(errno);
        if (fd >= 0)
            close(fd);
    } else {
        fill_and_close(fp, write_content, status);
    }
    end_ignoring_sigpipe(&saved);
}

// Holds off the signals that stop the program (they stay pending) until
// end_holding_stop_signals.
static void begin_holding_stop_signals(sigset_t* saved)
{
    sigset_t stops;
    sigemptyset(&stops);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&stops, sig);
    sigprocmask(SIG_BLOCK, &stops, saved);
}

static void end_holding_stop_signals(const sigset_t* saved)
{
    sigprocmask(SIG_SETMASK, saved, nullptr);
}

// Writes a regular file (or a new one) at target through a temporary file
// in its directory; old is the file replaced, or null.
// NOTE: a signal that would stop the program waits while the temporary file
// exists, so that no half-written file stays beside the user's files.
static void write_replacing(const std::string& target, const struct stat* old,
                            const std::function<bool(FILE*)>& write_content, write_status* status)
{
    std::string dir, base;
    split_path(target, &dir, &base);
    std::string temp = dir + "/." + base + ".XXXXXX";
    sigset_t saved;
    begin_holding_stop_signals(&saved);
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        status->fail(errno);
        end_holding_stop_signals(&saved);
        return;
    }
    mode_t mode = old ? (old->st_mode & 07777) : (0666 & ~current_umask());
    fchmod(fd, mode);
    if (old && fchown(fd, old->st_uid, old->st_gid) != 0) {
        // NOTE: only the superuser may give a file away; the content counts.
    }
    FILE* fp = fdopen(fd, "wb");
    if (!fp) {
        status->fail(errno);
        close(fd);
    } else {
        fill_and_close(fp, write_content, status);
    }
    if (status->ok() && std::rename(temp.c_str(), target.c_str()) != 0)
        status->fail(errno);
    if (!status->ok())
        unlink(temp.c_str());
    end_holding_stop_signals(&saved);
}

// Appends the bytes through fd, taking a regular file back to its old
// length when that fails.
static void append_bytes(int fd, const void* bytes, size_t size, write_status* status)
{
    struct stat st;
    bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const char* p = static_cast<const char*>(bytes);
    size_t left = size;
    while (left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            status->fail(n < 0 ? errno : EIO);
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (!status->ok() && regular && ftruncate(fd, st.st_size) != 0) {
        // NOTE: the failure is told either way; a file that cannot even be
        // cut back keeps the part of the frame that was written.
    }
}

// ----------------------------------------------------------------------------
// Public functions: the run's files
// ----------------------------------------------------------------------------

bool register_run_file(const char* path, const char* role, bool written, file_clash* clash)
{
    for (const run_file& f : RUN_FILES.files) {
        if (!(written || f.written) || !same_file(f.path.c_str(), path))
            continue;
        if (clash) {
            bool new_first = f.written && !written;
            *clash = new_first ? file_clash{role, path, f.role, f.path} : file_clash{f.role, f.path, role, path};
        }
        return false;
    }
    RUN_FILES.files.push_back({path, role, written});
    return true;
}

bool same_file(const char* a, const char* b)
{
    if (std::strcmp(a, b) == 0)
        return true;
    struct stat sa, sb;
    if (stat(a, &sa) == 0 && stat(b, &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::string ra = resolved_path(a);
    return !ra.empty() && ra == resolved_path(b);
}

void reset_run_files()
{
    RUN_FILES.files.clear();
    RUN_FILES.num_failures = 0;
}

// ----------------------------------------------------------------------------
// Public functions: writing outputs
// ----------------------------------------------------------------------------

bool write_output_file(const char* path, const char* role, const void* bytes, size_t size)
{
    return write_output_file(path, role, [&](FILE* fp) { return put_bytes(fp, bytes, size); });
}

bool write_output_file(const char* path, const char* role, const std::function<bool(FILE*)>& write_content)
{
    write_status status;
    struct stat st, lst;
    bool exists = stat(path, &st) == 0;
    bool is_link = lstat(path, &lst) == 0 && S_ISLNK(lst.st_mode);
    if (exists && !S_ISREG(st.st_mode)) {
        write_in_place(path, 0, write_content, &status);
    } else if (!exists && is_link) {
        write_in_place(path, O_CREAT | O_TRUNC, write_content, &status);
    } else {
        // A link to a regular file keeps its link: the file it names is
        // replaced.
        char real[PATH_MAX];
        std::string target = is_link && realpath(path, real) ? real : path;
        write_replacing(target, exists ? &st : nullptr, write_content, &status);
    }
    if (!status.ok())
        tell_output_failure(role, path, std::strerror(status.error));
    return status.ok();
}

bool append_output_file(const char* path, const char* role, const void* bytes, size_t size)
{
    write_status status;
    struct sigaction saved;
    begin_ignoring_sigpipe(&saved);
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        status.fail(errno);
    } else {
        append_bytes(fd, bytes, size, &status);
        if (close(fd) != 0)
            status.fail(errno);
    }
    end_ignoring_sigpipe(&saved);
    if (!status.ok())
        tell_output_failure(role, path, std::strerror(status.error));
    return status.ok();
}

void tell_output_failure(const char* role, const char* path, const char* reason)
{
    std::fprintf(stderr, "antview: cannot write the %s %s (%s)\n", role, path, reason);
    std::fflush(stderr);
    count_output_failure();
}

void count_output_failure()
{
    RUN_FILES.num_failures++;
}

int num_output_failures()
{
    return RUN_FILES.num_failures;
}
