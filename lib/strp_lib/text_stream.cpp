// A file read as a DOS text stream through a large buffer: a carriage return
// right before a line feed belongs to the line end, Ctrl-Z ends the stream.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "wide_steps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(WIDE_STEPS_AVX2)
#include <immintrin.h>
#endif

#include "strp_lib.h"
#include "text_stream_internal.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// NOTE: the translation depends only on the bytes from the read position on
// (a carriage return is dropped when the next byte is a line feed; Ctrl-Z is
// never stepped over), so a position from tell_text_stream always reads back
// the same characters.
struct read_ahead;

struct text_stream {
    int fd;
    unsigned char* mem;   // the buffer's memory (BUF_BYTES)
    unsigned char* buf;   // within mem: TEXT_STREAM_BUF_SIZE bytes and the padding
    int64_t buf_start;    // file offset of buf[0]
    size_t len;           // valid bytes in buf
    size_t pos;           // next byte to deliver
    uint64_t serial;
    bool regular_file;    // can be read again from any position
    bool large_file;      // worth reading ahead
    read_ahead* ahead;    // null: each refill reads the file itself
};

constexpr int CTRL_Z = 26;
constexpr size_t BUF_PADDING = 128;
constexpr size_t BUF_ALIGN = 4096;
constexpr size_t BUF_BYTES = (TEXT_STREAM_BUF_SIZE + BUF_PADDING + BUF_ALIGN - 1) / BUF_ALIGN * BUF_ALIGN;

// Reading ahead: while the lines of one part of a large file are looked at,
// a second thread reads the next parts into buffers of their own, so that
// the system's copy of the file and the work on its lines overlap. A refill
// then takes the next part whole: the few bytes not yet delivered go in front
// of it (HEAD_ROOM), after as many of the bytes just delivered as fit there
// (so that a look a few lines ahead can still go back), and the buffer is
// exchanged, with no copy of the part.
constexpr size_t HEAD_ROOM = 4096;
constexpr size_t PART_BYTES = TEXT_STREAM_BUF_SIZE - HEAD_ROOM;
constexpr int NUM_PARTS = 4;
// Files from this size on are read ahead.
constexpr int64_t READ_AHEAD_MIN_BYTES = 4 << 20;

struct ahead_part {
    unsigned char* mem;   // BUF_BYTES; the part lies at mem + HEAD_ROOM
    size_t len;
};

struct read_ahead {
    std::thread worker;
    std::mutex lock;
    std::condition_variable part_ready;
    std::condition_variable part_free;
    ahead_part parts[NUM_PARTS];       // read, in file order, from first
    int first;
    int num_read;
    unsigned char* free_mem[NUM_PARTS + 1];
    int num_free;
    int64_t next_offset;               // where the worker reads next
    bool at_end;                       // the worker met the end of the file (or an error)
    bool stop;
};

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static uint64_t num_streams_opened = 0;
static int64_t read_ahead_min_bytes = READ_AHEAD_MIN_BYTES;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static unsigned char* new_buffer_memory()
{
    auto* mem = static_cast<unsigned char*>(std::aligned_alloc(BUF_ALIGN, BUF_BYTES));
    if (mem != nullptr)
        std::memset(mem, 0, BUF_BYTES);
    return mem;
}

