// Bounded JSON parsing: the nesting bound where the parser meets it, the
// failures it reports, and values the same as an unbounded parse gives.
#include <gtest/gtest.h>

#include <string>

#include "base/JsonText.h"

namespace {

using json = nlohmann::json;

json Parse(const std::string& text, int maxDepth, JsonParseFailure& failure) {
  return ParseJsonBounded(text.data(), text.data() + text.size(), maxDepth, failure);
}

// `depth` arrays and objects nested alternately around `inner`.
std::string Nested(int depth, const std::string& inner) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += i % 2 ? "{\"k\":" : "[";
    close = (i % 2 ? "}" : "]") + close;
  }
  return open + inner + close;
}

// A text nested exactly `depth` levels, with or without brackets and escaped
// quotes inside its strings, against a bound.
struct DepthCase {
  const char* name;
  int depth;
  std::string inner;  // the innermost value
  int maxDepth;
  bool accepted;
  friend void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }
};

class DepthBound : public ::testing::TestWithParam<DepthCase> {};

TEST_P(DepthBound, AcceptsTheLimitAndRefusesOneMore) {
  const DepthCase& c = GetParam();
  const std::string text = Nested(c.depth, c.inner);
  JsonParseFailure failure;
  const json v = Parse(text, c.maxDepth, failure);
  if (c.accepted) {
    EXPECT_EQ(failure.kind, JsonParseFailure::kNone) << failure.why;
    EXPECT_EQ(v, json::parse(text));
  } else {
    EXPECT_TRUE(v.is_discarded());
    EXPECT_EQ(failure.kind, JsonParseFailure::kTooDeep);
    EXPECT_EQ(failure.why, "nested deeper than " + std::to_string(c.maxDepth) + " levels");
  }
}

