// Re-lays a listing written by nec2c in the layout of the original Fortran
// NEC-2 listing, keeping every number nec2c printed.
//
// Usage: relay_listing NEC2C_LISTING OUTPUT
// The bundled examples in examples/ are made with it (examples/make_examples.sh).
// What changes: the section headings take their original text and place; the
// segmentation, surface patch and current tables and the FREQUENCY and
// COMMENTS blocks get the original lines before their rows; rows are set in
// the original columns; a wire end on surface patch p is numbered 10000 + p
// instead of nec2c's 100000 + p; the data card echo takes its original form;
// a structure without multiple-wire junctions gets the original "NONE"
// table. Number texts themselves are copied unchanged, so the precision is
// nec2c's (four decimals in the segmentation data). Lines of any other kind
// are copied as they are.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// ----------------------------------------------------------------------------
// Types and constants
// ----------------------------------------------------------------------------

// A heading title and how the original listing prints its line.
struct original_heading {
    const char* title;
    const char* line;
};

// Headings whose original form is not "- - - TITLE - - -" in column 34, or
// whose column differs; any other title gets that default form.
static const original_heading ORIGINAL_HEADINGS[] = {
    {"COMMENTS", "                                     - - - - COMMENTS - - - -"},
    {"STRUCTURE SPECIFICATION", "                                 - - - STRUCTURE SPECIFICATION - - -"},
    {"MULTIPLE WIRE JUNCTIONS", "         - MULTIPLE WIRE JUNCTIONS -"},
    {"SEGMENTATION DATA", "                                 - - - - SEGMENTATION DATA - - - -"},
    {"SURFACE PATCH DATA", "                                            - - - SURFACE PATCH DATA - - -"},
    {"FREQUENCY", "                                 - - - - - - FREQUENCY - - - - - -"},
    {"STRUCTURE IMPEDANCE LOADING", "                               - - - STRUCTURE IMPEDANCE LOADING - - -"},
    {"ANTENNA ENVIRONMENT", "                                  - - - ANTENNA ENVIRONMENT - - -"},
    {"MATRIX TIMING", "                                - - - MATRIX TIMING - - -"},
    {"ANTENNA INPUT PARAMETERS", "                                          - - - ANTENNA INPUT PARAMETERS - - -"},
    {"CURRENTS AND LOCATION", "                             - - - CURRENTS AND LOCATION - - -"},
    {"SURFACE PATCH CURRENTS", "                                         - - - - SURFACE PATCH CURRENTS - - - -"},
    {"POWER BUDGET", "                                        - - - POWER BUDGET - - -"},
    {"RADIATION PATTERNS", "                                                - - - RADIATION PATTERNS - - -"},
    {"NEAR ELECTRIC FIELDS", "                                   - - - NEAR ELECTRIC FIELDS - - -"},
    {"NEAR MAGNETIC FIELDS", "                                   - - - NEAR MAGNETIC FIELDS - - -"},
    {"CHARGE DENSITIES", "                                  - - - CHARGE DENSITIES - - -"},
};

static const char* const BANNER[] = {
    "",
    "",
    "",
    "                                 *********************************************",
    "",
    "                                    NUMERICAL ELECTROMAGNETICS CODE (nec2c)",
    "",
    "                                 *********************************************",
    "",
    "",
    "",
};

static const char* const JUNCTION_TITLE = " JUNCTION    SEGMENTS  (- FOR END 1, + FOR END 2)";
static const char* const SEGMENT_TITLES[] = {
    "  SEG.   COORDINATES OF SEG. CENTER     SEG.     ORIENTATION ANGLES    WIRE    CONNECTION DATA   TAG",
    "  NO.       X         Y         Z       LENGTH     ALPHA     BETA      RADIUS    I-   I    I+    NO.",
};
static const char* const PATCH_TITLES[] = {
    " PATCH     COORD. OF PATCH CENTER       UNIT NORMAL VECTOR      PATCH            COMPONENTS OF UNIT "
    "TANGENT VECTORS",
    "  NO.      X         Y         Z         X       Y       Z       AREA       X1      Y1      Z1       X2      "
    "Y2      Z2",
};
static const char* const CURRENT_TITLES[] = {
    "  SEG.  TAG    COORD. OF SEG. CENTER     SEG.            - - - CURRENT (AMPS) - - -",
    "  NO.   NO.     X        Y        Z      LENGTH     REAL        IMAG.       MAG.        PHASE",
};