// Reads count bytes at offset into dst; the bytes read, 0 at the end of the
// file or on an error.
static size_t read_at(int fd, unsigned char* dst, size_t count, int64_t offset)
{
    for (;;) {
        const ssize_t got = pread(fd, dst, count, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<size_t>(got);
        if (errno != EINTR)
            return 0;
    }
}

// The second thread: reads the parts one after the other while there is a
// free buffer, until the end of the file or until it is stopped.
static void read_ahead_worker(int fd, read_ahead* ra)
{
    for (;;) {
        unsigned char* mem = nullptr;
        int64_t offset = 0;
        {
            std::unique_lock<std::mutex> hold(ra->lock);
            ra->part_free.wait(hold, [ra] { return ra->stop || (ra->num_free > 0 && ra->num_read < NUM_PARTS); });
            if (ra->stop)
                return;
            mem = ra->free_mem[--ra->num_free];
            offset = ra->next_offset;
        }
        const size_t got = read_at(fd, mem + HEAD_ROOM, PART_BYTES, offset);
        std::lock_guard<std::mutex> hold(ra->lock);
        if (got == 0) {
            ra->free_mem[ra->num_free++] = mem;
            ra->at_end = true;
            ra->part_ready.notify_one();
            return;
        }
        ra->parts[(ra->first + ra->num_read) % NUM_PARTS] = {mem, got};
        ra->num_read++;
        ra->next_offset = offset + static_cast<int64_t>(got);
        ra->part_ready.notify_one();
    }
}

// Starts reading ahead from the end of the buffered bytes. Nothing changes
// when the memory or the thread cannot be had.
static void start_read_ahead(text_stream* ts)
{
    auto* ra = new (std::nothrow) read_ahead();
    if (ra == nullptr)
        return;
    for (int k = 0; k < NUM_PARTS; k++) {
        ra->free_mem[k] = new_buffer_memory();
        if (ra->free_mem[k] == nullptr) {
            for (int j = 0; j < k; j++)
                std::free(ra->free_mem[j]);
            delete ra;
            return;
        }
    }
    ra->num_free = NUM_PARTS;
    ra->next_offset = ts->buf_start + static_cast<int64_t>(ts->len);
    // NOTE: the thread is started with every signal blocked, so that the
    // program's own handlers keep running on the main thread.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    try {
        ra->worker = std::thread(read_ahead_worker, ts->fd, ra);
    } catch (...) {
        ra->worker = std::thread();
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (!ra->worker.joinable()) {
        for (int k = 0; k < NUM_PARTS; k++)
            std::free(ra->free_mem[k]);
        delete ra;
        return;
    }
    ts->ahead = ra;
}

// Stops reading ahead: the thread ends, the parts read but not taken are
// dropped, and the file is positioned after the buffered bytes again.
static void stop_read_ahead(text_stream* ts)
{
    read_ahead* ra = ts->ahead;
    if (ra == nullptr)
        return;
    {
        std::lock_guard<std::mutex> hold(ra->lock);
        ra->stop = true;
    }
    ra->part_free.notify_one();
    ra->worker.join();
    for (int k = 0; k < ra->num_read; k++)
        std::free(ra->parts[(ra->first + k) % NUM_PARTS].mem);
    for (int k = 0; k < ra->num_free; k++)
        std::free(ra->free_mem[k]);
    delete ra;
    ts->ahead = nullptr;
    // The buffer back to the start of its memory, where plain refills expect it.
    std::memmove(ts->mem, ts->buf, ts->len);
    ts->buf = ts->mem;
    lseek(ts->fd, ts->buf_start + static_cast<int64_t>(ts->len), SEEK_SET);
}

// The refill of a stream that does not read ahead, with the outcome of
// fill_buffer.
static bool fill_plain(text_stream* ts)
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

// The refill of a stream that reads ahead, with the outcome of fill_buffer.
static bool fill_from_read_ahead(text_stream* ts)
{
    read_ahead* ra = ts->ahead;
    const size_t keep = ts->len - ts->pos;
    if (keep > HEAD_ROOM) {
        // NOTE: the readers refill with at most a line left; should more be
        // left, this refill reads the file itself.
        stop_read_ahead(ts);
        return fill_plain(ts);
    }
    std::unique_lock<std::mutex> hold(ra->lock);
    ra->part_ready.wait(hold, [ra] { return ra->num_read > 0 || ra->at_end; });
    if (ra->num_read == 0) {
        hold.unlock();
        // The end of the file: only the bytes not yet delivered move to the front.
        std::memmove(ts->mem, ts->buf + ts->pos, keep);
        ts->buf = ts->mem;
        ts->buf_start += static_cast<int64_t>(ts->pos);
        ts->len = keep;
        ts->pos = 0;
        return false;
    }
    ahead_part& part = ra->parts[ra->first];
    // The part becomes the buffer, with the bytes kept in front of it.
    const size_t history = std::min(ts->pos, HEAD_ROOM - keep);
    unsigned char* start = part.mem + HEAD_ROOM - keep - history;
    std::memcpy(start, ts->buf + ts->pos - history, history + keep);
    ra->free_mem[ra->num_free++] = ts->mem;
    ts->mem = part.mem;
    ts->buf = start;
    ts->buf_start += static_cast<int64_t>(ts->pos - history);
    ts->len = history + keep + part.len;
    ts->pos = history;
    ra->first = (ra->first + 1) % NUM_PARTS;
    ra->num_read--;
    ra->part_free.notify_one();
    return true;
}


// Keeps the bytes not yet delivered, moves them to the front and reads more
// behind them. False when no byte could be added (end of file or an error).
static bool fill_buffer(text_stream* ts)
{
    // NOTE: only from the second refill on: a stream that reads no further
    // than its first buffer (a look at the first lines) starts no thread.
    if (ts->ahead == nullptr && ts->large_file && ts->len > 0)
        start_read_ahead(ts);
    if (ts->ahead != nullptr)
        return fill_from_read_ahead(ts);
    return fill_plain(ts);
}

// The standard white space, as the field routines take it.
static bool is_white_char(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

static bool is_special(unsigned char b)
{
    return b == '\n' || b == '\r' || b == '\0' || b == CTRL_Z;
}

// How many bytes from p on, at most n, are plain (need no text-mode
// treatment): the position of the first special byte, or n.
// NOTE: every line of a listing is measured here, sixteen bytes at a time
// where the processor allows: all special bytes are control characters, so
// the wide test looks for any byte below 32 and the rare tab or other
// control character is then looked at alone. Only bytes before p + n are read.
static size_t plain_run(const unsigned char* p, size_t n)
{
    size_t k = 0;
#if defined(__SSE2__)
    const __m128i below_space = _mm_set1_epi8(31);
    while (k + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, below_space), v));
        if (mask == 0 && k + 32 <= n) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k + 16));
            mask = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(w, below_space), w)) << 16;
        }
        if (mask == 0) {
            k += k + 32 <= n ? 32 : 16;
            continue;
        }
        const size_t control = k + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        if (is_special(p[control]))
            return control;
        k = control + 1;
    }
