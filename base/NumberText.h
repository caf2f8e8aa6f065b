// Numbers as text, independent of the process locale: design files and
// documents always use a '.' decimal point, whatever LC_NUMERIC the host set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// `value` with `decimals` digits after the point, as printf("%.*f") prints it
// in the C locale ("inf", "-inf", "nan" for non-finite values).
std::string FormatFixed(double value, int decimals);

// Reads a number the way strtod does in the C locale: leading white space, an
// optional sign, then decimal digits with an optional fraction and exponent,
// or "inf"/"infinity"/"nan" (any case).  On success stores the value, sets
// *end (when given) past the number and returns true.  Text without a number,
// or a number beyond the range of double, gives false, *end == s and `out`
// untouched.
bool ParseDouble(const char* s, double& out, const char** end = nullptr);

// ParseDouble over a whole field: true only when nothing but white space
// follows the number.
bool ParseDoubleField(const std::string& field, double& out);

// Reads a decimal integer the way strtol(s, &end, 10) does in the C locale:
// leading white space, an optional sign, then decimal digits, stopping at the
// first other character ("3.9" reads 3).  True, with *end (when given) past
// the digits, when there is at least one digit and the value fits int32;
// otherwise false, *end == s and `out` untouched.
bool ParseInt32(const char* s, int32_t& out, const char** end = nullptr);
