// The whole program and its displays: no display without --headless, the
// headless run with its screenshot and text dump, a font file that is not a
// raster font, a run driven by keys typed into a real window under a private
// X server, and the quit requests and signals that end a run as "qu" would.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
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
    EXPECT_NE(out.find("DISPLAY and WAYLAND_DISPLAY are not set", at), std::string::npos) << "says why";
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

namespace {

// Waits up to seconds for a file to exist with some content.
bool wait_for_file(const std::string& path, int seconds)
{
    for (int k = 0; k < seconds * 20; k++) {
        if (!file_text(path).empty())
            return true;
        usleep(50000);
    }
    return false;
}

rgb_image capture_window(const std::string& window, const std::string& path)
{
    int status = 0;
    run_command("timeout 20 xwd -silent -id " + window + " -out '" + path + "'", &status);
    EXPECT_EQ(status, 0) << "xwd";
    rgb_image image;
    std::string err;
    EXPECT_TRUE(read_xwd(path, &image, &err)) << err;
    return image;
}

// Pixels that differ between two images of the same size, in the columns
// from x0 on.
long differing_pixels(const rgb_image& a, const rgb_image& b, int x0)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    long bad = 0;
    for (int y = 0; y < a.height; y++)
        for (int x = x0; x < a.width; x++)
            for (int c = 0; c < 3; c++)
                bad += a.rgb[(static_cast<size_t>(y) * a.width + x) * 3 + c] !=
                       b.rgb[(static_cast<size_t>(y) * b.width + x) * 3 + c];
    return bad;
}

// Starts the program in a window in the background with a key script; it
// writes w.png (screenshot), w-N.png ({Shot}), t.txt (text dump), out.txt,
// pid.txt and, when it ends, status.txt into dir.
void start_window_run(const std::string& dir, const std::string& keys)
{
    std::ofstream(dir + "/keys.txt") << keys;
    std::string run = LSAN + "'" + PROGRAM + "' --scale 1 --script '" + dir + "/keys.txt' --screenshot '" + dir +
                      "/w.png' --textdump '" + dir + "/t.txt' '" + LISTING + "' </dev/null >'" + dir +
                      "/out.txt' 2>&1 & echo $! >'" + dir + "/pid.txt'; wait $!; echo $? >'" + dir + "/status.txt'";
    int status = 0;
    run_command("(" + run + ") >/dev/null 2>&1 &", &status);
}

}  // namespace