// Column widths of the original rows; a number wider than its column is set
// after one blank so that it never runs into the one before.
static const int SEGMENT_WIDTHS[] = {6, 10, 10, 10, 10, 11, 10, 10, 6, 5, 5, 7};
static const int PATCH_WIDTHS[] = {5, 10, 10, 10, 9, 8, 8, 10, 9, 8, 8, 9, 8, 8};
static const int CURRENT_WIDTHS[] = {6, 5, 9, 9, 9, 9, 13, 12, 12, 9};
constexpr int JUNCTION_NUMBER_WIDTH = 6;
constexpr int JUNCTION_FIRST_WIDTH = 10;
constexpr int JUNCTION_WIDTH = 5;

// Connection numbers of a wire end on a surface patch.
constexpr long NEC2C_PATCH_BASE = 100000;
constexpr long ORIGINAL_PATCH_BASE = 10000;

// The frequency of an original FREQUENCY block starts at this character
// (0-based) of the line after the one below the heading.
constexpr int FREQ_VALUE_COLUMN = 47;

// The whole listing in memory, with the reading position.
struct listing_lines {
    std::vector<std::string> lines;
    size_t next;
};

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

static std::string out_text;         // the re-laid listing
static std::string failure;          // first reason the listing cannot be re-laid
static bool junctions_listed;        // a junction table since the last structure

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static std::string trimmed(const std::string& line)
{
    size_t b = line.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    size_t e = line.find_last_not_of(" \t\r");
    return line.substr(b, e - b + 1);
}

static void emit(const std::string& line)
{
    out_text += line;
    out_text += '\n';
}

static void fail(const std::string& why, const listing_lines& in)
{
    if (failure.empty())
        failure = "line " + std::to_string(in.next) + ": " + why;
}

static bool at_end(const listing_lines& in)
{
    return in.next >= in.lines.size();
}

static std::string take_line(listing_lines& in)
{
    return at_end(in) ? std::string() : in.lines[in.next++];
}

static std::vector<std::string> fields_of(const std::string& line)
{
    std::vector<std::string> fields;
    size_t k = 0;
    while (true) {
        k = line.find_first_not_of(" \t\r", k);
        if (k == std::string::npos)
            return fields;
        size_t e = line.find_first_of(" \t\r", k);
        fields.push_back(line.substr(k, e == std::string::npos ? std::string::npos : e - k));
        if (e == std::string::npos)
            return fields;
        k = e;
    }
}

static bool is_number(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && errno == 0;
}

static bool to_long(const std::string& text, long* value)
{
    errno = 0;
    char* end = nullptr;
    *value = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0' && errno == 0;
}

// The fields right-aligned in the given columns.
static std::string set_in_columns(const std::vector<std::string>& fields, const int* widths, int num_widths)
{
    std::string row;
    for (size_t k = 0; k < fields.size(); k++) {
        int width = widths[k < static_cast<size_t>(num_widths) ? k : num_widths - 1];
        int pad = width - static_cast<int>(fields[k].size());
        row.append(static_cast<size_t>(pad > 0 ? pad : 1), ' ');
        row += fields[k];
    }
    return row;
}

// The title of a nec2c section heading ("----- TITLE -----"), or "".
static std::string heading_title(const std::string& text)
{
    size_t b = text.find_first_not_of('-');
    size_t e = text.find_last_not_of('-');
    if (b < 3 || b == std::string::npos || text.size() - 1 - e < 3)
        return "";
    std::string title = trimmed(text.substr(b, e - b + 1));
    if (title.empty() || title.find('-') != std::string::npos || text[b] != ' ' || text[e] != ' ')
        return "";
    return title;
}

static std::string original_heading_line(const std::string& title)
{
    for (const original_heading& h : ORIGINAL_HEADINGS)
        if (title == h.title)
            return h.line;
    return std::string(33, ' ') + "- - - " + title + " - - -";
}

// Reads the line below a heading that must be blank.
static void expect_blank(listing_lines& in, const char* section)
{
    if (!trimmed(take_line(in)).empty())
        fail(std::string("a blank line was expected in the ") + section + " head", in);
}

// Reads a column-title line of nec2c's that must hold the word given.
static void expect_title(listing_lines& in, const char* word, const char* section)
{
    if (take_line(in).find(word) == std::string::npos)
        fail(std::string("the column titles of the ") + section + " were expected", in);
}

