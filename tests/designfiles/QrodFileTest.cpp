// QRod design files: splitting the text into items, the keys the reader
// applies, values that are not numbers, and the writer's lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "designfiles/QrodFile.h"
#include "tests/designfiles/DesignFileTesting.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"

namespace {

// A design with rods and tubing on both sides, so depth keys have a tubing
// to go to.
void giveRodsAndTubing(dalv_opaque* h) {
  // One taper and one tubing item: WellFixture later expects both counts still to be 1, and works
  // out the rod weight from this 6000 ft length.
  TaperBase_t rod = MakeTaper(6000, 0.875);
  SetOnBothSides(h, &rod, 1, MakeTubing(6000, 2.875, 2.441, 30.5e6));
}

// The blank after the colon, the quotes and the CR all go from the value. Text that is no number
// gives NaN, which has to be tested with isnan because NaN equals nothing, itself included.
TEST(QrodSplit, QuotedTitleWithCrLf) {
  const std::vector<QrodLineItem_t> items = splitQrodLines("Title: \"Well 7\"\r\n");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].key, "Title");
  EXPECT_EQ(items[0].value, "Well 7");
  EXPECT_TRUE(std::isnan(items[0].number));
}

TEST(QrodSplit, KeysValuesAndNumbers) {
  const std::vector<QrodLineItem_t> items =
      splitQrodLines(" Title:x\nStrokeRate: 8.5 spm\n\nno colon here\nUrl:http://a:b\nEmpty:\n");
  // Six lines give four items: the empty line and the one without a colon are dropped, while
  // "Empty:" stays as an item with an empty value.
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].key, " Title");  // not trimmed
  EXPECT_EQ(items[1].value, "8.5 spm");
  // The number is read from the start of the value and the unit after it is ignored, though the
  // value keeps the whole text.
  EXPECT_EQ(items[1].number, 8.5);
  EXPECT_EQ(items[2].key, "Url");  // the first ':' splits
  EXPECT_EQ(items[2].value, "http://a:b");
  EXPECT_EQ(items[3].value, "");
  EXPECT_TRUE(std::isnan(items[3].number));
}

TEST(QrodSplit, LongValuesAreCutAtACharacterBoundary) {
  const std::string longValue(200, 'v');
  std::vector<QrodLineItem_t> items = splitQrodLines("Note:" + longValue + "\n");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].value, longValue.substr(0, 127));
  // A two-byte letter across byte 127 goes whole.
  items = splitQrodLines("Note:" + std::string(126, 'v') + "\xC3\xA9tail\n");
  // The letter's two bytes are the 127th and 128th, so a plain cut at 127 would leave half a UTF-8
  // character. The value ends before it, at 126 bytes.
  EXPECT_EQ(items[0].value, std::string(126, 'v'));
}

TEST(QrodRead, WellFixture) {
  DesignHandle h;
  // The text brings no tubing, so without this the depth keys would have nothing to set and the
  // rod weight could not be checked.
  giveRodsAndTubing(h);
  LogCapture log;
  ASSERT_EQ(ParseDesignFileContents(h, Fixture("well.qrd").c_str(), 'Q'), 1);
  const dalv& d = Design(h);
  EXPECT_STREQ(d.designTitle, "Well 7");
  EXPECT_EQ(d.predConfig.spm, 8.5);
  // The period follows from the speed: 60 / 8.5 is about 7.06 seconds a stroke.
  EXPECT_EQ(d.predConfig.period, 60 / 8.5);
  EXPECT_EQ(d.measConfig.spm, 0);  // the speed is the predictive one
  EXPECT_EQ(d.predConfig.dampingUp, 0.12);
  // The single DampingFactor key fills both strokes.
  EXPECT_EQ(d.predConfig.dampingDown, 0.12);
  EXPECT_EQ(log.countContaining("QROD SPM ---8.500---"), 1u) << log.text();
  EXPECT_EQ(log.countContaining("QROD NAME ---Well 7---"), 1u) << log.text();
  // Unlike the speed, these values go to all three configurations. The fluid level is the pump
  // depth, 5000. The rod weight comes to 2.224 * 6000 = 13344, less the share 0.9 / 7.885, or
  // about 11820.8; a string still weighed with an earlier SG would miss that.
  for (const WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig}) {
    EXPECT_EQ(c->tubingObj->anchorDepth, 4000);
    EXPECT_EQ(c->tubingObj->pumpDepth, 5000);
    EXPECT_EQ(c->fluidLevel, 5000);
    EXPECT_EQ(c->sgFluid, 0.9);
    EXPECT_EQ(c->viscosity, 2.5);
    EXPECT_EQ(c->tubingPressure, 110);
    EXPECT_EQ(c->casingPressure, 40);
    EXPECT_EQ(c->plungerDiameter, 1.5);
    EXPECT_EQ(c->plungerLength, 60);
    EXPECT_EQ(c->plungerFit, 0.006);
    // The rod strings follow the new SG.
    EXPECT_DOUBLE_EQ(c->taperObj->rwf, 2.224 * 6000 * (1 - 0.9 / (492 / 62.4)));
  }
  // No rod string or tubing of its own.
  EXPECT_EQ(d.predConfig.taperObj->count, 1);
  EXPECT_EQ(d.predConfig.tubingObj->count, 1);
}

