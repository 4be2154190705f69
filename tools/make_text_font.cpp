// Generator of platform/text_font_8x16.cpp: reads the 8 x 16 bitmap strike of
// a monospaced font with FreeType and writes it as a C++ table in CP437 order.
//
// Usage: make_text_font FONT_FILE OUTPUT.cpp
// The shipped table comes from TerminusTTF-4.46.0.ttf (Debian fonts-terminus,
// SIL Open Font License 1.1).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <string>

// ----------------------------------------------------------------------------
// Types and constants
// ----------------------------------------------------------------------------

constexpr int GLYPH_WIDTH = 8;
constexpr int GLYPH_HEIGHT = 16;
constexpr int NUM_GLYPHS = 256;

// Unicode code point of each byte value. Control bytes (0x00..0x1F, 0x7F)
// get no glyph: the text windows show them as blank cells.
static uint32_t byte_to_unicode(int byte)
{
    static const uint16_t CP437_HIGH[128] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
        0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
        0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
        0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
        0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
        0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
        0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
        0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
        0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
        0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
        0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
        0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
        0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
        0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
        0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
        0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
    };
    if (byte < 0x20 || byte == 0x7F || byte >= NUM_GLYPHS)
        return 0;
    if (byte < 0x80)
        return static_cast<uint32_t>(byte);
    return CP437_HIGH[byte - 0x80];
}

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// Selects the face's 8 x 16 bitmap strike; false when it has none.
static bool select_strike(FT_Face face)
{
    for (int i = 0; i < face->num_fixed_sizes; i++) {
        const FT_Bitmap_Size& s = face->available_sizes[i];
        if (s.width == GLYPH_WIDTH && s.height == GLYPH_HEIGHT)
            return FT_Select_Size(face, i) == 0;
    }
    return false;
}

// Renders one code point into rows (bit 7 is the leftmost pixel), with the
// cell's top at the given distance above the baseline. False if no glyph.
static bool render_glyph(FT_Face face, uint32_t code, int cell_top, uint8_t rows[GLYPH_HEIGHT])
{
    for (int r = 0; r < GLYPH_HEIGHT; r++)
        rows[r] = 0;
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
        return false;
    const FT_GlyphSlot g = face->glyph;
    if (g->bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return false;
    for (unsigned y = 0; y < g->bitmap.rows; y++) {
        int row = cell_top - g->bitmap_top + static_cast<int>(y);
        if (row < 0 || row >= GLYPH_HEIGHT)
            continue;
        const uint8_t* src = g->bitmap.buffer + static_cast<long>(y) * g->bitmap.pitch;
        for (unsigned x = 0; x < g->bitmap.width; x++) {
            int col = g->bitmap_left + static_cast<int>(x);
            if (col < 0 || col >= GLYPH_WIDTH)
                continue;
            if (src[x / 8] & (0x80 >> (x % 8)))
                rows[row] = static_cast<uint8_t>(rows[row] | (0x80 >> col));
        }
    }
    return true;
}

// One table row of C++ text with a comment naming the byte.
static void append_glyph(std::string& out, int byte, const uint8_t rows[GLYPH_HEIGHT])
{
    char line[160];
    int n = std::snprintf(line, sizeof line, "    {");
    for (int r = 0; r < GLYPH_HEIGHT; r++)
        n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "0x%02X%s", rows[r],
                           r + 1 < GLYPH_HEIGHT ? "," : "");
    if (byte >= 0x20 && byte < 0x7F && byte != '\\')
        std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "},  // 0x%02X '%c'\n", byte, byte);
    else
        std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "},  // 0x%02X\n", byte);
    out += line;
}

// Writes the whole text with one checked write.
static bool write_file(const char* path, const std::string& text)
{
    FILE* fp = std::fopen(path, "wb");
    if (!fp)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), fp) == text.size();
    ok = (std::fclose(fp) == 0) && ok;
    return ok;
}

// ----------------------------------------------------------------------------
// Program entry
// ----------------------------------------------------------------------------

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_text_font FONT_FILE OUTPUT.cpp\n");
        return 2;
    }
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) != 0 || FT_New_Face(lib, argv[1], 0, &face) != 0) {
        std::fprintf(stderr, "make_text_font: cannot open the font %s\n", argv[1]);
        return 1;
    }
    if (!select_strike(face)) {
        std::fprintf(stderr, "make_text_font: %s has no 8 x 16 bitmap strike\n", argv[1]);
        return 1;
    }
    // The full block fills the cell: its top is the cell's top.
    uint8_t rows[GLYPH_HEIGHT];
    if (FT_Load_Char(face, 0x2588, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
        std::fprintf(stderr, "make_text_font: the font has no full block to place the cell\n");
        return 1;
    }
    const int cell_top = face->glyph->bitmap_top;

    std::string out =
        "// The 8 x 16 bitmap font of the text windows, one glyph per byte value in\n"
        "// code page 437 order. Generated by tools/make_text_font.cpp; do not edit.\n"
        "//\n"
        "// Glyphs from Terminus (TTF) 4.46.0, Copyright (C) 2016 Dimitar Toshkov\n"
        "// Zhekov, Copyright (C) 2017 Tilman Blumenbach, licensed under the SIL Open\n"
        "// Font License 1.1 (see text_font_8x16.OFL.txt beside this file).\n"
        "#include \"text_font_8x16.h\"\n\n"
        "// clang-format off\n"
        "const uint8_t text_font_8x16[256][16] = {\n";
    int missing = 0;
    for (int byte = 0; byte < NUM_GLYPHS; byte++) {
        uint32_t code = byte_to_unicode(byte);
        if (code != 0 && !render_glyph(face, code, cell_top, rows))
            missing++;
        if (code == 0)
            for (int r = 0; r < GLYPH_HEIGHT; r++)
                rows[r] = 0;
        append_glyph(out, byte, rows);
    }
    out += "};\n// clang-format on\n";
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    if (!write_file(argv[2], out)) {
        std::fprintf(stderr, "make_text_font: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("make_text_font: wrote %s (%d byte values without a glyph shown blank)\n", argv[2],
                missing);
    return 0;
}
