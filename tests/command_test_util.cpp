// Helpers of the command interpreter tests: a clean screen with the command
// window, scripted keys, the text of the window, small listings, and whole
// headless sessions of the program.
#include "command_test_util.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "3d_g_lib.h"
#include "commands.h"
#include "console.h"
#include "graph.h"
#include "listing.h"

namespace cmdtest {

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static std::string rtrim(std::string s)
{
    // Cuts only spaces and line ends, so it serves both for the blanks after a row's text and for
    // the empty rows after the window's text.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n'))
        s.pop_back();
    return s;
}

static std::vector<std::string> all_screen_rows()
{
    // Room for every row of TEXT_COLS characters plus its line end, and one terminating byte;
    // static, so each call reuses the same buffer.
    static char cells[gfx::TEXT_ROWS * (gfx::TEXT_COLS + 1) + 1];
    screen::text_cells(cells, sizeof cells);
    std::vector<std::string> rows;
    std::istringstream in(cells);
    std::string line;
    while (std::getline(in, line))
        rows.push_back(line);
    // Pads with empty rows or drops extra ones, so the caller always sees exactly TEXT_ROWS rows,
    // and at() in screen_row throws for a row past them.
    rows.resize(gfx::TEXT_ROWS);
    return rows;
}

static std::string format_e(double v)
{
    char text[32];
    // Four decimals and an upper-case exponent, the way the listing prints numbers: 14.2 becomes
    // "1.4200E+01".
    std::snprintf(text, sizeof text, "%.4E", v);
    return text;
}

// ----------------------------------------------------------------------------
// Screen and keys
// ----------------------------------------------------------------------------

void begin_command_screen()
{
    // The resets come first, so each test starts from the same console, model, flags and matrix
    // stack, with keys not taken from standard input.
    screen::reset();
    reset_console();
    use_stdin_keys(false);
    reset_model();
    reset_flags();
    reset_matrix_stack();
    gfx::_setvideomode(gfx::_VRES16COLOR);
    std::string font = (std::filesystem::path(ANTVIEW_BIN).parent_path() / "TMSRB.FON").string();
    // The font is looked for beside the program binary; on failure ASSERT_GT returns from this
    // function, so the window is never set up and the test fails.
    ASSERT_GT(gfx::_registerfonts(font.c_str()), 0) << font;
    gfx::_settextwindow(2, 2, 25, 16);
    gfx::_clearscreen(gfx::_GWINDOW);
    gfx::_settextcolor(5);
}

void set_keys(const std::string& script)
{
    // The counter gives every script its own file name; the static directory lasts until the test
    // program ends and is removed then.
    static int counter = 0;
    static temp_dir dir;
    std::string path = dir.file("keys" + std::to_string(counter++) + ".txt");
    write_file(path, script);
    // The console is reset before loading, so earlier keys are dropped and only the new script is
    // read.
    reset_console();
    char err[256] = "";
    ASSERT_TRUE(load_key_script(path.c_str(), err, sizeof err)) << err;
    use_stdin_keys(false);
}

std::string screen_row(int r)
{
    return all_screen_rows().at(r - 1);
}

std::string window_row(int r)
{
    // Window row r is screen row r+1, and window columns 2-16 are characters 1 to 15 of the
    // 0-based string: window row 1 reads screen row 2.
    std::string row = screen_row(r + 1);
    return rtrim(row.substr(1, 15));
}

std::string window_text()
{
    std::string text;
    // 24 rows, since the window spans screen rows 2 to 25.
    for (int r = 1; r <= 24; r++)
        text += window_row(r) + "\n";
    return rtrim(text);
}

std::string cell_colours(int row, int col1, int col2)
{
    const uint8_t* px = screen::pixels();
    bool seen[16] = {};
    // A text cell is 8 pixels wide and 16 high: row 2, columns 3-4 covers y 16..31 and x 16..31;
    // the low four bits of a pixel give its colour index.
    for (int y = (row - 1) * 16; y < row * 16; y++)
        for (int x = (col1 - 1) * 8; x < col2 * 8; x++)
            seen[px[y * gfx::SCREEN_WIDTH + x] & 15] = true;
    std::string out;
    // Starting at 1 leaves colour 0 out, and the loop order gives the digits in ascending order.
    for (int c = 1; c < 16; c++)
        if (seen[c])
            out += "0123456789abcdef"[c];
    return out;
}

double max_abs_diff(const matrix4 a, const matrix4 b)
{
    double d = 0.0;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            d = std::max(d, std::fabs(a[r][c] - b[r][c]));
    return d;
}

const matrix4& current_matrix()
{
    // The top of the transformation stack, at index stk_ptr.
    return xform_mat_stk[stk_ptr];
}

// ----------------------------------------------------------------------------
// Files
// ----------------------------------------------------------------------------

temp_dir::temp_dir()
{
    // mkdtemp fills in the XXXXXX in place, so it needs a writable, null-terminated copy; if it
    // fails, path stays empty and the destructor removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "antview_cmd_XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()))
        path = buf.data();
}

temp_dir::~temp_dir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path.empty())
        std::filesystem::remove_all(path, ec);
}

