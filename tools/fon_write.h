// Writer of Windows raster font files: one font as a bare .FNT resource, or
// several fonts in an NE-format .FON file. Everything is built in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// One glyph: its width in pixels and its pixels row after row from the top,
// width * the font's pix_height bytes, 0 blank and 1 set.
struct fnt_glyph {
    int width;
    std::vector<uint8_t> pixels;
};

// One raster font of a face at one size.
struct fnt_font {
    int version;            // 0x200 or 0x300
    std::string face;       // face name, for example "tms rmn"
    std::string copyright;  // at most 59 characters are kept
    int points;             // nominal point size
    int vert_res;           // dpi
    int horiz_res;          // dpi
    int ascent;             // rows from the top of the cell to the baseline
    int internal_leading;
    int external_leading;
    int weight;             // 400 normal, 700 bold
    int charset;            // 0 ANSI
    int pix_height;         // cell height of every glyph
    int avg_width;
    int pitch_and_family;   // 0x11: variable pitch, roman
    int first_char;
    int last_char;
    int default_char;       // relative to first_char
    int break_char;         // relative to first_char
    // last_char - first_char + 1 glyphs, in code order.
    std::vector<fnt_glyph> glyphs;
};

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// Builds the .FNT resource of one font. Returns false with a one-line
// message in err when the font is inconsistent or does not fit the format.
bool build_fnt(const fnt_font& font, std::vector<uint8_t>& out, std::string& err);
// Builds a .FON file holding the fonts as RT_FONT resources with their
// RT_FONTDIR. module_name names the library; description is the text of the
// non-resident name table (by custom it starts with "FONTRES").
bool build_fon(const std::vector<fnt_font>& fonts, const std::string& module_name,
               const std::string& description, std::vector<uint8_t>& out, std::string& err);
// Writes bytes to a file with one checked write.
bool write_file_bytes(const char* path, const std::vector<uint8_t>& bytes, std::string& err);