// The script's {Shot} writes the screen at the first prompt; the window then
// waits for the keyboard. Its capture must equal that PNG. Keys typed with
// xdotool then switch on the segment numbers and quit: the run ends normally,
// the text dump shows the typed commands, and the plot in the final PNG is the
// one the window showed before "qu".
TEST(ProgramDisplay, KeysTypedIntoTheWindowDriveTheRun)
{
    if (!have_program("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(have_program("xdotool") && have_program("xwd")) << "xdotool and xwd (x11-apps) are needed";
    x11_session x;
    ASSERT_FALSE(x.display.empty()) << x.error;
    temp_dir dir;
    start_window_run(dir.path, "{Shot}");
    std::string shot = dir.path + "/w.png";
    std::string first = dir.path + "/w-1.png";
    int status = 0;
    ASSERT_TRUE(wait_for_file(first, 30)) << file_text(dir.path + "/out.txt");
    std::string window = run_command("timeout 20 xdotool search --sync --onlyvisible --name '^antview - ' | head -n 1",
                                     &status);
    while (!window.empty() && window.back() == '\n')
        window.pop_back();
    ASSERT_FALSE(window.empty()) << "the window did not appear";
    EXPECT_NE(run_command("xdotool getwindowname " + window, &status).find("segments_and_patches.out"),
              std::string::npos)
        << "the title names the listing";
    usleep(300000);
    rgb_image at_prompt;
    ASSERT_TRUE(read_png(first, &at_prompt));
    EXPECT_EQ(differing_pixels(capture_window(window, dir.path + "/a.xwd"), at_prompt, 0), 0);

    run_command("timeout 20 xdotool windowfocus --sync " + window + " && timeout 20 xdotool type --delay 40 'nu' && "
                "timeout 20 xdotool key Return",
                &status);
    ASSERT_EQ(status, 0);
    usleep(1500000);
    rgb_image numbered = capture_window(window, dir.path + "/b.xwd");
    EXPECT_GT(differing_pixels(numbered, at_prompt, 136), 0) << "segment numbers were drawn";
    run_command("timeout 20 xdotool type --delay 40 'qu' && timeout 20 xdotool key Return", &status);
    ASSERT_TRUE(wait_for_file(dir.path + "/status.txt", 30)) << "the run did not end";
    EXPECT_EQ(file_text(dir.path + "/status.txt"), "0\n") << file_text(dir.path + "/out.txt");

    rgb_image final_shot;
    ASSERT_TRUE(read_png(shot, &final_shot));
    EXPECT_EQ(differing_pixels(numbered, final_shot, 136), 0) << "the plot right of the command window";
    std::string dump = file_text(dir.path + "/t.txt");
    EXPECT_NE(dump.find("nu"), std::string::npos) << dump;
    EXPECT_NE(dump.find("qu"), std::string::npos) << dump;
}

// A request to quit (SIGTERM, as a session logout sends; SDL turns it into the
// same event as the window's close button) ends the run as "qu" would, with
// its screenshot and closing notice.
TEST(ProgramDisplay, AQuitRequestEndsTheRunAsQuWould)
{
    if (!have_program("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    x11_session x;
    ASSERT_FALSE(x.display.empty()) << x.error;
    temp_dir dir;
    start_window_run(dir.path, "gr\n{Shot}");
    ASSERT_TRUE(wait_for_file(dir.path + "/w-1.png", 30)) << file_text(dir.path + "/out.txt");
    std::string pid = file_text(dir.path + "/pid.txt");
    while (!pid.empty() && pid.back() == '\n')
        pid.pop_back();
    ASSERT_FALSE(pid.empty());
    int status = 0;
    run_command("kill -TERM " + pid, &status);
    ASSERT_TRUE(wait_for_file(dir.path + "/status.txt", 30)) << "the run did not end";
    EXPECT_EQ(file_text(dir.path + "/status.txt"), "0\n");
    std::string out = file_text(dir.path + "/out.txt");
    EXPECT_NE(out.find("Thank you for using antview."), std::string::npos) << out;
    rgb_image at_prompt, final_shot;
    ASSERT_TRUE(read_png(dir.path + "/w-1.png", &at_prompt));
    ASSERT_TRUE(read_png(dir.path + "/w.png", &final_shot));
    EXPECT_EQ(differing_pixels(at_prompt, final_shot, 136), 0) << "no redraw after the quit request";
}

// SIGTERM and Ctrl+C (SIGINT) end a headless run that waits for keys on
// standard input as "qu" would: exit code 0, the closing notice, the last
// text dump frame and the screenshot written.
TEST(ProgramDisplay, ASignalEndsAHeadlessRunAsQuWould)
{
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGINT");
        temp_dir dir;
        std::ofstream(dir.path + "/keys.txt") << "nu\n{Dump}";
        int keys[2];
        ASSERT_EQ(pipe(keys), 0);
        pid_t pid = fork();
        if (pid == 0) {
            dup2(keys[0], STDIN_FILENO);
            close(keys[1]);
            int out = open((dir.path + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            execl(PROGRAM.c_str(), PROGRAM.c_str(), "--headless", "--script", (dir.path + "/keys.txt").c_str(),
                  "--textdump", (dir.path + "/d.txt").c_str(), "--screenshot", (dir.path + "/s.png").c_str(),
                  LISTING.c_str(), (dir.path + "/r.err").c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(keys[0]);
        // The first frame is there: the run waits for standard input now.
        const size_t frame = 30u * 81u;
        for (int k = 0; k < 600 && file_text(dir.path + "/d.txt").size() < frame; k++)
            usleep(50000);
        ASSERT_EQ(file_text(dir.path + "/d.txt").size(), frame) << file_text(dir.path + "/out.txt");
        usleep(200000);
        kill(pid, sig);
        int status = 0;
        pid_t ended = 0;
        for (int k = 0; k < 600 && (ended = waitpid(pid, &status, WNOHANG)) == 0; k++)
            usleep(50000);
        close(keys[1]);
        if (ended == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "the run did not end";
        }
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_NE(file_text(dir.path + "/out.txt").find("Thank you for using antview."), std::string::npos);
        EXPECT_EQ(file_text(dir.path + "/d.txt").size(), 2 * frame) << "the final frame follows the first";
        rgb_image shot;
        EXPECT_TRUE(read_png(dir.path + "/s.png", &shot));
    }
}
