// Reading design documents: round trips, the reader's guards and defaults,
// and failures that stop a read part way and leave the design as it was.
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/FileIO.h"
#include "designfiles/DesignDocument.h"
#include "designfiles/DesignDocumentReader.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/FullDesign.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"
#include "tests/support/ReferenceWell.h"
#include "tests/support/TempFolder.h"

namespace {

using json = nlohmann::json;

// The document the design would write now. Most tests below compare designs through it, so a
// difference counts only where the document records it.
json documentOf(const DesignHandle& h) { return BuildDesignJson(Design(h)); }
std::string textOf(const DesignHandle& h) { return DumpJson(documentOf(h)); }
int32_t readText(const DesignHandle& h, const std::string& text) {
  return ParseDesignFileDalvText(Design(h), text.data(), text.size());
}

// What the reader does not store, and the two values it rounds, as a design
// that read `doc` writes them.
json asReadBack(json doc, const DesignHandle& reader) {
  // `doc` comes by value, so the caller's copy stays as it was. The members copied from the reader
  // describe the library and platform that write, not the design, and a read does not take them
  // over.
  const json own = documentOf(reader);
  for (const char* key : {"platform", "version", "lib"}) doc[key] = own[key];
  for (const char* side : {"diag", "pred"}) {
    json& pump = doc[side]["pump"];
    // Four decimals for the diameter and three for the fit, as the reader rounds: 1.23456 gives
    // 12345.6, then 12346, then 1.2346.
    pump["dia"] = std::round(pump["dia"].get<double>() * 1e4) / 1e4;
    pump["fit"] = std::round(pump["fit"].get<double>() * 1e3) / 1e3;
  }
  return doc;
}

// The same document with the members of every object in reverse key order.
nlohmann::ordered_json reversedMembers(const json& v) {
  // The plain json type keeps its members sorted by key, so walking it backwards gives the reverse
  // order; ordered_json keeps the order of insertion. Array elements stay in place, since their
  // order carries meaning.
  if (v.is_object()) {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    for (auto it = v.crbegin(); it != v.crend(); ++it) o[it.key()] = reversedMembers(it.value());
    return o;
  }
  if (v.is_array()) {
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (const json& e : v) a.push_back(reversedMembers(e));
    return a;
  }
  // The two json types differ, so a single value is carried across as text.
  return nlohmann::ordered_json::parse(v.dump());
}

// --- Round trips ---

TEST(DocumentRoundTrip, FreshDesign) {
  DesignHandle source, target;
  const std::string text = textOf(source);
  EXPECT_EQ(readText(target, text), 1);
  EXPECT_EQ(textOf(target), text);
}

// Goes through a real file: written by one design, read by a second, whose text is then read by a
// third. The checks against fixed numbers catch a value that writer and reader would both get
// wrong in the same way.
TEST(DocumentRoundTrip, FullDesignThroughAFile) {
  TempFolder dir;
  DesignHandle source, target, again;
  full_design::Fill(source);
  const std::string path = dir.file("full.dalv");
  ASSERT_EQ(WriteDesignFileDalv(Design(source), path.c_str()), 1);
  std::string first;
  ASSERT_TRUE(ReadWholeFile("test", path.c_str(), first));
  LogCapture log;
  EXPECT_EQ(readText(target, first), 1) << log.text();
  EXPECT_EQ(log.countContaining("ParseDesignFileDalv: JSON"), 0u) << log.text();

  const json expected = asReadBack(json::parse(first), target);
  EXPECT_EQ(documentOf(target), expected);
  EXPECT_EQ(Design(target).measConfig.plungerDiameter, 1.2346);
  EXPECT_EQ(Design(target).measConfig.plungerFit, 0.003);
  // The platform named in the file is not taken over; the target keeps its own.
  EXPECT_STREQ(Design(target).clientPlatform, "UNKNOWN");
  EXPECT_EQ(Design(target).measConfig.pointCount, full_design::kCardPoints);
  EXPECT_EQ(Design(target).upscConfig.pointCount, full_design::kUpscaledPoints);
  EXPECT_EQ(Design(target).fourier->positionCoeffs.count, full_design::kPositionTerms);
  EXPECT_EQ(Design(target).fourier->loadCoeffs.count, full_design::kLoadTerms);

  // UPSC gets what "diag" holds.
  const WaveConfig& meas = Design(target).measConfig;
  const WaveConfig& upsc = Design(target).upscConfig;
  EXPECT_EQ(upsc.sgFluid, meas.sgFluid);
  EXPECT_EQ(upsc.spm, 7.5);
  // Not stored as such but derived from the speed: 60 / 7.5 = 8 s.
  EXPECT_EQ(upsc.period, 8.0);
  EXPECT_EQ(upsc.dampingUp, 0.15);
  EXPECT_EQ(upsc.dampingDown, 0.1);
  EXPECT_EQ(upsc.viscosity, 2.5);
  EXPECT_EQ(upsc.plungerDiameter, 1.2346);
  EXPECT_EQ(upsc.plungerLength, 120.125);
  EXPECT_EQ(upsc.plungerFit, 0.003);
  EXPECT_EQ(upsc.tubingPressure, 120.5);
  EXPECT_EQ(upsc.casingPressure, 45.25);
  EXPECT_EQ(upsc.fluidLevel, 4800.0);
  ASSERT_TRUE(upsc.HasValidTaper() && upsc.HasValidTubing());
  EXPECT_EQ(upsc.taperObj->count, 3);
  EXPECT_EQ(upsc.taperObj->totalLength, 6200.0);
  EXPECT_STREQ(upsc.taperObj->items[0].id, "KD grade");
  EXPECT_EQ(upsc.tubingObj->pumpDepth, 6150.0);
  EXPECT_EQ(upsc.tubingObj->anchorDepth, 5900.0);
  EXPECT_EQ(upsc.tubingObj->Kt, meas.tubingObj->Kt);
  // Without this, the equality above would also hold if both stiffness values had stayed 0.
  EXPECT_GT(upsc.tubingObj->Kt, 0.0);

  // The second and third writes are identical.
  const std::string second = textOf(target);
  EXPECT_EQ(readText(again, second), 1);
  EXPECT_EQ(textOf(again), second);
}

// A file the library wrote for a design with anchored tubing reads back
// without a word about depths or tubing: each tubing is in place before its
// depths are set.
TEST(DocumentRoundTrip, AFileOfAnchoredTubingReadsBackQuietly) {
  TempFolder dir;
  DesignHandle source, target;
  full_design::Fill(source);
  // Makes sure that the source has anchored tubing on both sides. Without an anchor depth the
  // quiet read below would prove nothing.
  ASSERT_GT(Design(source).measConfig.GetAnchorDepth(), 0);
  ASSERT_GT(Design(source).predConfig.GetAnchorDepth(), 0);
  const std::string path = dir.file("anchored.dalv");
  ASSERT_EQ(WriteDesignFile(source, path.c_str()), 1);
  LogCapture log;
  ASSERT_EQ(ParseDesignFile(target, path.c_str()), 1) << log.text();
  for (const char* quiet : {"Could not set Pump Depth", "anchor depth", "Trying to get a Tubing",
                            "Warning", "WARNING", "ERROR"})
    EXPECT_EQ(log.countContaining(quiet), 0u) << quiet << "\n" << log.text();
  EXPECT_EQ(documentOf(target), asReadBack(documentOf(source), target));
}

// Depths for a configuration without tubing still say so.
TEST(DocumentRoundTrip, DepthsWithoutATubingToHoldThemAreReported) {
  DesignHandle source, target;
  full_design::Fill(source);
  json doc = documentOf(source);
  // "diag" feeds both MEAS and UPSC, so emptying its tubing leaves two configurations without one:
  // two pump depth messages and one anchor warning for each. PRED has its own tubing and stays
  // quiet.
  doc["diag"]["tubing"] = json::array();
  LogCapture log;
  ASSERT_EQ(ParseDesignFileDalv(Design(target), doc), 1) << log.text();
  EXPECT_EQ(log.countContaining("Could not set Pump Depth because the tubing is not set"), 2u)
      << log.text();
  EXPECT_EQ(log.countContaining("WARNING: MEAS trying to set anchor depth before the tubing was "
                                "defined"),
            1u)
      << log.text();
  EXPECT_EQ(log.countContaining("WARNING: UPSC trying to set anchor depth"), 1u) << log.text();
  EXPECT_EQ(log.countContaining("PRED trying to set anchor depth"), 0u) << log.text();
}

// The card, the upscaled point count and the term counts all shape the
// upscaled card; the read leaves exactly the card those final inputs give,
// here as built through the C interface.  When a later step fails, the
// target keeps the card it had.
TEST(DocumentRoundTrip, UpscaledCardComesFromTheFinalInputs) {
  DesignHandle source;
  full_design::Fill(source);
  json doc = documentOf(source);
  const WaveConfig& expected = Design(source).upscConfig;
  ASSERT_EQ(expected.pointCount, full_design::kUpscaledPoints);
  // Copies one array of a card, picked by member pointer, into a vector, so that positions and
  // loads can be compared whole and exactly with ==.
  const auto card = [](const WaveConfig& c, OwnedArray<double> CardArrays::*a) {
    return std::vector<double>((c.*a).get(), (c.*a).get() + c.pointCount);
  };
  for (bool failLater : {false, true}) {
    SCOPED_TRACE(failLater ? "a later step fails" : "whole read");
    if (failLater) doc["casing"] = json::array({5});  // the last step: a casing that is no record
    // `untouched` is a second fresh design. It shows what the target's card must still be after
    // the failed read, even though the failing casing comes after the card has been handled.
    DesignHandle target, untouched;
    LogCapture log;
    EXPECT_EQ(readText(target, DumpJson(doc)), failLater ? 0 : 1) << log.text();
    const WaveConfig& upsc = Design(target).upscConfig;
    const WaveConfig& want = failLater ? Design(untouched).upscConfig : expected;
    ASSERT_EQ(upsc.pointCount, want.pointCount);
    EXPECT_EQ(card(upsc, &WaveConfig::surfacePosition), card(want, &WaveConfig::surfacePosition));
    EXPECT_EQ(card(upsc, &WaveConfig::surfaceLoad), card(want, &WaveConfig::surfaceLoad));
  }
}

TEST(DocumentRoundTrip, MemberOrderOfTheTextChangesNothing) {
  DesignHandle source, inOrder, shuffled;
  full_design::Fill(source);
  const json doc = documentOf(source);
  const std::string reversed = reversedMembers(doc).dump();
  // Proves that the text really is reversed: "well_depth" sorts last among the document's members,
  // so it must now come first. Otherwise two identical texts would be compared.
  ASSERT_EQ(reversed.rfind(R"({"well_depth":)", 0), 0u);
  EXPECT_EQ(readText(inOrder, doc.dump()), 1);
  EXPECT_EQ(readText(shuffled, reversed), 1);
  EXPECT_EQ(textOf(shuffled), textOf(inOrder));
}

TEST(DocumentRoundTrip, ReadMarksEveryConfigurationForANewRun) {
  DesignHandle source, target;
  full_design::Fill(source);
  json doc = documentOf(source);
  // With no rod string and no tubing arriving for PRED, its flags cannot be set as a side effect
  // of storing those; the read has to set them in any case.
  doc["pred"]["taper"] = json::array();
  doc["pred"]["tubing"] = json::array();
  dalv& d = Design(target);
  // Cleared first, so that a flag found set afterwards was set by the read.
  d.measDirty = d.upscDirty = d.predDirty = false;
  for (WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig})
    c->needsUpdateCDTs = c->needsBuildFeaNodes = false;
  EXPECT_EQ(ParseDesignFileDalv(d, doc), 1);
  EXPECT_TRUE(d.measDirty && d.upscDirty && d.predDirty);
  for (WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig})
    EXPECT_TRUE(c->needsUpdateCDTs && c->needsBuildFeaNodes) << c->name;
}

