// Numbers as text: C-locale printf output and strtod-like reading, whatever
// the process locale.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "base/NumberText.h"

namespace {

// Compares FormatFixed with the C library's snprintf, and the reading functions with tables of
// text, value and characters read. cPrintf supplies the reference and follows LC_NUMERIC, so the
// test that changes the locale must put it back. Its buffer fits the longest case, -DBL_MAX with
// 17 decimals: a sign, 309 digits, a point and 17 digits make 328 characters. For the readers, a
// failed call must leave the output variable as it was, which the tests see by giving it a known
// value first.
std::string cPrintf(double v, int decimals) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Includes negative zero, which keeps its sign in the text, and ties such as 2.5 at no decimals.
// 999999.9999995 at three decimals carries through every digit to 1000000.000.
const double kValues[] = {0.0,     -0.0,    1.0,     8.5,        -8.5,      0.005,
                          1.23456, 0.00349, 2.5,     3.5,        1e-7,      123456789.125,
                          1e22,    -1e300,  DBL_MAX, -DBL_MAX,   DBL_MIN,   0.1 + 0.2,
                          3719.6,  1.0 / 3, 2.0 / 3, 12.3456785, 1e15 + .5, 999999.9999995};

TEST(NumberText, FormatFixedMatchesCLocalePrintf) {
  for (double v : kValues)
    for (int d : {0, 1, 2, 3, 4, 6, 10, 17})
      EXPECT_EQ(FormatFixed(v, d), cPrintf(v, d)) << v << " with " << d << " decimals";
}

TEST(NumberText, FormatFixedNonFinite) {
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 2), "inf");
  EXPECT_EQ(FormatFixed(-std::numeric_limits<double>::infinity(), 2), "-inf");
  EXPECT_EQ(FormatFixed(std::nan(""), 2), "nan");
}

// The consumed count runs from the start of the text, blanks and sign included: three blanks and
// "8.5" give 6. A refused text counts 0, even "1e999", whose characters are all well formed.
struct ParseCase {
  const char* name;
  const char* text;
  bool ok;
  double value;
  int consumed;  // characters read
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseDoubleCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDoubleCases, ReadsLikeStrtodInTheCLocale) {
  const ParseCase& c = GetParam();
  // A value found in none of the cases, so a failed call that still wrote its output would show.
  double v = -777;
  const char* end = nullptr;
  EXPECT_EQ(ParseDouble(c.text, v, &end), c.ok);
  EXPECT_EQ(end - c.text, c.consumed);
  if (c.ok) {
    // NaN compares unequal to itself, so EXPECT_EQ could not pass for it.
    if (std::isnan(c.value))
      EXPECT_TRUE(std::isnan(v));
    else
      EXPECT_EQ(v, c.value);
  } else {
    EXPECT_EQ(v, -777);
  }
}

// An exponent without digits is left unread, so "1e" gives 1 and stops before the letter.
// Spelled-out infinity is a value, while a number too large or too small for a double is a
// failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDoubleCases,
    ::testing::Values(
        ParseCase{"Plain", "8.5", true, 8.5, 3},
        ParseCase{"LeadingSpace", " \t 8.5x", true, 8.5, 6},
        ParseCase{"Plus", "+2.25", true, 2.25, 5}, ParseCase{"Minus", "-2.25", true, -2.25, 5},
        ParseCase{"Exponent", "1.5e3", true, 1500, 5},
        ParseCase{"DanglingExponent", "1e", true, 1, 1},
        ParseCase{"LeadingPoint", ".5", true, 0.5, 2}, ParseCase{"TrailingPoint", "7.", true, 7, 2},
        ParseCase{"CommaStops", "8,5", true, 8, 1}, ParseCase{"Inf", "inf", true, HUGE_VAL, 3},
        ParseCase{"NegInfinity", "-Infinity", true, -HUGE_VAL, 9},
        ParseCase{"Nan", "nan", true, NAN, 3}, ParseCase{"Empty", "", false, 0, 0},
        ParseCase{"Letters", "abc", false, 0, 0}, ParseCase{"SignOnly", "-", false, 0, 0},
        ParseCase{"TwoSigns", "+-1", false, 0, 0}, ParseCase{"Overflow", "1e999", false, 0, 0},
        ParseCase{"Underflow", "1e-999", false, 0, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(NumberText, ParseDoubleFieldNeedsTheWholeField) {
  double v = 0;
  // Blanks and the line end around the number belong to the field; other text after it, as in the
  // next call, makes the whole field fail.
  EXPECT_TRUE(ParseDoubleField(" 12.5 \r\n", v));
  EXPECT_EQ(v, 12.5);
  EXPECT_FALSE(ParseDoubleField("12.5abc", v));
  EXPECT_FALSE(ParseDoubleField("", v));
  // Still the value of the first call: neither refusal touched it.
  EXPECT_EQ(v, 12.5);
}

// Consumed follows the same rule as for doubles: " \t-17x" gives two blanks, a sign and two
// digits, so 5. An out-of-range number counts 0 although its digits were valid.
struct IntCase {
  const char* name;
  const char* text;
  bool ok;
  int32_t value;
  int consumed;
};
void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }

class ParseInt32Cases : public ::testing::TestWithParam<IntCase> {};

TEST_P(ParseInt32Cases, ReadsLikeStrtolBaseTen) {
  const IntCase& c = GetParam();
  int32_t v = -777;
  const char* end = nullptr;
  EXPECT_EQ(ParseInt32(c.text, v, &end), c.ok);
  EXPECT_EQ(end - c.text, c.consumed);
  EXPECT_EQ(v, c.ok ? c.value : -777);
}

// Both ends of the 32-bit range are taken and one step beyond each is refused. The long run of
// nines would not fit 64 bits either, so a wider accumulator alone does not pass it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseInt32Cases,
    ::testing::Values(IntCase{"Plain", "42", true, 42, 2},
                      IntCase{"LeadingSpaceAndSign", " \t-17x", true, -17, 5},
                      IntCase{"FractionStops", "3.9", true, 3, 1},
                      IntCase{"Max", "2147483647", true, INT32_MAX, 10},
                      IntCase{"Min", "-2147483648", true, INT32_MIN, 11},
                      IntCase{"AboveMax", "2147483648", false, 0, 0},
                      IntCase{"BelowMin", "-2147483649", false, 0, 0},
                      IntCase{"ManyDigits", "99999999999999999999999", false, 0, 0},
                      IntCase{"NoDigits", "x1", false, 0, 0}, IntCase{"SignOnly", "+", false, 0, 0},
                      IntCase{"Empty", "", false, 0, 0}),
    [](const auto& i) { return std::string(i.param.name); });

// A comma-decimal locale changes neither direction.
TEST(NumberText, IndependentOfLcNumeric) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite or free the string that the query
  // returned.
  const std::string saved = old ? old : "C";
  // A setlocale call that fails changes nothing, so skipping here leaves no locale to restore.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  const std::string text = FormatFixed(8.5, 6);
  double v = 0;
  const bool ok = ParseDoubleField("8.5", v);
  // Put back before the checks, so the other tests and the messages of a failing check run under
  // the former locale.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text, "8.500000");
  EXPECT_TRUE(ok);
  EXPECT_EQ(v, 8.5);
}

}  // namespace
