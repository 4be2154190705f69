// Keeping the engine's listing: copied into a temporary file beside the file
// the user named, which takes that file's place only once it is complete.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "deck.h"
#include "deck_internal.h"

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// The file a path names: a symbolic link's target, so that the link stays.
static std::string target_of(const char* path)
{
    struct stat st;
    char real[PATH_MAX];
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode) && realpath(path, real))
        return real;
    return path;
}

// The permission bits the kept file gets: those of the file it replaces, or
// what a new file gets under the umask.
static mode_t kept_mode(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return st.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes all of buf to fd. False on an error (errno tells it).
static bool write_all(int fd, const char* buf, size_t n)
{
    while (n > 0) {
        ssize_t put = write(fd, buf, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        buf += put;
        n -= static_cast<size_t>(put);
    }
    return true;
}

// Copies the file at from into fd, to the disk. False on an error.
static bool copy_into(const char* from, int fd)
{
    int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    char chunk[65536];
    bool ok = true;
    for (;;) {
        ssize_t got = read(in, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (!write_all(fd, chunk, static_cast<size_t>(got))) {
            ok = false;
            break;
        }
    }
    int saved = errno;
    close(in);
    errno = saved;
    return ok && fsync(fd) == 0;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

bool keep_listing(const char* listing, const char* path, char* err, size_t errsize)
{
    const std::string target = target_of(path);
    const size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = dir + "." + base + ".antview-XXXXXX";
    int fd = make_kept_temp(temp.data());
    int why = fd < 0 ? errno : 0;
    if (fd >= 0) {
        errno = 0;
        if (fchmod(fd, kept_mode(target)) != 0 || !copy_into(listing, fd))
            why = errno != 0 ? errno : EIO;
        if (close(fd) != 0 && why == 0)
            why = errno;
        if (why == 0 && std::rename(temp.c_str(), target.c_str()) != 0)
            why = errno;
        if (why != 0)
            unlink(temp.c_str());
    }
    if (why != 0)
        std::snprintf(err, errsize, "antview: cannot keep the listing in %s (%s)", path, std::strerror(why));
    forget_kept_temp();
    return why == 0;
}
