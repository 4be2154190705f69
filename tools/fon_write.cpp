// Writer of Windows raster font files: one font as a bare .FNT resource, or
// several fonts in an NE-format .FON file. Everything is built in memory.
#include "fon_write.h"

#include <cstdio>

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

namespace {

// Sizes of the parts of a font resource and of the NE file.
constexpr int FNT_HEADER_V2 = 118;
// The version 3 header is 30 bytes longer. fill_fnt_header writes through byte 117, plus the flags
// at 118 for version 3.
constexpr int FNT_HEADER_V3 = 148;
// build_fontdir copies this many leading bytes of each finished .FNT, so every built font must be
// at least this long; both header sizes are.
constexpr int FONTDIR_HEADER_BYTES = 113;  // dfVersion up to dfBitsPointer
// The stub is padded to this size, and its pointer at 0x3C sends readers to the NE header that
// starts here.
constexpr int MZ_STUB_BYTES = 128;
constexpr int NE_HEADER_BYTES = 64;
// A shift of 4 gives a unit of 16 bytes. Resource offsets and lengths are stored divided by it.
constexpr int ALIGN_SHIFT = 4;             // resources on 16-byte boundaries
// The high bit marks an integer type ID.
constexpr uint16_t RT_FONTDIR = 0x8007;
constexpr uint16_t RT_FONT = 0x8008;
constexpr uint16_t RESOURCE_FLAGS = 0x1C30;  // moveable, pure, discardable

}  // namespace

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static void put8(std::vector<uint8_t>& b, size_t at, unsigned v)
{
    // at() throws std::out_of_range instead of writing past the end, so the put functions need a
    // buffer already sized to hold the field.
    b.at(at) = static_cast<uint8_t>(v & 0xFF);
}

// Little-endian: put16 with 0x1234 stores 34 then 12.
static void put16(std::vector<uint8_t>& b, size_t at, unsigned v)
{
    put8(b, at, v);
    put8(b, at + 1, v >> 8);
}

static void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    // Low half first, keeping the whole value little-endian.
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

static void append8(std::vector<uint8_t>& b, unsigned v)
{
    b.push_back(static_cast<uint8_t>(v & 0xFF));
}

static void append16(std::vector<uint8_t>& b, unsigned v)
{
    append8(b, v);
    append8(b, v >> 8);
}

static void append32(std::vector<uint8_t>& b, uint32_t v)
{
    append16(b, v & 0xFFFF);
    append16(b, v >> 16);
}

// A length-prefixed name as the NE tables hold them.
static void append_pascal(std::vector<uint8_t>& b, const std::string& s)
{
    // The length is one byte, so a longer name is cut to 255 characters.
    size_t n = s.size() < 255 ? s.size() : 255;
    append8(b, static_cast<unsigned>(n));
    b.insert(b.end(), s.begin(), s.begin() + static_cast<long>(n));
}

static void pad_to(std::vector<uint8_t>& b, size_t multiple)
{
    // Zero-fills up to the next multiple. For example, a size of 70 becomes 80 for a multiple of
    // 16.
    while (b.size() % multiple != 0)
        b.push_back(0);
}

// Stores the message and returns false, so callers can write return fail(...).
static bool fail(std::string& err, const std::string& message)
{
    err = message;
    return false;
}