TEST(QrodRead, OddLines) {
  DesignHandle h;
  // A speed set beforehand shows that the unreadable StrokeRate really leaves it alone: 6
  // strokes/min, with a period of 60 / 6 = 10.
  Design(h).predConfig.SetSpm(6);
  LogCapture log;
  ASSERT_EQ(ParseDesignFileContents(h, Fixture("odd.qrd").c_str(), 'Q'), 1);
  const dalv& d = Design(h);
  EXPECT_STREQ(d.designTitle, "Odd");  // the key with a leading blank is another key
  // StrokeRate:abc leaves the speed in force, with a warning.
  EXPECT_EQ(d.predConfig.spm, 6);
  EXPECT_EQ(d.predConfig.period, 10);
  EXPECT_EQ(log.countContaining("StrokeRate holds no number (\"abc\")"), 1u) << log.text();
  // A bad value does not end the read: other keys still apply and the result is 1.
  EXPECT_EQ(d.predConfig.plungerDiameter, 1.25);
}

TEST(QrodRead, DepthsWithoutTubing) {
  DesignHandle h;
  LogCapture log;
  ASSERT_EQ(ParseDesignFileContents(h, "PumpDepth:5000\n", 'Q'), 1);
  // One message for each of the three configurations. The missing tubing blocks only the depth
  // itself; the read still answers 1 and the fluid level is set.
  EXPECT_EQ(log.countContaining("Could not set Pump Depth because the tubing is not set"), 3u);
  for (const WaveConfig* c : {&Design(h).measConfig, &Design(h).upscConfig, &Design(h).predConfig})
    EXPECT_EQ(c->fluidLevel, 5000);
}

// "nan" and "-inf" parse as doubles and 1e999 overflows one, yet all three count as no number. The
// values expected are those of a new design, and the read still succeeds.
TEST(QrodRead, NonFiniteValuesLeaveTheirTargets) {
  DesignHandle h;
  LogCapture log;
  ASSERT_EQ(
      ParseDesignFileContents(h, "PumpDiameter:nan\nFluidViscosity:-inf\nClearance:1e999\n", 'Q'),
      1);
  EXPECT_EQ(Design(h).predConfig.plungerDiameter, 1.5);
  EXPECT_EQ(Design(h).predConfig.viscosity, 1.0);
  EXPECT_EQ(Design(h).predConfig.plungerFit, 0.005);
  EXPECT_EQ(log.countContaining("holds no number"), 3u) << log.text();
}

// Items apply in the order of the text, so a repeated key overwrites the earlier value.
TEST(QrodRead, LastOfTwoWins) {
  DesignHandle h;
  ASSERT_EQ(ParseDesignFileContents(h, "Title:a\nTitle:b\nStrokeRate:5\nStrokeRate:7.5\n", 'Q'), 1);
  EXPECT_STREQ(GetDesignTitle(h), "b");
  EXPECT_EQ(Design(h).predConfig.spm, 7.5);
}

TEST(QrodWrite, OnlyTheTemplatesItemLines) {
  DesignHandle h;
  SetDesignTitle(h, "Well 9");
  Design(h).predConfig.SetSpm(8.5);
  TempFolder dir;
  const std::string tmpl = dir.file("t.qrd"), out = dir.file("out.qrd");
  {
    std::FILE* f = std::fopen(tmpl.c_str(), "wb");
    // The template supplies keys and their order only: its values x and 1 are replaced, the blank
    // line and the line without a colon vanish, and the CRLF endings come out as LF.
    std::fputs("Title:x\r\nStrokeRate:1\r\n\r\nNote\r\n", f);
    std::fclose(f);
  }
  ASSERT_EQ(WriteDesignFileWithTemplate(h, out.c_str(), tmpl.c_str()), 1);
  EXPECT_EQ(slurp(out), "Title:Well 9\nStrokeRate:8.500000\n");
}

TEST(QrodWrite, AnchorWithoutTubingAndATitleThatCannotAddAKey) {
  DesignHandle h;
  // A line break written as it stands would end the Title item and start a PumpDepth one. Each
  // control character becomes one blank instead, so the CR and tab together leave two.
  SetDesignTitle(h, "X\nPumpDepth:1\r\tY");
  TempFolder dir;
  const std::string out = dir.file("out.qrd");
  ASSERT_EQ(WriteDesignFile(h, out.c_str()), 1);
  const std::string text = slurp(out);
  EXPECT_NE(text.find("\nTitle:X PumpDepth:1  Y\n"), std::string::npos) << text;
  // Without tubing there are no depths to write: the anchor comes out as -1 and the pump depth as
  // 0.
  EXPECT_NE(text.find("\nAnchorDepth:-1.000000\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nPumpDepth:0.000000\n"), std::string::npos) << text;
  // One line per template item, and no second PumpDepth item.
  EXPECT_EQ(splitQrodLines(text).size(), splitQrodLines(DesignFileTemplateQrod).size());
  std::size_t pumpDepthLines = 0;
  for (const QrodLineItem_t& item : splitQrodLines(text)) pumpDepthLines += item.key == "PumpDepth";
  EXPECT_EQ(pumpDepthLines, 1u);
  DesignHandle back;
  ASSERT_EQ(ParseDesignFile(back, out.c_str()), 1);
  // The colon inside the title survives the read because only the first one on a line ends the
  // key.
  EXPECT_STREQ(GetDesignTitle(back), "X PumpDepth:1  Y");
}

// The writer fills only items its template holds, so a key absent from the built-in one would be
// lost from every file written with it. Each key must appear exactly once, with a value.
TEST(QrodWrite, TheBuiltInTemplateCarriesEveryKey) {
  const std::vector<QrodLineItem_t> items = splitQrodLines(DesignFileTemplateQrod);
  for (const char* key : {"Title", "StrokeRate", "DampingFactor", "AnchorDepth", "PumpDepth",
                          "FluidSpecificGravity", "FluidViscosity", "TubingPressure",
                          "CasingPressure", "PumpDiameter", "PlungerLength", "Clearance"}) {
    int found = 0;
    for (const QrodLineItem_t& item : items)
      if (item.key == key && !item.value.empty()) ++found;
    EXPECT_EQ(found, 1) << key;
  }
}

}  // namespace