TEST(DocumentRoundTrip, CommaDecimalLocaleReadsTheSameDesign) {
  DesignHandle source, inC, inGerman;
  full_design::Fill(source);
  json doc = documentOf(source);
  // A value with a fraction matters here: number parsing that follows the locale would stop at the
  // point under a decimal comma and give 8.
  doc["diag"]["sg_fluid"] = 8.5;
  const std::string text = doc.dump();
  ASSERT_EQ(readText(inC, text), 1);
  // setlocale returns null and changes nothing when the locale is not installed, so the test can
  // be skipped without restoring anything.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  const int32_t read = readText(inGerman, text);
  const std::string written = textOf(inGerman);
  // Set back before the first check, so that a failing check cannot leave the comma locale to
  // later tests, and so that textOf(inC) is written under the plain one.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(read, 1);
  EXPECT_EQ(Design(inGerman).measConfig.sgFluid, 8.5);
  EXPECT_EQ(written, textOf(inC));
}

// --- Guards, defaults and limits of a read that succeeds ---

// The target of the table rows: the reference rod string on both sides and
// one tubing section each, so rows can see what a read leaves in place.
void fillTarget(dalv_opaque* h) {
  // The values differ from those of the full design, so a test can tell a value that was kept from
  // one that was read. The tubings are set before the depths, because a depth needs a tubing to
  // hold it.
  reference_well::SetOn(h);
  TubingBase_t t = MakeTubing(7100, 2.875, 2.441, 30.5e6);
  SetDiagTubings(h, &t, 1);
  SetPredTubings(h, &t, 1);
  SetDesignTitle(h, "Before");
  SetComment(h, "before comment");
  // Two survey points of three values each; the last lies at 7100, the length of the tubing and
  // casing.
  const double mia[] = {0, 0, 0, 7100, 3, 10};
  SetDeviationSurveyWithMIA(h, 2, const_cast<double*>(mia));
  const CasingBase_t casing = full_design::MakeCasing(7100, 5.5, 4.892, 17, "production", "J-55");
  SetCasings(h, const_cast<CasingBase_t*>(&casing), 1);
  WaveParams_t p = GetWaveParams(h);
  p.spmDiag = p.spmPred = 5;
  p.sgFluidDiag = p.sgFluidPred = 0.9;
  p.pumpDepthDiag = p.pumpDepthPred = 7000;
  p.anchorDepthDiag = p.anchorDepthPred = 6500;
  SetWaveParams(h, p);
}