// Checks that the font's numbers fit the fields they go into.
static bool check_font(const fnt_font& f, std::string& err)
{
    if (f.version != 0x200 && f.version != 0x300)
        return fail(err, "font version must be 0x200 or 0x300");
    if (f.first_char < 0 || f.last_char > 255 || f.first_char > f.last_char)
        return fail(err, "character range must lie within 0..255, first <= last");
    int count = f.last_char - f.first_char + 1;
    if (static_cast<int>(f.glyphs.size()) != count)
        return fail(err, "one glyph per character of the range is needed");
    if (f.pix_height < 1 || f.pix_height > 255)
        return fail(err, "cell height must be 1..255 pixels");
    if (f.ascent < 0 || f.ascent > f.pix_height)
        return fail(err, "ascent must lie within the cell");
    if (f.avg_width < 1 || f.avg_width > 255)
        return fail(err, "average width must be 1..255 pixels");
    // The default and break characters are checked as offsets from first_char (below count), not
    // as character codes.
    if (f.default_char < 0 || f.default_char >= count || f.break_char < 0 || f.break_char >= count)
        return fail(err, "default and break characters must lie in the range");
    if (f.face.empty() || f.face.size() > 31)
        return fail(err, "face name must have 1..31 characters");
    for (const fnt_glyph& g : f.glyphs) {
        if (g.width < 0 || g.width > 255)
            return fail(err, "glyph width must be 0..255 pixels");
        // Pixels are one byte each, row after row, width per row; any nonzero value counts as set.
        if (g.pixels.size() != static_cast<size_t>(g.width) * static_cast<size_t>(f.pix_height))
            return fail(err, "glyph pixels must be width * cell height");
    }
    return true;
}

// Appends a glyph's bits column by column: each byte-column holds the rows
// from top to bottom, the leftmost pixel in the most significant bit.
static void append_glyph_bits(std::vector<uint8_t>& b, const fnt_glyph& g, int height)
{
    // Rounds up to whole bytes. A glyph 10 wide takes 2 byte-columns, the second using only the
    // top two bits for x = 8 and 9.
    int columns = (g.width + 7) / 8;
    for (int c = 0; c < columns; c++) {
        // One byte-column is written for all rows before the next column begins.
        for (int row = 0; row < height; row++) {
            unsigned byte = 0;
            for (int bit = 0; bit < 8; bit++) {
                int x = c * 8 + bit;
                if (x < g.width && g.pixels[static_cast<size_t>(row) * g.width + x])
                    byte |= 0x80u >> bit;
            }
            append8(b, byte);
        }
    }
}

static void fill_fnt_header(std::vector<uint8_t>& b, const fnt_font& f, int max_width,
                            bool fixed, int width_bytes, uint32_t face_offset,
                            uint32_t bits_offset)
{
    put16(b, 0, f.version);
    // The size field takes the buffer's current length, so this must run after the glyph bits and
    // face name are appended, as build_fnt does.
    put32(b, 2, static_cast<uint32_t>(b.size()));
    for (size_t k = 0; k < 59 && k < f.copyright.size(); k++)
        put8(b, 6 + k, static_cast<unsigned char>(f.copyright[k]));
    put16(b, 66, 0);  // raster
    put16(b, 68, f.points);
    put16(b, 70, f.vert_res);
    put16(b, 72, f.horiz_res);
    put16(b, 74, f.ascent);
    put16(b, 76, f.internal_leading);
    put16(b, 78, f.external_leading);
    put8(b, 80, 0);
    put8(b, 81, 0);
    put8(b, 82, 0);
    put16(b, 83, f.weight);
    put8(b, 85, f.charset);
    // A fixed-pitch font records its one glyph width; a proportional font records 0.
    put16(b, 86, fixed ? f.glyphs[0].width : 0);
    put16(b, 88, f.pix_height);
    put8(b, 90, f.pitch_and_family);
    put16(b, 91, f.avg_width);
    put16(b, 93, max_width);
    put8(b, 95, f.first_char);
    put8(b, 96, f.last_char);
    put8(b, 97, f.default_char);
    put8(b, 98, f.break_char);
    put16(b, 99, width_bytes);
    put32(b, 101, 0);
    put32(b, 105, face_offset);
    put32(b, 109, 0);
    put32(b, 113, bits_offset);
    put8(b, 117, 0);
    if (f.version == 0x300)
        put32(b, 118, fixed ? 0x0001 : 0x0002);  // the rest of the 3.x header stays 0
}

