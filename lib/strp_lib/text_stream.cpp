// A file read as a DOS text stream through a large buffer: a carriage return
// right before a line feed belongs to the line end, Ctrl-Z ends the stream.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "strp_lib.h"
#include "text_stream_internal.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// NOTE: the translation depends only on the bytes from the read position on
// (a carriage return is dropped when the next byte is a line feed; Ctrl-Z is
// never stepped over), so a position from tell_text_stream always reads back
// the same characters.
struct text_stream {
    int fd;
    unsigned char* buf;   // TEXT_STREAM_BUF_SIZE bytes
    int64_t buf_start;    // file offset of buf[0]
    size_t len;           // valid bytes in buf
    size_t pos;           // next byte to deliver
    uint64_t serial;
};

constexpr int CTRL_Z = 26;

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static uint64_t num_streams_opened = 0;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// Keeps the bytes not yet delivered, moves them to the front and reads more
// behind them. False when no byte could be added (end of file or an error).
static bool fill_buffer(text_stream* ts)
{
    if (ts->pos > 0) {
        size_t keep = ts->len - ts->pos;
        std::memmove(ts->buf, ts->buf + ts->pos, keep);
        ts->buf_start += static_cast<int64_t>(ts->pos);
        ts->len = keep;
        ts->pos = 0;
    }
    size_t room = TEXT_STREAM_BUF_SIZE - ts->len;
    if (room == 0)
        return false;
    for (;;) {
        ssize_t got = read(ts->fd, ts->buf + ts->len, room);
        if (got > 0) {
            ts->len += static_cast<size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return false;   // end of file; a read error counts as the end too
    }
}

static bool is_special(unsigned char b)
{
    return b == '\n' || b == '\r' || b == '\0' || b == CTRL_Z;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

text_stream* open_text_stream(const char* path)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    auto* ts = static_cast<text_stream*>(std::calloc(1, sizeof(text_stream)));
    unsigned char* buf = static_cast<unsigned char*>(std::malloc(TEXT_STREAM_BUF_SIZE));
    if (!ts || !buf) {
        std::free(ts);
        std::free(buf);
        close(fd);
        return nullptr;
    }
    ts->fd = fd;
    ts->buf = buf;
    ts->serial = ++num_streams_opened;
    return ts;
}

void close_text_stream(text_stream* ts)
{
    if (!ts)
        return;
    close(ts->fd);
    std::free(ts->buf);
    std::free(ts);
}

void rewind_text_stream(text_stream* ts)
{
    seek_text_stream(ts, 0);
}

int64_t tell_text_stream(const text_stream* ts)
{
    return ts->buf_start + static_cast<int64_t>(ts->pos);
}

void seek_text_stream(text_stream* ts, int64_t pos)
{
    if (pos < 0)
        pos = 0;
    // Within the bytes already buffered: no system call.
    if (pos >= ts->buf_start && pos <= ts->buf_start + static_cast<int64_t>(ts->len)) {
        ts->pos = static_cast<size_t>(pos - ts->buf_start);
        return;
    }
    if (lseek(ts->fd, pos, SEEK_SET) < 0)
        return;   // not seekable (a pipe): reading goes on where it was
    ts->buf_start = pos;
    ts->len = 0;
    ts->pos = 0;
}

bool text_stream_seekable(const text_stream* ts)
{
    return lseek(ts->fd, 0, SEEK_CUR) >= 0;
}

int read_text_char(text_stream* ts)
{
    if (ts->pos >= ts->len && !fill_buffer(ts))
        return -1;
    unsigned char b = ts->buf[ts->pos];
    if (b == CTRL_Z)
        return -1;   // stays put: every later read ends here too
    if (b == '\r') {
        if (ts->pos + 1 >= ts->len)
            fill_buffer(ts);   // the byte after the CR decides
        if (ts->pos + 1 < ts->len && ts->buf[ts->pos + 1] == '\n') {
            ts->pos += 2;
            return '\n';
        }
    }
    ts->pos++;
    return b;
}

uint64_t text_stream_serial(const text_stream* ts)
{
    return ts->serial;
}

int take_plain_chars(text_stream* ts, char* out, int max)
{
    size_t avail = ts->len - ts->pos;
    size_t limit = max > 0 ? static_cast<size_t>(max) : 0;
    if (limit > avail)
        limit = avail;
    const unsigned char* src = ts->buf + ts->pos;
    size_t n = 0;
    while (n < limit && !is_special(src[n]))
        n++;
    std::memcpy(out, src, n);
    ts->pos += n;
    return static_cast<int>(n);
}
