// Raster font text: registers the faces of a Windows raster font file (.FON
// or bare .FNT, read through FreeType), selects one by option string, draws.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_WINFONTS_H

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graph.h"
#include "screen_internal.h"
#include "screen_record.h"
#include "screen_state.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

constexpr int MAX_FONTS = 32;
constexpr int NUM_CODES = 256;
constexpr int MAX_GLYPH_SIZE = 512;  // pixels, wider or taller faces are refused
constexpr int FACE_NAME_SIZE = 32;
// Glyphs up to this width are drawn row by row from whole words of pixels.
constexpr int NARROW_GLYPH = 17;

// One glyph: its advance (the cell width) and its rows of packed bits, the
// leftmost pixel in the most significant bit, from the top of the cell. Bits
// beyond the advance are never drawn.
struct raster_glyph {
    int width;
    int rows;
    int pitch;
    size_t offset;  // into raster_font::bits
    // The drawn columns of each row (bit c for column c, only columns below
    // the width) from columns_offset in raster_font::columns, for glyphs
    // of at most NARROW_GLYPH columns; -1 for wider ones.
    long columns_offset;
};

// One registered face at one size, with a glyph for every byte value (codes
// the file lacks carry its default character).
struct raster_font {
    char filename[81];  // the file it came from, as given
    char facename[FACE_NAME_SIZE];
    int pixheight;
    int avgwidth;
    int pixwidth;  // 0 for a proportional font
    int ascent;
    raster_glyph glyphs[NUM_CODES];
    std::vector<uint8_t> bits;
    std::vector<uint32_t> columns;
};

// What an option string of _setfont asks for.
struct font_request {
    char face[FACE_NAME_SIZE];
    bool has_face;
    int height;  // -1: any
    int width;   // -1: any
    int number;  // 1-based font number, -1: none
    bool best_fit;
    bool fixed_only;
    bool proportional_only;
};

}  // namespace

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static struct {
    raster_font fonts[MAX_FONTS];
    int num_fonts;
    int current;  // index into fonts, -1: none selected
} FONTS = {{}, 0, -1};

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static void copy_text(char* dst, size_t size, const char* src)
{
    std::snprintf(dst, size, "%s", src ? src : "");
}

static bool same_face(const char* a, const char* b)
{
    for (; *a && *b; a++, b++)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// Copies the glyph FreeType loaded for one code into the font's bit store.
static bool store_glyph(FT_GlyphSlot slot, raster_font& font, raster_glyph& g)
{
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.rows * bm.width != 0)
        return false;
    if (bm.width > MAX_GLYPH_SIZE || bm.rows > MAX_GLYPH_SIZE)
        return false;
    g.width = static_cast<int>((slot->advance.x + 32) >> 6);
    if (g.width < 0 || g.width > MAX_GLYPH_SIZE)
        return false;
    g.rows = static_cast<int>(bm.rows);
    g.pitch = (static_cast<int>(bm.width) + 7) / 8;
    g.offset = font.bits.size();
    for (int r = 0; r < g.rows; r++) {
        const unsigned char* line = bm.buffer + static_cast<long>(r) * bm.pitch;
        font.bits.insert(font.bits.end(), line, line + g.pitch);
    }
    g.columns_offset = -1;
    if (g.width <= NARROW_GLYPH) {
        g.columns_offset = static_cast<long>(font.columns.size());
        for (int r = 0; r < g.rows; r++) {
            const uint8_t* line = font.bits.data() + g.offset + static_cast<size_t>(r) * g.pitch;
            uint32_t columns = 0;
            for (int c = 0; c < g.width && c < g.pitch * 8; c++)
                if (line[c >> 3] & (0x80 >> (c & 7)))
                    columns |= 1u << c;
            font.columns.push_back(columns);
        }
    }
    return true;
}

