// Conversion between JSON values and DynamoDB items.
#include <gtest/gtest.h>

#include <cfloat>
#include <nlohmann/json.hpp>

#include "cloud/AttributeValue.h"
#include "dalv/dalv.h"
#include "tests/support/LogCapture.h"

namespace {

using json = nlohmann::json;
using Type = AttributeValue::Type;

// One single-value setter on one member: what it adds and logs.
struct SetterCase {
  const char* name;
  std::function<int(const std::string&, AttributeValue*, json)> set;
  json value;  // obj["k"]; a discarded value leaves "k" out
  int result;
  Type type;         // of the entry added
  std::string text;  // its S or N text ("true"/"false" for BOOL)
  std::size_t lines;
  friend void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.name; }
};

class MemberSetters : public ::testing::TestWithParam<SetterCase> {};

TEST_P(MemberSetters, AddTheirTypeOnly) {
  const SetterCase& c = GetParam();
  AttributeValue map;
  map.AddMEntry("other", AttributeValue::MakeS("kept"));
  json obj = {{"x", 0}};
  if (!c.value.is_discarded()) obj["k"] = c.value;
  LogCapture log;
  EXPECT_EQ(c.set("k", &map, obj), c.result);
  EXPECT_EQ(log.count(), c.lines) << log.text();
  EXPECT_EQ(map.GetM().count("other"), 1u);
  if (c.result == 0) {
    EXPECT_EQ(map.GetM().count("k"), 0u);
    return;
  }
  const AttributeValue& v = *map.GetM().at("k");
  EXPECT_EQ(v.GetType(), c.type);
  if (c.type == Type::BOOL)
    EXPECT_EQ(v.GetBool() ? "true" : "false", c.text);
  else
    EXPECT_EQ(v.GetS(), c.text);
}

const json kMissing = json(json::value_t::discarded);

