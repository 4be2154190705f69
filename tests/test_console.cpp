// The keyboard: key scripts and their brace names, standard input as a key
// source, getch, kbhit and the end of input, {Dump}; pointer events among
// the keys: the gestures of scripts and standard input, peek_input, and the
// queue that never fills with moves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "console.h"
#include "screen_dumps.h"
#include "display.h"
#include "graph.h"

namespace {

// Loads text as the key script and returns the codes getch gives until the
// input ends (the closing Escape left out).
std::vector<int> keys_of(const std::string& text)
{
    reset_console();
    char err[256] = "";
    EXPECT_TRUE(load_key_script_text(text.data(), static_cast<int>(text.size()), "t", err, sizeof err))
        << err;
    std::vector<int> codes;
    for (int k = 0; k < 1000; k++) {
        int c = getch();
        if (input_ended())
            break;
        codes.push_back(c);
    }
    return codes;
}

// What getch_pointer gives for a script: keys as they are, pointer events
// written as "P1 10,20" (press, left button), "M 30,40", "R1 30,40", "W 3@x,y".
std::vector<std::string> items_of(const std::string& text)
{
    reset_console();
    char err[256] = "";
    EXPECT_TRUE(load_key_script_text(text.data(), static_cast<int>(text.size()), "t", err, sizeof err)) << err;
    std::vector<std::string> items;
    for (int k = 0; k < 1000; k++) {
        int c = getch_pointer();
        if (input_ended())
            break;
        if (c != KEY_POINTER) {
            items.push_back(std::to_string(c));
            continue;
        }
        pointer_event e = last_pointer_event();
        std::string where = std::to_string(e.x) + "," + std::to_string(e.y);
        switch (e.kind) {
        case POINTER_PRESS:
            items.push_back("P" + std::to_string(e.button) + " " + where);
            break;
        case POINTER_MOVE:
            items.push_back("M " + where);
            break;
        case POINTER_RELEASE:
            items.push_back("R" + std::to_string(e.button) + " " + where);
            break;
        case POINTER_WHEEL:
            items.push_back("W " + std::to_string(e.notches) + "@" + where);
            break;
        }
    }
    return items;
}

std::string refusal_of(const std::string& text)
{
    reset_console();
    char err[256] = "";
    EXPECT_FALSE(load_key_script_text(text.data(), static_cast<int>(text.size()), "keys.txt", err, sizeof err))
        << text;
    return err;
}

// Standard input replaced by a pipe for the length of a test.
struct stdin_pipe {
    int saved;
    int write_end;
    stdin_pipe()
    {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        saved = dup(STDIN_FILENO);
        dup2(fds[0], STDIN_FILENO);
        close(fds[0]);
        write_end = fds[1];
    }
    void send(const std::string& s) { EXPECT_EQ(write(write_end, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
    void finish()
    {
        if (write_end >= 0)
            close(write_end);
        write_end = -1;
    }
    ~stdin_pipe()
    {
        finish();
        dup2(saved, STDIN_FILENO);
        close(saved);
    }
};

class Console : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_console();
        select_display(DISPLAY_HEADLESS, 0, "test");
    }
    void TearDown() override { reset_console(); }
};

}  // namespace

TEST_F(Console, EveryBraceNameGivesItsKeys)
{
    struct name_case {
        const char* text;
        std::vector<int> codes;
    } cases[] = {
        {"{Esc}", {27}},         {"{Enter}", {13}},       {"{Bksp}", {8}},         {"{Tab}", {9}},
        {"{PgUp}", {0, 73}},     {"{PgDn}", {0, 81}},     {"{Up}", {0, 72}},       {"{Down}", {0, 80}},
        {"{Left}", {0, 75}},     {"{Right}", {0, 77}},    {"{Home}", {0, 71}},     {"{End}", {0, 79}},
        {"{Ins}", {0, 82}},      {"{Del}", {0, 83}},      {"{F1}", {0, 59}},       {"{F2}", {0, 60}},
        {"{F3}", {0, 61}},       {"{F4}", {0, 62}},       {"{F5}", {0, 63}},       {"{F6}", {0, 64}},
        {"{F7}", {0, 65}},       {"{F8}", {0, 66}},       {"{F9}", {0, 67}},       {"{F10}", {0, 68}},
        {"{{", {'{'}},           {"a}b", {'a', '}', 'b'}}, {"{{Esc}", {'{', 'E', 's', 'c', '}'}},
        {"sc x 2\n", {'s', 'c', ' ', 'x', ' ', '2', 13}},  {"a\r\nb\rc", {'a', 13, 'b', 13, 'c'}},
        {"{esc}{PGDN}", {27, 0, 81}},                      {"{Dump}x", {'x'}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keys_of(c.text), c.codes) << c.text;
}

// {Dump} and {Shot} on a line of their own take no Enter with them: that
// Enter would be an empty command line, which repeats the last view command.
// Nor is an editor's byte-order mark typed into the first command.
TEST_F(Console, DirectiveLinesAndAByteOrderMarkGiveNoKeys)
{
    struct line_case {
        const char* text;
        std::vector<int> codes;
    } cases[] = {
        {"ro z 9\n{Shot}\nma\n", {'r', 'o', ' ', 'z', ' ', '9', 13, 'm', 'a', 13}},
        {"{Dump}{Shot}\r\n\n", {13}},             // the empty line after it is still an Enter
        {"{Shot}ma\n", {'m', 'a', 13}},           // before a command: the command keeps its Enter
        {"ma{Dump}\n", {'m', 'a', 13}},
        {"{Shot} \n", {' ', 13}},                 // a blank is a key
        {"{Shot}{Enter}", {13}},                  // an Enter asked for by name stays
        {"{Dump}", {}},
        {"\xEF\xBB\xBFma\n", {'m', 'a', 13}},  // an editor's byte-order mark is no key
    };
    for (const auto& c : cases)
        EXPECT_EQ(keys_of(c.text), c.codes) << c.text;
}

TEST_F(Console, UnknownNamesAreRefusedInOneLine)
{
    struct refusal {
        const char* text;
        const char* words;
    } cases[] = {
        {"ab\ncd{Foo}", "key script keys.txt, line 2: unknown key name {Foo}"},
        {"{F11}", "unknown key name {F11}"},
        {"{}", "unknown key name {}"},
        {"{Esc", "line 1: '{' without '}'"},
        {"x{Escape and more}", "'{' without '}'"},
    };
    for (const auto& c : cases) {
        std::string err = refusal_of(c.text);
        EXPECT_NE(err.find(c.words), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    }
    char err[256] = "";
    EXPECT_FALSE(load_key_script("/nonexistent/keys.txt", err, sizeof err));
    EXPECT_NE(std::string(err).find("cannot read the key script /nonexistent/keys.txt"), std::string::npos);
}

TEST_F(Console, AfterTheLastKeyTheInputEndsWithEscapeForever)
{
    const std::string text = "ab";
    char err[256];
    ASSERT_TRUE(load_key_script_text(text.data(), 2, "t", err, sizeof err));
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(getch(), 'b');
    EXPECT_FALSE(input_ended()) << "the last key is still to be acted on";
    EXPECT_EQ(getch(), KEY_ESCAPE);
    EXPECT_TRUE(input_ended());
    for (int k = 0; k < 3; k++) {
        EXPECT_TRUE(kbhit());
        EXPECT_EQ(getch(), KEY_ESCAPE);
    }
}

TEST_F(Console, KbhitEndsTheInputWhenNothingCanCome)
{
    EXPECT_FALSE(input_ended());
    EXPECT_TRUE(kbhit());
    EXPECT_TRUE(input_ended());
}

TEST_F(Console, ScriptFirstThenStandardInputInTheSameNotation)
{
    stdin_pipe in;
    const std::string text = "a{F1}";
    char err[256];
    ASSERT_TRUE(load_key_script_text(text.data(), static_cast<int>(text.size()), "t", err, sizeof err));
    use_stdin_keys(true);
    in.send("b{Pg");
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), SCAN_F1);
    EXPECT_EQ(getch(), 'b');
    EXPECT_FALSE(kbhit()) << "half a name waits for the rest";
    in.send("Dn}{x}\n");
    in.finish();
    std::vector<int> got;
    while (got.size() < 10) {
        int c = getch();
        if (input_ended())
            break;
        got.push_back(c);
    }
    EXPECT_EQ(got, (std::vector<int>{0, SCAN_PGDN, '{', 'x', '}', KEY_ENTER}));
}

TEST_F(Console, KeysTypedAheadAreKeptInOrder)
{
    for (int code : {int{'q'}, 0, SCAN_PGUP, KEY_ENTER})
        queue_key(code);
    queue_key(-1);
    queue_key(256);
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'q');
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), SCAN_PGUP);
    EXPECT_EQ(getch(), KEY_ENTER);
    EXPECT_EQ(getch(), KEY_ESCAPE);
    EXPECT_TRUE(input_ended());
}

