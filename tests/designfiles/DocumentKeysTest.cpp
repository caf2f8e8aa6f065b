// The design document's key tables: every member a table names is written
// by the writer and taken by the reader, and the DynamoDB item carries the
// scalars of "diag" and "pred".
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/DocumentKeyNames.h"
#include "cloud/AttributeValue.h"
#include "designfiles/DesignDocument.h"
#include "designfiles/DocumentKeys.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/FullDesign.h"
#include "tests/support/LogCapture.h"

namespace {

using json = nlohmann::json;
namespace keys = document_keys;

// One member of the document: where it sits and the value put there.
struct KeyCase {
  std::string name;
  json::json_pointer at;
  json value;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// A value of each kind that no member of the full design holds, exact in
// binary and within every member's range: a number of 0.5 (a plunger
// diameter and fit at the decimals a read keeps, a speed above 0), an
// integer of 3, a one-character text.  Booleans are flipped by the case.
json valueOf(keys::Kind kind) {
  switch (kind) {
    case keys::Kind::kNumber: return 0.5;
    case keys::Kind::kInteger: return 3;
    case keys::Kind::kBoolean: return json();  // the written value flipped
    case keys::Kind::kString: return "Q";
    case keys::Kind::kList:
    case keys::Kind::kMap: ADD_FAILURE() << "the cases take scalar members only"; break;
  }
  return json();
}

void addMembers(std::vector<KeyCase>& out, const std::string& at, const char* key,
                keys::Kind kind) {
  std::string name = at + "/" + key;
  for (char& c : name)
    if (c == '/') c = '_';
  out.push_back({name.substr(1), json::json_pointer(at + "/" + key), valueOf(kind)});
}

template <class Record>
void addRecordMembers(std::vector<KeyCase>& out, const std::string& at,
                      const keys::Table<keys::RecordMember<Record>>& members) {
  for (const auto& m : members)
    addMembers(out, at, m.key, m.number ? keys::Kind::kNumber : keys::Kind::kString);
}

// A case for every member of every table that a read stores.
std::vector<KeyCase> tableCases() {
  std::vector<KeyCase> out;
  for (const auto& m : keys::kRootValues)
    if (m.set || std::string(m.key) == keys::kTitle || std::string(m.key) == keys::kComment)
      addMembers(out, "", m.key, m.kind);
  for (const char* side : {keys::kDiag, keys::kPred}) {
    const std::string at = std::string("/") + side;
    for (const keys::SideValue& v : keys::kSideValues)
      addMembers(out, at, v.member.key, v.member.kind);
    for (const auto& m : keys::kPumpValues) addMembers(out, at + "/" + keys::kPump, m.key, m.kind);
    addRecordMembers(out, at + "/" + keys::kTaper + "/0", keys::kTaperMembers);
    addRecordMembers(out, at + "/" + keys::kTubing + "/0", keys::kTubingMembers);
  }
  const std::string pred = std::string("/") + keys::kPred;
  for (const auto& m : keys::kPredValues) addMembers(out, pred, m.key, m.kind);
  for (const auto& m : keys::kUnitValues) addMembers(out, pred + "/" + keys::kUnit, m.key, m.kind);
  for (const auto& m : keys::kUnitApiValues)
    addMembers(out, pred + "/" + keys::kUnit + "/" + keys::kUnitApi, m.key, m.kind);
  for (const keys::FourierTerms& t : keys::kFourierTerms) {
    addMembers(out, pred + "/" + keys::kFourier, t.key, keys::Kind::kInteger);
    out.back().value = 10;  // a term count a series may have
  }
  addRecordMembers(out, std::string("/") + keys::kCasing + "/0", keys::kCasingMembers);
  return out;
}

// The full design with the plunger and fit at the decimals a read keeps.
void fillFullDesign(dalv_opaque* h) {
  full_design::Fill(h);
  WaveParams_t p = GetWaveParams(h);
  p.plungerDiameterDiag = 1.2346;
  p.plungerFitDiag = 0.003;
  ASSERT_EQ(SetWaveParams(h, p), 1);
}

class DocumentKey : public ::testing::TestWithParam<KeyCase> {};

// A value put under a member of a written document is what a design that
// reads the document writes there again.
TEST_P(DocumentKey, ReadIntoTheDesignAndWrittenAgain) {
  const KeyCase& c = GetParam();
  DesignHandle source, target;
  json doc;
  {
    LogCapture quiet;
    fillFullDesign(source);
    doc = BuildDesignJson(Design(source));
  }
  ASSERT_TRUE(doc.contains(c.at)) << "the writer writes every member of the tables";
  json value = c.value;
  if (value.is_null()) value = !doc.at(c.at).get<bool>();
  ASSERT_NE(doc.at(c.at), value) << "the full design holds another value";
  doc[c.at] = value;
  {
    LogCapture log;
    ASSERT_EQ(ParseDesignFileContents(target, DumpJson(doc).c_str(), 'Z'), 1) << log.text();
  }
  LogCapture quiet;
  EXPECT_EQ(BuildDesignJson(Design(target)).at(c.at), value);
}

INSTANTIATE_TEST_SUITE_P(Tables, DocumentKey, ::testing::ValuesIn(tableCases()),
                         [](const auto& i) { return i.param.name; });

// The DynamoDB item of a document carries every scalar of "diag" and
// "pred" as a number (or a boolean), and the members of "pump" and
// "fourier".
TEST(DocumentKeys, TheItemCarriesTheScalarsOfBothSides) {
  DesignHandle h;
  json doc;
  {
    LogCapture quiet;
    fillFullDesign(h);
    doc = BuildDesignJson(Design(h));
  }
  const auto item = BuildDynamoDbDesignFromJson(doc);
  ASSERT_TRUE(item);
  const auto entry = [](const AttributeValue& map, const char* key) -> const AttributeValue* {
    const auto it = map.GetM().find(key);
    return it == map.GetM().end() ? nullptr : it->second.get();
  };
  const auto expectIn = [&](const AttributeValue* map, const char* where, const char* key,
                            AttributeValue::Type type) {
    ASSERT_NE(map, nullptr) << where;
    const AttributeValue* v = entry(*map, key);
    ASSERT_NE(v, nullptr) << where << " " << key;
    EXPECT_EQ(v->GetType(), type) << where << " " << key;
  };
  for (const char* side : {keys::kDiag, keys::kPred}) {
    const AttributeValue* map = entry(*item, side);
    for (const keys::SideValue& v : keys::kSideValues)
      expectIn(map, side, v.member.key, AttributeValue::Type::N);
    ASSERT_NE(map, nullptr);
    for (const auto& m : keys::kPumpValues)
      expectIn(entry(*map, keys::kPump), side, m.key, AttributeValue::Type::N);
  }
  const AttributeValue* pred = entry(*item, keys::kPred);
  ASSERT_NE(pred, nullptr);
  for (const auto& m : keys::kPredValues)
    expectIn(pred, keys::kPred, m.key,
             m.kind == keys::Kind::kBoolean ? AttributeValue::Type::BOOL : AttributeValue::Type::N);
  for (const keys::FourierTerms& t : keys::kFourierTerms)
    expectIn(entry(*pred, keys::kFourier), keys::kFourier, t.key, AttributeValue::Type::N);
}

}  // namespace

namespace {

namespace names = document_key_names;

// A list's keys and kinds, in its order.
using KeyList = std::vector<std::pair<std::string, keys::Kind>>;

template <class Rows, class NameOf>
KeyList keyList(const Rows& rows, NameOf nameOf) {
  KeyList out;
  for (const auto& r : rows) out.emplace_back(nameOf(r).key, nameOf(r).kind);
  return out;
}

// The root's, the sides' and the design-wide tables hold the keys and kinds
// of their lists in base/DocumentKeyNames.h, in the same order, spelled as
// the document has them.
TEST(DocumentKeys, TablesHoldTheKeysOfTheirLists) {
  const auto self = [](const names::KeyName& k) { return k; };
  const auto ofSide = [](const keys::SideValue& v) -> names::KeyName { return v.member; };
  EXPECT_EQ(keyList(keys::kRootValues, self), keyList(names::kRootKeys, self));
  EXPECT_EQ(keyList(keys::kSideValues, ofSide), keyList(names::kSideKeys, self));
  EXPECT_EQ(keyList(keys::kPredValues, self), keyList(names::kPredKeys, self));

  using K = keys::Kind;
  EXPECT_EQ(keyList(names::kRootKeys, self), (KeyList{{"platform", K::kString},
                                                      {"version", K::kList},
                                                      {"lib", K::kList},
                                                      {"designid", K::kString},
                                                      {"designtitle", K::kString},
                                                      {"comment", K::kString},
                                                      {"well_depth", K::kNumber}}));
  EXPECT_EQ(keyList(names::kSideKeys, self), (KeyList{{"sg_fluid", K::kNumber},
                                                      {"pump_depth", K::kNumber},
                                                      {"anchor_depth", K::kNumber},
                                                      {"fluid_level", K::kNumber},
                                                      {"spm", K::kNumber},
                                                      {"damp_up", K::kNumber},
                                                      {"damp_dn", K::kNumber},
                                                      {"visc_fluid", K::kNumber},
                                                      {"pressure_tubing", K::kNumber},
                                                      {"pressure_casing", K::kNumber}}));
  EXPECT_EQ(keyList(names::kPredKeys, self), (KeyList{{"fo", K::kNumber},
                                                      {"fillage", K::kNumber},
                                                      {"compression", K::kNumber},
                                                      {"usePumpingUnitForPosition", K::kBoolean}}));
}

}  // namespace
