// SROD design files: the list splitters, imperial and metric fixtures, taper
// counts the reader does not take, short lists and counts beyond them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "designfiles/SrodFile.h"
#include "tests/designfiles/DesignFileTesting.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"

namespace {

// The rules are those of reading a line up to a separator: a separator at the end opens no further
// item, an empty text has no items, and a lone separator has one empty item.
TEST(SrodSplit, DoublesLikeALineWiseRead) {
  using V = std::vector<double>;
  EXPECT_EQ(splitSrodTaperStringToDoubles("1.5:2.25:3", ':'), (V{1.5, 2.25, 3}));
  // An empty item and one that is no number both read 0 and keep their place. Dropping them would
  // shift the later values against the other lists, which are matched by index.
  EXPECT_EQ(splitSrodTaperStringToDoubles("1.5::x:4", ':'), (V{1.5, 0, 0, 4}));
  EXPECT_EQ(splitSrodTaperStringToDoubles("7:", ':'), (V{7}));
  EXPECT_EQ(splitSrodTaperStringToDoubles("", ':'), V{});
  EXPECT_EQ(splitSrodTaperStringToDoubles(":", ':'), (V{0}));
  // Leading blanks and trailing letters are passed over, so the first item is 25. A value too
  // large for a double reads 0, not infinity.
  EXPECT_EQ(splitSrodTaperStringToDoubles(" 2.5e1in:1e999", ':'), (V{25, 0}));
  // The third argument caps the number of items returned; the rest of the text is ignored.
  EXPECT_EQ(splitSrodTaperStringToDoubles("1:2:3:4", ':', 2), (V{1, 2}));
  // The splitter lets these through as they are, so a caller that needs finite values must check.
  // NaN is unequal to itself, so the vector cannot be compared whole.
  const V special = splitSrodTaperStringToDoubles("nan:-inf", ':');
  ASSERT_EQ(special.size(), 2u);
  EXPECT_TRUE(std::isnan(special[0]));
  EXPECT_EQ(special[1], -INFINITY);
}

TEST(SrodSplit, Integers) {
  using V = std::vector<int32_t>;
  // An integer ends at the first character that is no digit, so 3.9 reads 3 without rounding.
  EXPECT_EQ(splitSrodTaperStringToInts("12:-1:3.9", ':'), (V{12, -1, 3}));
  // 99999999999 does not fit 32 bits and reads 0, while the lowest 32-bit value still fits and is
  // kept.
  EXPECT_EQ(splitSrodTaperStringToInts(" 7:x:99999999999:-2147483648", ':'),
            (V{7, 0, 0, INT32_MIN}));
}

TEST(SrodRead, ImperialFixture) {
  DesignHandle h;
  // Taken before the read, because afterwards it could not be told whether the file had changed
  // it. The buoyant weight and the log line checked below both rest on its being 1.
  const double sg = Design(h).predConfig.sgFluid;  // a new design's, which the file leaves
  ASSERT_EQ(sg, 1.0);
  LogCapture log;
  ASSERT_EQ(ParseDesignFileContents(h, Fixture("imperial.inp6").c_str(), 'S'), 1) << log.text();
  const dalv& d = Design(h);
  EXPECT_STREQ(d.designTitle, "Jones 3");
  EXPECT_STREQ(d.comment, "Imperial case");
  EXPECT_EQ(d.predConfig.spm, 9.25);
  EXPECT_EQ(d.predConfig.period, 60 / 9.25);
  EXPECT_EQ(d.predConfig.dampingUp, 0.2);
  EXPECT_EQ(d.predConfig.dampingDown, 0.1);
  for (const WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig}) {
    EXPECT_EQ(c->srodPumpDepth, 6000);
    EXPECT_EQ(c->fluidLevel, 4500);
    EXPECT_EQ(c->sgFluid, sg);
    EXPECT_EQ(c->plungerDiameter, 1.5);
    EXPECT_EQ(c->plungerLength, 48);
    EXPECT_EQ(c->plungerFit, 0.004);
    EXPECT_EQ(c->tubingPressure, 150);
    EXPECT_EQ(c->casingPressure, 30);
    ASSERT_TRUE(c->HasValidTubing());
    EXPECT_EQ(c->tubingObj->items[0].OD, 2.875);
    // The bore is the outside diameter less 0.434 in: 2.875 - 0.434 = 2.441. The result is
    // computed, hence the comparison with a rounding allowance.
    EXPECT_DOUBLE_EQ(c->tubingObj->items[0].ID, 2.441);
    EXPECT_EQ(c->tubingObj->items[0].L, 6000);
    EXPECT_EQ(c->tubingObj->anchorDepth, 5500);
    // The reader sets no pump depth: a new tubing takes the bottom of the
    // configuration's rod string, which only PRED has.
    EXPECT_EQ(c->tubingObj->pumpDepth, c == &d.predConfig ? 6000 : 0) << c->name;
  }
  ASSERT_EQ(d.deviationSurvey.size(), 3u);
  EXPECT_EQ(d.deviationSurvey[1].azimuth, 315);
  EXPECT_EQ(d.deviationSurvey[2].inclination, 15);
  EXPECT_EQ(d.wellDepth, 6000);
  const TaperObj& rods = *d.predConfig.taperObj;
  ASSERT_EQ(rods.count, 2);
  EXPECT_EQ(rods.items[0].D, 0.875);
  EXPECT_EQ(rods.items[0].L, 2500);
  // At an SG of 1 this gives a buoyant weight of 2.224 * (1 - 62.4 / 492), about 1.942.
  EXPECT_EQ(rods.items[0].W, 2.224);
  EXPECT_EQ(rods.items[0].E, 30.5e6);
  EXPECT_EQ(rods.items[1].W, 1.634);
  EXPECT_EQ(rods.items[1].T, 115000);  // the grade's, not the file's list
  // Built for that SG: the weight less the fluid a rod of 492 lb/ft3 displaces.
  EXPECT_DOUBLE_EQ(rods.items[0].buoyantWeight, 2.224 * (1 - 62.4 / 492));
  // The line about the fluid SG is logged on each such read but is no warning, so a good file
  // still counts none.
  EXPECT_EQ(log.countContaining("Warning"), 0u) << log.text();
  EXPECT_EQ(log.countContaining("the file carries no fluid SG; the design's stands (1 diagnostic, "
                                "1 predictive)"),
            1u)
      << log.text();
}