#endif
    while (k < n && !is_special(p[k]))
        k++;
    return k;
}

// Position of the first line feed, NUL or Ctrl-Z in p[0, n), or n: where
// a line in the buffer ends, or where fget_line has to take over. Reads
// whole groups of 16 bytes where the processor allows, up to 15 bytes past
// p + n (and p + 127 at least with the wide steps: the buffer is padded).
static size_t find_line_stop_by_16(const unsigned char* p, size_t n)
{
    size_t k = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), nul = _mm_setzero_si128(), ctrl_z = _mm_set1_epi8(CTRL_Z);
    for (; k < n; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const __m128i stop =
            _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, ctrl_z)));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
        if (mask != 0) {
            const size_t at = k + static_cast<size_t>(__builtin_ctz(mask));
            return at < n ? at : n;
        }
    }
    return n;
#else
    while (k < n && p[k] != '\n' && p[k] != '\0' && p[k] != CTRL_Z)
        k++;
    return k;
#endif
}

#if defined(WIDE_STEPS_AVX2)
// Bit k set where p[k] is a control character up to Ctrl-Z (26): the line
// feed, NUL and Ctrl-Z among them, and the rarer tab and CR; reads 64 bytes.
__attribute__((target("avx2"), always_inline)) inline uint64_t control_bits_64(const unsigned char* p)
{
    const __m256i ctrl_z = _mm256_set1_epi8(CTRL_Z);
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(a, ctrl_z), a))) |
           static_cast<uint64_t>(static_cast<uint32_t>(
               _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(b, ctrl_z), b))))
               << 32;
}

// The same, 128 bytes at once and then 32 at a time (up to 127 past p + n),
// with AVX2.
// NOTE: most lines of a listing are shorter than 128 characters; looking at
// all of those bytes at once spares the processor a guess at where each line
// ends. The wide test finds any control character up to Ctrl-Z; the few that
// do not end a line (a tab, a CR) are passed over one by one.
__attribute__((target("avx2,bmi"))) static size_t find_line_stop_by_32(const unsigned char* p, size_t n)
{
    uint64_t low = control_bits_64(p), high = control_bits_64(p + 64);
    for (; low != 0; low = _blsr_u64(low)) {
        const size_t at = _tzcnt_u64(low);
        if (at >= n)
            return n;
        if (p[at] == '\n' || p[at] == '\0' || p[at] == CTRL_Z)
            return at;
    }
    for (; high != 0; high = _blsr_u64(high)) {
        const size_t at = 64 + _tzcnt_u64(high);
        if (at >= n)
            return n;
        if (p[at] == '\n' || p[at] == '\0' || p[at] == CTRL_Z)
            return at;
    }
    if (n <= 128)
        return n;
    const __m256i lf = _mm256_set1_epi8('\n'), nul = _mm256_setzero_si256(), ctrl_z = _mm256_set1_epi8(CTRL_Z);
    for (size_t k = 128; k < n; k += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
        const __m256i stop = _mm256_or_si256(_mm256_cmpeq_epi8(v, lf),
                                             _mm256_or_si256(_mm256_cmpeq_epi8(v, nul), _mm256_cmpeq_epi8(v, ctrl_z)));
        const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(stop));
        if (mask != 0) {
            const size_t at = k + static_cast<size_t>(__builtin_ctz(mask));
            return at < n ? at : n;
        }
    }
    return n;
}
#endif

