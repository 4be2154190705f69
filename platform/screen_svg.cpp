// The screen written as SVG: the kept drawing (screen_record.h) in order, then
// the characters of the text cells, each in the colour its pixels show.
#include "screen_svg.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graph.h"
#include "output_files.h"
#include "png_write.h"
#include "screen_record.h"
#include "screen_state.h"
#include "text_font_8x16.h"

using screen_record::item;

// ----------------------------------------------------------------------------
// Types and constants
// ----------------------------------------------------------------------------

// The faces that stand for the raster font (a bold Times) and for the
// text cells; the first one a viewer has is used.
constexpr const char* LABEL_FONTS = "'Liberation Serif', 'Times New Roman', Times, 'DejaVu Serif', serif";
constexpr const char* CELL_FONTS = "'DejaVu Sans Mono', 'Liberation Mono', 'Courier New', monospace";
// Size of the cell face, and its base line below the top of a cell.
constexpr int CELL_FONT_SIZE = 13;
constexpr int CELL_BASELINE = 12;

namespace {

struct clip_rect {
    int16_t x1, y1, x2, y2;
    bool operator==(const clip_rect&) const = default;
};

// What an SVG is written from: one string, built before the file is opened.
struct svg_text {
    std::string out;
    void add(const char* s) { out += s; }
    void add(const std::string& s) { out += s; }
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

void svg_text::printf(const char* format, ...)
{
    char buf[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n > 0)
        out.append(buf, static_cast<size_t>(std::min<int>(n, sizeof buf - 1)));
}

}  // namespace

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// A coordinate with at most two decimals and no trailing zeros.
static std::string number(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    char* end = buf + std::strlen(buf);
    while (end > buf && end[-1] == '0')
        *--end = '\0';
    if (end > buf && end[-1] == '.')
        *--end = '\0';
    if (std::strcmp(buf, "-0") == 0)
        return "0";
    return buf;
}

static std::string colour(int index)
{
    uint8_t rgb[3];
    screen::palette_rgb(index, rgb);
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return buf;
}

// Text bytes as SVG character data: markup escaped, bytes beyond ASCII
// taken as Latin-1, control bytes as blanks.
static std::string escaped(const char* s, size_t n)
{
    std::string out;
    for (size_t k = 0; k < n; k++) {
        const auto c = static_cast<unsigned char>(s[k]);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += ' ';
            } else if (c >= 0x80) {
                char ref[12];
                std::snprintf(ref, sizeof ref, "&#%u;", c < 0xA0 ? 0x20u : static_cast<unsigned>(c));
                out += ref;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// The colours of a text cell as its pixels show them: the one most pixels
// have (the background) and the most frequent other one (the character).
// False when the cell has one colour only, or when its pixels are not its
// character in those colours (something drawn later covers it).
static bool cell_colours(int row, int col, int* background, int* foreground)
{
    const auto& pixels = screen_internal::SCREEN.pixels;
    int counts[gfx::NUM_COLORS] = {};
    for (int y = row * gfx::CELL_HEIGHT; y < (row + 1) * gfx::CELL_HEIGHT; y++)
        for (int x = col * gfx::CELL_WIDTH; x < (col + 1) * gfx::CELL_WIDTH; x++)
            counts[pixels[y][x] & (gfx::NUM_COLORS - 1)]++;
    *background = static_cast<int>(std::max_element(counts, counts + gfx::NUM_COLORS) - counts);
    int best = -1;
    for (int c = 0; c < gfx::NUM_COLORS; c++)
        if (c != *background && counts[c] > 0 && (best < 0 || counts[c] > counts[best]))
            best = c;
    *foreground = best;
    if (best < 0)
        return false;
    const auto ch = static_cast<unsigned char>(screen_internal::SCREEN.cells[row][col]);
    for (int r = 0; r < gfx::CELL_HEIGHT; r++)
        for (int c = 0; c < gfx::CELL_WIDTH; c++) {
            const bool ink = (text_font_8x16[ch][r] >> (7 - c)) & 1;
            if (pixels[row * gfx::CELL_HEIGHT + r][col * gfx::CELL_WIDTH + c] != (ink ? best : *background))
                return false;
        }
    return true;
}

// The kept drawing, in order: runs of lines of one colour as one path.
static void write_items(svg_text& svg, const std::vector<clip_rect>& clips)
{
    const std::vector<item>& items = screen_record::items();
    const std::vector<std::string>& texts = screen_record::texts();
    size_t k = 0;
    while (k < items.size()) {
        const item& it = items[k];
        if (it.kind == screen_record::ITEM_LINE) {
            svg.printf("<path stroke=\"%s\" d=\"", colour(it.color).c_str());
            for (; k < items.size() && items[k].kind == screen_record::ITEM_LINE && items[k].color == it.color; k++)
                svg.add("M" + number(items[k].a) + " " + number(items[k].b) + "L" + number(items[k].c) + " " +
                        number(items[k].d));
            svg.add("\"/>\n");
            continue;
        }
        if (it.kind == screen_record::ITEM_FILL) {
            svg.printf("<rect x=\"%s\" y=\"%s\" width=\"%s\" height=\"%s\" fill=\"%s\"/>\n", number(it.a).c_str(),
                       number(it.b).c_str(), number(it.c - it.a).c_str(), number(it.d - it.b).c_str(),
                       colour(it.color).c_str());
        } else if (it.text >= 0) {
            const std::string& s = texts[static_cast<size_t>(it.text)];
            const clip_rect c = {it.clip_x1, it.clip_y1, it.clip_x2, it.clip_y2};
            const long clip_id = std::find(clips.begin(), clips.end(), c) - clips.begin();
            svg.printf("<text x=\"%s\" y=\"%s\" font-size=\"%s\" textLength=\"%s\" lengthAdjust=\"spacingAndGlyphs\" fill=\"%s\" "
                       "clip-path=\"url(#c%ld)\">",
                       number(it.a).c_str(), number(it.b).c_str(), number(it.d).c_str(), number(it.c).c_str(),
                       colour(it.color).c_str(), clip_id);
            svg.add(escaped(s.data(), s.size()));
            svg.add("</text>\n");
        }
        k++;
    }
}

// The characters of the text cells: runs of cells of one pair of colours,
// each run on its background, every character at its own cell.
static void write_cells(svg_text& svg)
{
    const auto& cells = screen_internal::SCREEN.cells;
    for (int row = 0; row < gfx::TEXT_ROWS; row++) {
        int col = 0;
        while (col < gfx::TEXT_COLS) {
            int bg = 0, fg = 0;
            if (cells[row][col] == ' ' || !cell_colours(row, col, &bg, &fg)) {
                col++;
                continue;
            }
            int end = col + 1;
            int b2 = 0, f2 = 0;
            while (end < gfx::TEXT_COLS && cells[row][end] != ' ' && cell_colours(row, end, &b2, &f2) && b2 == bg &&
                   f2 == fg)
                end++;
            const int x = col * gfx::CELL_WIDTH, y = row * gfx::CELL_HEIGHT;
            svg.printf("<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>\n", x, y,
                       (end - col) * gfx::CELL_WIDTH, gfx::CELL_HEIGHT, colour(bg).c_str());
            svg.printf("<text class=\"cell\" y=\"%d\" fill=\"%s\" x=\"", y + CELL_BASELINE, colour(fg).c_str());
            for (int c = col; c < end; c++)
                svg.printf(c == col ? "%d" : " %d", c * gfx::CELL_WIDTH);
            svg.add("\">");
            svg.add(escaped(&cells[row][col], static_cast<size_t>(end - col)));
            svg.add("</text>\n");
            col = end;
        }
    }
}

// The whole picture from the kept drawing.
static void vector_picture(svg_text& svg)
{
    std::vector<clip_rect> clips;
    for (const item& it : screen_record::items()) {
        const clip_rect c = {it.clip_x1, it.clip_y1, it.clip_x2, it.clip_y2};
        if (it.kind == screen_record::ITEM_TEXT && std::find(clips.begin(), clips.end(), c) == clips.end())
            clips.push_back(c);
    }
    svg.add("<defs>\n");
    for (size_t k = 0; k < clips.size(); k++)
        svg.printf("<clipPath id=\"c%zu\"><rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"/></clipPath>\n", k,
                   clips[k].x1, clips[k].y1, clips[k].x2 - clips[k].x1 + 1, clips[k].y2 - clips[k].y1 + 1);
    svg.printf("<style>text{font-family:%s;font-weight:bold;white-space:pre}"
               "text.cell{font-family:%s;font-weight:normal;font-size:%dpx}</style>\n",
               LABEL_FONTS, CELL_FONTS, CELL_FONT_SIZE);
    svg.add("</defs>\n");
    svg.printf("<rect width=\"%d\" height=\"%d\" fill=\"%s\"/>\n", gfx::SCREEN_WIDTH, gfx::SCREEN_HEIGHT,
               colour(0).c_str());
    svg.add("<g fill=\"none\" stroke-width=\"1\" stroke-linecap=\"square\">\n");
    write_items(svg, clips);
    svg.add("</g>\n");
    write_cells(svg);
}

// Base64 of bytes, for a picture embedded in the SVG.
static std::string base64(const std::vector<uint8_t>& bytes)
{
    static const char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t k = 0; k < bytes.size(); k += 3) {
        const uint32_t n = static_cast<uint32_t>(bytes[k]) << 16 |
                           (k + 1 < bytes.size() ? static_cast<uint32_t>(bytes[k + 1]) << 8 : 0u) |
                           (k + 2 < bytes.size() ? static_cast<uint32_t>(bytes[k + 2]) : 0u);
        out += DIGITS[(n >> 18) & 63];
        out += DIGITS[(n >> 12) & 63];
        out += k + 1 < bytes.size() ? DIGITS[(n >> 6) & 63] : '=';
        out += k + 2 < bytes.size() ? DIGITS[n & 63] : '=';
    }
    return out;
}

// The pixels as an embedded PNG; false when they cannot be encoded.
static bool pixel_picture(svg_text& svg)
{
    uint8_t palette[gfx::NUM_COLORS][3];
    for (int i = 0; i < gfx::NUM_COLORS; i++)
        screen::palette_rgb(i, palette[i]);
    std::vector<uint8_t> png;
    if (!encode_png(screen::pixels(), gfx::SCREEN_WIDTH, gfx::SCREEN_HEIGHT, palette, png))
        return false;
    svg.printf("<image width=\"%d\" height=\"%d\" style=\"image-rendering:pixelated\" href=\"data:image/png;base64,",
               gfx::SCREEN_WIDTH, gfx::SCREEN_HEIGHT);
    svg.add(base64(png));
    svg.add("\"/>\n");
    return true;
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void start_screen_recording()
{
    screen_record::screen_cleared();
    screen_record::RECORDING = true;
}

bool write_screen_svg(const char* path, const char* role)
{
    if (!path)
        return false;
    svg_text svg;
    svg.printf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" xml:space=\"preserve\" width=\"%d\" height=\"%d\" "
               "viewBox=\"0 0 %d %d\" shape-rendering=\"crispEdges\">\n",
               gfx::SCREEN_WIDTH, gfx::SCREEN_HEIGHT, gfx::SCREEN_WIDTH, gfx::SCREEN_HEIGHT);
    if (screen_record::RECORDING && screen_record::complete()) {
        vector_picture(svg);
    } else {
        std::fprintf(stderr, "antview: the %s %s holds the screen as pixels: %s\n", role, path,
                     screen_record::RECORDING ? "more was drawn than could be kept as lines and text"
                                              : "the drawing was not kept");
        if (!pixel_picture(svg)) {
            tell_output_failure(role, path, "the picture could not be encoded");
            return false;
        }
    }
    svg.add("</svg>\n");
    return write_output_file(path, role, svg.out.data(), svg.out.size());
}