TEST(SrodRead, MetricFixture) {
  DesignHandle h;
  LogCapture log;
  ASSERT_EQ(ParseDesignFileContents(h, Fixture("metric.inp6e").c_str(), 'S'), 1) << log.text();
  const dalv& d = Design(h);
  for (const WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig}) {
    // Metres to feet: 1000 / 0.3048 is about 3280.84, and the fluid level of 700 becomes about
    // 2296.59.
    EXPECT_DOUBLE_EQ(c->srodPumpDepth, 1000 / 0.3048);
    EXPECT_DOUBLE_EQ(c->fluidLevel, 700 / 0.3048);
    ASSERT_TRUE(c->HasValidTubing());
    EXPECT_EQ(c->tubingObj->items[0].OD, 2.375);
    // The same 0.434 in comes off the converted diameter: 2.375 - 0.434 = 1.941.
    EXPECT_DOUBLE_EQ(c->tubingObj->items[0].ID, 1.941);
    EXPECT_EQ(c->tubingObj->anchorDepth, 900);  // not converted
  }
  const TaperItem& t = d.predConfig.taperObj->items[0];
  // The diameter is stored in inches: 22.225 / 25.4 = 0.875.
  EXPECT_DOUBLE_EQ(t.D, 0.875);
  EXPECT_NEAR(t.L, 1000, 1e-9);
  // The lookup is given the millimetres and finds no such size.
  EXPECT_EQ(log.countContaining("the grade has no size 22.225"), 1u) << log.text();
  ASSERT_EQ(d.deviationSurvey.size(), 2u);
  EXPECT_EQ(d.deviationSurvey[0].azimuth, 315);
  EXPECT_EQ(d.deviationSurvey[1].azimuth, 359.5);
  EXPECT_EQ(d.deviationSurvey[1].md, 3280.84);  // survey depths are not converted
}

class SrodTaperCount : public ::testing::TestWithParam<const char*> {};