// A card of n [position, load] pairs from the same formulas as the full design, so that a test can
// work out the value expected at any index.
json card(int n) {
  json pairs = json::array();
  for (int i = 0; i < n; ++i)
    pairs.push_back({full_design::CardPosition(i, n), full_design::CardLoad(i, n)});
  return pairs;
}

// n sections with only an id, a length and a diameter. Other members, such as E and RL, are left
// for the reader to fill with defaults.
json tapers(int n) {
  json list = json::array();
  for (int i = 0; i < n; ++i)
    list.push_back({{"id", "T" + std::to_string(i)}, {"L", 10.0}, {"D", 0.75}});
  return list;
}

// A table row's two designs: the full design, whose document the row edits,
// and the target it is read into.
template <class Case>
class ReadIntoTarget : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    full_design::Fill(source);
    fillTarget(target);
    input = documentOf(source);
  }
  DesignHandle source, target;
  json input;  // the full design's document
};

// A read of the full design's document, as a test edits it, into the target.
class DocumentGuards : public ::testing::Test {
 protected:
  void SetUp() override {
    full_design::Fill(source);
    fillTarget(target);
    input = documentOf(source);
  }
  // Reads `input` into the target, capturing the read's log in `log`.
  ::testing::AssertionResult read() {
    // Starts a new capture at the read, after the logging done by SetUp. It stays open after the
    // read returns, so a test can still query it.
    log.emplace();
    // Passes the json value itself and no text, so a test can place values that JSON text cannot
    // express, such as an infinity.
    if (ParseDesignFileDalv(Design(target), input) == 1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the read gave 0: " << log->text();
  }
  DesignHandle source, target;
  json input;  // the full design's document
  std::optional<LogCapture> log;
};

// Works out the stroke length with a separate unit from the same inputs, so a test can check that
// a derived value fits the values read.
double strokeOf(PuInfo_t info) {
  PuObj unit;
  unit.SetInfo(info);
  return unit.strokeLength;
}

// 100 is the most the reader takes. The last id, T99, must arrive in UPSC too, which is filled
// from the same "diag" list.
TEST_F(DocumentGuards, HundredTapers) {
  input["diag"]["taper"] = tapers(100);
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.measConfig.taperObj->count, 100);
  EXPECT_EQ(d.upscConfig.taperObj->count, 100);
  EXPECT_STREQ(d.upscConfig.taperObj->items[99].id, "T99");
}