TEST_F(Console, WaitKeepsWaitingInTheHeadlessMode)
{
    auto start = std::chrono::steady_clock::now();
    wait_milliseconds(120);
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(waited.count(), 120);
    long t = time_seconds();
    EXPECT_GT(t, 1600000000L);
}

TEST_F(Console, DumpWritesTheTextRowsWhenGetchReachesIt)
{
    char tmpl[] = "/tmp/antview_dump_XXXXXX";
    int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    set_dump_paths(tmpl, nullptr);
    const std::string text = "a{Dump}b{Dump}{Dump}";
    char err[256];
    ASSERT_TRUE(load_key_script_text(text.data(), static_cast<int>(text.size()), "t", err, sizeof err));
    auto rows_in_file = [&]() {
        FILE* fp = std::fopen(tmpl, "rb");
        int rows = 0;
        int c;
        while (fp && (c = std::fgetc(fp)) != EOF)
            rows += c == '\n';
        if (fp)
            std::fclose(fp);
        return rows;
    };
    screen::reset();
    gfx::_setvideomode(gfx::_VRES16COLOR);
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(rows_in_file(), 0) << "the file was emptied and nothing dumped yet";
    gfx::_settextposition(3, 5);
    gfx::_outtext("HELLO");
    EXPECT_EQ(getch(), 'b');
    EXPECT_EQ(rows_in_file(), gfx::TEXT_ROWS);
    {
        std::ifstream in(tmpl);
        std::string row;
        for (int k = 0; k < 3; k++)
            std::getline(in, row);
        EXPECT_EQ(row.substr(0, 9), "    HELLO") << "row 3 as the screen shows it";
    }
    EXPECT_EQ(getch(), KEY_ESCAPE);
    EXPECT_EQ(rows_in_file(), 3 * gfx::TEXT_ROWS);
    EXPECT_TRUE(write_text_dump());
    EXPECT_EQ(rows_in_file(), 4 * gfx::TEXT_ROWS);
    std::remove(tmpl);
}

