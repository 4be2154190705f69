// Plainly written numbers read fast: the rows of a listing's tables, checked
// and converted where every number has the simple form the engines print,
// with the same results as the standard conversions; anything else is left
// to them.
#include <cstdint>
#include <cstring>

#include "wide_steps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(WIDE_STEPS_AVX2)
#include <immintrin.h>
#endif

#include "numbers_internal.h"
#include "strp_lib.h"

// ----------------------------------------------------------------------------
// Types
// ----------------------------------------------------------------------------

// A number written plainly: [sign] digits [. digits] [e [sign] digits], at
// most 18 digits before the exponent and one to three in it.
struct plain_number {
    bool negative;
    bool point;
    bool has_exponent;
    const char* digits;    // the digits before the point
    int int_digits;
    const char* fraction;  // the digits after it
    int frac_digits;
    long written_exponent;
};

constexpr int MAX_PLAIN_DIGITS = 18;
constexpr int MAX_EXPONENT_DIGITS = 3;
// A number below 10^38 is finite as a float.
constexpr long MAX_FLOAT_DECIMAL_EXPONENT = 38;

// ----------------------------------------------------------------------------
// Helpers: one number at a time
// ----------------------------------------------------------------------------

static bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// What may follow the text given to scan_plain_numbers: a line end or a
// terminator, none of which can be part of a number, a blank or a tab.
static bool is_sentinel(char c)
{
    return c == '\0' || c == '\n' || c == '\r';
}

static const char* skip_digit_run(const char* s)
{
    while (is_digit(*s))
        s++;
    return s;
}

static uint64_t digits_value(const char* s, int count, uint64_t value)
{
    for (int k = 0; k < count; k++)
        value = value * 10 + static_cast<uint64_t>(s[k] - '0');
    return value;
}

// Reads a plainly written number at *p (after blanks and tabs), followed by
// a blank, a tab or the sentinel, and moves *p past it; false for anything
// else (the standard conversions decide those).
// NOTE: the sentinel stops every loop, so no bound is checked.
static bool read_plain_number(const char** p, plain_number* n)
{
    const char* s = *p;
    while (*s == ' ' || *s == '\t')
        s++;
    n->negative = *s == '-';
    s += (*s == '+' || *s == '-');
    n->digits = s;
    s = skip_digit_run(s);
    n->int_digits = static_cast<int>(s - n->digits);
    n->point = *s == '.';
    n->fraction = s + n->point;
    s = skip_digit_run(n->fraction);
    n->frac_digits = static_cast<int>(s - n->fraction);
    const int num_digits = n->int_digits + n->frac_digits;
    if (num_digits == 0 || num_digits > MAX_PLAIN_DIGITS)
        return false;
    n->written_exponent = 0;
    n->has_exponent = *s == 'e' || *s == 'E';
    if (n->has_exponent) {
        s++;
        const bool negative = *s == '-';
        s += (*s == '+' || *s == '-');
        const char* exp_digits = s;
        s = skip_digit_run(s);
        if (s == exp_digits || s - exp_digits > MAX_EXPONENT_DIGITS)
            return false;
        const long written = static_cast<long>(digits_value(exp_digits, static_cast<int>(s - exp_digits), 0));
        n->written_exponent = negative ? -written : written;
    }
    if (*s != ' ' && *s != '\t' && !is_sentinel(*s))
        return false;
    *p = s;
    return true;
}


// What the standard conversion of one kind gives for a plain number, when
// it gives it without the full conversion: 'd' the digits alone (as strtol
// reads them), 'f' the value from one exact operation (as scan_float),
// 's' a value below 10^38 (skip_float needs nothing more). False otherwise.
static bool convert_plain(const plain_number& n, char kind, long** ints, float** floats)
{
    if (kind == 'd') {
        if (n.point || n.has_exponent)
            return false;
        const long v = static_cast<long>(digits_value(n.digits, n.int_digits, 0));
        *(*ints)++ = n.negative ? -v : v;
        return true;
    }
    if (kind == 'f') {
        const uint64_t mantissa = digits_value(n.fraction, n.frac_digits, digits_value(n.digits, n.int_digits, 0));
        return exact_float_value(mantissa, n.written_exponent - n.frac_digits, n.negative, (*floats)++);
    }
    // NOTE: the value is below 10^(digits before the point + exponent).
    return n.int_digits + n.written_exponent <= MAX_FLOAT_DECIMAL_EXPONENT;
}