// One section too many refuses the list whole: it is not cut to 100. The read still succeeds, and
// PRED keeps the rod string it had.
TEST_F(DocumentGuards, HundredAndOneTapersLeaveTheRodString) {
  input["pred"]["taper"] = tapers(101);
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.predConfig.taperObj->totalLength, reference_well::kLength);
  EXPECT_EQ(log->countContaining("more than 100"), 1u) << log->text();
}

TEST_F(DocumentGuards, TaperWithoutRodLengthGets25) {
  input["diag"]["taper"][1].erase("RL");
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.measConfig.taperObj->items[1].RL, 25.0);
}

// An object is accepted in place of a list. Its members are sorted by key, so "a" comes before "b"
// although it is written second here, and the lengths add up to 200 + 300 = 500.
TEST_F(DocumentGuards, TaperSectionAsAnObjectGivesItsValuesInKeyOrder) {
  input["diag"]["taper"] = {{"b", {{"id", "second"}, {"L", 300.0}, {"D", 0.75}}},
                            {"a", {{"id", "first"}, {"L", 200.0}, {"D", 1.0}}}};
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  ASSERT_EQ(d.measConfig.taperObj->count, 2);
  EXPECT_STREQ(d.measConfig.taperObj->items[0].id, "first");
  EXPECT_EQ(d.measConfig.taperObj->totalLength, 500.0);
}

// An empty text has no first character to take, so the mode falls back to 'B'. The stroke length
// must follow from the new R of 30 and not keep a stale value.
TEST_F(DocumentGuards, EmptyInputModeGivesBAndTheUnitIsRederived) {
  input["pred"]["pu"]["inputMode"] = "";
  input["pred"]["pu"]["api"]["R"] = 30.0;
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.pumpingUnit.inputMode, 'B');
  EXPECT_EQ(d.pumpingUnit.R, 30.0);
  EXPECT_EQ(d.pumpingUnit.strokeLength, strokeOf(d.pumpingUnit.GetInfo()));
}

TEST_F(DocumentGuards, EmptyTypeGivesC) {
  input["pred"]["pu"]["api"]["Type"] = "";
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.pumpingUnit.Type, 'C');
}

// Each value lies one step outside the int32 range. They are treated as absent and not cut to 32
// bits, so the defaults 0 and 1 appear.
TEST_F(DocumentGuards, IntegersBeyondInt32AreNoIntegers) {
  input["pred"]["pu"]["crankHoleIndex"] = 2147483648u;
  input["pred"]["pu"]["api"]["Rotate"] = -2147483649ll;
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.pumpingUnit.crankHoleIndex, 0);
  EXPECT_EQ(d.pumpingUnit.Rotate, 1);
}

// 3.0 has no fraction, yet JSON keeps it as a float, and the reader takes only integers here: the
// result is the default 0, not 3.
TEST_F(DocumentGuards, FloatIsNoInteger) {
  input["pred"]["pu"]["crankHoleIndex"] = 3.0;
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.pumpingUnit.crankHoleIndex, 0);
}

// New tubing arrives with "diag", so a missing anchor depth means 0 and not the 6500 the target
// had. "pred" still names its depth, and its 5000 is used.
TEST_F(DocumentGuards, TubingWithoutAnchorDepthGetsZero) {
  input["diag"].erase("anchor_depth");
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.measConfig.tubingObj->anchorDepth, 0.0);
  EXPECT_EQ(d.upscConfig.tubingObj->anchorDepth, 0.0);
  EXPECT_EQ(d.predConfig.tubingObj->anchorDepth, 5000.0);
}

// The empty list leaves the target's old tubing in place, but the new depths change its stiffness.
// The expected Kt comes from a fresh object built in the same order: tubing, pump depth, anchor
// depth, then finalizeTubings().
TEST_F(DocumentGuards, DepthsWithoutNewTubingRefinaliseTheOldOne) {
  input["pred"]["tubing"] = json::array();
  input["pred"]["pump_depth"] = 5000.0;
  input["pred"]["anchor_depth"] = 4000.0;
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  TubingBase_t t = MakeTubing(7100, 2.875, 2.441, 30.5e6);
  TubingObj fresh(&t, 1);
  fresh.SetPumpDepth(5000);
  fresh.SetAnchorDepth(4000);
  fresh.finalizeTubings();
  EXPECT_EQ(d.predConfig.tubingObj->Kt, fresh.Kt);
}