// The design starts with one rod and one tubing that differ from the fixture's, so values left
// alone can be told from values read. The fixture would bring 2 tapers and 2.875 in tubing.
TEST_P(SrodTaperCount, OutOfRangeLeavesRodsTubingAndAnchor) {
  DesignHandle h;
  const TaperBase_t rod = MakeTaper(3000, 0.75);
  const TubingBase_t tube = MakeTubing(3000, 2.375, 1.995, 30.5e6);
  // The setters take non-const pointers, hence the casts. They fill the predictive configuration
  // only, so a measured tubing found later would have come from the file.
  SetPredTapers(h, const_cast<TaperBase_t*>(&rod), 1, 1.0);
  SetPredTubings(h, const_cast<TubingBase_t*>(&tube), 1);
  std::string text = Fixture("imperial.inp6");
  // The 13 characters are the 12 of the opening tag and the digit 2; the closing tag stays. Should
  // the fixture's count change, find returns npos and replace throws, so the test cannot pass on
  // unedited text.
  text.replace(text.find("<TaperCount>2"), 13, std::string("<TaperCount>") + GetParam());
  // The answer is still 1: a count outside 1 to 99 skips the rods and what hangs on them, not the
  // file.
  ASSERT_EQ(ParseDesignFileContents(h, text.c_str(), 'S'), 1);
  const dalv& d = Design(h);
  EXPECT_EQ(d.predConfig.taperObj->count, 1);
  EXPECT_EQ(d.predConfig.tubingObj->items[0].OD, 2.375);
  EXPECT_EQ(d.predConfig.tubingObj->anchorDepth, -1);
  EXPECT_FALSE(d.measConfig.tubingObj);
  // The values before the rod string are taken.
  EXPECT_EQ(d.predConfig.spm, 9.25);
  EXPECT_EQ(d.deviationSurvey.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Counts, SrodTaperCount, ::testing::Values("0", "100", "-3"),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so the minus sign of -3 has to be replaced by a word.
                           return std::string("TaperCount") +
                                  (info.param[0] == '-' ? "Negative" : info.param);
                         });

TEST(SrodRead, ShortListsNeverReadPastTheirEnd) {
  DesignHandle h;
  LogCapture log;
  ASSERT_EQ(ParseDesignFileContents(h, Fixture("short_lists.inp6").c_str(), 'S'), 1);
  const dalv& d = Design(h);
  // Four points counted, three depths listed: the survey ends there, and
  // the missing inclination is 0.
  ASSERT_EQ(d.deviationSurvey.size(), 3u);
  EXPECT_EQ(d.deviationSurvey[2].md, 2000);
  EXPECT_EQ(d.deviationSurvey[2].inclination, 0);
  EXPECT_EQ(d.deviationSurvey[2].azimuth, 30);
  EXPECT_EQ(log.countContaining("<MeasuredDepthArray> holds 3 of 4"), 1u) << log.text();
  // The shortfall is counted against 3, not the 4 of the file: the depth list has already cut the
  // survey when the inclinations are looked at.
  EXPECT_EQ(log.countContaining("<InclinationFromVerticalArray> holds 2 of 3"), 1u) << log.text();
  // Two tapers counted: the missing rod type and modulus are 0, the modulus
  // then the rod-string default.
  const TaperObj& rods = *d.predConfig.taperObj;
  ASSERT_EQ(rods.count, 2);
  EXPECT_EQ(rods.items[1].D, 0.75);
  EXPECT_EQ(rods.items[1].L, 2000);
  EXPECT_EQ(rods.items[1].E, 30.5e6);
  EXPECT_EQ(log.countContaining("<RodTypeArray> holds 1 of 2"), 1u) << log.text();
  EXPECT_EQ(log.countContaining("<TaperModulusArray> holds 1 of 2"), 1u) << log.text();
  // No TubingSize: 2.875 in tubing, with a warning, instead of a negative bore.
  EXPECT_EQ(d.predConfig.tubingObj->items[0].OD, 2.875);
  // With a size of 0 the usual subtraction would give 0 - 0.434, below zero, so the default pair
  // is taken whole.
  EXPECT_EQ(d.predConfig.tubingObj->items[0].ID, 2.441);
  EXPECT_EQ(log.countContaining("TubingSize 0 in leaves no bore"), 1u) << log.text();
}

TEST(SrodRead, ACountBeyondASurveyIsRefusedBeforeBuildingIt) {
  DesignHandle h;
  // Two points of three numbers each. The design must have a survey beforehand, or finding none
  // after the read would prove nothing.
  double mia[] = {0, 0, 0, 100, 1, 1};
  SetDeviationSurveyWithMIA(h, 2, mia);
  LogCapture log;
  ASSERT_EQ(ParseDesignFileContents(h, Fixture("huge_count.inp6").c_str(), 'S'), 1);
  EXPECT_TRUE(Design(h).deviationSurvey.empty());
  // The refused count costs the file its survey alone; the speed is still taken.
  EXPECT_EQ(Design(h).predConfig.spm, 5);
  EXPECT_EQ(log.countContaining("DeviationDataCount 1000000000 is more than the 20000"), 1u)
      << log.text();
}