// The numbers one by one, for any line length.
static bool scan_plain_one_by_one(const char* text, int length, const char* kinds, long* ints, float* floats,
                                  plain_split* split)
{
    const char* p = text;
    int read = 0;
    for (const char* k = kinds; *k; k++) {
        plain_number n;
        if (!read_plain_number(&p, &n) || !convert_plain(n, *k, &ints, &floats))
            return false;
        if (split != nullptr && ++read == split->numbers)
            split->at = *p == ' ' && p + 1 < text + length ? static_cast<int>(p - text) + 1 : -1;
    }
    if (split != nullptr && read < split->numbers)
        split->at = -1;
    return true;
}

// ----------------------------------------------------------------------------
// Helpers: a whole line at a time, by character classes
// ----------------------------------------------------------------------------

#if defined(__SSE2__) && defined(__SIZEOF_INT128__)
#define PLAIN_NUMBERS_BY_CLASSES 1

__extension__ typedef unsigned __int128 line_bits;   // one bit per character
constexpr int CLASSES_LINE_MAX = 128;
constexpr int CHUNK = 16;

// The characters of a line by class, character k in bit k; the positions
// after the line count as blanks.
struct line_classes {
    line_bits blank;   // ' ' (a tab is "other")
    line_bits digit;
    line_bits big;     // a digit from 2 to 9
    line_bits point;
    line_bits exp;     // 'e' or 'E'
    line_bits sign;    // '+' or '-'
    line_bits other;
};

static line_bits bits_from_words(const uint16_t words[CLASSES_LINE_MAX / CHUNK])
{
    line_bits bits;
    std::memcpy(&bits, words, sizeof bits);
    return bits;
}

static uint16_t bytes_equal(__m128i v, char c)
{
    return static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}

// Bytes of v from lo to lo + span.
static uint16_t bytes_within(__m128i v, char lo, char span)
{
    const __m128i from_lo = _mm_sub_epi8(v, _mm_set1_epi8(lo));
    return static_cast<uint16_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(from_lo, _mm_set1_epi8(span)), from_lo)));
}

// Classes of the line copied into buf (CLASSES_LINE_MAX bytes, blanks after
// the line), sixteen characters at a time.
static line_classes classify_by_16(const char* buf, int length)
{
    constexpr int WORDS = CLASSES_LINE_MAX / CHUNK;
    uint16_t blank[WORDS], digit[WORDS], big[WORDS], point[WORDS], exp[WORDS], sign[WORDS];
    const int chunks = (length + CHUNK - 1) / CHUNK;
    for (int c = 0; c < WORDS; c++) {
        if (c >= chunks) {
            blank[c] = 0xFFFF;
            digit[c] = big[c] = point[c] = exp[c] = sign[c] = 0;
            continue;
        }
        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(buf + c * CHUNK));
        blank[c] = bytes_equal(v, ' ');
        digit[c] = bytes_within(v, '0', 9);
        big[c] = bytes_within(v, '2', 7);
        point[c] = bytes_equal(v, '.');
        exp[c] = bytes_equal(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'e');
        sign[c] = static_cast<uint16_t>(bytes_equal(v, '+') | bytes_equal(v, '-'));
    }
    line_classes k;
    k.blank = bits_from_words(blank);
    k.digit = bits_from_words(digit);
    k.big = bits_from_words(big);
    k.point = bits_from_words(point);
    k.exp = bits_from_words(exp);
    k.sign = bits_from_words(sign);
    k.other = ~(k.blank | k.digit | k.point | k.exp | k.sign);
    return k;
}

#if defined(WIDE_STEPS_AVX2)
#define WIDE_TARGET __attribute__((target("avx2"), always_inline)) inline

WIDE_TARGET static uint32_t equal_32(__m256i v, char c)
{
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(c))));
}