const std::string kBracketText = R"("[[[{{{ \"]]]}}} [\\\"[")";

INSTANTIATE_TEST_SUITE_P(
    Cases, DepthBound,
    ::testing::Values(DepthCase{"AtTheLimit", 10, "1", 10, true},
                      DepthCase{"OneOverTheLimit", 11, "1", 10, false},
                      DepthCase{"EmptyContainersAtTheLimit", 9, "[]", 10, true},
                      DepthCase{"EmptyContainerOneOver", 10, "{}", 10, false},
                      DepthCase{"BracketsInAStringAtTheLimit", 10, kBracketText, 10, true},
                      DepthCase{"BracketsInAStringOneOver", 11, kBracketText, 10, false},
                      DepthCase{"LimitOfOne", 1, "[1,2]", 1, false},
                      DepthCase{"ScalarUnderAZeroLimit", 0, "\"[\"", 0, true},
                      DepthCase{"DeepTextOfAHundredLevels", 100, kBracketText, 100, true},
                      DepthCase{"DeepTextOneOverAHundredLevels", 101, "0", 100, false}),
    [](const auto& i) { return std::string(i.param.name); });

// A text of so many values against a bound on them: every value counts
// once (the root, containers, array entries, members' values), keys do not.
struct ValueCountCase {
  const char* name;
  std::string text;
  std::size_t maxValues;
  bool accepted;
  friend void PrintTo(const ValueCountCase& c, std::ostream* os) { *os << c.name; }
};

class ValueBound : public ::testing::TestWithParam<ValueCountCase> {};

TEST_P(ValueBound, AcceptsTheLimitAndRefusesOneMore) {
  const ValueCountCase& c = GetParam();
  JsonParseFailure failure;
  const json v =
      ParseJsonBounded(c.text.data(), c.text.data() + c.text.size(), 64, failure, c.maxValues);
  if (c.accepted) {
    EXPECT_EQ(failure.kind, JsonParseFailure::kNone) << failure.why;
    EXPECT_EQ(v, json::parse(c.text));
  } else {
    EXPECT_TRUE(v.is_discarded());
    EXPECT_EQ(failure.kind, JsonParseFailure::kTooManyValues);
    EXPECT_EQ(failure.why, "more than " + std::to_string(c.maxValues) + " values");
  }
}

const std::string kEightValues = R"([1,[2,3],{"a":4,"b":{}}])";

INSTANTIATE_TEST_SUITE_P(
    Cases, ValueBound,
    ::testing::Values(ValueCountCase{"ScalarOfOne", "7", 1, true},
                      ValueCountCase{"ScalarOverZero", "7", 0, false},
                      ValueCountCase{"ContainersAndEntriesAtTheLimit", kEightValues, 8, true},
                      ValueCountCase{"ContainersAndEntriesOneOver", kEightValues, 7, false},
                      ValueCountCase{"KeysAreNoValues", R"({"a":1,"b":2})", 3, true},
                      ValueCountCase{"BoundBeforeTheSyntax", "[1,2,3 x", 3, false},
                      ValueCountCase{"NoBoundByDefault", kEightValues, kAnyValueCount, true}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(JsonText, BracketsAndEscapedQuotesInStringsAreText) {
  // Hundreds of brackets and escaped quotes inside strings, in keys and values,
  // at depth 2.
  const std::string brackets(300, '[');
  const std::string text = "{\"" + brackets + "\\\"\": [\"" + brackets + "\\\"{\", \"\\\\\"]}";
  JsonParseFailure failure;
  const json v = Parse(text, 2, failure);
  ASSERT_EQ(failure.kind, JsonParseFailure::kNone) << failure.why;
  EXPECT_EQ(v, json::parse(text));
  EXPECT_EQ(v.at(brackets + "\"").at(0), brackets + "\"{");
  EXPECT_EQ(v.at(brackets + "\"").at(1), "\\");
}

TEST(JsonText, ValuesAreThoseOfAnUnboundedParse) {
  const std::string text = R"({"a":[1,-2,18446744073709551615,2.5e-3,true,false,null,"t\u00e9xt"],)"
                           R"("b":{"c":{},"d":[],"e":[{"f":[[]]}]},"a2":0,"dup":1,"dup":2})";
  JsonParseFailure failure;
  const json v = Parse(text, 64, failure);
  ASSERT_EQ(failure.kind, JsonParseFailure::kNone) << failure.why;
  EXPECT_EQ(v, json::parse(text));
  EXPECT_EQ(v.dump(), json::parse(text).dump());
  EXPECT_TRUE(v["a"][2].is_number_unsigned());
  EXPECT_EQ(v["dup"], 2);  // the last of a repeated key, as the unbounded parse keeps
}

// A text that does not parse: the failure's kind, where, and the message.
struct FailureCase {
  const char* name;
  std::string text;
  JsonParseFailure::Kind kind;
  std::size_t byte;  // for syntax errors
  const char* why;   // part of the message
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class Failures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Failures, AreReportedWithTheParsersMessage) {
  const FailureCase& c = GetParam();
  JsonParseFailure failure;
  EXPECT_TRUE(Parse(c.text, 4, failure).is_discarded());
  EXPECT_EQ(failure.kind, c.kind);
  if (c.kind == JsonParseFailure::kSyntax) {
    EXPECT_EQ(failure.byte, c.byte);
  }
  EXPECT_NE(failure.why.find(c.why), std::string::npos) << failure.why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Failures,
    ::testing::Values(
        FailureCase{"Empty", "", JsonParseFailure::kSyntax, 1, "unexpected end of input"},
        FailureCase{"CutShort", "[1,{\"a\":", JsonParseFailure::kSyntax, 9, "syntax error"},
        FailureCase{"TrailingText", "[1] x", JsonParseFailure::kSyntax, 5, "expected end of input"},
        // The syntax error comes before the text gets too deep.
        FailureCase{"SyntaxBeforeTheDepth", "[1 x [[[[[[1]]]]]]]", JsonParseFailure::kSyntax, 4,
                    "syntax error"},
        FailureCase{"DepthBeforeTheSyntax", "[[[[[1]]]]] x", JsonParseFailure::kTooDeep, 0,
                    "nested deeper than 4 levels"},
        FailureCase{"NumberOutOfRange", "[1e999]", JsonParseFailure::kOther, 0, "number overflow"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(JsonText, FailureOfAnEarlierParseIsCleared) {
  JsonParseFailure failure;
  Parse("[[[[[[]]]]]]", 2, failure);
  ASSERT_EQ(failure.kind, JsonParseFailure::kTooDeep);
  EXPECT_EQ(Parse("[1]", 2, failure), json::parse("[1]"));
  EXPECT_EQ(failure.kind, JsonParseFailure::kNone);
  EXPECT_TRUE(failure.why.empty());
}

}  // namespace
