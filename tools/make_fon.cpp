// make_fon: rasterises a scalable Times-like face with FreeType at the pixel
// sizes antview asks for and writes them as the raster font file TMSRB.FON.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fon_write.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

// A size the program asks for (cell height and average width in pixels) and
// how it is rendered. A 0 leaves that choice to fit_size: the y ppem from the
// face's ascender and descender, the x ppem whose mean width comes nearest,
// the baseline above as many rows as the face's descender takes.
struct wanted_size {
    int height;
    int width;
    int x_ppem;
    int y_ppem;
    int ascent;
    bool autohint;  // FreeType's auto-hinter instead of the face's own hints
};

// A glyph drawn by hand: '#' set, '.' blank, one string per row of the cell;
// the length of the rows is the glyph's width.
struct hand_glyph {
    int height;  // of the size it belongs to
    int code;
    const char* rows[10];
};

// What rasterising one face at one pair of ppem values gives.
struct raster_result {
    int x_ppem;
    int y_ppem;
    double mean_width;
    fnt_font font;
};

}  // namespace

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static const char* const DEFAULT_FACE_FILE =
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf";
static const char* const FACE_NAME = "tms rmn";
static const char* const COPYRIGHT = "Liberation Serif Bold (c) 2012 Red Hat, Inc. OFL-1.1";

// NOTE: at 7 x 5 the face's own hints at the cell's ppem leave capitals of
// four rows that run together ("TRELLIS" read as "TRELL35"). The auto-hinter
// at 8 ppem with the baseline one row above the bottom gives capitals of six
// rows with clear counters; descenders keep one row.
static const wanted_size WANTED_SIZES[] = {
    {7, 5, 8, 8, 6, true}, {9, 7, 0, 0, 0, false}, {10, 7, 0, 0, 0, false},
    {13, 10, 0, 0, 0, false}, {15, 10, 0, 0, 0, false},
};

// Where the rendering reads as another character. At 7 x 5: "1" is a bare
// bar like "l" and "I", "V" and "W" lose their points, and the full stop is
// two pixels wide, an underscore between digits. At 10 x 7, the size of the
// segment end markers, "*" is a solid blob; drawn by hand, its centre falls
// on the point that the marker is centred on (half the ascent down).
static const hand_glyph HAND_GLYPHS[] = {
    {7, '.', {"..", "..", "..", "..", "..", "#.", ".."}},
    {7, '1', {".#..", "##..", ".#..", ".#..", ".#..", "###.", "...."}},
    {7, 'V', {"#...#.", "#...#.", "#...#.", ".#.#..", ".#.#..", "..#...", "......"}},
    {7, 'W', {"#...#.", "#...#.", "#.#.#.", "#.#.#.", ".#.#..", ".#.#..", "......"}},
    {10, '*', {".......", ".......", "...#...", ".#.#.#.", "..###..", ".#.#.#.", "...#...", ".......", ".......",
               "......."}},
};

constexpr int FIRST_CHAR = 32;
constexpr int LAST_CHAR = 255;
constexpr int DEFAULT_CHAR = '?';
constexpr int RESOLUTION_DPI = 96;

