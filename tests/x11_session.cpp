// A private X server (Xvfb) for the window tests, the standard X tools that
// type into it and capture it, and a reader of the XWD images they write.
#include "x11_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static uint32_t read_be32(const std::vector<uint8_t>& b, size_t at)
{
    // Joins four bytes with the most significant first. For example, bytes 00 00 01 F4 give 500.
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Position of the lowest set bit of a colour mask and its width.
static void mask_shift(uint32_t mask, int* shift, int* bits)
{
    *shift = 0;
    *bits = 0;
    // A zero mask leaves both shift and width at 0, which read_xwd rejects because it needs a
    // width of 8.
    if (mask == 0)
        return;
    // For example, mask 0x00FF0000 gives a shift of 16 and 8 bits.
    while (!(mask & 1u)) {
        mask >>= 1;
        (*shift)++;
    }
    while (mask & 1u) {
        mask >>= 1;
        (*bits)++;
    }
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

x11_session::x11_session()
{
    // Xvfb writes its display number into the write end, given to it by -displayfd. The parent
    // reads the number from the read end.
    int fds[2];
    if (pipe(fds) != 0) {
        error = "pipe failed";
        return;
    }
    pid = fork();
    // In the child, stdin and stderr go to /dev/null so the server stays quiet. The pipe's write
    // end stays open for -displayfd.
    if (pid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDERR_FILENO);
        // NOTE: -noreset: a server that resets when its last client goes
        // refuses, for a moment, the next program a test starts.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2048x1536x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only when exec fails. The parent then reads end-of-file with no digits and
        // reports that no display came.
        _exit(127);
    }
    // The parent closes its copy of the write end so that a read returns end-of-file once the
    // child exits or closes it.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        error = "fork failed";
        return;
    }
    // The server writes its display number when it is ready.
    std::string number;
    pollfd pfd = {fds[0], POLLIN, 0};
    // Reads one byte at a time and stops at a newline, end-of-file, a read error, or 15 seconds
    // with nothing to read.
    while (poll(&pfd, 1, 15000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        error = "Xvfb did not report a display";
        return;
    }
    // DISPLAY is set in the environment so that every child started later (xdotool, xwd, the
    // program) connects to this server.
    display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
}

x11_session::~x11_session()
{
    // pid is positive whenever fork succeeded, even if no display was reported, so the server is
    // always stopped and reaped.
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    unsetenv("DISPLAY");
}

bool have_program(const char* name)
{
    int status = 0;
    // command -v is the shell's lookup; it exits 0 only when the name resolves.
    run_command(std::string("command -v ") + name, &status);
    return status == 0;
}

std::string run_command(const std::string& command, int* status)
{
    std::string out;
    // popen runs the command through the shell and captures only its standard output. stderr is
    // not captured unless the command redirects it.
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int rc = pclose(p);
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

bool read_xwd(const std::string& path, rgb_image* image, std::string* err)
{
    std::vector<uint8_t> b;
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) {
        *err = "cannot open " + path;
        return false;
    }
    int c;
    while ((c = std::fgetc(fp)) != EOF)
        b.push_back(static_cast<uint8_t>(c));
    std::fclose(fp);
    // The fields read below reach byte 79, so 100 bytes covers them.
    if (b.size() < 100) {
        *err = "too short for an XWD header";
        return false;
    }
    // Header fields, all 32-bit big-endian, in the order xwd writes them.
    uint32_t header_size = read_be32(b, 0), version = read_be32(b, 4), format = read_be32(b, 8);
    uint32_t width = read_be32(b, 16), height = read_be32(b, 20), byte_order = read_be32(b, 28);
    uint32_t bits_per_pixel = read_be32(b, 44), bytes_per_line = read_be32(b, 48);
    uint32_t red_mask = read_be32(b, 56), green_mask = read_be32(b, 60), blue_mask = read_be32(b, 64);
    uint32_t ncolors = read_be32(b, 76);
    // Accepts only version 7 ZPixmaps (format 2) of 24 or 32 bits. The 16384 caps keep width *
    // height * 3 well inside size_t.
    if (version != 7 || format != 2 || (bits_per_pixel != 32 && bits_per_pixel != 24) || width > 16384 ||
        height > 16384) {
        *err = "not a true-colour ZPixmap XWD of version 7";
        return false;
    }
    // Pixel data follows the header (header_size includes the window name) and ncolors colour
    // entries of 12 bytes each.
    size_t data = static_cast<size_t>(header_size) + static_cast<size_t>(ncolors) * 12;
    // Each row must hold width pixels, and the file must hold every row. For example, width 640 at
    // 32 bits needs bytes_per_line of at least 2560.
    if (bytes_per_line < width * (bits_per_pixel / 8) ||
        b.size() < data + static_cast<size_t>(bytes_per_line) * height) {
        *err = "XWD pixel data is cut short";
        return false;
    }
    int rs, rb, gs, gb, bs, bb;
    mask_shift(red_mask, &rs, &rb);
    mask_shift(green_mask, &gs, &gb);
    mask_shift(blue_mask, &bs, &bb);
    // Only 8-bit channels are accepted, so shifting a pixel and truncating it to a byte gives
    // exactly one channel.
    if (rb != 8 || gb != 8 || bb != 8) {
        *err = "XWD colour masks are not 8 bits each";
        return false;
    }
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    image->rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    size_t bpp = bits_per_pixel / 8;
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t x = 0; x < width; x++) {
            const uint8_t* p = &b[data + static_cast<size_t>(y) * bytes_per_line + x * bpp];
            uint32_t v = 0;
            // byte_order 0 puts the first byte lowest. For example, bytes 10 20 30 00 give
            // 0x00302010; any other value puts the first byte highest.
            for (size_t k = 0; k < bpp; k++)
                v |= byte_order == 0 ? uint32_t{p[k]} << (8 * k) : uint32_t{p[k]} << (8 * (bpp - 1 - k));
            uint8_t* out = &image->rgb[(static_cast<size_t>(y) * width + x) * 3];
            // The cast keeps the low 8 bits after the shift, which drops the channels above. With
            // a red mask of 0xFF0000, rs is 16.
            out[0] = static_cast<uint8_t>(v >> rs);
            out[1] = static_cast<uint8_t>(v >> gs);
            out[2] = static_cast<uint8_t>(v >> bs);
        }
    }
    return true;
}