WIDE_TARGET static uint32_t within_32(__m256i v, char lo, char span)
{
    const __m256i from_lo = _mm256_sub_epi8(v, _mm256_set1_epi8(lo));
    return static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(from_lo, _mm256_set1_epi8(span)), from_lo)));
}

// The same, thirty-two characters at a time, on processors with AVX2.
__attribute__((target("avx2"))) static line_classes classify_by_32(const char* buf, int length)
{
    constexpr int WIDE = 32;
    constexpr int WORDS = CLASSES_LINE_MAX / WIDE;
    uint32_t blank[WORDS], digit[WORDS], big[WORDS], point[WORDS], exp[WORDS], sign[WORDS];
    const int chunks = (length + WIDE - 1) / WIDE;
    for (int c = 0; c < WORDS; c++) {
        if (c >= chunks) {
            blank[c] = 0xFFFFFFFFu;
            digit[c] = big[c] = point[c] = exp[c] = sign[c] = 0;
            continue;
        }
        const __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(buf + c * WIDE));
        blank[c] = equal_32(v, ' ');
        digit[c] = within_32(v, '0', 9);
        big[c] = within_32(v, '2', 7);
        point[c] = equal_32(v, '.');
        exp[c] = equal_32(_mm256_or_si256(v, _mm256_set1_epi8(0x20)), 'e');
        sign[c] = equal_32(v, '+') | equal_32(v, '-');
    }
    line_classes k;
    std::memcpy(&k.blank, blank, sizeof k.blank);
    std::memcpy(&k.digit, digit, sizeof k.digit);
    std::memcpy(&k.big, big, sizeof k.big);
    std::memcpy(&k.point, point, sizeof k.point);
    std::memcpy(&k.exp, exp, sizeof k.exp);
    std::memcpy(&k.sign, sign, sizeof k.sign);
    k.other = ~(k.blank | k.digit | k.point | k.exp | k.sign);
    return k;
}
#endif

// The classes by the widest means the processor offers (both give the same).
static line_classes classify(const char* buf, int length)
{
#if defined(WIDE_STEPS_AVX2)
    if (wide_steps())
        return classify_by_32(buf, length);
#endif
    return classify_by_16(buf, length);
}

// The classes of a line in masks of type Bits (64 or 128 bits).
template <typename Bits>
struct class_masks {
    Bits blank, digit, big, point, exp, sign, other;
};

template <typename Bits>
static class_masks<Bits> masks_of(const line_classes& k)
{
    return {static_cast<Bits>(k.blank), static_cast<Bits>(k.digit), static_cast<Bits>(k.big),
            static_cast<Bits>(k.point), static_cast<Bits>(k.exp),   static_cast<Bits>(k.sign),
            static_cast<Bits>(k.other)};
}

// The classes of a line of at most 64 characters copied into buf (64 bytes,
// blanks after the line), straight into 64-bit masks, 16 characters at a
// time.
static class_masks<uint64_t> classify_short_by_16(const char* buf)
{
    class_masks<uint64_t> k{};
    for (int c = 0; c < 64; c += CHUNK) {
        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(buf + c));
        k.blank |= static_cast<uint64_t>(bytes_equal(v, ' ')) << c;
        k.digit |= static_cast<uint64_t>(bytes_within(v, '0', 9)) << c;
        k.big |= static_cast<uint64_t>(bytes_within(v, '2', 7)) << c;
        k.point |= static_cast<uint64_t>(bytes_equal(v, '.')) << c;
        k.exp |= static_cast<uint64_t>(bytes_equal(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'e')) << c;
        k.sign |= static_cast<uint64_t>(bytes_equal(v, '+') | bytes_equal(v, '-')) << c;
    }
    k.other = ~(k.blank | k.digit | k.point | k.exp | k.sign);
    return k;
}

