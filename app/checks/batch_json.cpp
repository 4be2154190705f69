// The result of a batch check as one JSON document, written by hand: strings
// escaped (and kept valid UTF-8), numbers that are not finite written as
// null, so that any JSON reader takes it.
#include <cmath>
#include <cstdio>

#include "checks.h"
#include "checks_internal.h"
#include "listing.h"
#include "program.h"

// ----------------------------------------------------------------------------
// Module state
// ----------------------------------------------------------------------------

// The tests in the order a redraw runs them, which is the report's.
static const check_test RUN_ORDER[] = {TEST_JL, TEST_JR, TEST_JS, TEST_JC, TEST_RR, TEST_SL, TEST_SR, TEST_XC};

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

// Length of the UTF-8 sequence that starts at s, or 0 when it is not a
// valid one (overlong, a surrogate, beyond U+10FFFF, or cut short).
static int utf8_length(const unsigned char* s)
{
    const unsigned char c = s[0];
    int n = 0;
    unsigned long cp = 0;
    // Lead bytes C2..DF, E0..EF and F0..F4 start 2-, 3- and 4-byte sequences and keep their
    // payload bits in cp. C0 and C1 are left out because they could only begin overlong forms.
    // Continuation bytes 80..BF and bytes F5..FF return 0.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07u;
    } else {
        return 0;
    }
    // Each following byte must have the form 10xxxxxx. A NUL terminator fails this test, so a
    // sequence cut short by the end of the string returns 0 without reading past it.
    for (int k = 1; k < n; k++) {
        if ((s[k] & 0xC0u) != 0x80u)
            return 0;
        cp = (cp << 6) | (s[k] & 0x3Fu);
    }
    // least[n] is the smallest code point that needs n bytes. C3 A9 gives cp = (0x03 << 6) | 0x29
    // = 0xE9, at least 0x80, so 2. E0 80 80 gives 0, below 0x800, so it is overlong. ED A0 80
    // gives 0xD800, a surrogate. F4 90 80 80 gives 0x110000, which is too large.
    const unsigned long least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// A JSON string. NOTE: a byte that begins no valid UTF-8 sequence (a file
// name in another encoding) becomes U+FFFD, so the document stays valid.
static void json_string(FILE* out, const char* text)
{
    std::fputc('"', out);
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    while (*s) {
        const unsigned char c = *s;
        if (c == '"' || c == '\\') {
            std::fprintf(out, "\\%c", c);
            s++;
        } else if (c < 0x20) {
            std::fprintf(out, "\\u%04x", c);
            s++;
        } else if (c < 0x80) {
            std::fputc(c, out);
            s++;
        } else if (int n = utf8_length(s)) {
            std::fwrite(s, 1, static_cast<size_t>(n), out);
            s += n;
        } else {
            std::fputs("\\ufffd", out);
            s++;
        }
    }
    std::fputc('"', out);
}

static void json_number(FILE* out, double v)
{
    // %.9g keeps enough digits for a float such as the wavelength to read back the same. Its
    // exponent form (1e-10) is valid JSON, while NaN and infinities have no JSON form.
    if (std::isfinite(v))
        std::fprintf(out, "%.9g", v);
    else
        std::fputs("null", out);
}

// The record as the listing names it: a segment by number and tag, a patch
// by its number.
static void json_record_fields(FILE* out, long record)
{
    const segment_list& s = seg_list[record];
    std::fprintf(out, "\"record\": %ld, ", record);
    // Type 1 is written as a patch with a null tag, and every other type as a segment with its
    // tag.
    if (s.type == 1)
        std::fprintf(out, "\"patch\": %d, \"tag\": null", s.segnum);
    else
        std::fprintf(out, "\"segment\": %d, \"tag\": %d", s.segnum, s.tag);
}

static void json_finding(FILE* out, const check_finding& f)
{
    std::fputs("        {", out);
    json_record_fields(out, f.record);
    // Severity 2 and above is written as "error", anything lower as "warning".
    std::fprintf(out, ", \"severity\": \"%s\", \"rule\": ", f.severity >= 2 ? "error" : "warning");
    if (f.rule != RULE_NONE)
        json_string(out, check_rule_name(f.rule));
    else
        std::fputs("null", out);
    std::fprintf(out, ", \"table\": %s, \"other\": ", f.from_table ? "true" : "false");
    // other is -1 when the finding has no partner. Any index outside the stored records is also
    // written as null rather than read from seg_list.
    if (f.other >= 0 && f.other < num_segs) {
        std::fputc('{', out);
        json_record_fields(out, f.other);
        std::fputc('}', out);
    } else {
        std::fputs("null", out);
    }
    std::fputs(", \"values\": {", out);
    const char* names[3];
    // Value names come from the rule for xc findings and from the test otherwise. A null name
    // drops its value, so a jc finding gets "values": {} and a crossing gets only distance and
    // limit.
    check_value_names(f.test, f.rule, names);
    bool first = true;
    for (int k = 0; k < 3; k++) {
        if (names[k] == nullptr)
            continue;
        std::fprintf(out, "%s\"%s\": ", first ? "" : ", ", names[k]);
        json_number(out, f.values[k]);
        first = false;
    }
    std::fputs("}}", out);
}

// Why the test (RULE_NONE) or one of its rules could not run, or null.
static const check_not_run* not_run_entry(check_test test, bool whole_test, size_t from, size_t* at)
{
    size_t count = 0;
    const check_not_run* n = last_tests_not_run(&count);
    // Matches the test, and whether the entry is for the whole test (RULE_NONE) or for one rule,
    // starting at from. *at receives the index so the caller can resume one past it.
    for (size_t k = from; k < count; k++)
        if (n[k].test == test && (n[k].rule == RULE_NONE) == whole_test) {
            *at = k;
            return &n[k];
        }
    return nullptr;
}