TEST(SrodRead, RefusedTextsChangeNothing) {
  DesignHandle h;
  ASSERT_EQ(ParseDesignFileContents(h, Fixture("imperial.inp6").c_str(), 'S'), 1);
  const std::string before = Snapshot(h);
  LogCapture log;
  // Well formed but without a Case, so it fails on its content. The next two, one unclosed and one
  // empty, fail as XML, which makes the log counts below 1 and 2.
  EXPECT_EQ(ParseDesignFileContents(h, "<SrodFile><WellName>x</WellName></SrodFile>", 'S'), 0);
  EXPECT_EQ(ParseDesignFileContents(h, "<SrodFile><Case>", 'S'), 0);
  EXPECT_EQ(ParseDesignFileContents(h, "", 'S'), 0);
  EXPECT_EQ(Snapshot(h), before);
  EXPECT_EQ(log.countContaining("holds no <Case> element"), 1u) << log.text();
  EXPECT_EQ(log.countContaining("not a well-formed XML document"), 2u) << log.text();
}

// SROD files carry no fluid SG: a design read back from its own file keeps
// the SG it had, its rods' buoyant weights follow it, and one line says so.
TEST(SrodRoundTrip, KeepsTheDesignsSg) {
  DesignHandle h;
  BuildSampleDesign(h);
  // The whole record is fetched, altered and put back, so the sample design's other parameters
  // stay as they were.
  WaveParams_t p = GetWaveParams(h);
  p.sgFluidDiag = p.sgFluidPred = 0.95;
  ASSERT_EQ(SetWaveParams(h, p), 1);
  TempFolder dir;
  const std::string path = dir.file("sg.inp6");
  ASSERT_EQ(WriteDesignFile(h, path.c_str()), 1);
  LogCapture log;
  // Read into the same handle on purpose: a new design would have its own SG of 1, and 0.95 could
  // not be told from a value carried by the file.
  ASSERT_EQ(ParseDesignFile(h, path.c_str()), 1) << log.text();
  const dalv& d = Design(h);
  for (const WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig})
    EXPECT_EQ(c->sgFluid, 0.95) << c->name;
  const TaperItem& top = d.predConfig.taperObj->items[0];
  // R is the rod's density in lb/ft3, and the fluid's is 0.95 * 62.4 = 59.28. A string still built
  // for the old SG would fail here.
  EXPECT_DOUBLE_EQ(top.buoyantWeight, top.W * (1 - 0.95 * 62.4 / top.R));
  EXPECT_EQ(log.countContaining("ParseDesignFileSrod: the file carries no fluid SG; the design's "
                                "stands (0.95 diagnostic, 0.95 predictive)"),
            1u)
      << log.text();
  EXPECT_EQ(log.countContaining("fluid SG"), 1u) << log.text();
}

TEST(SrodWrite, ImperialUnitsGradeFreeTypesAndModulusInMpsi) {
  DesignHandle h;
  TaperBase_t rod = MakeTaper(3000, 0.75);
  // The modulus is held in psi and written in millions of psi, so 30.5e6 must appear as 30.500000
  // in the list.
  rod.E = 30.5e6;
  SetPredTapers(h, &rod, 1, 1.0);
  TempFolder dir;
  const std::string path = dir.file("out.inp6");
  ASSERT_EQ(WriteDesignFile(h, path.c_str()), 1);
  const std::string text = slurp(path);
  EXPECT_NE(text.find("<UnitsSelection>1</UnitsSelection>"), std::string::npos) << text;
  EXPECT_NE(text.find("<RodTypeArray>-1</RodTypeArray>"), std::string::npos) << text;
  EXPECT_NE(text.find("<TaperModulusArray>30.500000</TaperModulusArray>"), std::string::npos);
  // No pump depth was set: the 3000 is the length of the single rod.
  EXPECT_NE(text.find("<PumpDepth>3000.000000</PumpDepth>"), std::string::npos);
  EXPECT_NE(text.find("<TaperCount>1</TaperCount>"), std::string::npos);
  // No survey: the template's lists stay, and the count says 0.
  EXPECT_NE(text.find("<DeviationDataCount>0</DeviationDataCount>"), std::string::npos);
  // A second, empty design takes the file, so the modulus it shows can only have come through the
  // text: 30.5 scaled back by a million.
  DesignHandle back;
  ASSERT_EQ(ParseDesignFile(back, path.c_str()), 1);
  EXPECT_EQ(Design(back).predConfig.taperObj->items[0].E, 30.5e6);
}

}  // namespace