#if defined(WIDE_STEPS_AVX2)
// The same, 32 characters at a time, with AVX2.
__attribute__((target("avx2"))) static class_masks<uint64_t> classify_short_by_32(const char* buf)
{
    class_masks<uint64_t> k{};
    for (int c = 0; c < 64; c += 32) {
        const __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(buf + c));
        k.blank |= static_cast<uint64_t>(equal_32(v, ' ')) << c;
        k.digit |= static_cast<uint64_t>(within_32(v, '0', 9)) << c;
        k.big |= static_cast<uint64_t>(within_32(v, '2', 7)) << c;
        k.point |= static_cast<uint64_t>(equal_32(v, '.')) << c;
        k.exp |= static_cast<uint64_t>(equal_32(_mm256_or_si256(v, _mm256_set1_epi8(0x20)), 'e')) << c;
        k.sign |= static_cast<uint64_t>(equal_32(v, '+') | equal_32(v, '-')) << c;
    }
    k.other = ~(k.blank | k.digit | k.point | k.exp | k.sign);
    return k;
}
#endif

// True when every run of characters between blanks is a plainly written
// number, checked on the whole line at once: bit k of "x << 1" is the class
// of character k - 1, of "x >> 1" that of character k + 1.
// NOTE: a sign comes first in its number or right after the exponent mark
// and is followed by a digit (or, first, by a point); a point touches a
// digit; an exponent mark follows a digit or a point and is followed by a
// sign or a digit. Then no number lacks digits before its exponent, and all
// after it are digits. The counts within each number come from a carry:
// adding the marks to the runs clears every run from its lowest mark on,
// and leaves set any later mark of the same run.
template <typename Bits>
static bool classes_are_plain(const class_masks<Bits>& k)
{
    const Bits runs = ~k.blank;
    if ((k.other & runs) != 0 || (k.sign & ~((k.blank << 1) | 1 | (k.exp << 1))) != 0)
        return false;
    if ((k.sign & ~((k.digit | k.point) >> 1)) != 0 || (k.sign & (k.exp << 1) & ~(k.digit >> 1)) != 0)
        return false;
    if ((k.point & ~((k.digit << 1) | (k.digit >> 1))) != 0)
        return false;
    if ((k.exp & ~((k.digit | k.point) << 1)) != 0 || (k.exp & ~((k.sign | k.digit) >> 1)) != 0)
        return false;
    return ((runs + k.exp) & k.exp) == 0 && ((runs + (k.point | k.exp)) & k.point) == 0;
}

// True when no number has more than 18 characters (so not more than 18
// digits) nor more than three exponent digits, and none can reach 10^38
// through its exponent.
// NOTE: a number of at most 18 characters with an exponent has at most 16
// digits before the point, so it stays below 10^38 while its exponent is
// below 20: one digit, or two of which the first is 0 or 1.
template <typename Bits>
static bool classes_within_limits(const class_masks<Bits>& k)
{
    const Bits runs = ~k.blank;
    const Bits run2 = runs & (runs >> 1);
    const Bits run4 = run2 & (run2 >> 2);
    const Bits run8 = run4 & (run4 >> 4);
    const Bits run16 = run8 & (run8 >> 8);
    const Bits first_exp_digit = ((k.exp & (k.digit >> 1)) << 1) | ((k.exp & (k.sign >> 1)) << 2);
    const Bits two_digits = first_exp_digit & (k.digit >> 1);
    return (run16 & (run2 >> 16) & (runs >> 18)) == 0 && (two_digits & (k.digit >> 2)) == 0 &&
           (two_digits & k.big) == 0;
}

static int count_word_bits(uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}

static int count_bits(uint64_t x)
{
    return count_word_bits(x);
}

static int count_bits(line_bits x)
{
    return count_word_bits(static_cast<uint64_t>(x)) + count_word_bits(static_cast<uint64_t>(x >> 64));
}

static int lowest_bit(uint64_t x)
{
    return __builtin_ctzll(x);
}

static int lowest_bit(line_bits x)
{
    const uint64_t low = static_cast<uint64_t>(x);
    return low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<uint64_t>(x >> 64));
}