static void json_test(FILE* out, check_test test)
{
    size_t at = 0;
    const check_not_run* whole = not_run_entry(test, true, 0, &at);
    std::fprintf(out, "    {\"test\": \"%s\", \"ran\": %s, \"not_run\": ", check_test_name(test),
                 whole ? "false" : "true");
    if (whole)
        json_string(out, whole->reason);
    else
        std::fputs("null", out);
    std::fputs(", \"rules_not_run\": [", out);
    size_t from = 0;
    // Walks every rule entry of this test in turn, each search starting just after the last match.
    // from is 0 only on the first pass, which therefore gets no comma.
    for (const check_not_run* r; (r = not_run_entry(test, false, from, &at)) != nullptr; from = at + 1) {
        std::fprintf(out, "%s{\"rule\": \"%s\", \"reason\": ", from == 0 ? "" : ", ", check_rule_name(r->rule));
        json_string(out, r->reason);
        std::fputc('}', out);
    }
    std::fputs("], \"findings\": [", out);
    size_t count = 0;
    const check_finding* f = last_findings(&count);
    bool first = true;
    // Findings are filtered by test but keep the report order. An empty list closes as [] on the
    // same line.
    for (size_t k = 0; k < count; k++) {
        if (f[k].test != test)
            continue;
        std::fputs(first ? "\n" : ",\n", out);
        json_finding(out, f[k]);
        first = false;
    }
    std::fputs(first ? "]}" : "\n      ]}", out);
}

static void json_frequencies(FILE* out)
{
    std::fputs("  \"frequencies_mhz\": [", out);
    // Every listed frequency is written. The test frequency, however, is the last entry of
    // freqlist, as highest_frequency takes it.
    for (int k = 0; k < num_freqs && k < MAX_FREQS; k++) {
        if (k > 0)
            std::fputs(", ", out);
        json_number(out, freqlist[k]);
    }
    std::fputs("],\n  \"test_frequency_mhz\": ", out);
    double freq = 0.0;
    float lambda = 0.0f;
    // When highest_frequency refuses (no frequency, or a last one that is not positive and
    // finite), both keys are still written as null so the document always has the same keys.
    if (highest_frequency(&freq, &lambda)) {
        json_number(out, freq);
        std::fputs(",\n  \"wavelength_m\": ", out);
        json_number(out, lambda);
    } else {
        std::fputs("null,\n  \"wavelength_m\": null", out);
    }
    std::fputs(",\n", out);
}

// Every test or rule that could not run, with the reason.
static void json_not_run(FILE* out)
{
    size_t count = 0;
    const check_not_run* n = last_tests_not_run(&count);
    for (size_t k = 0; k < count; k++) {
        // This is the full list across all tests, in the order the checks recorded them, for the
        // summary.
        std::fprintf(out, "%s{\"test\": \"%s\", \"rule\": ", k > 0 ? ", " : "", check_test_name(n[k].test));
        if (n[k].rule != RULE_NONE)
            json_string(out, check_rule_name(n[k].rule));
        else
            std::fputs("null", out);
        std::fputs(", \"reason\": ", out);
        json_string(out, n[k].reason);
        std::fputc('}', out);
    }
}

static void json_listing_facts(FILE* out)
{
    std::fprintf(out, "  \"ground\": %s,\n  \"sources\": [", run_facts.ground ? "true" : "false");
    // The source list is capped at MAX_SEGS entries whatever num_sources says.
    for (int k = 0; k < run_facts.num_sources && k < MAX_SEGS; k++)
        std::fprintf(out, "%s%d", k > 0 ? ", " : "", run_facts.source_segs[k]);
    std::fputs("],\n", out);
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

void write_batch_json(FILE* out, uint32_t tests, const batch_counts& counts, int exit_code)
{
    std::fputs("{\n  \"listing\": ", out);
    json_string(out, necfilename);
    std::fputs(",\n  \"report\": ", out);
    if (errfilename[0] != '\0')
        json_string(out, errfilename);
    else
        std::fputs("null", out);
    std::fputs(",\n", out);
    json_frequencies(out);
    json_listing_facts(out);
    std::fputs("  \"tests\": [", out);
    bool first = true;
    // With no records the tests array stays empty even when tests were requested; no_geometry in
    // the summary tells this case.
    if (num_segs > 0) {
        // Tests are written in RUN_ORDER, not in the order of their bits, so they match the
        // report. A test whose bit is not set in tests is left out entirely.
        for (check_test test : RUN_ORDER) {
            if (!(tests & test_bit(test)))
                continue;
            std::fputs(first ? "\n" : ",\n", out);
            json_test(out, test);
            first = false;
        }
    }
    // If first is still true, nothing was written, so the array closes as [] instead of an empty
    // indented block.
    std::fputs(first ? "],\n" : "\n  ],\n", out);
    std::fprintf(out,
                 "  \"summary\": {\"errors\": %d, \"warnings\": %d, \"segments\": %d, \"patches\": %d, "
                 "\"no_geometry\": %s, \"not_run\": [",
                 counts.errors, counts.warnings, counts.wires, counts.patches, num_segs == 0 ? "true" : "false");
    json_not_run(out);
    // The exit code is passed in, so the document records the same code the caller returns.
    std::fprintf(out, "], \"exit_code\": %d}\n}\n", exit_code);
}
