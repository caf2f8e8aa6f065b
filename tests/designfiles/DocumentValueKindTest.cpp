// A design document value of the wrong kind (or out of range) at a key the
// reader takes only when of its kind is skipped, and named: the read answers
// 1, with one warning naming the key, and the value in force or the key's
// default stands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "designfiles/DesignDocument.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/FullDesign.h"
#include "tests/support/LogCapture.h"

namespace {

using json = nlohmann::json;

// Damages one value of a complete document, reads it into a new design and checks what is left.
// The full design is written to JSON, the case's edit changes it, and the dumped text goes through
// the reader while the log is captured. A case passes when the read answers 1, exactly one log
// line is a warning or error, that line holds the expected text, and the check finds the right
// values in the design. A closing test reads the unedited document and expects no such line, which
// ties the warning in a case to its edit.
struct WrongKind {
  const char* name;
  std::function<void(json&)> edit;  // of the full design's document
  const char* named;                // the warning holds this
  // What stands after the read into a new design: `fresh` is another new
  // design, holding the values in force before the read.
  std::function<void(const dalv& read, const dalv& fresh)> check;
};
// gtest finds this overload by argument-dependent lookup and prints the case's name instead of the
// struct's bytes.
void PrintTo(const WrongKind& c, std::ostream* os) { *os << c.name; }

class DocumentValueOfTheWrongKind : public ::testing::TestWithParam<WrongKind> {};

TEST_P(DocumentValueOfTheWrongKind, SkippedWithOneWarningNamingIt) {
  const WrongKind& c = GetParam();
  // Three separate designs: `source` supplies the document, `target` takes the read, and `fresh`
  // is never read into, so it still shows the starting values.
  DesignHandle source, target, fresh;
  full_design::Fill(source);
  json doc = BuildDesignJson(Design(source));
  c.edit(doc);
  const std::string text = DumpJson(doc);
  // Capture starts after the document is built, so messages from filling and writing the source do
  // not count.
  LogCapture log;
  // 'Z' selects the design document format, the type that a .dalv path gets.
  ASSERT_EQ(ParseDesignFileContents(target, text.c_str(), 'Z'), 1) << log.text();
  std::vector<std::string> warnings;
  // Counts lines, not marks: the break keeps a line that holds both "Warning" and "ERROR" from
  // being counted twice.
  for (const std::string& line : log.lines())
    for (const char* mark : {"Warning", "WARNING", "ERROR"})
      if (line.find(mark) != std::string::npos) {
        warnings.push_back(line);
        break;
      }
  // Must be fatal, because the next line indexes warnings[0].
  ASSERT_EQ(warnings.size(), 1u) << log.text();
  EXPECT_NE(warnings[0].find(c.named), std::string::npos) << warnings[0];
  c.check(Design(target), Design(fresh));
}

// An edit puts in a value of another kind or, as with an upsc_count of 100001, goes one past the
// allowed range. The checks follow the outcome: a value that stays is compared with `fresh`, a
// default is compared with a literal, and a value may also come from a second key.
const WrongKind kWrongKinds[] = {
    {"WellDepthString", [](json& d) { d["well_depth"] = "deep"; },
     "\"well_depth\" is a string, not a number; the value in force stays",
     // The survey the document brings gives the depth of its last point.
     [](const dalv& r, const dalv&) { EXPECT_EQ(r.wellDepth, 6200.0); }},
    {"PredSpmString", [](json& d) { d["pred"]["spm"] = "NaN"; },
     "\"spm\" in \"pred\" is a string, not a number",
     [](const dalv& r, const dalv& f) {
       EXPECT_EQ(r.predConfig.spm, f.predConfig.spm);
       // The period goes with the speed, so a skipped speed must leave both alone.
       EXPECT_EQ(r.predConfig.period, f.predConfig.period);
     }},
    {"SurveyObject", [](json& d) { d["mia"] = json::object(); },
     "\"mia\" is an object, not an array; the survey stays",
     [](const dalv& r, const dalv& f) {
       EXPECT_TRUE(r.deviationSurvey.empty());
       // Here the survey is skipped and the depth is 6250; in WellDepthString, where the survey is
       // read and "well_depth" is not, it is 6200.
       EXPECT_EQ(r.wellDepth, 6250.0);
       EXPECT_EQ(f.deviationSurvey.size(), 0u);
     }},
    {"UnitTypeNumber", [](json& d) { d["pred"]["pu"]["api"]["Type"] = 7; },
     "\"Type\" in \"pred.pu.api\" is 7, not a string",
     [](const dalv& r, const dalv& f) {
       EXPECT_EQ(r.pumpingUnit.Type, f.pumpingUnit.Type);
       EXPECT_EQ(r.pumpingUnit.A, 111.0);  // the rest of the unit is read
     }},
    {"UpscaledCountOutOfRange", [](json& d) { d["pred"]["upsc_count"] = 100001; },
     "\"upsc_count\" in \"pred\" is 100001, not an integer from 0 to 100000; 4000 is used",
     [](const dalv& r, const dalv&) { EXPECT_EQ(r.upscConfig.pointCount, 4000); }},
    {"UpscaledCountFloatGivesWayToUpsc",
     [](json& d) {
       // The kind is judged by the JSON type, not the value: 4000.0 is a float, so it is refused
       // although it equals a whole number in range, and 1234 from "upsc" is taken.
       d["pred"]["upsc_count"] = 4000.0;
       d["pred"]["upsc"] = 1234;
     },
     "\"upsc_count\" in \"pred\" is 4000.0, not an integer from 0 to 100000; 1234 from "
     "\"upsc\" is used",
     [](const dalv& r, const dalv&) { EXPECT_EQ(r.upscConfig.pointCount, 1234); }},
    {"DiagDampingString", [](json& d) { d["diag"]["damp_up"] = "high"; },
     "\"damp_up\" in \"diag\" is a string, not a number; 0.2 is used",
     [](const dalv& r, const dalv&) {
       EXPECT_EQ(r.measConfig.dampingUp, 0.2);
       // The diagnostic damping feeds the measured and the upscaled configuration, so the default
       // of 0.2 must reach both.
       EXPECT_EQ(r.upscConfig.dampingUp, 0.2);
       EXPECT_EQ(r.measConfig.dampingDown, 0.1);
     }},
    {"PredPumpDepthBoolean", [](json& d) { d["pred"]["pump_depth"] = true; },
     "\"pump_depth\" in \"pred\" is true, not a number; 0 is used",
     [](const dalv& r, const dalv&) { EXPECT_EQ(r.predConfig.tubingObj->pumpDepth, 0.0); }},
    {"DiagFluidLevelArray", [](json& d) { d["diag"]["fluid_level"] = json::array({4800}); },
     "\"fluid_level\" in \"diag\" is an array, not a number",
     [](const dalv& r, const dalv& f) {
       // An array is not unwrapped, even when it holds a single usable number.
       EXPECT_EQ(r.measConfig.fluidLevel, f.measConfig.fluidLevel);
     }},
    {"FoString", [](json& d) { d["pred"]["fo"] = "1500"; }, "\"fo\" in \"pred\" is a string",
     [](const dalv& r, const dalv& f) { EXPECT_EQ(r.fo, f.fo); }},
    {"UsePumpingUnitNumber", [](json& d) { d["pred"]["usePumpingUnitForPosition"] = 1; },
     "\"usePumpingUnitForPosition\" in \"pred\" is 1, not a boolean",
     [](const dalv& r, const dalv& f) {
       // The number 1 is not taken as true.
       EXPECT_EQ(r.usePumpingUnitForPosition, f.usePumpingUnitForPosition);
     }},
    {"FourierArray",
     [](json& d) {
       d["pred"]["fourier"] = json::array({30, 40});
     },
     "\"fourier\" in \"pred\" is an array, not an object; the term counts stay",
     [](const dalv& r, const dalv& f) {
       EXPECT_EQ(r.fourier->positionCoeffs.count, f.fourier->positionCoeffs.count);
       EXPECT_EQ(r.fourier->loadCoeffs.count, f.fourier->loadCoeffs.count);
     }},
    {"FourierTermsString", [](json& d) { d["pred"]["fourier"]["p"] = "30"; },
     "\"p\" in \"pred.fourier\" is a string, not a 32-bit integer; 23 is used",
     [](const dalv& r, const dalv&) {
       // The two term counts are judged apart: the bad "p" falls back to 23 while the load count
       // of the document is kept.
       EXPECT_EQ(r.fourier->positionCoeffs.count, 23);
       EXPECT_EQ(r.fourier->loadCoeffs.count, full_design::kLoadTerms);
     }},
    {"CrankHoleFloat", [](json& d) { d["pred"]["pu"]["crankHoleIndex"] = 2.0; },
     "\"crankHoleIndex\" in \"pred.pu\" is 2.0, not a 32-bit integer",
     [](const dalv& r, const dalv& f) {
       // As with "upsc_count", 2.0 is a float and not an integer. The skip covers this member
       // alone, so the unit's id is still read.
       EXPECT_EQ(r.pumpingUnit.crankHoleIndex, f.pumpingUnit.crankHoleIndex);
       EXPECT_STREQ(r.pumpingUnit.unitId, "C-228-213-86");
     }},
    {"PumpingUnitString", [](json& d) { d["pred"]["pu"] = "C-228"; },
     "\"pu\" in \"pred\" is a string, not an object; the pumping unit stays",
     [](const dalv& r, const dalv& f) {
       // With no object to read from, neither the numbers nor the texts of the unit may change;
       // one of each is checked.
       EXPECT_EQ(r.pumpingUnit.A, f.pumpingUnit.A);
       EXPECT_STREQ(r.pumpingUnit.unitId, f.pumpingUnit.unitId);
     }},
    {"PlungerDiameterString", [](json& d) { d["diag"]["pump"]["dia"] = "1.25"; },
     "\"dia\" in \"diag.pump\" is a string, not a number",
     [](const dalv& r, const dalv& f) {
       EXPECT_EQ(r.measConfig.plungerDiameter, f.measConfig.plungerDiameter);
       // The length that sits beside the bad diameter in "pump" is still read.
       EXPECT_EQ(r.measConfig.plungerLength, 120.125);
     }},
    {"DesignIdNumber", [](json& d) { d["designid"] = 5; },
     "\"designid\" is 5, not a string; the design id stays",
     [](const dalv& r, const dalv& f) { EXPECT_STREQ(r.designId, f.designId); }},
    {"TitleNumberWithoutWellname", [](json& d) { d["designtitle"] = 5; },
     "\"designtitle\" is 5, not a string; the title stays",
     [](const dalv& r, const dalv& f) { EXPECT_STREQ(r.designTitle, f.designTitle); }},
    {"TitleNumberGivesWayToWellname",
     [](json& d) {
       d["designtitle"] = 5;
       // "wellname" is the fallback for an unusable title; the case above, without this key, keeps
       // the title in force.
       d["wellname"] = "From wellname";
     },
     "\"designtitle\" is 5, not a string; the title is taken from \"wellname\"",
     [](const dalv& r, const dalv&) { EXPECT_STREQ(r.designTitle, "From wellname"); }},
    {"CasingObject", [](json& d) { d["casing"] = json::object(); },
     "\"casing\" is an object, not an array; the casings stay",
     [](const dalv& r, const dalv&) { EXPECT_TRUE(r.casings.empty()); }},
    {"CasingTypeNumber", [](json& d) { d["casing"][0]["type"] = 5; },
     "\"type\" in \"casing\" is 5, not a string; it is empty",
     [](const dalv& r, const dalv&) {
       // Fatal because casings[0] is indexed next; inside a lambda it leaves only the check. The
       // bad type empties that one field, and the casing itself is kept with its grade.
       ASSERT_EQ(r.casings.size(), 2u);
       EXPECT_STREQ(r.casings[0].type, "");
       EXPECT_STREQ(r.casings[0].grade, "J-55");
     }},
    // Without a card the document's "spm" is required, and it is there.
    {"CardObject",
     [](json& d) {
       d["diag"]["dyn"] = json::object();
       d["pred"].erase("fourier");  // no refit of the card that is not there
     },
     "\"dyn\" in \"diag\" is an object, not an array; the measured card stays",
     [](const dalv& r, const dalv&) {
       // No card points are stored, and the speed is the 7.5 that the document gives.
       EXPECT_EQ(r.measConfig.pointCount, 0);
       EXPECT_EQ(r.measConfig.spm, 7.5);
     }},
};

INSTANTIATE_TEST_SUITE_P(Keys, DocumentValueOfTheWrongKind, ::testing::ValuesIn(kWrongKinds),
                         [](const auto& i) { return std::string(i.param.name); });

// The full design's own document names nothing.
TEST(DocumentValueOfTheWrongKind, NoneInAWrittenDocument) {
  DesignHandle source, target;
  full_design::Fill(source);
  const std::string text = DumpJson(BuildDesignJson(Design(source)));
  LogCapture log;
  ASSERT_EQ(ParseDesignFileContents(target, text.c_str(), 'Z'), 1) << log.text();
  for (const char* mark : {"Warning", "WARNING", "ERROR"})
    EXPECT_EQ(log.countContaining(mark), 0u) << log.text();
}

}  // namespace