TEST_F(Console, ShotWritesNumberedScreenshotsBesideTheScreenshotPath)
{
    char tmpl[] = "/tmp/antview_shot_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    screen::reset();
    gfx::_setvideomode(gfx::_VRES16COLOR);
    struct shot_case {
        std::string screenshot;
        std::vector<std::string> written;
    } cases[] = {
        {dir + "/s.png", {dir + "/s-1.png", dir + "/s-2.png"}},
        {dir + "/plain", {dir + "/plain-1.png", dir + "/plain-2.png"}},
        {dir + "/d.x/shot", {}},  // the directory does not exist: said on stderr, run goes on
    };
    for (const auto& c : cases) {
        reset_console();
        set_dump_paths(nullptr, c.screenshot.c_str());
        const std::string text = "{Shot}x{Shot}";
        char err[256];
        ASSERT_TRUE(load_key_script_text(text.data(), static_cast<int>(text.size()), "t", err, sizeof err));
        EXPECT_EQ(getch(), 'x');
        EXPECT_EQ(getch(), KEY_ESCAPE);
        for (const std::string& path : c.written) {
            std::ifstream in(path, std::ios::binary);
            char sig[8] = {};
            in.read(sig, 8);
            EXPECT_EQ(std::string(sig + 1, 3), "PNG") << path;
        }
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}

// A drag presses, moves in four even steps and releases; a click presses and
// releases on the spot; the wheel turns where the pointer was last (the
// middle of the screen before any gesture). A line of nothing but gestures
// gives no Enter, like {Dump} and {Shot}.
TEST_F(Console, ScriptGesturesBecomePointerEventsInOrderWithTheKeys)
{
    struct gesture_case {
        const char* text;
        std::vector<std::string> items;
    } cases[] = {
        {"{Drag 100 200 140 180}",
         {"P1 100,200", "M 110,195", "M 120,190", "M 130,185", "M 140,180", "R1 140,180"}},
        {"{RDrag 10 10 6 10}", {"P3 10,10", "M 9,10", "M 8,10", "M 7,10", "M 6,10", "R3 6,10"}},
        {"{Click 300 17}", {"P1 300,17", "R1 300,17"}},
        {"{Wheel 3}", {"W 3@320,240"}},
        {"{Click 200 100}{wheel -2}", {"P1 200,100", "R1 200,100", "W -2@200,100"}},
        {"a{Click 1 2}b\n", {"97", "P1 1,2", "R1 1,2", "98", "13"}},
        {"ma\n{Wheel 1}\n{Dump}{Click 5 5}\nnu\n", {"109", "97", "13", "W 1@320,240", "P1 5,5", "R1 5,5", "110",
                                                   "117", "13"}},
        {"{Drag -5 -5 32767 -32768}", {"P1 -5,-5", "M 8188,-8195", "M 16381,-16386", "M 24574,-24577",
                                       "M 32767,-32768", "R1 32767,-32768"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(items_of(c.text), c.items) << c.text;
}

TEST_F(Console, BadGesturesAreRefusedInOneLine)
{
    for (const char* text : {"{Drag 1 2 3}", "{Drag 1 2 3 4 5}", "{Click 1}", "{Wheel}", "{Wheel x}",
                             "{Wheel 32768}", "{Click 1.5 2}", "{RDrag 1 2 3 4x}"}) {
        std::string err = refusal_of(text);
        EXPECT_NE(err.find("keys.txt, line 1: bad numbers in " + std::string(text)), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), std::string::npos) << err;
    }
    EXPECT_NE(refusal_of("{Drags 1 2 3 4}").find("'{' without '}'"), std::string::npos);
    EXPECT_NE(refusal_of("{Pinch}").find("unknown key name {Pinch}"), std::string::npos);
}

// Readers of keys (the help pages, the "lf" pause) never see a gesture.
TEST_F(Console, GetchAndKbhitPassOverPointerEvents)
{
    const std::string text = "{Click 1 1}a{Wheel 1}{Drag 1 1 9 9}b";
    char err[256] = "";
    ASSERT_TRUE(load_key_script_text(text.data(), static_cast<int>(text.size()), "t", err, sizeof err)) << err;
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(getch(), 'b');
    EXPECT_EQ(getch(), KEY_ESCAPE);
    EXPECT_TRUE(input_ended());
}

TEST_F(Console, PeekTellsWhatComesWithoutTakingIt)
{
    const std::string text = "{Wheel 2}x{Shot}{Click 4 5}";
    char err[256] = "";
    ASSERT_TRUE(load_key_script_text(text.data(), static_cast<int>(text.size()), "t", err, sizeof err)) << err;
    pointer_event ev{};
    ASSERT_EQ(peek_input(&ev, 0), INPUT_POINTER);
    EXPECT_EQ(ev.kind, POINTER_WHEEL);
    EXPECT_EQ(ev.notches, 2);
    ASSERT_EQ(peek_input(&ev, 0), INPUT_POINTER) << "still there";
    EXPECT_EQ(getch_pointer(), KEY_POINTER);
    EXPECT_EQ(peek_input(&ev, 0), INPUT_OTHER) << "a key";
    EXPECT_EQ(getch_pointer(), 'x');
    EXPECT_EQ(peek_input(&ev, 0), INPUT_OTHER) << "an action is no pointer event";
    EXPECT_EQ(getch_pointer(), KEY_POINTER) << "the action is carried out on the way";
    EXPECT_EQ(last_pointer_event().kind, POINTER_PRESS);
    EXPECT_EQ(getch_pointer(), KEY_POINTER);
    EXPECT_EQ(last_pointer_event().kind, POINTER_RELEASE);
    EXPECT_EQ(peek_input(&ev, 50), INPUT_OTHER) << "the end of the input";
}

// The display queues pointer events beside its keys; a drag that nobody
// reads for a while leaves one move per gap, never a full buffer, and its
// release is never lost.
TEST_F(Console, QueuedMovesCollapseAndKeepTheirPlaceAmongKeys)
{
    pointer_event press{POINTER_PRESS, BUTTON_RIGHT, 10, 10, 0};
    queue_pointer_event(press);
    for (int k = 0; k < 1000; k++)
        queue_pointer_event(pointer_event{POINTER_MOVE, BUTTON_NONE, static_cast<int16_t>(k), 20, 0});
    queue_key('k');
    queue_pointer_event(pointer_event{POINTER_MOVE, BUTTON_NONE, 5, 6, 0});
    queue_pointer_event(pointer_event{POINTER_RELEASE, BUTTON_RIGHT, 7, 8, 0});
    std::vector<std::string> got;
    for (int k = 0; k < 5; k++) {
        int c = getch_pointer();
        pointer_event e = last_pointer_event();
        got.push_back(c == KEY_POINTER ? std::to_string(e.kind) + ":" + std::to_string(e.x) : std::to_string(c));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"0:10", "1:999", "107", "1:5", "2:7"}));
}

TEST_F(Console, StandardInputTakesGesturesInTheSameNotation)
{
    stdin_pipe in;
    use_stdin_keys(true);
    in.send("{Click 3 4}{Wheel -1}{Drag 1 2}z");
    in.finish();
    std::vector<int> codes;
    for (int k = 0; k < 40 && !input_ended(); k++) {
        int c = getch_pointer();
        if (!input_ended())
            codes.push_back(c == KEY_POINTER ? 1000 + last_pointer_event().kind : c);
    }
    // A gesture with the wrong numbers is typed as characters, as an unknown
    // name is.
    std::vector<int> want = {1000, 1002, 1003};
    for (char c : std::string("{Drag 1 2}z"))
        want.push_back(c);
    EXPECT_EQ(codes, want);
}
