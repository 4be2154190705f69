// Decimal number conversion with end pointers for the listing readers and
// the field routines: what "%d", "%f" and "%lf" accept, and only finite values.
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "strp_lib.h"

// ----------------------------------------------------------------------------
// Helpers
// ----------------------------------------------------------------------------

static bool is_white(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

static bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Start of the number at s (white space skipped) and the first character of
// its mantissa (after the sign); null when no decimal mantissa begins there.
static const char* mantissa_start(const char* s, const char** number)
{
    while (is_white(*s))
        s++;
    *number = s;
    if (*s == '+' || *s == '-')
        s++;
    if (is_digit(*s) || (*s == '.' && is_digit(s[1])))
        return s;
    return nullptr;
}

// NOTE: the library conversions would read "0x1A" as hexadecimal; a decimal
// reader stops after the 0.
static bool is_hex_prefix(const char* m)
{
    return m[0] == '0' && (m[1] == 'x' || m[1] == 'X');
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

bool scan_long(const char** s, long* value)
{
    const char* number = nullptr;
    const char* m = mantissa_start(*s, &number);
    if (!m || !is_digit(*m))
        return false;
    char* end = nullptr;
    errno = 0;
    *value = std::strtol(number, &end, 10);
    *s = end;
    return true;
}

bool scan_double(const char** s, double* value)
{
    const char* number = nullptr;
    const char* m = mantissa_start(*s, &number);
    if (!m)
        return false;
    if (is_hex_prefix(m)) {
        *value = *number == '-' ? -0.0 : 0.0;
        *s = m + 1;
        return true;
    }
    char* end = nullptr;
    double v = std::strtod(number, &end);
    if (end == number || !std::isfinite(v))
        return false;
    *value = v;
    *s = end;
    return true;
}

bool scan_float(const char** s, float* value)
{
    const char* number = nullptr;
    const char* m = mantissa_start(*s, &number);
    if (!m)
        return false;
    if (is_hex_prefix(m)) {
        *value = *number == '-' ? -0.0f : 0.0f;
        *s = m + 1;
        return true;
    }
    char* end = nullptr;
    float v = std::strtof(number, &end);
    if (end == number || !std::isfinite(v))
        return false;
    *value = v;
    *s = end;
    return true;
}

int16_t clamp_int16(long value)
{
    if (value > INT16_MAX)
        return INT16_MAX;
    if (value < INT16_MIN)
        return INT16_MIN;
    return static_cast<int16_t>(value);
}
