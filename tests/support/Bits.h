// A double's bit pattern, for tests that hold results to the last bit: equal
// patterns mean the same value and sign (a NaN equals its own pattern, and
// -0 differs from 0).
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

inline std::uint64_t BitsOf(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

inline bool SameBits(double a, double b) { return BitsOf(a) == BitsOf(b); }

// The value in hexadecimal floating point with its pattern, for messages.
inline std::string ShownWithBits(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (bits %016" PRIx64 ")", v, BitsOf(v));
  return text;
}
