// The SDL window: shows the 640 x 480 screen scaled by a whole factor with
// crisp pixels and turns the keys typed into console key codes and the mouse
// into pointer events in screen pixels.
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console.h"
#include "display_backend.h"
#include "graph.h"
#include "sdl_keys.h"

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

constexpr int MAX_SCALE = 16;
constexpr int DECORATION_ALLOWANCE = 64;  // room for the title bar and panels

static struct {
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    bool closed;
    bool need_redraw;
    uint32_t buttons_down;  // SDL button masks of the buttons pressed in the window
    uint64_t shown_generation;
    uint32_t argb[gfx::SCREEN_WIDTH * gfx::SCREEN_HEIGHT];
} WINDOW;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// The largest whole factor at which the screen fits a usable desktop area
// (room left for the title bar and panels), at least 1.
static int scale_fitting(const SDL_Rect& usable)
{
    int sx = usable.w / gfx::SCREEN_WIDTH;
    int sy = (usable.h - DECORATION_ALLOWANCE) / gfx::SCREEN_HEIGHT;
    int s = sx < sy ? sx : sy;
    return s < 1 ? 1 : s > MAX_SCALE ? MAX_SCALE : s;
}

// The largest whole factor at which the screen fits the desktop.
static int fitting_scale()
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return 1;
    return scale_fitting(usable);
}

// Writes SDL's last error as one line after a prefix.
static void describe_failure(char* err, int errsize, const char* what)
{
    std::snprintf(err, static_cast<size_t>(errsize), "antview: %s (SDL: %s); use --headless to run without a window",
                  what, SDL_GetError());
    for (char* p = err; *p; p++)
        if (*p == '\n' || *p == '\r')
            *p = ' ';
}