// Reads face number index of the file into font. False when that face is
// not a usable raster font.
static bool load_face(FT_Library lib, const char* path, long index, raster_font& font)
{
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path, index, &face) != 0)
        return false;
    FT_WinFNT_HeaderRec header;
    bool ok = FT_Get_WinFNT_Header(face, &header) == 0 && face->num_fixed_sizes > 0 &&
              FT_Select_Size(face, 0) == 0 && header.pixel_height > 0 &&
              header.pixel_height <= MAX_GLYPH_SIZE;
    if (ok && face->num_charmaps > 0)
        ok = FT_Set_Charmap(face, face->charmaps[0]) == 0;
    if (ok) {
        font = raster_font{};
        copy_text(font.filename, sizeof font.filename, path);
        copy_text(font.facename, sizeof font.facename, face->family_name);
        font.pixheight = header.pixel_height;
        font.avgwidth = header.avg_width;
        font.pixwidth = header.pixel_width;
        font.ascent = header.ascent;
        for (int code = 0; code < NUM_CODES && ok; code++) {
            FT_UInt glyph = face->charmap ? FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) : 0;
            ok = FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0 &&
                 store_glyph(face->glyph, font, font.glyphs[code]);
        }
    }
    FT_Done_Face(face);
    if (!ok)
        font = raster_font{};
    return ok;
}

// Reads a run of decimal digits; false when there is none or it overflows.
static bool parse_number(const char** p, int* value)
{
    const char* s = *p;
    if (!std::isdigit(static_cast<unsigned char>(*s)))
        return false;
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (end == s || v > SHRT_MAX)
        return false;
    *value = static_cast<int>(v);
    *p = end;
    return true;
}

// Parses t'face', hN, wN, nN, b, f, p, r (letters in any case, blanks
// between options). v (vector fonts) is refused: there are none.
static bool parse_options(const char* options, font_request* req)
{
    *req = font_request{{}, false, -1, -1, -1, false, false, false};
    for (const char* p = options; *p;) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(*p++)));
        if (c == ' ')
            continue;
        if (c == 't') {
            const char* close = *p == '\'' ? std::strchr(p + 1, '\'') : nullptr;
            if (!close || close - (p + 1) >= FACE_NAME_SIZE)
                return false;
            std::memcpy(req->face, p + 1, static_cast<size_t>(close - (p + 1)));
            req->face[close - (p + 1)] = '\0';
            req->has_face = true;
            p = close + 1;
        } else if (c == 'h' || c == 'w' || c == 'n') {
            int value = 0;
            if (!parse_number(&p, &value))
                return false;
            (c == 'h' ? req->height : c == 'w' ? req->width : req->number) = value;
        } else if (c == 'b') {
            req->best_fit = true;
        } else if (c == 'f') {
            req->fixed_only = true;
        } else if (c == 'p') {
            req->proportional_only = true;
        } else if (c != 'r') {
            return false;
        }
    }
    return true;
}

static bool font_fits_request(const raster_font& f, const font_request& req, bool check_face)
{
    if (check_face && req.has_face && !same_face(f.facename, req.face))
        return false;
    if (req.fixed_only && f.pixwidth == 0)
        return false;
    if (req.proportional_only && f.pixwidth != 0)
        return false;
    return true;
}

// Distance of a size from the wanted one: nearer first, then a size not
// larger than wanted before a larger one at the same distance.
static long size_penalty(int have, int want)
{
    if (want < 0)
        return 0;
    long d = have > want ? have - want : want - have;
    return 2 * d + (have > want ? 1 : 0);
}

// The best fit among the fonts that pass the filter: the nearest height,
// then the nearest average width. -1 when no font passes.
static int best_fit(const font_request& req, bool check_face)
{
    int best = -1;
    long best_h = 0, best_w = 0;
    for (int k = 0; k < FONTS.num_fonts; k++) {
        const raster_font& f = FONTS.fonts[k];
        if (!font_fits_request(f, req, check_face))
            continue;
        long ph = size_penalty(f.pixheight, req.height);
        long pw = size_penalty(f.avgwidth, req.width);
        if (best < 0 || ph < best_h || (ph == best_h && pw < best_w)) {
            best = k;
            best_h = ph;
            best_w = pw;
        }
    }
    return best;
}