// Windows code page 1252 for the codes 128..159 (0: no character).
static const uint16_t CP1252_HIGH[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// Unicode of a code of the ANSI character set, or 0 when it has none.
static unsigned ansi_to_unicode(int code)
{
    if (code >= 128 && code < 160)
        return CP1252_HIGH[code - 128];
    return static_cast<unsigned>(code);
}

// Renders one character into a glyph of the cell, the baseline at row
// ascent. Returns false when FreeType cannot render it.
static bool render_glyph(FT_Face face, unsigned unicode, int height, int ascent, bool autohint,
                         fnt_glyph& g)
{
    FT_UInt index = FT_Get_Char_Index(face, unicode);
    if (index == 0 && unicode != ' ')
        return false;
    FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | (autohint ? FT_LOAD_FORCE_AUTOHINT : 0);
    if (FT_Load_Glyph(face, index, flags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = static_cast<int>((slot->advance.x + 32) >> 6);
    if (g.width < 1)
        g.width = 1;
    g.pixels.assign(static_cast<size_t>(g.width) * height, 0);
    // Keep the glyph inside its cell: shift it right or left when it
    // overhangs and fits, clip it when it does not.
    int left = slot->bitmap_left;
    int bw = static_cast<int>(bm.width);
    if (left + bw > g.width)
        left = g.width - bw;
    if (left < 0)
        left = 0;
    for (int r = 0; r < static_cast<int>(bm.rows); r++) {
        int row = ascent - slot->bitmap_top + r;
        if (row < 0 || row >= height)
            continue;
        const unsigned char* line = bm.buffer + static_cast<long>(r) * bm.pitch;
        for (int c = 0; c < bw; c++) {
            int col = left + c;
            bool set = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (line[c >> 3] & (0x80 >> (c & 7))) != 0
                                                            : line[c] >= 128;
            if (set && col >= 0 && col < g.width)
                g.pixels[static_cast<size_t>(row) * g.width + col] = 1;
        }
    }
    return true;
}

// The hand-drawn glyph of a code at a cell height, or null.
static const hand_glyph* find_hand_glyph(int height, int code)
{
    for (const hand_glyph& h : HAND_GLYPHS)
        if (h.height == height && h.code == code)
            return &h;
    return nullptr;
}

static fnt_glyph glyph_from_rows(const hand_glyph& h)
{
    fnt_glyph g;
    g.width = static_cast<int>(std::strlen(h.rows[0]));
    for (int row = 0; row < h.height; row++)
        for (int col = 0; col < g.width; col++)
            g.pixels.push_back(h.rows[row][col] == '#' ? 1 : 0);
    return g;
}

// Rasterises all characters of the font at x_ppem by y_ppem into a cell of
// the wanted height. Returns false when a needed character fails.
static bool rasterise(FT_Face face, int x_ppem, int y_ppem, const wanted_size& want, raster_result& out)
{
    if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(x_ppem), static_cast<FT_UInt>(y_ppem)) != 0)
        return false;
    const int height = want.height;
    double upem = face->units_per_EM;
    int descent = static_cast<int>(std::lround(-face->descender * y_ppem / upem));
    int ascent = want.ascent > 0 ? want.ascent : height - descent;  // spare rows go above the letters
    fnt_font& f = out.font;
    f = fnt_font{};
    f.version = 0x300;
    f.face = FACE_NAME;
    f.copyright = COPYRIGHT;
    f.points = static_cast<int>(std::lround(y_ppem * 72.0 / RESOLUTION_DPI));
    f.vert_res = RESOLUTION_DPI;
    f.horiz_res = RESOLUTION_DPI;
    f.ascent = ascent;
    f.internal_leading = height > y_ppem ? height - y_ppem : 0;
    f.weight = 700;
    f.charset = 0;
    f.pix_height = height;
    f.pitch_and_family = 0x11;
    f.first_char = FIRST_CHAR;
    f.last_char = LAST_CHAR;
    f.default_char = DEFAULT_CHAR - FIRST_CHAR;
    f.break_char = ' ' - FIRST_CHAR;

    fnt_glyph fallback;
    if (!render_glyph(face, DEFAULT_CHAR, height, ascent, want.autohint, fallback))
        return false;
    double sum = 0;
    for (int code = FIRST_CHAR; code <= LAST_CHAR; code++) {
        fnt_glyph g;
        unsigned unicode = ansi_to_unicode(code);
        if (const hand_glyph* h = find_hand_glyph(height, code)) {
            g = glyph_from_rows(*h);
        } else if (unicode == 0 || !render_glyph(face, unicode, height, ascent, want.autohint, g)) {
            if (code < 127)
                return false;
            g = fallback;
        }
        if (code < 127)
            sum += g.width;
        f.glyphs.push_back(g);
    }
    out.x_ppem = x_ppem;
    out.y_ppem = y_ppem;
    out.mean_width = sum / (127 - FIRST_CHAR);
    f.avg_width = static_cast<int>(std::lround(out.mean_width));
    return true;
}

// Finds the ppem pair whose cell has the wanted height and whose mean width
// of the printable ASCII characters rounds to the wanted width.
static bool fit_size(FT_Face face, const wanted_size& want, raster_result& best)
{
    double upem = face->units_per_EM;
    double cell_per_ppem = (face->ascender - face->descender) / upem;
    int y_ppem = want.y_ppem > 0 ? want.y_ppem : static_cast<int>(std::lround(want.height / cell_per_ppem));
    if (y_ppem < 1)
        y_ppem = 1;
    bool found = false;
    int first = want.x_ppem > 0 ? want.x_ppem : 1;
    int last = want.x_ppem > 0 ? want.x_ppem : 8 * want.width;
    for (int x_ppem = first; x_ppem <= last; x_ppem++) {
        raster_result r;
        if (!rasterise(face, x_ppem, y_ppem, want, r))
            return false;
        if (r.font.avg_width != want.width)
            continue;
        if (!found || std::fabs(r.mean_width - want.width) < std::fabs(best.mean_width - want.width)) {
            best = r;
            found = true;
        }
    }
    return found;
}

// Prints the glyphs of a few characters as text, for looking at the result.
static void print_preview(const fnt_font& f, const char* sample)
{
    std::printf("cell %d x avg %d, ascent %d, %d pt\n", f.pix_height, f.avg_width, f.ascent, f.points);
    for (int row = 0; row < f.pix_height; row++) {
        for (const char* s = sample; *s; s++) {
            int k = static_cast<unsigned char>(*s) - f.first_char;
            if (k < 0 || k >= static_cast<int>(f.glyphs.size()))
                continue;
            const fnt_glyph& g = f.glyphs[static_cast<size_t>(k)];
            for (int col = 0; col < g.width; col++)
                std::putchar(g.pixels[static_cast<size_t>(row) * g.width + col] ? '#' : '.');
            std::putchar(' ');
        }
        std::putchar(row == f.ascent - 1 ? '<' : ' ');
        std::putchar('\n');
    }
}

// True when every hand-drawn glyph has the rows of its cell, all as wide.
static bool hand_glyphs_valid()
{
    for (const hand_glyph& h : HAND_GLYPHS) {
        if (h.height < 1 || h.height > static_cast<int>(std::size(h.rows)) || !h.rows[0])
            return false;
        size_t width = std::strlen(h.rows[0]);
        for (int row = 0; row < h.height; row++)
            if (!h.rows[row] || width == 0 || std::strlen(h.rows[row]) != width)
                return false;
    }
    return true;
}

static int usage()
{
    std::fprintf(stderr, "usage: make_fon [--face FILE.ttf] [--preview TEXT] OUTPUT.FON\n");
    return 2;
}

// ----------------------------------------------------------------------------
// Program entry
// ----------------------------------------------------------------------------

int main(int argc, char** argv)
{
    const char* face_file = DEFAULT_FACE_FILE;
    const char* preview = nullptr;
    const char* output = nullptr;
    for (int k = 1; k < argc; k++) {
        if (std::strcmp(argv[k], "--face") == 0 && k + 1 < argc)
            face_file = argv[++k];
        else if (std::strcmp(argv[k], "--preview") == 0 && k + 1 < argc)
            preview = argv[++k];
        else if (argv[k][0] != '-' && !output)
            output = argv[k];
        else
            return usage();
    }
    if (!output)
        return usage();
    if (!hand_glyphs_valid()) {
        std::fprintf(stderr, "make_fon: a hand-drawn glyph has rows of different widths or too many rows\n");
        return 1;
    }

    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, face_file, 0, &face) != 0 ||
        !FT_IS_SCALABLE(face)) {
        std::fprintf(stderr, "make_fon: cannot open the scalable face %s\n", face_file);
        return 1;
    }
    std::vector<fnt_font> fonts;
    std::string points;
    for (const wanted_size& want : WANTED_SIZES) {
        raster_result r;
        if (!fit_size(face, want, r)) {
            std::fprintf(stderr, "make_fon: no rendering size gives %d x %d\n", want.height, want.width);
            return 1;
        }
        std::printf("%2d x %2d: ppem %d x %d, mean width %.3f\n", want.height, want.width, r.x_ppem,
                    r.y_ppem, r.mean_width);
        if (preview)
            print_preview(r.font, preview);
        if (!points.empty())
            points += ',';
        points += std::to_string(r.font.points);
        fonts.push_back(r.font);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    std::vector<uint8_t> bytes;
    std::string err;
    std::string description = std::string("FONTRES 100,96,96 : ") + FACE_NAME + " " + points;
    if (!build_fon(fonts, "TMSRB", description, bytes, err) || !write_file_bytes(output, bytes, err)) {
        std::fprintf(stderr, "make_fon: %s\n", err.c_str());
        return 1;
    }
    std::printf("wrote %s (%zu bytes, %zu fonts)\n", output, bytes.size(), fonts.size());
    return 0;
}