// The MZ header and a stub that says what the file is when run under DOS.
static void append_mz_stub(std::vector<uint8_t>& b)
{
    // Prints the message with DOS function 9 and exits with code 1. The 14 code bytes put the
    // message at offset 0x0E, the value loaded into dx.
    static const uint8_t code[] = {
        0x0E,              // push cs
        0x1F,              // pop ds
        0xBA, 0x0E, 0x00,  // mov dx, message
        0xB4, 0x09,        // mov ah, 9
        0xCD, 0x21,        // int 21h
        0xB8, 0x01, 0x4C,  // mov ax, 4C01h
        0xCD, 0x21,        // int 21h
    };
    static const char message[] = "This is a Windows font file, not a program.\r\n$";
    b.assign(64, 0);
    b[0] = 'M';
    b[1] = 'Z';
    // Image size: the 64-byte header plus the code plus the message without its C terminator. The
    // '$' ends the text for function 9.
    int image = 64 + static_cast<int>(sizeof code) + static_cast<int>(sizeof message - 1);
    put16(b, 2, image % 512);   // bytes in the last page
    put16(b, 4, 1);             // pages
    // Four 16-byte paragraphs make a 64-byte header, so the code loads at offset 0, directly after
    // the header.
    put16(b, 8, 4);             // header paragraphs
    put16(b, 0x0C, 0xFFFF);     // maximum allocation
    put16(b, 0x10, 0xB8);       // initial sp
    put16(b, 0x18, 0x40);       // relocation table offset: a new executable follows
    put32(b, 0x3C, MZ_STUB_BYTES);
    b.insert(b.end(), code, code + sizeof code);
    b.insert(b.end(), message, message + sizeof message - 1);
    // Pads the stub with zeros up to the 128 bytes promised at 0x3C.
    b.resize(MZ_STUB_BYTES, 0);
}

// The RT_FONTDIR resource: the count, then per font its ordinal, the first
// 113 bytes of its header, an empty device name and its face name.
static std::vector<uint8_t> build_fontdir(const std::vector<std::vector<uint8_t>>& fnts,
                                          const std::vector<fnt_font>& fonts)
{
    std::vector<uint8_t> dir;
    append16(dir, static_cast<unsigned>(fnts.size()));
    for (size_t k = 0; k < fnts.size(); k++) {
        // Ordinals start at 1, matching the IDs 0x8000 | (k + 1) that build_fon gives the font
        // resources.
        append16(dir, static_cast<unsigned>(k + 1));
        dir.insert(dir.end(), fnts[k].begin(), fnts[k].begin() + FONTDIR_HEADER_BYTES);
        // The empty device name is a single zero byte. The face name that follows gets its own
        // terminating zero.
        append8(dir, 0);
        dir.insert(dir.end(), fonts[k].face.begin(), fonts[k].face.end());
        append8(dir, 0);
    }
    return dir;
}

