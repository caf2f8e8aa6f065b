// The base64url decoder of sign-in tokens against the test vectors of
// RFC 4648 (section 10, in the URL alphabet without padding) and the texts
// it refuses.
#include <gtest/gtest.h>

#include <string>

#include "cloud/Identity.h"

namespace {

struct DecodeCase {
  const char* name;
  std::string text;
  bool accepted;
  std::string bytes;  // when accepted
  friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

const std::string kUntouched = "untouched";

class Base64Url : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Base64Url, DecodesTheUrlAlphabetAndRefusesTheRest) {
  std::string out = kUntouched;
  EXPECT_EQ(Base64UrlDecode(GetParam().text, out), GetParam().accepted);
  EXPECT_EQ(out, GetParam().accepted ? GetParam().bytes : kUntouched);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, Base64Url,
    ::testing::Values(DecodeCase{"Empty", "", true, ""}, DecodeCase{"F", "Zg", true, "f"},
                      DecodeCase{"Fo", "Zm8", true, "fo"}, DecodeCase{"Foo", "Zm9v", true, "foo"},
                      DecodeCase{"Foob", "Zm9vYg", true, "foob"},
                      DecodeCase{"Fooba", "Zm9vYmE", true, "fooba"},
                      DecodeCase{"Foobar", "Zm9vYmFy", true, "foobar"},
                      // 62 and 63 are "-" and "_": 111110 111111 111100 -> FB FF.
                      DecodeCase{"DashAndUnderscore", "-_8", true, "\xfb\xff"},
                      DecodeCase{"AllOnesQuartet", "____", true, "\xff\xff\xff"},
                      DecodeCase{"ZeroBytes", "AAAA", true, std::string(3, '\0')},
                      // The bits past the last whole byte are not checked: "Zh" is "f" too.
                      DecodeCase{"TrailingBitsIgnored", "Zh", true, "f"}),
    [](const auto& i) { return std::string(i.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Refused, Base64Url,
    ::testing::Values(
        DecodeCase{"PaddedTwo", "Zg==", false, ""}, DecodeCase{"PaddedOne", "Zm8=", false, ""},
        DecodeCase{"PaddingInside", "Zm=v", false, ""},
        DecodeCase{"StandardPlus", "Zm9+", false, ""},
        DecodeCase{"StandardSlash", "Zm9/", false, ""}, DecodeCase{"OneChar", "Z", false, ""},
        DecodeCase{"FiveChars", "Zm9vY", false, ""}, DecodeCase{"Dot", "Zm.v", false, ""},
        DecodeCase{"SpaceInside", "Zm 9v", false, ""},
        DecodeCase{"LeadingSpaces", "    Zm9v", false, ""},
        DecodeCase{"LeadingTabs", "\t\t\t\tZm9v", false, ""},
        DecodeCase{"TrailingNewlines", "Zm9v\n\n\n\n", false, ""},
        DecodeCase{"TrailingCrLf", "Zm9vYg\r\n", false, ""},
        DecodeCase{"OnlySpaces", "    ", false, ""},
        DecodeCase{"NulByte", std::string("Zm\0v", 4), false, ""},
        DecodeCase{"NonAscii", "Zm9v\xc3\xa9", false, ""}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
