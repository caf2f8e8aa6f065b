#include "base/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The start of a number as strtod and strtol see it: past leading white
// space and one optional sign, which says whether the number is negative.
const char* skipSpaceAndSign(const char* p, bool& negative) {
  while (isSpace(*p)) ++p;
  negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  return p;
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 60) decimals = 60;
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // DBL_MAX in fixed notation has 309 integer digits; 60 decimals and the sign
  // fit in the rest.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

bool ParseDouble(const char* s, double& out, const char** end) {
  if (end) *end = s;
  if (!s) return false;
  bool negative = false;
  const char* p = skipSpaceAndSign(s, negative);
  // from_chars reads no sign of its own but a '-', and takes "inf" and "nan".
  if (*p == '-' || *p == '+') return false;
  double value = 0;
  const char* last = p + std::strlen(p);
  const auto r = std::from_chars(p, last, value, std::chars_format::general);
  if (r.ec != std::errc()) return false;  // no number, or out of range
  out = negative ? -value : value;
  if (end) *end = r.ptr;
  return true;
}

bool ParseDoubleField(const std::string& field, double& out) {
  const char* end = nullptr;
  double v = 0;
  if (!ParseDouble(field.c_str(), v, &end)) return false;
  while (isSpace(*end)) ++end;
  if (*end != '\0') return false;
  out = v;
  return true;
}

bool ParseInt32(const char* s, int32_t& out, const char** end) {
  if (end) *end = s;
  if (!s) return false;
  bool negative = false;
  const char* p = skipSpaceAndSign(s, negative);
  if (*p < '0' || *p > '9') return false;
  // Accumulated as a negative number, whose range holds INT32_MIN.
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 - (*p - '0');
    if (value < INT32_MIN) return false;
  }
  if (!negative) {
    if (value < -static_cast<int64_t>(INT32_MAX)) return false;
    value = -value;
  }
  out = static_cast<int32_t>(value);
  if (end) *end = p;
  return true;
}