// Converts the number at s (one that the class checks passed, so its form
// is known good) as kind 'd' or 'f' wants it.
static bool convert_classified(const char* s, char kind, long** ints, float** floats)
{
    const bool negative = *s == '-';
    s += (*s == '+' || *s == '-');
    uint64_t mantissa = 0;
    for (; is_digit(*s); s++)
        mantissa = mantissa * 10 + static_cast<uint64_t>(*s - '0');
    if (kind == 'd') {
        if (*s != ' ')
            return false;   // a point or an exponent: no plain integer
        const long v = static_cast<long>(mantissa);
        *(*ints)++ = negative ? -v : v;
        return true;
    }
    long exponent = 0;
    if (*s == '.') {
        for (s++; is_digit(*s); s++, exponent--)
            mantissa = mantissa * 10 + static_cast<uint64_t>(*s - '0');
    }
    if (*s == 'e' || *s == 'E') {
        s++;
        const bool exp_negative = *s == '-';
        s += (*s == '+' || *s == '-');
        long written = 0;
        for (; is_digit(*s); s++)
            written = written * 10 + (*s - '0');
        exponent += exp_negative ? -written : written;
    }
    return exact_float_value(mantissa, exponent, negative, (*floats)++);
}

// The numbers of a line whose classes are k (in masks as wide as the line
// needs); see scan_plain_numbers for split.
template <typename Bits>
static bool numbers_by_classes(const char* buf, int length, const class_masks<Bits>& k, const char* kinds, long* ints,
                               float* floats, plain_split* split)
{
    if (!classes_are_plain(k) || !classes_within_limits(k))
        return false;
    int wanted = 0, last_kept = -1;
    for (; kinds[wanted] != '\0'; wanted++) {
        if (kinds[wanted] != 's')
            last_kept = wanted;
    }
    const Bits runs = ~k.blank;
    Bits starts = runs & ~(runs << 1);
    if (count_bits(starts) < wanted)
        return false;
    for (int r = 0; r <= last_kept; r++, starts &= starts - 1) {
        if (kinds[r] != 's' && !convert_classified(buf + lowest_bit(starts), kinds[r], &ints, &floats))
            return false;
    }
    if (split != nullptr) {
        // The blank after the last character of number split->numbers.
        Bits ends = runs & ~(runs >> 1);
        for (int r = 1; r < split->numbers && ends != 0; r++)
            ends &= ends - 1;
        const int after = ends != 0 ? lowest_bit(ends) + 2 : 0;
        split->at = split->numbers > 0 && ends != 0 && after < length ? after : -1;
    }
    return true;
}

// The numbers of a line of at most CLASSES_LINE_MAX characters, checked from
// the classes of all its characters at once; only the numbers whose values
// are kept are read one by one.
static bool scan_plain_by_classes(const char* text, int length, const char* kinds, long* ints, float* floats,
                                  plain_split* split)
{
    alignas(32) char buf[CLASSES_LINE_MAX + 1];
    // NOTE: a line of at most 64 characters is checked in 64-bit words.
    if (length <= 64) {
        std::memset(buf, ' ', 65);
        std::memcpy(buf, text, static_cast<size_t>(length));
#if defined(WIDE_STEPS_AVX2)
        if (wide_steps())
            return numbers_by_classes(buf, length, classify_short_by_32(buf), kinds, ints, floats, split);
#endif
        return numbers_by_classes(buf, length, classify_short_by_16(buf), kinds, ints, floats, split);
    }
    std::memset(buf, ' ', sizeof buf);
    std::memcpy(buf, text, static_cast<size_t>(length));
    return numbers_by_classes(buf, length, masks_of<line_bits>(classify(buf, length)), kinds, ints, floats, split);
}
#endif

// ----------------------------------------------------------------------------
// Public functions
// ----------------------------------------------------------------------------


bool scan_plain_numbers(const char* text, int length, const char* kinds, long* ints, float* floats,
                        plain_split* split)
{
    if (length < 0 || !is_sentinel(text[length]))
        return false;
#if defined(PLAIN_NUMBERS_BY_CLASSES)
    if (length <= CLASSES_LINE_MAX)
        return scan_plain_by_classes(text, length, kinds, ints, floats, split);
#endif
    return scan_plain_one_by_one(text, length, kinds, ints, floats, split);
}
