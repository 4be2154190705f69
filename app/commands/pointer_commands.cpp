// Pointer gestures in the plot: a left drag turns the structure, a right or
// middle drag moves it, the wheel scales it and a left click inspects the
// record under the pointer. The picture follows a drag live; when the
// gesture ends it is kept as ordinary commands, echoed like typed ones.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "3d_g_lib.h"
#include "commands.h"
#include "commands_internal.h"
#include "console.h"
#include "view.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

// A drag: the button held, where it was pressed and where the pointer is.
struct drag {
    pointer_button button;
    int x0, y0;
    int x, y;
    bool previewed;  // a live frame was drawn
};

}  // namespace

// Degrees (of "ro") a left drag turns per screen pixel.
constexpr double DEGREES_PER_PIXEL = 0.5;
// A left press and release no farther apart than this (in pixels, across
// and down) is a click.
constexpr int CLICK_SLOP = 2;
// A click picks the nearest record drawn within this many pixels.
constexpr double PICK_PIXELS = 4.0;
// Scale of one wheel notch away from the user (toward the user: 1 / this).
constexpr double WHEEL_FACTOR = 1.25;
// Wheel notches this close in time come together as one command.
constexpr int WHEEL_GAP_MS = 150;
// How long a drag waits for the pointer before it looks again.
constexpr int DRAG_POLL_MS = 50;
// Wheel notches beyond these make no finite scale anyway.
constexpr long MAX_NOTCHES = 100000;

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static bool is_click(const drag& d)
{
    return d.button == BUTTON_LEFT && std::abs(d.x - d.x0) <= CLICK_SLOP && std::abs(d.y - d.y0) <= CLICK_SLOP;
}

// The view commands a drag stands for, at most one per axis.
static void drag_commands(const drag& d, const command_loop_state* st, made_commands* mc)
{
    int dx = d.x - d.x0;
    int dy = d.y - d.y0;
    if (d.button == BUTTON_LEFT) {
        if (dx != 0)
            add_view_command(mc, "ro", "y", dx * DEGREES_PER_PIXEL);
        if (dy != 0)
            add_view_command(mc, "ro", "x", dy * DEGREES_PER_PIXEL);
        return;
    }
    // NOTE: "tr" multiplies its distance by the axis' scale, so the distance
    // is divided by it here; screen rows grow downwards, the plot's y up.
    if (dx != 0)
        add_view_command(mc, "tr", "x", dx / pixels_per_unit_x() / st->current_scale_x);
    if (dy != 0)
        add_view_command(mc, "tr", "y", -dy / pixels_per_unit_y() / st->current_scale_y);
}

// The picture as the drag so far would leave it; nothing that is not a
// finite number is ever shown.
static void draw_drag_frame(drag* d)
{
    int dx = d->x - d->x0;
    int dy = d->y - d->y0;
    matrix4 mats[2];
    if (d->button == BUTTON_LEFT) {
        get_rotate_mat(dx * DEGREES_PER_PIXEL, 2, mats[0]);
        get_rotate_mat(dy * DEGREES_PER_PIXEL, 1, mats[1]);
    } else {
        get_translate_mat(dx / pixels_per_unit_x(), -dy / pixels_per_unit_y(), 0.0, mats[0]);
        get_ident_mat(mats[1]);
    }
    if (draw_view_preview(mats, 2))
        d->previewed = true;
}

// Follows a drag until its button is released, a key comes or the input
// ends; live frames show each new position.
static void follow_drag(drag* d)
{
    for (;;) {
        pointer_event next{};
        input_waiting w = peek_input(&next, DRAG_POLL_MS);
        if (w == INPUT_NONE)
            continue;
        if (w == INPUT_OTHER)
            return;
        getch_pointer();
        next = last_pointer_event();
        if (next.kind == POINTER_MOVE) {
            d->x = next.x;
            d->y = next.y;
            pointer_event later{};
            // A frame only for the newest position waiting.
            if (peek_input(&later, 0) == INPUT_POINTER && later.kind == POINTER_MOVE)
                continue;
            if (!is_click(*d))
                draw_drag_frame(d);
        } else if (next.kind == POINTER_RELEASE && next.button == d->button) {
            d->x = next.x;
            d->y = next.y;
            return;
        }
    }
}

// Adds up the notches of wheel events that follow within WHEEL_GAP_MS.
static long gather_notches(long notches)
{
    pointer_event next{};
    while (peek_input(&next, WHEEL_GAP_MS) == INPUT_POINTER && next.kind == POINTER_WHEEL) {
        getch_pointer();
        notches += last_pointer_event().notches;
        notches = notches > MAX_NOTCHES ? MAX_NOTCHES : notches < -MAX_NOTCHES ? -MAX_NOTCHES : notches;
    }
    return notches;
}

// Carries out the commands of a gesture, with the line being typed moved
// out of their way and kept (the commands pass through the same buffer).
static void carry_out_gesture(command_loop_state* st, cmd_line_edit* ed, const made_commands& mc,
                              text_stream* necout_fp)
{
    char typed[CMD_LINE_SIZE];
    std::snprintf(typed, sizeof typed, "%s", ed->line);
    interrupt_cmd_line(ed);
    carry_out_made_commands(st, mc, necout_fp);
    std::snprintf(ed->line, static_cast<size_t>(ed->length), "%s", typed);
    resume_cmd_line(ed);
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void follow_pointer(command_loop_state* st, cmd_line_edit* ed, text_stream* necout_fp)
{
    pointer_event ev = last_pointer_event();
    made_commands mc{};
    if (ev.kind == POINTER_WHEEL) {
        long notches = gather_notches(ev.notches);
        if (!pixel_in_plot(ev.x, ev.y) || notches == 0)
            return;
        double factor = std::pow(WHEEL_FACTOR, static_cast<double>(notches));
        if (factor > 0.0)
            add_view_command(&mc, "sc", "a", factor);
        else
            add_command_line(&mc, "");
        carry_out_gesture(st, ed, mc, necout_fp);
        return;
    }
    // Anything but a press in the plot begins no gesture.
    if (ev.kind != POINTER_PRESS || ev.button == BUTTON_NONE || !pixel_in_plot(ev.x, ev.y))
        return;
    drag d{ev.button, ev.x, ev.y, ev.x, ev.y, false};
    follow_drag(&d);
    // NOTE: a run that ends during a drag (the window closed) ends as "qu"
    // would: the drag is not kept, and the picture goes back to the view.
    if (input_ended()) {
        if (d.previewed)
            draw_view_preview(nullptr, 0);
        return;
    }
    if (is_click(d)) {
        int record = pick_record(d.x0, d.y0, PICK_PIXELS);
        if (record >= 0) {
            char line[CMD_LINE_SIZE];
            std::snprintf(line, sizeof line, "in %d", record + 1);
            add_command_line(&mc, line);
        }
    } else if (d.button == BUTTON_LEFT || d.button == BUTTON_RIGHT || d.button == BUTTON_MIDDLE) {
        drag_commands(d, st, &mc);
    }
    if (mc.num_lines > 0)
        carry_out_gesture(st, ed, mc, necout_fp);
    else if (d.previewed)
        draw_view_preview(nullptr, 0);
}