static size_t find_line_stop(const unsigned char* p, size_t n)
{
#if defined(WIDE_STEPS_AVX2)
    if (wide_steps())
        return find_line_stop_by_32(p, n);
#endif
    return find_line_stop_by_16(p, n);
}

// NOTE: only blanks count here (a tab is content), as in fget_line.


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
    // NOTE: the padding after the buffer lets the line search read whole
    // groups of bytes past the last byte it looks at. The buffer starts on a
    // page: the system copies into it markedly faster than into one that
    // starts a few bytes off a cache line.
    unsigned char* buf = new_buffer_memory();
    if (!ts || !buf) {
        std::free(ts);
        std::free(buf);
        close(fd);
        return nullptr;
    }
    ts->fd = fd;
    ts->mem = buf;
    ts->buf = buf;
    ts->regular_file = S_ISREG(st.st_mode);
    ts->serial = ++num_streams_opened;
    ts->large_file = ts->regular_file && st.st_size >= read_ahead_min_bytes;
    return ts;
}

void close_text_stream(text_stream* ts)
{
    if (!ts)
        return;
    stop_read_ahead(ts);
    close(ts->fd);
    std::free(ts->mem);
    std::free(ts);
}

void set_read_ahead_min_bytes(int64_t bytes)
{
    read_ahead_min_bytes = bytes;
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
    stop_read_ahead(ts);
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

bool text_stream_rereadable(const text_stream* ts)
{
    return ts->regular_file;
}

int take_plain_chars(text_stream* ts, char* out, int max)
{
    size_t avail = ts->len - ts->pos;
    size_t limit = max > 0 ? static_cast<size_t>(max) : 0;
    if (limit > avail)
        limit = avail;
    const unsigned char* src = ts->buf + ts->pos;
    size_t n = plain_run(src, limit);
    std::memcpy(out, src, n);
    ts->pos += n;
    return static_cast<int>(n);
}

int fget_line_view(text_stream* ts, char* spare, const char** text, int* length)
{
    // The longest line, its 201st character (a CR before a LF) and the LF.
    constexpr size_t WINDOW = LINE_MAX_CHARS + 2;
    if (ts->len - ts->pos < WINDOW)
        fill_buffer(ts);
    const size_t avail = ts->len - ts->pos;
    const unsigned char* src = ts->buf + ts->pos;
    // NOTE: up to a NUL or a Ctrl-Z the line feed alone ends a line, and a
    // CR right before it belongs to the line end; a CR anywhere else is a
    // character of the line, as fget_line takes it.
    const size_t limit = avail < WINDOW ? avail : WINDOW;
    size_t n = find_line_stop(src, limit);
    const bool found = n < limit && src[n] == '\n';
    const size_t consumed = n + 1;
    if (found && n > 0 && src[n - 1] == '\r')
        n--;
    if (!found || n > static_cast<size_t>(LINE_MAX_CHARS)) {
        int result = fget_line(ts, spare);
        *text = spare;
        *length = static_cast<int>(std::strlen(spare));
        return result;
    }
    *text = reinterpret_cast<const char*>(src);
    *length = static_cast<int>(n);
    ts->pos += consumed;
    // NOTE: only blanks make a line empty here (a tab is content), as in
    // fget_line.
    return blank_prefix_length(*text, *length) == *length ? 0 : '\n';
}

void skip_lines_not_starting_with(text_stream* ts, const bool first[256])
{
    constexpr size_t WINDOW = LINE_MAX_CHARS + 2;
    for (;;) {
        if (ts->len - ts->pos < WINDOW)
            fill_buffer(ts);
        const size_t avail = ts->len - ts->pos;
        const size_t limit = avail < WINDOW ? avail : WINDOW;
        const unsigned char* src = ts->buf + ts->pos;
        const size_t n = find_line_stop(src, limit);
        if (n >= limit || src[n] != '\n')
            return;   // a NUL, a Ctrl-Z, no line feed in reach: fget_line's own
        const size_t length = n > 0 && src[n - 1] == '\r' ? n - 1 : n;
        if (length > static_cast<size_t>(LINE_MAX_CHARS))
            return;   // an over-long line, which fget_line splits
        const char* text = reinterpret_cast<const char*>(src);
        int k = blank_prefix_length(text, static_cast<int>(length));
        while (k < static_cast<int>(length) && is_white_char(src[k]))
            k++;
        if (k < static_cast<int>(length) && first[src[k]])
            return;
        ts->pos += n + 1;
    }
}