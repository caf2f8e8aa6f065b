// The DynamoDB item of a design document: which members it converts, by
// which setter, and the order of its lines about members it cannot take.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cloud/AttributeValue.h"
#include "dalv/dalv.h"
#include "tests/support/LogCapture.h"

namespace {

using json = nlohmann::json;
using Type = AttributeValue::Type;
using Lines = std::vector<std::string>;

// Keeps the order and repeats of its keys, because the result is compared as a whole vector. The
// key "spm" gives "ERROR: SetFloatOnMapAttr spm".
Lines missingFloats(const Lines& keys) {
  Lines out;
  for (const std::string& k : keys) out.push_back("ERROR: SetFloatOnMapAttr " + k);
  return out;
}

// Flattens the parts in their given order, so an expected log can be written section by section.
// An empty part adds nothing.
Lines joined(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The lines of a document without "diag" and "pred": every number of each
// side missing, in the order the conversion takes them, then its maps.
Lines sidesMissing() {
  // Ten floats and the pump for the first side, then thirteen floats, the pump, upsc_count and
  // fourier for the second: 27 lines. The second side's floats are not the first's with extras at
  // the end, since compression, fillage and fo sit in between. Absent lists such as taper and
  // tubing have no line here, nor has an absent usePumpingUnitForPosition.
  return joined(
      {missingFloats({"anchor_depth", "fluid_level", "pressure_casing", "pressure_tubing",
                      "pump_depth", "sg_fluid", "visc_fluid", "spm", "damp_up", "damp_dn"}),
       {"Error: SetMapOnMapAttr, key not found in object (pump)"},
       missingFloats({"anchor_depth", "compression", "fillage", "fluid_level", "fo",
                      "pressure_casing", "pressure_tubing", "pump_depth", "sg_fluid", "visc_fluid",
                      "spm", "damp_up", "damp_dn"}),
       {"Error: SetMapOnMapAttr, key not found in object (pump)",
        "ERROR: SetIntOnMapAttr upsc_count",
        "Error: SetMapOnMapAttr, key not found in object (fourier)"}});
}

// One document and the full log expected from converting it. PrintTo makes a failing case show its
// name instead of a dump of the struct.
struct LinesCase {
  const char* name;
  json document;
  Lines lines;
  friend void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }
};

class DesignItemLines : public ::testing::TestWithParam<LinesCase> {};

// Compares the whole log, so an extra, missing or swapped line fails the case. The item must exist
// even for an empty document: members that cannot be taken are logged and do not stop the
// conversion.
TEST_P(DesignItemLines, ComeInTheConversionsOrder) {
  // Has to exist before the conversion runs, or the lines would be logged with nobody collecting
  // them.
  LogCapture log;
  const auto item = BuildDynamoDbDesignFromJson(GetParam().document);
  ASSERT_TRUE(item);
  EXPECT_EQ(log.lines(), GetParam().lines);
}

// The expected order is the conversion's own and not that of the keys: RootListsOfTexts wants lib,
// version, casing, while a json object sorts its keys as casing, lib, version. Its numeric
// platform gives no line at all. In SidesOfOtherKinds a upsc_count of 1.5 logs the same line as a
// missing one, whereas a pump or fourier of the wrong kind has a text of its own.
INSTANTIATE_TEST_SUITE_P(
    Documents, DesignItemLines,
    ::testing::Values(
        LinesCase{"Empty", json::object(),
                  joined({{"ERROR: SetFloatOnMapAttr well_depth"}, sidesMissing()})},
        LinesCase{"RootListsOfTexts",
                  {{"casing", {"c"}}, {"version", {"v"}}, {"lib", {"l"}}, {"platform", 1}},
                  joined({{"ERROR: SetFloatOnMapAttr well_depth",
                           "SetListOnMapAttr unsupported type: lib list loop",
                           "SetListOnMapAttr unsupported type: version list loop",
                           "SetListOnMapAttr unsupported type: casing list loop"},
                          sidesMissing()})},
        LinesCase{
            "SidesOfOtherKinds",
            {{"well_depth", 1.0},
             {"diag", {{"pump", 1}, {"taper", {"t"}}, {"tubing", {"u"}}, {"dyn", json::array()}}},
             {"pred", {{"pump", {{"dia", nullptr}}}, {"upsc_count", 1.5}, {"fourier", 2}}}},
            joined({missingFloats({"anchor_depth", "fluid_level", "pressure_casing",
                                   "pressure_tubing", "pump_depth", "sg_fluid", "visc_fluid", "spm",
                                   "damp_up", "damp_dn"}),
                    {"SetMapOnMapAttr unsupported type: pump",
                     "SetListOnMapAttr unsupported type: taper list loop",
                     "SetListOnMapAttr unsupported type: tubing list loop",
                     "BuildDynamoDbDesignFromJson - No dyno points to add."},
                    missingFloats({"anchor_depth", "compression", "fillage", "fluid_level", "fo",
                                   "pressure_casing", "pressure_tubing", "pump_depth", "sg_fluid",
                                   "visc_fluid", "spm", "damp_up", "damp_dn"}),
                    {"SetMapOnMapAttr unsupported type: dia (loop)",
                     "ERROR: SetIntOnMapAttr upsc_count",
                     "SetMapOnMapAttr unsupported type: fourier"}})}),
    [](const auto& i) { return std::string(i.param.name); });

// Every member of a whole document, of the kind the document holds it in.
json wholeDocument() {
  // Brace depth decides the kind here: {{"dia", 1.5}, ...} is an object, and one more pair of
  // braces, as in {{{"L", 1.0}}}, makes a list holding one object.
  json side = {{"anchor_depth", 1.0},
               {"fluid_level", 2.0},
               {"pressure_casing", 3.0},
               {"pressure_tubing", 4.0},
               {"pump_depth", 5.0},
               {"sg_fluid", 6.0},
               {"visc_fluid", 7.0},
               {"spm", 8.0},
               {"damp_up", 0.1},
               {"damp_dn", 0.2},
               {"pump", {{"dia", 1.5}, {"len", 1.0}, {"fit", 0.003}}},
               {"taper", {{{"L", 1.0}}}},
               {"tubing", {{{"L", 1.0}}}}};
  json diag = side;
  // A list of two number pairs. It stays a list because the inner pairs start with numbers; pairs
  // that start with texts would turn it into an object.
  diag["dyn"] = {{0.0, 1.0}, {1.0, 2.0}};
  json pred = side;
  // Adds the members that the diag side does not have. Among them "pu" is there to be left out:
  // the test expects no entry for it.
  pred.update({{"fo", 1.0},
               {"fillage", 2.0},
               {"compression", 3.0},
               {"usePumpingUnitForPosition", true},
               {"pu", {{"api", {{"A", 1.0}}}}},
               {"fourier", {{"p", 23}, {"l", 50}}},
               {"upsc_count", 4000}});
  // designid, designtitle and mia are in the document although the item has no entry for them, so
  // the test also shows that they are passed over without a log line.
  return {{"platform", "p"},
          {"version", {1, 2, 3, 4}},
          {"lib", {1, 0, 1, 10}},
          {"designid", "i"},
          {"designtitle", "t"},
          {"comment", "c"},
          {"well_depth", 1.0},
          {"mia", {{1.0, 2.0, 3.0}}},
          {"casing", {{{"L", 1.0}}}},
          {"diag", diag},
          {"pred", pred}};
}

using Entries = std::map<std::string, Type>;

// Looks one level down, at names and kinds but not values. The std::map sorts the names, so the
// comparison does not depend on the order in which the item holds them.
Entries entriesOf(const AttributeValue& map) {
  Entries out;
  for (const auto& e : map.GetM()) out[e.first] = e.second->GetType();
  return out;
}

// Comparing complete maps catches a member that is wrongly added as well as one that is lost or
// has the wrong kind.
TEST(DesignItem, TakesEachMemberByItsSetter) {
  LogCapture log;
  const auto item = BuildDynamoDbDesignFromJson(wholeDocument());
  ASSERT_TRUE(item);
  // No line may be logged, not even for the members that the item leaves out.
  EXPECT_EQ(log.count(), 0u) << log.text();
  EXPECT_EQ(entriesOf(*item), (Entries{{"casing", Type::L},
                                       {"comment", Type::S},
                                       {"diag", Type::M},
                                       {"lib", Type::L},
                                       {"platform", Type::S},
                                       {"pred", Type::M},
                                       {"version", Type::L},
                                       {"well_depth", Type::N}}));
  // What both sides share: ten numbers, the pump map and two lists. Each side's own members are
  // added to a copy below.
  const Entries sideEntries = {
      {"anchor_depth", Type::N}, {"damp_dn", Type::N},         {"damp_up", Type::N},
      {"fluid_level", Type::N},  {"pressure_casing", Type::N}, {"pressure_tubing", Type::N},
      {"pump", Type::M},         {"pump_depth", Type::N},      {"sg_fluid", Type::N},
      {"spm", Type::N},          {"taper", Type::L},           {"tubing", Type::L},
      {"visc_fluid", Type::N}};
  Entries diag = sideEntries;
  diag["dyn"] = Type::L;
  EXPECT_EQ(entriesOf(*item->GetM().at("diag")), diag);
  Entries pred = sideEntries;
  // Six entries for the seven members that wholeDocument adds to pred, since pu is not converted.
  pred.insert({{"compression", Type::N},
               {"fillage", Type::N},
               {"fo", Type::N},
               {"fourier", Type::M},
               {"upsc_count", Type::N},
               {"usePumpingUnitForPosition", Type::BOOL}});
  EXPECT_EQ(entriesOf(*item->GetM().at("pred")), pred);
  // Numbers are held as text. The integer 4000 keeps its plain digits, while the float 1.0 below
  // comes out with six decimals.
  EXPECT_EQ(item->GetM().at("pred")->GetM().at("upsc_count")->GetN(), "4000");
  EXPECT_EQ(item->GetM().at("well_depth")->GetN(), "1.000000");
}

}  // namespace