// The diameter keeps four decimals and the fit three, so 0.00349 becomes 0.003; the length is
// stored unrounded. MEAS and UPSC must both get the rounded values.
TEST_F(DocumentGuards, PumpRoundedToItsDecimals) {
  input["diag"]["pump"] = {{"dia", 1.23456}, {"fit", 0.00349}, {"len", 97.123456}};
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  for (const WaveConfig* c : {&d.measConfig, &d.upscConfig}) {
    EXPECT_EQ(c->plungerDiameter, 1.2346);
    EXPECT_EQ(c->plungerFit, 0.003);
    EXPECT_EQ(c->plungerLength, 97.123456);
  }
}

// 1.75005 x 10^4 is 17500.5 and rounds to 17501; -0.0025 x 10^3 is -2.5 and rounds to -3, not to
// -2.
TEST_F(DocumentGuards, HalvesRoundAwayFromZero) {
  input["pred"]["pump"] = {{"dia", 1.75005}, {"fit", -0.0025}};
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.predConfig.plungerDiameter, 1.7501);
  EXPECT_EQ(d.predConfig.plungerFit, -0.003);
}

// A title that is not a string counts as absent and does not fail the read, so the next source,
// "wellname", is used.
TEST_F(DocumentGuards, NumericTitleGivesWayToWellname) {
  input["designtitle"] = 5;
  input["wellname"] = "From wellname";
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_STREQ(d.designTitle, "From wellname");
}

TEST_F(DocumentGuards, NoTitleKeepsTheTitle) {
  input.erase("designtitle");
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_STREQ(d.designTitle, "Before");
}

TEST_F(DocumentGuards, LongTextsCutOnCharacterBoundaries) {
  // The two-byte last character does not fit whole, so it is dropped whole and 62 bytes remain;
  // half of it would be invalid UTF-8. The comment is cut from 8200 to 8191 bytes and the id from
  // 600 to 511.
  input["designtitle"] = std::string(62, 'a') + "\xC3\xBC";  // 64 bytes, the last character split
  input["comment"] = std::string(8200, 'c');
  input["designid"] = std::string(600, 'i');
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(std::string(d.designTitle), std::string(62, 'a'));
  EXPECT_EQ(std::string(d.comment).size(), 8191u);
  EXPECT_EQ(std::string(d.designId).size(), 511u);
}

// The survey ends at 6000 while "well_depth" says 5000. The explicit depth decides, and the survey
// keeps its own last point.
TEST_F(DocumentGuards, WellDepthWinsOverTheSurvey) {
  input["mia"] = json::parse("[[0,0,0],[6000,10,20]]");
  input["well_depth"] = 5000.0;
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.wellDepth, 5000.0);
  EXPECT_EQ(d.deviationSurvey.back().md, 6000.0);
}

TEST_F(DocumentGuards, SurveyOver20000PointsRefusedBeforeCopying) {
  input["mia"] = json::array();
  // The loop includes 20000, so it adds 20001 points, one too many. The target then still has the
  // 2 points from fillTarget, and the read as a whole succeeds.
  for (int i = 0; i <= 20000; ++i) input["mia"].push_back({i, 0, 0});
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.deviationSurvey.size(), 2u);
  EXPECT_EQ(log->countContaining("more than 20000"), 1u) << log->text();
}

// A null is not the same as a missing member: null keeps the target's 0.9 with a warning, while
// "diag" without "sg_fluid" fails the read, as the failure table shows. Both configurations fed
// from "diag" keep the value, but it is counted once.
TEST_F(DocumentGuards, NullRequiredNumberKeepsTheValue) {
  input["diag"]["sg_fluid"] = nullptr;
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.measConfig.sgFluid, 0.9);
  EXPECT_EQ(d.upscConfig.sgFluid, 0.9);
  EXPECT_EQ(log->countContaining("Warning: ParseDesignFileDalv: 1 values were null"), 1u)
      << log->text();
}

TEST_F(DocumentGuards, NullsInSectionsGiveDefaultsAndInListsZero_OneWarning) {
  // Four values in four places: a rod section and a tubing section fall back to their default E,
  // the survey azimuth becomes 0, and PRED keeps its 0.9. They share one count, so the log gets
  // one warning with the number 4.
  input["diag"]["taper"][0]["E"] = nullptr;
  input["diag"]["tubing"][0]["E"] = nullptr;
  input["mia"][2][2] = nullptr;
  input["pred"]["sg_fluid"] = INFINITY;  // as a literal beyond double reads
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.measConfig.taperObj->items[0].E, 30.5e6);
  EXPECT_EQ(d.measConfig.tubingObj->items[0].E, 30500000.0);
  EXPECT_EQ(d.deviationSurvey[2].azimuth, 0.0);
  EXPECT_EQ(d.predConfig.sgFluid, 0.9);
  EXPECT_EQ(log->countContaining("values were null"), 1u) << log->text();
  EXPECT_EQ(log->countContaining("4 values were null"), 1u) << log->text();
}

// An empty list means that there is nothing to set, not that the casings should be removed, so the
// target's production casing remains.
TEST_F(DocumentGuards, EmptyCasingListKeepsTheCasings) {
  input["casing"] = json::array();
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  ASSERT_EQ(d.casings.size(), 1u);
  EXPECT_STREQ(d.casings[0].type, "production");
}