// Re-lays table rows up to the blank line that ends the table, which is kept.
// A row must hold at least min_fields numbers.
static void relay_rows(listing_lines& in, const int* widths, int num_widths, size_t min_fields, bool patch_links)
{
    while (!at_end(in)) {
        std::string line = take_line(in);
        std::vector<std::string> fields = fields_of(line);
        if (fields.empty()) {
            emit("");
            return;
        }
        for (size_t k = 0; k < fields.size(); k++) {
            long value = 0;
            if (!is_number(fields[k]) || fields.size() < min_fields) {
                fail("a table row that is not a row of numbers: " + trimmed(line), in);
                return;
            }
            if (patch_links && k >= 8 && k <= 10 && to_long(fields[k], &value) && std::labs(value) > NEC2C_PATCH_BASE)
                fields[k] = std::to_string(value > 0 ? value - NEC2C_PATCH_BASE + ORIGINAL_PATCH_BASE
                                                     : value + NEC2C_PATCH_BASE - ORIGINAL_PATCH_BASE);
        }
        emit(set_in_columns(fields, widths, num_widths));
    }
}

static void emit_empty_junction_table()
{
    emit(original_heading_line("MULTIPLE WIRE JUNCTIONS"));
    emit(JUNCTION_TITLE);
    emit("  NONE");
    for (int k = 0; k < 4; k++)
        emit("");
}

// ----------------------------------------------------------------------------
// Helpers: one per section
// ----------------------------------------------------------------------------

static void relay_comments(listing_lines& in)
{
    emit("");
    emit("");
    while (!at_end(in)) {
        std::string text = trimmed(take_line(in));
        if (text.empty()) {
            emit("");
            return;
        }
        emit(std::string(26, ' ') + text);
    }
}

static void relay_junctions(listing_lines& in)
{
    junctions_listed = true;
    expect_title(in, "JUNCTION", "junction table");
    emit(JUNCTION_TITLE);
    const int widths[] = {JUNCTION_NUMBER_WIDTH, JUNCTION_FIRST_WIDTH, JUNCTION_WIDTH};
    relay_rows(in, widths, 3, 2, false);
}

static void relay_segments(listing_lines& in)
{
    std::string coordinates = trimmed(take_line(in));
    std::string connections = trimmed(take_line(in));
    expect_blank(in, "segmentation data");
    expect_title(in, "SEG", "segmentation data");
    expect_title(in, "No:", "segmentation data");
    emit("");
    emit(std::string(40, ' ') + coordinates);
    emit("");
    emit(std::string(25, ' ') + connections);
    emit("");
    emit("");
    emit(SEGMENT_TITLES[0]);
    emit(SEGMENT_TITLES[1]);
    relay_rows(in, SEGMENT_WIDTHS, 12, 12, true);
}

static void relay_patches(listing_lines& in)
{
    std::string coordinates = trimmed(take_line(in));
    expect_blank(in, "surface patch data");
    expect_title(in, "PATCH", "surface patch data");
    expect_title(in, "No:", "surface patch data");
    emit("");
    emit(std::string(49, ' ') + coordinates);
    emit("");
    emit(PATCH_TITLES[0]);
    emit(PATCH_TITLES[1]);
    relay_rows(in, PATCH_WIDTHS, 14, 4, false);
}

// nec2c: "FREQUENCY : 1.4000E+01 MHz" and "WAVELENGTH: 2.1429E+01 Mtr".
static void relay_frequency(listing_lines& in)
{
    std::vector<std::string> freq = fields_of(take_line(in));
    std::vector<std::string> wave = fields_of(take_line(in));
    bool ok = freq.size() == 4 && freq[0] == "FREQUENCY" && freq[1] == ":" && is_number(freq[2]) &&
              wave.size() == 3 && wave[0] == "WAVELENGTH:" && is_number(wave[1]);
    if (!ok) {
        fail("the frequency and wavelength lines were expected", in);
        return;
    }
    emit("");
    std::string line = std::string(36, ' ') + "FREQUENCY= ";
    static_assert(FREQ_VALUE_COLUMN == 36 + 11, "the value starts right after \"FREQUENCY= \"");
    emit(line + freq[2] + " MHZ");
    emit(std::string(36, ' ') + "WAVELENGTH= " + wave[1] + " METERS");
}

static void relay_currents(listing_lines& in)
{
    std::string distances = trimmed(take_line(in));
    expect_blank(in, "current table");
    expect_title(in, "SEG", "current table");
    expect_title(in, "No:", "current table");
    emit("");
    emit(std::string(33, ' ') + distances);
    emit("");
    emit("");
    emit(CURRENT_TITLES[0]);
    emit(CURRENT_TITLES[1]);
    relay_rows(in, CURRENT_WIDTHS, 10, 10, false);
}