static int select_font(const font_request& req)
{
    if (req.number >= 0)
        return req.number >= 1 && req.number <= FONTS.num_fonts ? req.number - 1 : -1;
    for (int k = 0; k < FONTS.num_fonts; k++) {
        const raster_font& f = FONTS.fonts[k];
        if (font_fits_request(f, req, true) && (req.height < 0 || f.pixheight == req.height) &&
            (req.width < 0 || f.avgwidth == req.width))
            return k;
    }
    if (!req.best_fit)
        return -1;
    // A file of another face still serves: the best fit looks at every face
    // when none has the wanted name.
    int k = best_fit(req, true);
    return k >= 0 ? k : best_fit(req, false);
}

static const raster_font* current_font()
{
    if (FONTS.current < 0 || FONTS.current >= FONTS.num_fonts)
        return nullptr;
    return &FONTS.fonts[FONTS.current];
}

// For each byte of a column mask (bit i for the i-th column), the eight
// pixels it covers as a word with 0xFF in the bytes of the set bits, the
// first column in the lowest byte.
static constexpr std::array<uint64_t, 256> make_byte_masks()
{
    std::array<uint64_t, 256> masks{};
    for (int b = 0; b < 256; b++)
        for (int i = 0; i < 8; i++)
            if (b & (1 << i))
                masks[b] |= 0xFFull << (8 * i);
    return masks;
}

static constexpr std::array<uint64_t, 256> BYTE_MASKS = make_byte_masks();

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool PIXEL_WORDS = true;
#else
constexpr bool PIXEL_WORDS = false;
#endif

// Replaces the bytes of the word at p that mask marks with fill.
static void blend_word(uint8_t* p, uint64_t mask, uint64_t fill)
{
    uint64_t pixels;
    std::memcpy(&pixels, p, sizeof pixels);
    pixels = (pixels & ~mask) | (fill & mask);
    std::memcpy(p, &pixels, sizeof pixels);
}

// A narrow glyph wholly inside the clip rectangle, 24 columns from the word
// boundary at or left of x, within the row.
// NOTE: the words start at multiples of 8 columns, so the neighbouring
// glyphs of a text read back exactly the words they wrote, which the
// processor passes on at once.
static void draw_narrow_glyph(const raster_font& font, const raster_glyph& g, int x, int y, uint8_t value)
{
    const uint64_t fill = 0x0101010101010101ull * value;
    const int word = x & ~7, shift = x - word;
    const uint32_t* columns = font.columns.data() + g.columns_offset;
    uint8_t* p = &screen_internal::SCREEN.pixels[y][word];
    // Two words suffice while the glyph ends within 16 columns of the word.
    const bool two_words = g.width + shift <= 16;
    for (int r = 0; r < g.rows; r++, p += gfx::SCREEN_WIDTH) {
        const uint32_t m = columns[r] << shift;
        if (m == 0)
            continue;
        blend_word(p, BYTE_MASKS[m & 0xFF], fill);
        blend_word(p + 8, BYTE_MASKS[(m >> 8) & 0xFF], fill);
        if (!two_words)
            blend_word(p + 16, BYTE_MASKS[(m >> 16) & 0xFF], fill);
    }
}