// One 12-byte resource table entry; offset and length in alignment units.
static void append_resource_entry(std::vector<uint8_t>& b, size_t offset, size_t length,
                                  unsigned id)
{
    // The offset is divided exactly, because callers pad to the unit first. The length is rounded
    // up, so 100 bytes take 7 units.
    size_t unit = size_t{1} << ALIGN_SHIFT;
    append16(b, static_cast<unsigned>(offset / unit));
    append16(b, static_cast<unsigned>((length + unit - 1) / unit));
    append16(b, RESOURCE_FLAGS);
    append16(b, id);
    append16(b, 0);
    append16(b, 0);
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

bool build_fnt(const fnt_font& f, std::vector<uint8_t>& out, std::string& err)
{
    if (!check_font(f, err))
        return false;
    int header = f.version == 0x300 ? FNT_HEADER_V3 : FNT_HEADER_V2;
    // Character table entries hold a 16-bit width and an offset of 16 bits (version 2) or 32 bits
    // (version 3).
    int entry = f.version == 0x300 ? 6 : 4;
    int count = f.last_char - f.first_char + 1;

    // The glyphs and, last, the blank of the average width.
    std::vector<fnt_glyph> all = f.glyphs;
    // One extra blank glyph follows the range, so the table has count + 1 entries.
    all.push_back(fnt_glyph{f.avg_width,
                            std::vector<uint8_t>(static_cast<size_t>(f.avg_width) * f.pix_height, 0)});
    int max_width = 0;
    int width_bytes = 0;
    bool fixed = true;
    // Maximum width and fixed pitch are judged over the range only, without the blank.
    // width_bytes, below, also counts the blank.
    for (int k = 0; k < count; k++) {
        max_width = all[k].width > max_width ? all[k].width : max_width;
        fixed = fixed && all[k].width == all[0].width;
    }
    for (const fnt_glyph& g : all)
        width_bytes += (g.width + 7) / 8;
    // Rounds the total up to an even number, so 7 becomes 8.
    width_bytes += width_bytes % 2;

    // The header and character table start zeroed, and the glyph bits begin right after them.
    out.assign(static_cast<size_t>(header) + static_cast<size_t>(count + 1) * entry, 0);
    uint32_t bits_offset = static_cast<uint32_t>(out.size());
    for (size_t k = 0; k < all.size(); k++) {
        size_t at = static_cast<size_t>(header) + k * entry;
        uint32_t offset = static_cast<uint32_t>(out.size());
        // Version 2 stores offsets in 16 bits, so bits past 64 KB cannot be addressed.
        if (f.version == 0x200 && offset > 0xFFFF)
            return fail(err, "glyph bits beyond 64 KB need a version 0x300 font");
        put16(out, at, all[k].width);
        if (f.version == 0x300)
            put32(out, at + 2, offset);
        else
            put16(out, at + 2, offset);
        append_glyph_bits(out, all[k], f.pix_height);
    }
    uint32_t face_offset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), f.face.begin(), f.face.end());
    append8(out, 0);
    // Filled last, because the header records the final size and the face offset.
    fill_fnt_header(out, f, max_width, fixed, width_bytes, face_offset, bits_offset);
    return true;
}