void write_file(const std::string& path, const std::string& text)
{
    // Binary mode writes the text byte for byte, with no line-end translation.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string read_file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string make_listing(const std::vector<double>& freqs_mhz, bool currents, int num_wire_segs)
{
    std::string t;
    t += "                                 - - - - SEGMENTATION DATA - - - -\n";
    t += "\n                                        COORDINATES IN METERS\n\n";
    t += "                         I+ AND I- INDICATE THE SEGMENTS BEFORE AND AFTER I\n\n\n";
    t += "  SEG.   COORDINATES OF SEG. CENTER     SEG.     ORIENTATION ANGLES    WIRE    "
         "CONNECTION DATA   TAG\n";
    t += "  NO.       X         Y         Z       LENGTH     ALPHA     BETA      RADIUS    "
         "I-   I    I+    NO.\n";
    char line[200];
    for (int k = 1; k <= num_wire_segs; k++) {
        // Centres a wire of 0.25 m segments on the origin: with 4 segments, k=1 gives -0.375 and
        // k=4 gives 0.375; an I- or I+ of 0 marks a free end.
        double z = -0.125 * num_wire_segs + 0.25 * (k - 0.5);
        int iminus = k - 1;
        int iplus = k < num_wire_segs ? k + 1 : 0;
        std::snprintf(line, sizeof line,
                      "%6d   0.00000   0.00000 %9.5f   0.25000   90.00000   0.00000   0.00100 "
                      "%5d%5d%5d%7d\n",
                      k, z, iminus, k, iplus, 1);
        t += line;
    }
    t += "\n";
    int block = 0;
    for (double f : freqs_mhz) {
        block++;
        t += "\n                                 - - - - - - FREQUENCY - - - - - -\n\n";
        t += "                                    FREQUENCY= " + format_e(f) + " MHZ\n";
        // 299.8 divided by MHz gives metres: 299.8 MHz gives 1.0000E+00.
        t += "                                    WAVELENGTH= " + format_e(299.8 / f) + " METERS\n\n";
        if (!currents)
            continue;
        t += "\n                             - - - CURRENTS AND LOCATION - - -\n";
        t += "\n                                 DISTANCES IN WAVELENGTHS\n\n\n";
        t += "  SEG.  TAG    COORD. OF SEG. CENTER     SEG.            - - - CURRENT (AMPS) - - -\n";
        t += "  NO.   NO.     X        Y        Z      LENGTH     REAL        IMAG.       MAG.        PHASE\n";
        for (int k = 1; k <= num_wire_segs; k++) {
            // Block 2, segment 3 gives 0.006; the real and magnitude columns carry the same value,
            // with imaginary part and phase zero.
            double mag = k * 0.001 * block;
            std::snprintf(line, sizeof line,
                          "%6d%5d   0.0000   0.0000   0.0000  0.04169   %s  0.0000E+00  %s   0.000\n",
                          k, 1, format_e(mag).c_str(), format_e(mag).c_str());
            t += line;
        }
        t += "\n";
    }
    return t;
}

// ----------------------------------------------------------------------------
// Headless sessions
// ----------------------------------------------------------------------------

session run_session(const temp_dir& dir, const std::string& listing_text, const std::string& keys,
                    const std::string& program)
{
    session s;
    std::string listing = dir.file("listing.out");
    std::string report = dir.file("report.err");
    std::string script = dir.file("keys.txt");
    std::string dump = dir.file("dump.txt");
    std::string out = dir.file("stdout.txt");
    s.png_path = dir.file("screen.png");
    write_file(listing, listing_text);
    write_file(script, keys);
    // Removing an old dump means a run that writes none reads as an empty dump, not as an earlier
    // run's frames.
    std::remove(dump.c_str());
    std::string bin = program.empty() ? std::string(ANTVIEW_BIN) : program;
    // Every path is single-quoted for the shell; standard output and standard error both go to one
    // file.
    std::string cmd = "'" + bin + "' --headless --script '" + script + "' --textdump '" + dump +
                      "' --screenshot '" + s.png_path + "' '" + listing + "' '" + report +
                      "' < /dev/null > '" + out + "' 2>&1";
    int status = std::system(cmd.c_str());
    // -1 when the process did not end with an exit, for example when a signal killed it.
    s.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    s.stdout_text = read_file_text(out);
    s.report = read_file_text(report);
    s.dump = read_file_text(dump);
    return s;
}

std::vector<std::vector<std::string>> dump_frames(const std::string& dump)
{
    std::vector<std::vector<std::string>> frames;
    std::istringstream in(dump);
    std::string line;
    std::vector<std::string> frame;
    while (std::getline(in, line)) {
        // A frame is complete after TEXT_ROWS lines; leftover lines at the end form no frame.
        frame.push_back(line);
        if (frame.size() == static_cast<size_t>(gfx::TEXT_ROWS)) {
            frames.push_back(frame);
            frame.clear();
        }
    }
    return frames;
}

std::string frame_window_row(const std::vector<std::string>& frame, int r)
{
    // Frame rows are 0-based, so index r is screen row r+1, window row r; padding to 16 gives
    // substr its full 15 characters even on a short row.
    std::string row = frame.at(r);
    if (row.size() < 16)
        row.resize(16, ' ');
    return rtrim(row.substr(1, 15));
}

}  // namespace cmdtest