INSTANTIATE_TEST_SUITE_P(
    Cases, MemberSetters,
    ::testing::Values(SetterCase{"FloatOfFloat", SetFloatOnMapAttr, 0.5, 1, Type::N, "0.500000", 0},
                      SetterCase{"FloatOfInteger", SetFloatOnMapAttr, 3, 1, Type::N, "3.000000", 0},
                      SetterCase{"FloatOfText", SetFloatOnMapAttr, "3", 0, Type::N, "", 1},
                      SetterCase{"FloatMissing", SetFloatOnMapAttr, kMissing, 0, Type::N, "", 1},
                      SetterCase{"IntOfInteger", SetIntOnMapAttr, 42, 1, Type::N, "42", 0},
                      SetterCase{"IntOfFloat", SetIntOnMapAttr, 3.0, 0, Type::N, "", 1},
                      SetterCase{"IntBeyond32Bits", SetIntOnMapAttr, int64_t{5000000000}, 1,
                                 Type::N, "5000000000", 0},
                      SetterCase{"IntNegative64Bits", SetIntOnMapAttr, INT64_MIN, 1, Type::N,
                                 "-9223372036854775808", 0},
                      SetterCase{"IntUnsigned64Bits", SetIntOnMapAttr, UINT64_MAX, 1, Type::N,
                                 "18446744073709551615", 0},
                      SetterCase{"BoolOfBool", SetBoolOnMapAttr, true, 1, Type::BOOL, "true", 0},
                      SetterCase{"BoolOfNumber", SetBoolOnMapAttr, 1, 0, Type::BOOL, "", 0},
                      SetterCase{"StringOfString", SetStringOnMapAttr, "Well 7", 1, Type::S,
                                 "Well 7", 0},
                      SetterCase{"StringOfNull", SetStringOnMapAttr, nullptr, 0, Type::S, "", 0},
                      SetterCase{"StringMissing", SetStringOnMapAttr, kMissing, 0, Type::S, "", 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(MemberSettersInput, NullMapOrNonObjectIsRefused) {
  LogCapture log;
  EXPECT_EQ(SetFloatOnMapAttr("k", nullptr, {{"k", 1.0}}), 0);
  EXPECT_EQ(log.count(), 1u);
  AttributeValue map;
  EXPECT_EQ(SetStringOnMapAttr("k", &map, json::array({1, 2})), 0);  // never throws
  EXPECT_EQ(SetMapOnAttr(nullptr, json::object()), 0);
}

TEST(MapOnAttr, ConvertsEachMemberByItsType) {
  auto attr = AttributeValue::MakeM();
  LogCapture log;
  EXPECT_EQ(SetMapOnAttr(attr, {{"a", 1.5}, {"b", 2}, {"c", true}, {"d", "text"}, {"e", nullptr}}),
            1);
  const auto& m = attr->GetM();
  EXPECT_EQ(m.at("a")->GetN(), "1.500000000000000e+00");
  EXPECT_EQ(m.at("b")->GetN(), "2");
  EXPECT_TRUE(m.at("c")->GetBool());
  EXPECT_EQ(m.at("d")->GetS(), "text");
  EXPECT_EQ(m.at("e")->GetType(), Type::S);
  EXPECT_EQ(m.at("e")->GetS(), "ERROR");
  EXPECT_EQ(log.count(), 1u);
  EXPECT_EQ(log.countContaining("SetMapOnAttr unsupported type: e (loop)"), 1u) << log.text();
}

TEST(MapOnAttr, ArrayMembersAreNamedByIndex) {
  auto attr = AttributeValue::MakeM();
  SetMapOnAttr(attr, json::array({7, "x"}));
  EXPECT_EQ(attr->GetM().at("0")->GetN(), "7");
  EXPECT_EQ(attr->GetM().at("1")->GetS(), "x");
}

TEST(ListOnMapAttr, KeepsNumbersAndMaps) {
  AttributeValue map;
  LogCapture log;
  EXPECT_EQ(SetListOnMapAttr("k", &map, {{"k", json::array({"s", 1, {{"k", 2}}, 0.25})}}), 1);
  EXPECT_EQ(log.countContaining("SetListOnMapAttr unsupported type: k list loop"), 1u)
      << log.text();
  const auto& l = map.GetM().at("k")->GetL();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0]->GetN(), "1");
  EXPECT_EQ(l[1]->GetM().at("k")->GetN(), "2");
  EXPECT_EQ(l[2]->GetN(), "0.250000");
  EXPECT_EQ(SetListOnMapAttr("e", &map, {{"e", json::array()}}), 1);
  EXPECT_TRUE(map.GetM().at("e")->GetL().empty());
  EXPECT_EQ(SetListOnMapAttr("n", &map, {{"n", 5}}), 0);
}

TEST(MapOnMapAttr, LogsMissingAndNonObjectMembers) {
  AttributeValue map;
  LogCapture log;
  EXPECT_EQ(SetMapOnMapAttr("k", &map, {{"x", 1}}), 0);
  EXPECT_EQ(log.countContaining("Error: SetMapOnMapAttr, key not found in object (k)"), 1u);
  EXPECT_EQ(SetMapOnMapAttr("k", &map, {{"k", 1}}), 0);
  EXPECT_EQ(log.countContaining("SetMapOnMapAttr unsupported type: k"), 1u);
  EXPECT_EQ(SetMapOnMapAttr("k", &map, {{"k", {{"a", 1}, {"b", {1}}}}}), 1);
  EXPECT_EQ(log.countContaining("SetMapOnMapAttr unsupported type: b (loop)"), 1u) << log.text();
  EXPECT_EQ(map.GetM().at("k")->GetM().at("a")->GetN(), "1");
}

// One attribute read back as JSON.
struct ReadCase {
  const char* name;
  std::shared_ptr<AttributeValue> value;
  json expected;  // the member's JSON, or discarded for no member
  std::size_t lines;
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class ReadBack : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadBack, GivesTheMemberItsJsonType) {
  AttributeValue item;
  item.AddMEntry("m", GetParam().value);
  LogCapture log;
  const json j = BuildJsonDesignFromDynamoDb(item);
  EXPECT_EQ(log.count(), GetParam().lines) << log.text();
  if (GetParam().expected.is_discarded()) {
    EXPECT_FALSE(j.contains("m"));
    return;
  }
  ASSERT_TRUE(j.contains("m"));
  EXPECT_EQ(j["m"], GetParam().expected);
  EXPECT_EQ(j["m"].type(), GetParam().expected.type());
}

std::shared_ptr<AttributeValue> ListOf(std::vector<std::shared_ptr<AttributeValue>> items) {
  auto l = AttributeValue::MakeL();
  for (auto& i : items) l->AddLItem(i);
  return l;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadBack,
    ::testing::Values(
        ReadCase{"Integer", AttributeValue::MakeN("12"), 12, 0},
        ReadCase{"Float", AttributeValue::MakeN("12.5"), 12.5, 0},
        ReadCase{"FloatIsSinglePrecision", AttributeValue::MakeN("0.1"), static_cast<double>(0.1f),
                 0},
        ReadCase{"NotANumber", AttributeValue::MakeN("abc"), 0, 1},
        ReadCase{"NotAFloat", AttributeValue::MakeN(".x"), 0.0, 1},
        ReadCase{"FloatOverflow", AttributeValue::MakeN("1e99.0"), 0.0, 1},
        ReadCase{"IntegerBeyond32Bits", AttributeValue::MakeN("5000000000"), int64_t{5000000000},
                 0},
        ReadCase{"IntegerBeyond64Bits", AttributeValue::MakeN("99999999999999999999"), 0, 1},
        ReadCase{"LeadingDigits", AttributeValue::MakeN("42abc"), 42, 0},
        ReadCase{"Text", AttributeValue::MakeS("x"), "x", 0},
        ReadCase{"Bool", AttributeValue::MakeBool(false), false, 0},
        ReadCase{"NotSet", std::make_shared<AttributeValue>(), json(json::value_t::discarded), 1},
        ReadCase{"NestedMap",
                 [] {
                   auto m = AttributeValue::MakeM();
                   m->AddMEntry("n", AttributeValue::MakeN("3"));
                   return m;
                 }(),
                 {{"n", 3}},
                 0},
        ReadCase{"ListOfNumbersAndMaps",
                 ListOf({AttributeValue::MakeN("1"), AttributeValue::MakeN("2.5"),
                         AttributeValue::MakeM(), AttributeValue::MakeS("left out")}),
                 json::array({1, 2.5, json::object()}), 1},
        ReadCase{"ListInListKeepsFloatsOnly",
                 ListOf({ListOf({AttributeValue::MakeN("1"), AttributeValue::MakeS("x")})}),
                 json::array({json::array({1.0})}), 0},
        ReadCase{"BadNumberInList", ListOf({AttributeValue::MakeN("zz")}), json::array({0}), 1}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ReadBackRoot, NonMapItemGivesNull) {
  LogCapture log;
  EXPECT_TRUE(BuildJsonDesignFromDynamoDb(*AttributeValue::MakeS("x")).is_null());
  EXPECT_EQ(log.count(), 1u);
}

TEST(ReadBackRoot, DeepNestingIsCutOff) {
  auto root = AttributeValue::MakeM();
  AttributeValue* at = root.get();
  for (int i = 0; i < 1000; ++i) {
    auto next = AttributeValue::MakeM();
    at->AddMEntry("m", next);
    at = next.get();
  }
  LogCapture log;
  const json j = BuildJsonDesignFromDynamoDb(*root);
  EXPECT_TRUE(j.is_object());
  EXPECT_EQ(log.count(), 1u);
}

TEST(DesignItem, RoundTripTurnsFloatsSingle) {
  const json doc = {{"well_depth", 7000.1},
                    {"lib", {1, 0, 1, 10}},
                    {"platform", "linux"},
                    {"comment", "c"},
                    {"casing", json::array({{{"L", 100.5}}})},
                    {"mia", 1},
                    {"designid", "x"},
                    {"designtitle", "T"},
                    {"diag",
                     {{"spm", 8.3},
                      {"pump", {{"diameter", 1.75}}},
                      {"taper", json::array({{{"L", 1000.0}}})},
                      {"tubing", json::array()},
                      {"dyn", {{0.0, 10000.1}, {12.5, 15000}}}}},
                    {"pred",
                     {{"fo", 3000.2},
                      {"usePumpingUnitForPosition", true},
                      {"upsc_count", 200},
                      {"pump", {{"diameter", 1.5}}},
                      {"fourier", {{"terms", 10}}}}}};
  LogCapture log;
  const auto item = BuildDynamoDbDesignFromJson(doc);
  ASSERT_TRUE(item);
  const auto& diag = item->GetM().at("diag")->GetM();
  EXPECT_EQ(diag.at("dyn")->GetL()[0]->GetL()[1]->GetN(), "10000.100000");
  EXPECT_EQ(item->GetM().count("mia"), 0u);
  EXPECT_EQ(item->GetM().count("designid"), 0u);

  const json back = BuildJsonDesignFromDynamoDb(*item);
  EXPECT_EQ(back["well_depth"], static_cast<double>(7000.1f));
  EXPECT_EQ(back["diag"]["spm"], static_cast<double>(8.3f));
  EXPECT_EQ(back["diag"]["dyn"], json::array({json::array({0.0, static_cast<double>(10000.1f)}),
                                              json::array({12.5, 15000.0})}));
  EXPECT_EQ(back["pred"]["upsc_count"], 200);
  EXPECT_EQ(back["pred"]["usePumpingUnitForPosition"], true);
  EXPECT_EQ(back["pred"]["pump"]["diameter"], 1.5);
  EXPECT_EQ(back["lib"], json::array({1, 0, 1, 10}));
  EXPECT_EQ(back["platform"], "linux");
  EXPECT_EQ(back["casing"][0]["L"], 100.5);
}

TEST(DesignItem, EmptyDynoCardAddsNothing) {
  LogCapture log;
  const auto item = BuildDynamoDbDesignFromJson({{"diag", {{"dyn", json::array()}}}});
  EXPECT_EQ(log.countContaining("BuildDynamoDbDesignFromJson - No dyno points to add."), 1u);
  EXPECT_EQ(item->GetM().at("diag")->GetM().count("dyn"), 0u);
  EXPECT_TRUE(item->GetM().count("pred"));  // added also when empty
}

TEST(DesignItem, DynamoJsonForm) {
  auto m = AttributeValue::MakeM();
  m->AddMEntry("s", AttributeValue::MakeS("x"));
  m->AddMEntry("l", ListOf({AttributeValue::MakeN("1"), AttributeValue::MakeBool(true)}));
  EXPECT_EQ(m->ToJson(),
            (json{{"M", {{"s", {{"S", "x"}}}, {"l", {{"L", {{{"N", "1"}}, {{"BOOL", true}}}}}}}}}));
}

}  // namespace