static void close_window_backend()
{
    if (WINDOW.texture)
        SDL_DestroyTexture(WINDOW.texture);
    if (WINDOW.renderer)
        SDL_DestroyRenderer(WINDOW.renderer);
    if (WINDOW.window) {
        SDL_StopTextInput();
        SDL_DestroyWindow(WINDOW.window);
    }
    WINDOW.texture = nullptr;
    WINDOW.renderer = nullptr;
    WINDOW.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

// Limits SDL to the drivers that show a window to the user: without this it
// falls back to drawing off screen, and no one would see the program. A
// driver the user names in SDL_VIDEODRIVER is left alone.
static void choose_video_drivers()
{
    if (std::getenv("SDL_VIDEODRIVER"))
        return;
    std::string drivers;
    if (std::getenv("DISPLAY"))
        drivers += "x11,";
    if (std::getenv("WAYLAND_DISPLAY"))
        drivers += "wayland,";
    drivers += "KMSDRM";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

static bool open_window_backend(int scale, const char* title, char* err, int errsize)
{
    WINDOW.closed = false;
    WINDOW.need_redraw = true;
    WINDOW.buttons_down = 0;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    choose_video_drivers();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        char what[160];
        if (std::getenv("SDL_VIDEODRIVER"))
            std::snprintf(what, sizeof what, "no display available");
        else if (x11 && *x11)
            std::snprintf(what, sizeof what, "no display available: cannot open the X display %.100s", x11);
        else if (wayland && *wayland)
            std::snprintf(what, sizeof what, "no display available: cannot open the Wayland display %.100s",
                          wayland);
        else
            std::snprintf(what, sizeof what, "no display available: DISPLAY and WAYLAND_DISPLAY are not set");
        describe_failure(err, errsize, what);
        SDL_Quit();
        return false;
    }
    int s = scale > 0 ? scale : fitting_scale();
    WINDOW.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     gfx::SCREEN_WIDTH * s, gfx::SCREEN_HEIGHT * s, SDL_WINDOW_RESIZABLE);
    if (WINDOW.window) {
        SDL_SetWindowMinimumSize(WINDOW.window, gfx::SCREEN_WIDTH, gfx::SCREEN_HEIGHT);
        // NOTE: SDL's own software renderer: a 16-colour screen needs no GPU,
        // and its nearest-pixel scaling is exact on every machine.
        WINDOW.renderer = SDL_CreateRenderer(WINDOW.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (WINDOW.renderer) {
        SDL_RenderSetLogicalSize(WINDOW.renderer, gfx::SCREEN_WIDTH, gfx::SCREEN_HEIGHT);
        SDL_RenderSetIntegerScale(WINDOW.renderer, SDL_TRUE);
        WINDOW.texture = SDL_CreateTexture(WINDOW.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           gfx::SCREEN_WIDTH, gfx::SCREEN_HEIGHT);
    }
    if (!WINDOW.texture) {
        describe_failure(err, errsize, "cannot open the window");
        close_window_backend();
        return false;
    }
    SDL_StartTextInput();
    return true;
}

// The largest scale that fits the usable desktop and that desktop's size;
// 0 when no display can be opened to ask.
static int largest_scale_backend(int* usable_w, int* usable_h)
{
    bool opened_here = WINDOW.window == nullptr;
    if (opened_here) {
        choose_video_drivers();
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            SDL_Quit();
            return 0;
        }
    }
    SDL_Rect usable;
    int s = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? scale_fitting(usable) : 0;
    if (s > 0) {
        *usable_w = usable.w;
        *usable_h = usable.h;
    }
    if (opened_here) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
    return s;
}

// Converts the colour indices to the palette's colours and shows them.
static void present_window()
{
    if (!WINDOW.renderer || WINDOW.closed)
        return;
    uint64_t generation = screen::generation();
    if (generation == WINDOW.shown_generation && !WINDOW.need_redraw)
        return;
    uint32_t colors[gfx::NUM_COLORS];
    for (int k = 0; k < gfx::NUM_COLORS; k++) {
        uint8_t rgb[3];
        screen::palette_rgb(k, rgb);
        colors[k] = 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
    }
    const uint8_t* pixels = screen::pixels();
    for (int k = 0; k < gfx::SCREEN_WIDTH * gfx::SCREEN_HEIGHT; k++)
        WINDOW.argb[k] = colors[pixels[k] & 0x0F];
    SDL_UpdateTexture(WINDOW.texture, nullptr, WINDOW.argb, gfx::SCREEN_WIDTH * 4);
    SDL_SetRenderDrawColor(WINDOW.renderer, 0, 0, 0, 255);
    SDL_RenderClear(WINDOW.renderer);
    SDL_RenderCopy(WINDOW.renderer, WINDOW.texture, nullptr, nullptr);
    SDL_RenderPresent(WINDOW.renderer);
    WINDOW.shown_generation = generation;
    WINDOW.need_redraw = false;
}

static int16_t clamp_coordinate(long v)
{
    return static_cast<int16_t>(v < -32767 ? -32767 : v > 32767 ? 32767 : v);
}

// Where the pointer is now, in screen pixels (the wheel's events do not say).
static void pointer_position(int16_t* x, int16_t* y)
{
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    float lx = 0.0f, ly = 0.0f;
    SDL_RenderWindowToLogical(WINDOW.renderer, wx, wy, &lx, &ly);
    *x = clamp_coordinate(static_cast<long>(std::floor(lx)));
    *y = clamp_coordinate(static_cast<long>(std::floor(ly)));
}

// NOTE: SDL gives the coordinates of button and motion events in screen
// pixels already, since the renderer has a logical size.
static void queue_mouse_event(const SDL_Event& e)
{
    pointer_event ev{};
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        ev.button = static_cast<pointer_button>(translate_mouse_button(e.button.button));
        if (ev.button == BUTTON_NONE)
            return;
        ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? POINTER_PRESS : POINTER_RELEASE;
        ev.x = clamp_coordinate(e.button.x);
        ev.y = clamp_coordinate(e.button.y);
        if (ev.kind == POINTER_PRESS)
            WINDOW.buttons_down |= SDL_BUTTON(e.button.button);
        else
            WINDOW.buttons_down &= ~SDL_BUTTON(e.button.button);
        break;
    case SDL_MOUSEMOTION:
        if (WINDOW.buttons_down == 0)
            return;
        ev.kind = POINTER_MOVE;
        ev.x = clamp_coordinate(e.motion.x);
        ev.y = clamp_coordinate(e.motion.y);
        break;
    case SDL_MOUSEWHEEL:
        ev.kind = POINTER_WHEEL;
        ev.notches = clamp_coordinate(translate_wheel(e.wheel.y, e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED));
        if (ev.notches == 0)
            return;
        pointer_position(&ev.x, &ev.y);
        break;
    default:
        return;
    }
    queue_pointer_event(ev);
}

static void handle_event(const SDL_Event& e)
{
    int codes[2];
    int n = 0;
    switch (e.type) {
    case SDL_QUIT:
        WINDOW.closed = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            WINDOW.closed = true;
        else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            WINDOW.need_redraw = true;
        break;
    case SDL_KEYDOWN:
        n = translate_key(e.key.keysym.scancode, e.key.keysym.sym, (e.key.keysym.mod & KMOD_CTRL) != 0,
                          (e.key.keysym.mod & KMOD_NUM) != 0, codes);
        for (int k = 0; k < n; k++)
            queue_key(codes[k]);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
        queue_mouse_event(e);
        break;
    case SDL_TEXTINPUT:
        for (size_t k = 0; k < sizeof e.text.text && e.text.text[k]; k++) {
            int code = translate_text_char(static_cast<unsigned char>(e.text.text[k]));
            if (code >= 0)
                queue_key(code);
        }
        break;
    default:
        break;
    }
}

static bool pump_window()
{
    if (!WINDOW.window)
        return true;
    SDL_Event e;
    while (!WINDOW.closed && SDL_PollEvent(&e))
        handle_event(e);
    if (WINDOW.need_redraw)
        present_window();
    return !WINDOW.closed;
}

static void wait_window(int ms)
{
    if (WINDOW.window && !WINDOW.closed)
        SDL_WaitEventTimeout(nullptr, ms > 0 ? ms : 0);
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

const display_backend SDL_WINDOW_BACKEND = {open_window_backend, close_window_backend, present_window,
                                            pump_window,         wait_window,          largest_scale_backend};