bool build_fon(const std::vector<fnt_font>& fonts, const std::string& module_name,
               const std::string& description, std::vector<uint8_t>& out, std::string& err)
{
    if (fonts.empty() || fonts.size() > 255)
        return fail(err, "a font file holds 1..255 fonts");
    std::vector<std::vector<uint8_t>> fnts(fonts.size());
    for (size_t k = 0; k < fonts.size(); k++)
        if (!build_fnt(fonts[k], fnts[k], err))
            return false;
    // Built from the finished .FNT bytes, since it copies their headers.
    std::vector<uint8_t> dir = build_fontdir(fnts, fonts);

    append_mz_stub(out);
    // The NE header starts at 128, where the stub points. Its 64 bytes stay zero until every
    // offset is known.
    size_t ne = out.size();
    out.resize(ne + NE_HEADER_BYTES, 0);

    // Resource table: the font directory, named "FONTDIR", then the fonts.
    size_t res_table = out.size();
    // Resource table layout: the alignment shift, then per type its ID, count and 4 reserved bytes
    // followed by 12-byte entries. The entries are reserved here as zeros and copied in once
    // offsets are known.
    append16(out, ALIGN_SHIFT);
    append16(out, RT_FONTDIR);
    append16(out, 1);
    append32(out, 0);
    size_t dir_entry = out.size();
    out.resize(out.size() + 12, 0);
    append16(out, RT_FONT);
    append16(out, static_cast<unsigned>(fonts.size()));
    append32(out, 0);
    size_t font_entries = out.size();
    out.resize(out.size() + 12 * fonts.size(), 0);
    // A type ID of 0 ends the type list.
    append16(out, 0);
    // The name's offset from the table start becomes the font directory's ID. Without the high
    // bit, the ID refers to this name.
    size_t dir_name = out.size() - res_table;
    append_pascal(out, "FONTDIR");
    append8(out, 0);

    // Resident name table: the module name with ordinal 0, ended by a zero length byte.
    size_t resident = out.size();
    append_pascal(out, module_name);
    append16(out, 0);
    append8(out, 0);
    // No modules are referenced, so the module reference table is empty and shares its offset with
    // the imported-names table, which is one zero byte.
    size_t modref = out.size();
    size_t imported = out.size();
    append8(out, 0);
    // Two zero bytes make an empty entry table.
    size_t entry_table = out.size();
    append16(out, 0);
    size_t nonresident = out.size();
    // Nonresident name table: the description with ordinal 0, ended by a zero byte. Its offset is
    // written from the file start, unlike the NE-relative ones.
    append_pascal(out, description);
    append16(out, 0);
    append8(out, 0);
    size_t nonresident_size = out.size() - nonresident;

    // The resources themselves, each on an alignment boundary.
    size_t unit = size_t{1} << ALIGN_SHIFT;
    pad_to(out, unit);
    std::vector<uint8_t> entries;
    append_resource_entry(entries, out.size(), dir.size(), static_cast<unsigned>(dir_name));
    out.insert(out.end(), dir.begin(), dir.end());
    // Each font is aligned and its entry collected in the same order as the reserved slots.
    for (size_t k = 0; k < fnts.size(); k++) {
        pad_to(out, unit);
        append_resource_entry(entries, out.size(), fnts[k].size(), 0x8000u | static_cast<unsigned>(k + 1));
        out.insert(out.end(), fnts[k].begin(), fnts[k].end());
    }
    pad_to(out, unit);
    // Offsets in units must fit 16 bits, so files past 65535 * 16 bytes are refused.
    if (out.size() / unit > 0xFFFF)
        return fail(err, "font file too large for 16-byte resource units");
    // The first collected entry is the font directory's. The rest fill the font slots in order.
    for (size_t k = 0; k < 12; k++)
        out[dir_entry + k] = entries[k];
    for (size_t k = 0; k < 12 * fonts.size(); k++)
        out[font_entries + k] = entries[12 + k];

    // The NE header.
    out[ne] = 'N';
    out[ne + 1] = 'E';
    put8(out, ne + 2, 5);                                   // linker version
    put16(out, ne + 0x04, static_cast<unsigned>(entry_table - ne));
    // The empty entry table is 2 bytes long.
    put16(out, ne + 0x06, 2);
    put16(out, ne + 0x0C, 0x8000);                          // library module
    put16(out, ne + 0x20, static_cast<unsigned>(nonresident_size));
    // No segments, so the segment table is empty and shares the resource table's offset.
    put16(out, ne + 0x22, static_cast<unsigned>(res_table - ne));  // no segments
    put16(out, ne + 0x24, static_cast<unsigned>(res_table - ne));
    put16(out, ne + 0x26, static_cast<unsigned>(resident - ne));
    put16(out, ne + 0x28, static_cast<unsigned>(modref - ne));
    put16(out, ne + 0x2A, static_cast<unsigned>(imported - ne));
    put32(out, ne + 0x2C, static_cast<uint32_t>(nonresident));
    put16(out, ne + 0x32, ALIGN_SHIFT);
    put8(out, ne + 0x36, 2);                                // Windows
    put16(out, ne + 0x3E, 0x030A);                          // Windows 3.10
    return true;
}

bool write_file_bytes(const char* path, const std::vector<uint8_t>& bytes, std::string& err)
{
    FILE* fp = std::fopen(path, "wb");
    if (!fp)
        return fail(err, std::string("cannot create ") + path);
    // Nothing is written for an empty vector. Otherwise every byte must be accepted.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    // fclose is checked too, since buffered data can fail when the file is closed.
    ok = std::fclose(fp) == 0 && ok;
    if (!ok)
        return fail(err, std::string("cannot write ") + path);
    return true;
}
