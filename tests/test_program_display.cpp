// The whole program and its displays: no display without --headless, the
// headless run with its screenshot and text dump, a font file that is not a
// raster font, and a run in a real window under a private X server.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "x11_session.h"

namespace {

const std::string PROGRAM = ANTVIEW_BIN;
const std::string LISTING = std::string(ANTVIEW_FIXTURES) + "/segments_and_patches.out";
const std::string LSAN = "LSAN_OPTIONS=suppressions=" + std::string(ANTVIEW_SOURCE_DIR) + "/tests/lsan-sdl.supp ";

struct temp_dir {
    std::string path;
    temp_dir()
    {
        char tmpl[] = "/tmp/antview_prog_XXXXXX";
        path = mkdtemp(tmpl) ? tmpl : "/tmp";
    }
    ~temp_dir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the program with arguments, standard input from /dev/null; returns
// what it printed and its exit status.
std::string run_program(const std::string& env, const std::string& program, const std::string& args, int* status)
{
    return run_command(env + LSAN + "'" + program + "' " + args + " </dev/null 2>&1", status);
}

// Decodes a PNG file into 8-bit RGB.
bool read_png(const std::string& path, rgb_image* image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGB;
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->rgb.assign(PNG_IMAGE_SIZE(png), 0);
    return png_image_finish_read(&png, nullptr, image->rgb.data(), 0, nullptr) != 0;
}

int count_lines(const std::string& s)
{
    int n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}

}  // namespace

TEST(ProgramDisplay, WithoutADisplayAndWithoutHeadlessItSaysSoInOneLine)
{
    int status = 0;
    std::string out = run_program("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ", PROGRAM, "'" + LISTING + "'",
                                  &status);
    EXPECT_EQ(status, 6) << out;
    size_t at = out.find("antview: no display available");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_NE(out.find("--headless", at), std::string::npos);
    EXPECT_EQ(out.find('\n', at), out.size() - 1) << "one line, the last";
}

TEST(ProgramDisplay, HeadlessRunWritesScreenshotAndTextDump)
{
    temp_dir dir;
    int status = 0;
    std::string out = run_program("", PROGRAM,
                                  "--headless --screenshot '" + dir.path + "/s.png' --textdump '" + dir.path +
                                      "/t.txt' '" + LISTING + "'",
                                  &status);
    EXPECT_EQ(status, 0) << out;
    rgb_image shot;
    ASSERT_TRUE(read_png(dir.path + "/s.png", &shot));
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 480);
    std::string dump = file_text(dir.path + "/t.txt");
    EXPECT_EQ(count_lines(dump), 30);
}

TEST(ProgramDisplay, AFontFileThatIsNoRasterFontEndsTheRun)
{
    temp_dir dir;
    std::string program = dir.path + "/antview";
    int status = 0;
    run_command("cp '" + PROGRAM + "' '" + program + "' && printf 'not a font\\n' > '" + dir.path + "/TMSRB.FON'",
                &status);
    ASSERT_EQ(status, 0);
    std::string out = run_program("", program, "--headless '" + LISTING + "'", &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("ERROR: can't register fonts - terminating.\n"
                       "Font file (tmsrb.fon) must be located in the same directory as the main program.\n"),
              std::string::npos)
        << out;
}

TEST(ProgramDisplay, WindowRunShowsTheScreenAndWritesTheScreenshot)
{
    if (!have_program("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    x11_session x;
    ASSERT_FALSE(x.display.empty()) << x.error;
    temp_dir dir;
    int status = 0;
    std::string out = run_program("", PROGRAM,
                                  "--scale 1 --screenshot '" + dir.path + "/w.png' '" + LISTING + "'", &status);
    EXPECT_EQ(status, 0) << out;
    rgb_image shot;
    ASSERT_TRUE(read_png(dir.path + "/w.png", &shot)) << out;
    EXPECT_EQ(shot.width, 640);
}
