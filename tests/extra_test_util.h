// Test helpers for the extra checks: original-layout listings written from
// segment end points, patches, frequencies, an antenna environment and the
// voltage sources of the input parameters; nec2c runs of fixture decks; the
// findings of a JSON result.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "json_test_util.h"
#include "listing_test_support.h"

namespace extra_test {

struct listing_segment {
    double p[3];
    double q[3];
    double radius;
    int iminus;
    int iplus;
    int tag;
};

struct listing_patch {
    double centre[3];
    double area;
};

struct listing_plan {
    std::vector<listing_segment> segments;
    std::vector<listing_patch> patches;
    std::vector<double> freqs;                 // one FREQUENCY block each
    const char* environment = "FREE SPACE";    // the line under each environment heading; null: no section
    std::vector<std::pair<int, int>> sources;  // tag and segment of each input parameters row
};

// The segmentation line of a segment given by its ends: centre, length and
// the angles NEC-2 prints.
inline std::string segment_line(int number, const listing_segment& s)
{
    const double d[3] = {s.q[0] - s.p[0], s.q[1] - s.p[1], s.q[2] - s.p[2]};
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const double deg = 180.0 / 3.14159265358979323846;
    const double alpha = length > 0 ? std::asin(d[2] / length) * deg : 0.0;
    const double beta = (d[0] != 0 || d[1] != 0) ? std::atan2(d[1], d[0]) * deg : 0.0;
    char line[200];
    std::snprintf(line, sizeof line, "%6d %9.5f %9.5f %9.5f %9.5f %10.5f %9.5f %9.5f %5d %4d %4d %6d\n", number,
                  (s.p[0] + s.q[0]) / 2, (s.p[1] + s.q[1]) / 2, (s.p[2] + s.q[2]) / 2, length, alpha, beta, s.radius,
                  s.iminus, number, s.iplus, s.tag);
    return line;
}

// The whole listing in the original layout.
inline std::string original_listing(const listing_plan& plan)
{
    std::string s = "\n                                     - - - - COMMENTS - - - -\n\n\n"
                    "                          EXTRA CHECKS FIXTURE\n\n";
    if (!plan.segments.empty()) {
        s += "                                 - - - - SEGMENTATION DATA - - - -\n";
        for (int k = 0; k < 8; ++k)
            s += "\n";
        int n = 1;
        for (const listing_segment& seg : plan.segments)
            s += segment_line(n++, seg);
        s += "\n";
    }
    if (!plan.patches.empty()) {
        s += "                                  - - - SURFACE PATCH DATA - - -\n\n"
             "                                        COORDINATES IN METERS\n\n"
             " PATCH      COORD. OF PATCH CENTER           UNIT NORMAL VECTOR       PATCH\n"
             "  NO.       X          Y          Z          X        Y        Z       AREA\n";
        int n = 1;
        for (const listing_patch& p : plan.patches) {
            char line[200];
            std::snprintf(line, sizeof line,
                          "%6d %10.5f %10.5f %10.5f %8.4f %8.4f %8.4f %10.5f %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f\n",
                          n++, p.centre[0], p.centre[1], p.centre[2], 0.0, 0.0, 1.0, p.area, 1.0, 0.0, 0.0, 0.0, 1.0,
                          0.0);
            s += line;
        }
        s += "\n";
    }
    for (double f : plan.freqs) {
        s += "\n                                 - - - - - - FREQUENCY - - - - - -\n\n";
        char fline[100];
        std::snprintf(fline, sizeof fline, "%46s %.4E MHZ\n", "FREQUENCY=", f);
        s += fline;
        if (plan.environment != nullptr)
            s += std::string("\n                                  - - - ANTENNA ENVIRONMENT - - -\n\n"
                             "                                            ") +
                 plan.environment + "\n\n\n";
        if (!plan.sources.empty()) {
            s += "\n                                          - - - ANTENNA INPUT PARAMETERS - - -\n\n"
                 "   TAG   SEG.    VOLTAGE (VOLTS)         CURRENT (AMPS)\n"
                 "   NO.   NO.    REAL        IMAG.       REAL        IMAG.\n";
            for (const auto& src : plan.sources) {
                char row[200];
                std::snprintf(row, sizeof row, "%6d%6d 1.00000E+00 0.00000E+00 9.20585E-03-5.15474E-03\n", src.first,
                              src.second);
                s += row;
            }
            s += "\n";
        }
    }
    return s;
}

// A straight wire of n segments from p to q, numbered on from first, joined
// end to end; its ends joined as given (0 free).
inline void add_wire(listing_plan* plan, int tag, int n, const double p[3], const double q[3], double radius,
                     int first_end = 0, int last_end = 0)
{
    const int first = static_cast<int>(plan->segments.size()) + 1;
    for (int k = 0; k < n; k++) {
        listing_segment s{};
        for (int c = 0; c < 3; c++) {
            s.p[c] = p[c] + (q[c] - p[c]) * k / n;
            s.q[c] = p[c] + (q[c] - p[c]) * (k + 1) / n;
        }
        s.radius = radius;
        s.iminus = k == 0 ? first_end : first + k - 1;
        s.iplus = k == n - 1 ? last_end : first + k + 1;
        s.tag = tag;
        plan->segments.push_back(s);
    }
}

constexpr const char* NEC2C = "/usr/bin/nec2c";

// Runs nec2c on a fixture deck into dir; the listing's path, or "".
inline std::string run_nec2c(const std::string& deck, const listing_test::temp_dir& dir)
{
    const std::string out = dir.file(deck + ".out");
    const std::string cmd = std::string(NEC2C) + " -i '" + listing_test::fixture(deck + ".nec") + "' -o '" + out +
                            "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0 || !listing_test::file_exists(out))
        return "";
    return out;
}

// A finding of a JSON result as "rule segment other" ("patch N" for a
// patch, "-" for no other), for comparing whole lists.
inline std::string finding_text(const json_test::value& f)
{
    std::string rule = f["rule"].is_null() ? "" : f["rule"].text;
    std::string who = f.has("patch") ? "patch " + std::to_string(static_cast<int>(f["patch"].number))
                                     : std::to_string(static_cast<int>(f["segment"].number));
    std::string other = f["other"].is_null() ? "-" : std::to_string(static_cast<int>(f["other"]["segment"].number));
    return rule + " " + who + " " + other;
}

// The findings of one test of a JSON result, as finding_text gives them.
inline std::vector<std::string> test_findings(const json_test::value& doc, const std::string& test)
{
    std::vector<std::string> found;
    for (const json_test::value& t : doc["tests"].items)
        if (t["test"].text == test)
            for (const json_test::value& f : t["findings"].items)
                found.push_back(finding_text(f));
    return found;
}

}  // namespace extra_test
