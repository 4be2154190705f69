// Decimal number conversion with end pointers for the listing readers and
// the field routines: what "%d", "%f" and "%lf" accept, and only finite values.
#include <cmath>
#include <cstdlib>

#include "numbers_internal.h"
#include "strp_lib.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// A decimal number as written: [sign] digits [. digits] [e [sign] digits].
struct decimal_token {
    const char* number;     // the sign, or the first digit
    const char* end;        // first character after the number
    bool negative;
    bool hex_prefix;        // "0x...": only the 0 is a decimal number
    uint64_t mantissa;      // all digits as one integer (while it fits)
    bool mantissa_exact;    // false when there were too many digits
    int sig_digits;         // digits from the first one that is not 0
    long exponent;          // exponent of the last digit (digits after the
                            // point taken off the written exponent)
    bool exponent_huge;     // the written exponent has six digits or more
};

// Powers of ten that a float holds exactly.
static const float EXACT_POW10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr int MAX_EXACT_POW10 = 10;
constexpr uint64_t MAX_EXACT_FLOAT_INT = 1u << 24;
constexpr uint64_t MANTISSA_CAP = 1000000000000000000ull;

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

static void read_digits(const char** p, decimal_token* t, bool after_point)
{
    for (; is_digit(**p); (*p)++) {
        int d = **p - '0';
        if (t->sig_digits > 0 || d != 0)
            t->sig_digits++;
        if (t->mantissa < MANTISSA_CAP)
            t->mantissa = t->mantissa * 10 + static_cast<uint64_t>(d);
        else
            t->mantissa_exact = false;
        if (after_point)
            t->exponent--;
    }
}

static void read_exponent(const char** p, decimal_token* t)
{
    if (**p != 'e' && **p != 'E')
        return;
    const char* q = *p + 1;
    bool negative = *q == '-';
    if (*q == '+' || *q == '-')
        q++;
    if (!is_digit(*q))
        return;   // "1e" or "1e+": the number ends before the e
    long written = 0;
    int num_digits = 0;
    for (; is_digit(*q); q++, num_digits++) {
        if (num_digits < 6)
            written = written * 10 + (*q - '0');
    }
    t->exponent_huge = num_digits >= 6;
    t->exponent += negative ? -written : written;
    *p = q;
}

// Reads the decimal number at s (after white space), as the standard
// conversions would, without working out its value. False when none is there.
// NOTE: "inf", "nan" and hexadecimal are not decimal numbers: no number, and
// a 0 before an x, respectively.
static bool read_decimal(const char* s, decimal_token* t)
{
    *t = decimal_token{};
    t->mantissa_exact = true;
    while (is_white(*s))
        s++;
    t->number = s;
    t->negative = *s == '-';
    if (*s == '+' || *s == '-')
        s++;
    if (!is_digit(*s) && !(*s == '.' && is_digit(s[1])))
        return false;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        t->hex_prefix = true;
        t->end = s + 1;
        return true;
    }
    read_digits(&s, t, false);
    if (*s == '.') {
        s++;
        read_digits(&s, t, true);
    }
    read_exponent(&s, t);
    t->end = s;
    return true;
}

static bool exact_float(const decimal_token& t, float* value)
{
    return t.mantissa_exact && !t.exponent_huge && exact_float_value(t.mantissa, t.exponent, t.negative, value);
}

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------

// The value as the nearest float, when one exact multiplication or division
// gives it (both operands exact in a float, so the one rounding is the right
// one). False when the full conversion is needed.
bool exact_float_value(uint64_t mantissa, long exponent, bool negative, float* value)
{
    if (mantissa > MAX_EXACT_FLOAT_INT || exponent < -MAX_EXACT_POW10 || exponent > MAX_EXACT_POW10)
        return false;
    float m = static_cast<float>(mantissa);
    float v = exponent >= 0 ? m * EXACT_POW10[exponent] : m / EXACT_POW10[-exponent];
    *value = negative ? -v : v;
    return true;
}

bool scan_long(const char** s, long* value)
{
    decimal_token t;
    if (!read_decimal(*s, &t))
        return false;
    const char* digits = t.number + (*t.number == '+' || *t.number == '-' ? 1 : 0);
    if (!is_digit(*digits))
        return false;   // ".5" is no integer
    char* end = nullptr;
    *value = std::strtol(t.number, &end, 10);
    *s = end;
    return true;
}

bool scan_double(const char** s, double* value)
{
    decimal_token t;
    if (!read_decimal(*s, &t))
        return false;
    if (t.hex_prefix) {
        *value = t.negative ? -0.0 : 0.0;
        *s = t.end;
        return true;
    }
    char* end = nullptr;
    double v = std::strtod(t.number, &end);
    if (end != t.end || !std::isfinite(v))
        return false;
    *value = v;
    *s = end;
    return true;
}

bool scan_float(const char** s, float* value)
{
    decimal_token t;
    if (!read_decimal(*s, &t))
        return false;
    float v = 0.0f;
    if (t.hex_prefix) {
        v = t.negative ? -0.0f : 0.0f;
    } else if (!exact_float(t, &v)) {
        char* end = nullptr;
        v = std::strtof(t.number, &end);
        if (end != t.end || !std::isfinite(v))
            return false;
    }
    *value = v;
    *s = t.end;
    return true;
}

bool skip_float(const char** s)
{
    decimal_token t;
    if (!read_decimal(*s, &t))
        return false;
    // NOTE: the value is below 10^(sig_digits + exponent); up to 10^38 it is
    // finite as a float. Anything that may be larger is converted in full.
    if (!t.hex_prefix && (t.exponent_huge || t.sig_digits + t.exponent > 38)) {
        float unused = 0.0f;
        return scan_float(s, &unused);
    }
    *s = t.end;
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

bool number_beyond_double(const char* s)
{
    decimal_token t;
    if (!read_decimal(s, &t) || t.hex_prefix)
        return false;
    double v = std::strtod(t.number, nullptr);
    return std::isinf(v);
}