// The number is not turned into the text "5": the type stays empty, the section is still stored
// with its grade, and the read goes on.
TEST_F(DocumentGuards, CasingTextsOnlyFromStrings) {
  input["casing"][0]["type"] = 5;
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  ASSERT_EQ(d.casings.size(), 2u);
  EXPECT_STREQ(d.casings[0].type, "");
  EXPECT_STREQ(d.casings[0].grade, "J-55");
  EXPECT_EQ(log->countContaining("Setting Casings: 2 sections"), 1u);
}

// 30000 pairs are the most a card may have. Index 29999 is checked because a card cut short would
// lose its end first.
TEST_F(DocumentGuards, CardOf30000Pairs) {
  input["diag"]["dyn"] = card(30000);
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  ASSERT_EQ(d.measConfig.pointCount, 30000);
  EXPECT_EQ(d.measConfig.surfaceLoad[29999], full_design::CardLoad(29999, 30000));
  EXPECT_EQ(d.measConfig.spm, 7.5);
}

// A card that is one pair too long is dropped whole. The target had no measured card, so its count
// stays 0, and the rest of the document is still read.
TEST_F(DocumentGuards, CardOf30001PairsLeavesTheCard) {
  input["diag"]["dyn"] = card(30001);
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.measConfig.pointCount, 0);
  EXPECT_EQ(log->countContaining("more than 30000"), 1u) << log->text();
}

// The speed is needed only for a card with points. Here the card is empty, so the target's 5
// strokes/min stay and the read succeeds.
TEST_F(DocumentGuards, EmptyCardNeedsNoSpeed) {
  input["diag"]["dyn"] = json::array();
  input["diag"].erase("spm");
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.measConfig.pointCount, 0);
  EXPECT_EQ(d.measConfig.spm, 5.0);
}

// Only the null half of the pair becomes 0. The point stays in the card with its own position, so
// the points after it keep their indices.
TEST_F(DocumentGuards, NullCardValuesReadZero) {
  input["diag"]["dyn"][3][1] = nullptr;
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  ASSERT_EQ(d.measConfig.pointCount, full_design::kCardPoints);
  EXPECT_EQ(d.measConfig.surfaceLoad[3], 0.0);
  EXPECT_EQ(d.measConfig.surfacePosition[3], full_design::CardPosition(3, 400));
  EXPECT_EQ(log->countContaining("1 values were null"), 1u) << log->text();
}

// The float 4000.0 is no count, so the reader turns to "upsc". The value 1234 is unlike the
// default of 4000, which shows where the result came from.
TEST_F(DocumentGuards, FloatUpscaledCountGivesWayToUpsc) {
  input["pred"]["upsc_count"] = 4000.0;
  input["pred"]["upsc"] = 1234;
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.upscConfig.pointCount, 1234);
}

// The value 1000.0 differs from the default on purpose: if the float were accepted, the count
// would be 1000 and not 4000.
TEST_F(DocumentGuards, FloatUpscaledCountAloneGives4000) {
  input["pred"]["upsc_count"] = 1000.0;
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.upscConfig.pointCount, 4000);
}

// Both sources hold an integer that is out of range, one too large and one negative, so neither is
// used and the default of 4000 remains.
TEST_F(DocumentGuards, UpscaledCountOver100000CountsAsAbsent) {
  input["pred"]["upsc_count"] = 100001;
  input["pred"]["upsc"] = -1;
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.upscConfig.pointCount, 4000);
}

// The largest count accepted. The arrays are checked as well, because a count without its arrays
// would not be a usable card.
TEST_F(DocumentGuards, UpscaledCountOf100000) {
  input["pred"]["upsc_count"] = 100000;
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.upscConfig.pointCount, 100000);
  EXPECT_TRUE(d.upscConfig.HasValidArrays());
}

// The two term counts are read separately: 10 position terms are taken from the document, and the
// missing load count falls back to 50.
TEST_F(DocumentGuards, FourierPositionTermsOnly) {
  input["pred"]["fourier"] = {{"p", 10}};
  ASSERT_TRUE(read());
  const dalv& d = Design(target);
  EXPECT_EQ(d.fourier->positionCoeffs.count, 10);
  EXPECT_EQ(d.fourier->loadCoeffs.count, 50);
}

TEST_F(DocumentGuards, SameVersionLogsTwoLines) {
  ASSERT_TRUE(read());
  EXPECT_EQ(log->countContaining("the file ver 1 0 1 10"), 1u);
  EXPECT_EQ(log->countContaining("DALV file version: 1 0 1 10"), 1u);
  EXPECT_EQ(log->countContaining("relative to the file"), 0u);
}

// A document written by another library version: one line naming the part
// that differs, each part compared on its own.
struct VersionCase {
  // `lib` is the version written into the document, in four parts from major downwards. `line` is
  // the log text expected when a library of version 1 0 1 10 reads it.
  const char* name;
  std::array<int, 4> lib;
  const char* line;
};

void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

// DocumentGuards is a plain fixture, so the parameter comes from WithParamInterface; the test gets
// both GetParam() and the source, target and read() of the fixture.
class DocumentVersion : public DocumentGuards, public ::testing::WithParamInterface<VersionCase> {};

