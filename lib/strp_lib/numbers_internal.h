// Inside the number conversions: the exact float conversion that the plain
// number scanner shares with scan_float.
#pragma once

#include <cstdint>

// mantissa * 10^exponent (negated when negative) as the nearest float, when
// one exact multiplication or division gives it; false when the full
// conversion is needed.
bool exact_float_value(uint64_t mantissa, long exponent, bool negative, float* value);