// Sets the pixels of the glyph's set bits that lie in the clip rectangle,
// the rows and columns outside it left out at once.
static void draw_glyph(const raster_font& font, const raster_glyph& g, int x, int y, int color)
{
    const screen_internal::pixel_rect& clip = screen_internal::SCREEN.clip;
    const int cx1 = clip.x1, cy1 = clip.y1, cx2 = clip.x2, cy2 = clip.y2;
    const auto value = static_cast<uint8_t>(color & (gfx::NUM_COLORS - 1));
    const bool inside = x >= cx1 && x + g.width - 1 <= cx2 && y >= cy1 && y + g.rows - 1 <= cy2;
    if (PIXEL_WORDS && inside && g.columns_offset >= 0 && (x & ~7) + 24 <= gfx::SCREEN_WIDTH) {
        draw_narrow_glyph(font, g, x, y, value);
        return;
    }
    const int first_row = std::max(0, cy1 - y), last_row = std::min(g.rows - 1, cy2 - y);
    const int first_col = std::max(0, cx1 - x);
    const int last_col = std::min({g.width - 1, g.pitch * 8 - 1, cx2 - x});
    for (int r = first_row; r <= last_row; r++) {
        const uint8_t* line = font.bits.data() + g.offset + static_cast<size_t>(r) * g.pitch;
        uint8_t* row = screen_internal::SCREEN.pixels[y + r];
        for (int c = first_col; c <= last_col; c++)
            if (line[c >> 3] & (0x80 >> (c & 7)))
                row[x + c] = value;
    }
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

namespace gfx {

int16_t _registerfonts(const char* path)
{
    if (!path)
        return -1;
    FILE* fp = std::fopen(path, "rb");
    if (!fp)
        return -1;
    std::fclose(fp);
    // A file registered before is not loaded twice.
    int known = 0;
    for (int k = 0; k < FONTS.num_fonts; k++)
        known += std::strncmp(FONTS.fonts[k].filename, path, sizeof FONTS.fonts[k].filename - 1) == 0;
    if (known > 0)
        return static_cast<int16_t>(known);

    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
        return -4;
    FT_Face probe = nullptr;
    long num_faces = 0;
    if (FT_New_Face(lib, path, -1, &probe) == 0) {
        num_faces = probe->num_faces;
        FT_Done_Face(probe);
    }
    int registered = 0;
    for (long k = 0; k < num_faces && FONTS.num_fonts < MAX_FONTS; k++) {
        if (load_face(lib, path, k, FONTS.fonts[FONTS.num_fonts])) {
            FONTS.num_fonts++;
            registered++;
        }
    }
    FT_Done_FreeType(lib);
    return static_cast<int16_t>(registered > 0 ? registered : -2);
}

void _unregisterfonts()
{
    for (raster_font& f : FONTS.fonts)
        f = raster_font{};
    FONTS.num_fonts = 0;
    FONTS.current = -1;
}

int16_t _setfont(const char* options)
{
    font_request req;
    if (!options || !parse_options(options, &req))
        return -1;
    int k = select_font(req);
    if (k < 0)
        return -1;
    FONTS.current = k;
    return 0;
}

int16_t _getfontinfo(_fontinfo* fi)
{
    const raster_font* f = current_font();
    if (!f || !fi)
        return -1;
    fi->type = 0;  // raster
    fi->ascent = f->ascent;
    fi->pixwidth = f->pixwidth;
    fi->pixheight = f->pixheight;
    fi->avgwidth = f->avgwidth;
    copy_text(fi->filename, sizeof fi->filename, f->filename);
    copy_text(fi->facename, sizeof fi->facename, f->facename);
    return 0;
}

int16_t _getgtextextent(const char* text)
{
    const raster_font* f = current_font();
    if (!f || !text)
        return 0;
    long width = 0;
    for (const char* p = text; *p && width < SHRT_MAX; p++)
        width += f->glyphs[static_cast<unsigned char>(*p)].width;
    return static_cast<int16_t>(width < SHRT_MAX ? width : SHRT_MAX);
}

void _outgtext(const char* text)
{
    const raster_font* f = current_font();
    if (!f || !text)
        return;
    long x = screen_internal::current_x();
    int y = screen_internal::current_y();
    int color = screen_internal::current_color();
    if (screen_record::RECORDING) {
        long advance = 0;
        for (const char* p = text; *p; p++)
            advance += f->glyphs[static_cast<unsigned char>(*p)].width;
        screen_record::text(text, x, y, advance, f->pixheight, f->ascent, color, screen_internal::SCREEN.clip);
    }
    for (const char* p = text; *p; p++) {
        const raster_glyph& g = f->glyphs[static_cast<unsigned char>(*p)];
        if (x + g.width > 0 && x < SCREEN_WIDTH)
            draw_glyph(*f, g, static_cast<int>(x), y, color);
        x += g.width;
        if (x > SHRT_MAX)
            x = SHRT_MAX;
    }
    screen_internal::mark_changed();
    _moveto(static_cast<int16_t>(x), static_cast<int16_t>(y < SHRT_MIN ? SHRT_MIN : y > SHRT_MAX ? SHRT_MAX : y));
}

}  // namespace gfx