// One heading line and the section it opens.
static void relay_section(const std::string& title, listing_lines& in)
{
    if (title == "SEGMENTATION DATA" && !junctions_listed)
        emit_empty_junction_table();
    if (title == "STRUCTURE SPECIFICATION")
        junctions_listed = false;
    emit(original_heading_line(title));
    if (title == "COMMENTS")
        relay_comments(in);
    else if (title == "MULTIPLE WIRE JUNCTIONS")
        relay_junctions(in);
    else if (title == "SEGMENTATION DATA")
        relay_segments(in);
    else if (title == "SURFACE PATCH DATA")
        relay_patches(in);
    else if (title == "FREQUENCY")
        relay_frequency(in);
    else if (title == "CURRENTS AND LOCATION")
        relay_currents(in);
    else
        emit("");
}

// "DATA CARD No:   1 EX ..." becomes " ***** DATA CARD NO.  1   EX ...".
static bool relay_data_card(const std::string& text)
{
    static const char PREFIX[] = "DATA CARD No:";
    if (text.compare(0, sizeof PREFIX - 1, PREFIX) != 0)
        return false;
    const char* p = text.c_str() + sizeof PREFIX - 1;
    char* end = nullptr;
    long number = std::strtol(p, &end, 10);
    if (end == p)
        return false;
    while (*end == ' ')
        end++;
    char head[64];
    std::snprintf(head, sizeof head, " ***** DATA CARD NO.%3ld   ", number);
    emit(head + std::string(end));
    return true;
}

// nec2c splits this note over two lines; the original prints one.
static bool relay_integration_note(const std::string& text, listing_lines& in)
{
    if (text != "APPROXIMATE INTEGRATION EMPLOYED FOR SEGMENTS" || at_end(in))
        return false;
    std::vector<std::string> next = fields_of(in.lines[in.next]);
    if (next.size() != 7 || next[0] != "THAT" || !is_number(next[4]))
        return false;
    in.next++;
    emit(std::string(20, ' ') + "APPROXIMATE INTEGRATION EMPLOYED FOR SEGMENTS MORE THAN " +
         std::string(next[4].size() < 7 ? 7 - next[4].size() : 0, ' ') + next[4] + " WAVELENGTHS APART");
    return true;
}

// Drops nec2c's boxed title up to the first heading and writes the banner.
static void relay_banner(listing_lines& in)
{
    while (!at_end(in)) {
        std::string text = trimmed(in.lines[in.next]);
        if (!heading_title(text).empty())
            break;
        if (!text.empty() && text[0] != '_' && text[0] != '|') {
            fail("unexpected text before the first heading: " + text, in);
            return;
        }
        in.next++;
    }
    for (const char* line : BANNER)
        emit(line);
}

static void relay_listing(listing_lines& in)
{
    relay_banner(in);
    while (!at_end(in) && failure.empty()) {
        std::string line = take_line(in);
        std::string text = trimmed(line);
        std::string title = heading_title(text);
        if (!title.empty())
            relay_section(title, in);
        else if (!relay_data_card(text) && !relay_integration_note(text, in))
            emit(line);
    }
}

static bool read_lines(const char* path, listing_lines* in)
{
    FILE* fp = std::fopen(path, "rb");
    if (!fp)
        return false;
    std::string line;
    int c;
    while ((c = std::fgetc(fp)) != EOF) {
        if (c == '\n') {
            in->lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty())
        in->lines.push_back(line);
    bool ok = !std::ferror(fp);
    std::fclose(fp);
    return ok;
}

static bool write_text(const char* path, const std::string& text)
{
    FILE* fp = std::fopen(path, "wb");
    if (!fp)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), fp) == text.size();
    return std::fclose(fp) == 0 && ok;
}

// ----------------------------------------------------------------------------
// Program entry
// ----------------------------------------------------------------------------

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: relay_listing NEC2C_LISTING OUTPUT\n");
        return 2;
    }
    listing_lines in{};
    if (!read_lines(argv[1], &in)) {
        std::fprintf(stderr, "relay_listing: cannot read %s\n", argv[1]);
        return 1;
    }
    relay_listing(in);
    if (!failure.empty()) {
        std::fprintf(stderr, "relay_listing: %s: %s\n", argv[1], failure.c_str());
        return 1;
    }
    if (!write_text(argv[2], out_text)) {
        std::fprintf(stderr, "relay_listing: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