// The file's 2 0 0 0 has a higher major version than the library, but the third part is compared
// on its own, and there the library's 1 is above 0. The last part is higher as well, yet only one
// line appears.
TEST_P(DocumentVersion, LogsOneLineNamingThePart) {
  const VersionCase& c = GetParam();
  input["lib"] = c.lib;
  ASSERT_TRUE(read());
  EXPECT_EQ(log->countContaining(c.line), 1u);
  EXPECT_EQ(log->countContaining("relative to the file"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentVersion,
    ::testing::Values(
        VersionCase{"OlderRevision", {1, 0, 0, 99}, "\tNew revision version relative to the file"},
        VersionCase{"PartsComparedEachOnItsOwn",
                    {2, 0, 0, 0},
                    "\tNew revision version relative to the file"},
        VersionCase{"OlderMajor", {0, 9, 9, 99}, "\tNew major version relative to the file"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(DocumentText, NestingUpToSixtyFourLevels) {
  DesignHandle h;
  json doc = documentOf(h);
  const auto nested = [](int levels) {  // the root is level 1, "extra" holds the rest
    // nested(64) makes 63 brackets, which together with the root object are 64 levels and just
    // pass; nested(65) makes one more and is refused.
    std::string open, close;
    for (int i = 0; i < levels - 1; ++i) open += "[", close += "]";
    return open + close;
  };
  std::string text = doc.dump();
  // Position 1 lies right behind the document's opening brace, so the unknown member becomes the
  // first one and the text stays valid JSON.
  text.insert(1, R"("extra":)" + nested(64) + ",");
  EXPECT_EQ(readText(h, text), 1);
  text = doc.dump();
  text.insert(1, R"("extra":)" + nested(65) + ",");
  LogCapture log;
  EXPECT_EQ(readText(h, text), 0);
  EXPECT_EQ(log.countContaining("A JSON error occurred"), 1u) << log.text();
  EXPECT_EQ(log.countContaining("deeper than 64 levels"), 1u) << log.text();
}

// Values of a document: every JSON value once, containers included.
std::size_t valueCount(const json& v) {
  // Keys are not counted. For example {"a":[1,2]} holds 4 values: the object, the array and the
  // two numbers.
  std::size_t n = 1;
  if (v.is_structured())
    for (const json& e : v) n += valueCount(e);
  return n;
}

// A text of `values` values, the full design's document and an unknown
// member that brings it to that count: 400000 read, one more refused where
// the parser meets it, with one line and the target unchanged.
struct ValueCountCase {
  const char* name;
  std::size_t values;
  bool read;
};
void PrintTo(const ValueCountCase& c, std::ostream* os) { *os << c.name; }

class DocumentValues : public ReadIntoTarget<ValueCountCase> {};

TEST_P(DocumentValues, FourHundredThousandAtMost) {
  const ValueCountCase& c = GetParam();
  ASSERT_EQ(kMaxDocumentValues, 400000u);
  // The document's own values plus one for the array about to be added. The rest, c.values - own,
  // is filled with zeros, which gives exactly 400000 or 400001.
  const std::size_t own = valueCount(input) + 1;  // and the member's array
  // Both sides are unsigned, so without this check a document larger than the target count would
  // make the subtraction below wrap to a huge size.
  ASSERT_LT(own, c.values);
  input["extra"] = json::array();
  input["extra"].get_ref<json::array_t&>().assign(c.values - own, 0);
  ASSERT_EQ(valueCount(input), c.values);
  const json before = documentOf(target);
  const dalv& d = Design(target);
  // Copies of the flags, since `d` refers to the live design and would show their state after the
  // read.
  const bool dirty[3] = {d.measDirty, d.upscDirty, d.predDirty};
  LogCapture log;
  if (c.read) {
    EXPECT_EQ(readText(target, DumpJson(input)), 1) << log.text();
    EXPECT_EQ(log.countContaining("values"), 0u) << log.text();
    return;
  }
  EXPECT_EQ(readText(target, DumpJson(input)), 0);
  EXPECT_EQ(log.countContaining("ParseDesignFileDalv: the text holds more than 400000 values, "
                                "more than any design: refused"),
            1u)
      << log.text();
  EXPECT_EQ(log.countContaining("values"), 1u) << log.text();
  EXPECT_EQ(documentOf(target), before);
  EXPECT_EQ(d.measDirty, dirty[0]);
  EXPECT_EQ(d.upscDirty, dirty[1]);
  EXPECT_EQ(d.predDirty, dirty[2]);
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentValues,
                         ::testing::Values(ValueCountCase{"AtTheBound", 400000, true},
                                           ValueCountCase{"OneOver", 400001, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// Null is refused even though the length says 10. The second text is one byte over 67108864 and
// holds only spaces, so its size alone gives the message.
TEST(DocumentText, RefusedWithoutLookingAtTheText) {
  DesignHandle h;
  const std::string before = textOf(h);
  LogCapture log;
  EXPECT_EQ(ParseDesignFileDalvText(Design(h), nullptr, 10), 0);
  EXPECT_EQ(log.countContaining("ERROR: ParseDesignFileDalv: null text"), 1u);
  const std::string huge(kMaxFileBytes + 1, ' ');
  EXPECT_EQ(readText(h, huge), 0);
  EXPECT_EQ(log.countContaining("larger than 67108864 bytes"), 1u) << log.text();
  EXPECT_EQ(textOf(h), before);
}

// --- Failures: 0, one line of the right kind, and the design unchanged,
// however many steps the read had taken ---

struct FailureCase {
  // `text` receives the full design's document and returns the input: some rows edit the document,
  // others ignore it and return a text of their own. `logKind` is the part of the log line that
  // names the kind of error.
  const char* name;
  std::function<std::string(json&)> text;  // from the full design's document
  const char* logKind;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Edits the caller's document in place and returns it as text. Each test has its own fixture, so
// one row's edit does not reach the next.
std::string edited(json& d, const std::function<void(json&)>& edit) {
  edit(d);
  return d.dump();
}

class DocumentFailures : public ReadIntoTarget<FailureCase> {};

TEST_P(DocumentFailures, ZeroAndTheDesignUnchanged) {
  const std::string text = GetParam().text(input);
  const json expected = documentOf(target);
  const dalv& d = Design(target);
  // Together with the document these flags show that a failed read leaves no mark: a design whose
  // inputs did not change must not be marked for a new run.
  const bool dirty[3] = {d.measDirty, d.upscDirty, d.predDirty};
  LogCapture log;
  EXPECT_EQ(readText(target, text), 0);
  EXPECT_EQ(log.countContaining(GetParam().logKind), 1u) << log.text();
  EXPECT_EQ(documentOf(target), expected);
  EXPECT_EQ(d.measDirty, dirty[0]);
  EXPECT_EQ(d.upscDirty, dirty[1]);
  EXPECT_EQ(d.predDirty, dirty[2]);
}

std::string nestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Three kinds of failure. Text that is no JSON, or is nested too deep, gives "A JSON error
// occurred". A required member that is missing or has the wrong type gives a type error. A survey
// entry or card pair with too few values gives an out of range error.
const FailureCase kFailures[] = {
    {"NotJson", [](json&) { return std::string(R"({"lib":[1,0,1,10],)"); },
     "A JSON error occurred"},
    {"TokenAfterTheObject", [](json&) { return std::string("{} {}"); }, "A JSON error occurred"},
    {"HundredThousandLevels", [](json&) { return nestedArrays(100000); }, "A JSON error occurred"},
    {"EmptyObject", [](json&) { return std::string("{}"); }, "JSON type error"},
    {"NotAnObject", [](json&) { return std::string("[1,0,1,10]"); }, "JSON type error"},
    {"NoLib", [](json& d) { return edited(d, [](json& x) { x.erase("lib"); }); },
     "JSON type error"},
    {"LibShort", [](json& d) { return edited(d, [](json& x) {
                                 x["lib"] = {1, 0, 1};
                               }); },
     "JSON type error"},
    {"LibNotIntegers",
     [](json& d) { return edited(d, [](json& x) {
                     // One fraction among the four is enough to refuse the version; it is not
                     // rounded.
                     x["lib"] = {1, 0, 1.5, 10};
                   }); },
     "JSON type error"},
    {"LibBeyondInt32",
     [](json& d) { return edited(d, [](json& x) {
                     // 4294967296 is 2^32. Cut to 32 bits it would become 0 and pass as a version
                     // part, so the range has to be checked before the conversion.
                     x["lib"] = {1, 0, 1, 4294967296ll};
                   }); },
     "JSON type error"},
    {"MiaOfNumbers", [](json& d) { return edited(d, [](json& x) {
                                     // The entries are plain numbers where each should be a list
                                     // of three, so this is a type error; a list that is only too
                                     // short, as in the next row, is out of range.
                                     x["mia"] = {1, 2};
                                   }); },
     "JSON type error"},
    {"MiaEntryShort",
     [](json& d) { return edited(d, [](json& x) { x["mia"] = json::parse("[[1,2]]"); }); },
     "JSON out of range error"},
    {"CommentNull", [](json& d) { return edited(d, [](json& x) { x["comment"] = nullptr; }); },
     "JSON type error"},
    {"NoDiag", [](json& d) { return edited(d, [](json& x) { x.erase("diag"); }); },
     "JSON type error"},
    {"DiagWithoutSg",
     [](json& d) { return edited(d, [](json& x) { x["diag"].erase("sg_fluid"); }); },
     "JSON type error"},
    {"DiagNotAnObject", [](json& d) { return edited(d, [](json& x) { x["diag"] = 7; }); },
     "JSON type error"},
    {"TaperWithoutId",
     [](json& d) { return edited(d, [](json& x) { x["diag"]["taper"][1].erase("id"); }); },
     "JSON type error"},
    {"TaperEntryNotAnObject",
     [](json& d) { return edited(d, [](json& x) { x["diag"]["taper"] = {5}; }); },
     "JSON type error"},
    {"TaperValueNotANumber",
     [](json& d) { return edited(d, [](json& x) { x["diag"]["taper"][0]["L"] = "2000"; }); },
     "JSON type error"},
    {"NoPred", [](json& d) { return edited(d, [](json& x) { x.erase("pred"); }); },
     "JSON type error"},
    {"CardPairShort",
     [](json& d) { return edited(d, [](json& x) { x["diag"]["dyn"][2] = {1.0}; }); },
     "JSON out of range error"},
    {"NoCardAndNoSpm",
     [](json& d) {
       // Unlike an empty card, which needs no speed, a document with neither "dyn" nor "spm" is
       // refused.
       return edited(d, [](json& x) {
         x["diag"].erase("dyn");
         x["diag"].erase("spm");
       });
     },
     "JSON type error"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DocumentFailures, ::testing::ValuesIn(kFailures),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
