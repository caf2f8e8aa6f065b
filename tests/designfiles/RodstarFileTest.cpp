// Rodstar design files: reading the hand-written fixtures, the tubing-size
// table, taper limits, refused texts, and what the writer fills.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/DalvObject.h"
#include "designfiles/RodstarFile.h"
#include "tests/designfiles/DesignFileTesting.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"

namespace {

// Wraps a fragment as the children of r:input under an r:design root, so that a test spells out
// just the elements it is about. The fragment goes in unescaped and must itself be well formed.
std::string rodstarText(const std::string& input) {
  return "<?xml version=\"1.0\"?><r:design><r:input>" + input + "</r:input></r:design>";
}

// Each taper is 50 long and numbered from 1 in document order, so the string's total is 50 * n: 99
// tapers make 4950. With n of 0 the list element is there but empty.
std::string tapers(int n) {
  std::string list = "<r:rod-tapers>";
  for (int i = 1; i <= n; ++i)
    list += "<r:rod-taper Order=\"" + std::to_string(i) +
            "\"><r:taper-length>50</r:taper-length><r:taper-size>0.75</r:taper-size>"
            "<r:rodtype-steel>API D</r:rodtype-steel></r:rod-taper>";
  return list + "</r:rod-tapers>";
}

TEST(RodstarRead, WellFixture) {
  DesignHandle h;
  LogCapture log;
  // The capture has to exist before this call, as the log counts further down are of what this
  // read wrote. Its text goes into the failure message, so a refused fixture shows the reader's
  // reason.
  ASSERT_EQ(ParseDesignFileContents(h, Fixture("well.rsdx").c_str(), 'R'), 1) << log.text();
  const dalv& d = Design(h);
  EXPECT_STREQ(d.designTitle, "Smith 7-14");
  EXPECT_STREQ(d.comment, "Deviated well, survey points out of order");
  EXPECT_EQ(d.predConfig.spm, 8.5);
  // Reading the speed renews the period too: 60 / 8.5, about 7.06. The exact comparison holds when
  // both sides come from the same division.
  EXPECT_EQ(d.predConfig.period, 60 / 8.5);
  EXPECT_EQ(d.predConfig.dampingUp, 0.15);
  EXPECT_EQ(d.predConfig.dampingDown, 0.15);
  // The file describes one well, so its fluid, plunger, pressures and tubing must reach the
  // measured, upscaled and predictive configurations alike.
  for (const WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig}) {
    EXPECT_EQ(c->fluidLevel, 4200);
    EXPECT_EQ(c->sgFluid, 0.95);
    EXPECT_EQ(c->plungerDiameter, 1.75);
    EXPECT_EQ(c->plungerLength, 0);
    EXPECT_EQ(c->plungerFit, 0);
    EXPECT_EQ(c->tubingPressure, 120);
    EXPECT_EQ(c->casingPressure, 45.5);
    // One section from the table row of 2.88 in, as deep as the pump.
    ASSERT_TRUE(c->HasValidTubing()) << c->name;
    EXPECT_EQ(c->tubingObj->count, 1);
    EXPECT_EQ(c->tubingObj->items[0].OD, 2.875);
    EXPECT_EQ(c->tubingObj->items[0].ID, 2.441);
    EXPECT_EQ(c->tubingObj->items[0].L, 5100);
    EXPECT_EQ(c->tubingObj->items[0].E, 30.5e6);
    EXPECT_EQ(c->tubingObj->pumpDepth, 5100);
    EXPECT_EQ(c->tubingObj->anchorDepth, 4000);
  }
  // Survey points stay in file order; Order 3 and 2 are each logged.
  ASSERT_EQ(d.deviationSurvey.size(), 3u);
  EXPECT_EQ(d.deviationSurvey[1].md, 2500);
  EXPECT_EQ(d.deviationSurvey[2].azimuth, 140.25);
  EXPECT_EQ(d.wellDepth, 5100);
  EXPECT_EQ(log.countContaining("survey point"), 2u) << log.text();

  // Grades by name (an alternate name, and a fibreglass grade named in its
  // own element), each with the catalogue's values for the size.
  ASSERT_TRUE(d.predConfig.HasValidTaper());
  const TaperObj& rods = *d.predConfig.taperObj;
  ASSERT_EQ(rods.count, 3);
  EXPECT_STREQ(rods.items[0].id, "API D");
  EXPECT_EQ(rods.items[0].L, 1500);
  EXPECT_EQ(rods.items[0].D, 1);
  // The buoyant weight checked below starts from this figure: 2.904 * (1 - 0.95 / 7.885) is about
  // 2.554.
  EXPECT_EQ(rods.items[0].W, 2.904);
  EXPECT_EQ(rods.items[0].T, 115000);
  EXPECT_STREQ(rods.items[1].id, "API Grade D");
  EXPECT_EQ(rods.items[1].W, 2.224);
  EXPECT_STREQ(rods.items[2].id, "Fiberglass 7.2M");
  EXPECT_EQ(rods.items[2].E, 7.2e6);
  EXPECT_EQ(rods.items[2].R, 153);
  EXPECT_EQ(rods.items[2].W, 0.61);
  // This grade has -1 where the steel above has 115000, so T cannot be used as a strength without
  // a check of its sign.
  EXPECT_EQ(rods.items[2].T, -1);
  EXPECT_EQ(rods.totalLength, 5100);
  // The rod string is built for the file's SG.
  EXPECT_DOUBLE_EQ(rods.items[0].buoyantWeight, 2.904 * (1 - 0.95 / (492 / 62.4)));
  EXPECT_EQ(log.countContaining("tensile strength"), 1u) << log.text();
  EXPECT_EQ(log.countContaining("tubing ID 2.1"), 1u) << log.text();
  // The diagnostic rod strings are not the file's.
  EXPECT_FALSE(d.measConfig.taperObj);
}

TEST(RodstarRead, NoPumpDepthUnknownTubingAndMissingSize) {
  DesignHandle h;
  // Gives the design a period of 60 / 6 = 10 before the read. Without it the check of the period
  // below could not tell a kept value from a new one.
  Design(h).predConfig.SetSpm(6);
  LogCapture log;
  ASSERT_EQ(ParseDesignFileContents(h, Fixture("no_pump_depth.rsdx").c_str(), 'R'), 1)
      << log.text();
  const dalv& d = Design(h);
  // A speed of 0 is stored; the period stays the old one.
  EXPECT_EQ(d.predConfig.spm, 0);
  EXPECT_EQ(d.predConfig.period, 10);
  const TaperObj& rods = *d.predConfig.taperObj;
  ASSERT_EQ(rods.count, 2);
  // No grade of that name, and no 1.287 in size in the default grade: the
  // size read, with a warning, and the steel rod weight of that size.
  EXPECT_EQ(rods.items[1].D, 1.287);
  EXPECT_EQ(rods.items[1].W, 1.552);
  EXPECT_STREQ(rods.items[1].id, "No Such Grade");
  EXPECT_EQ(log.countContaining("comes in no 1.287 in size"), 1u) << log.text();
  // 2.885 in is no tubing size: the default size, with a warning; the tubing
  // is as long as the rod string and the pump depth 0 as read.
  EXPECT_EQ(log.countContaining("is no tubing size"), 1u) << log.text();
  // The diagnostic configurations get no rods from a file, yet their tubing must still take its
  // length from the rod string that was read.
  for (const WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig}) {
    ASSERT_TRUE(c->HasValidTubing());
    EXPECT_EQ(c->tubingObj->items[0].OD, 2.875);
    EXPECT_EQ(c->tubingObj->items[0].ID, 2.441);
    EXPECT_EQ(c->tubingObj->items[0].L, 5000);
    EXPECT_EQ(c->tubingObj->pumpDepth, 0);
    EXPECT_EQ(c->tubingObj->anchorDepth, 4500);
    EXPECT_EQ(c->tubingObj->Kt, 0);  // anchor below the pump
  }
  EXPECT_TRUE(d.deviationSurvey.empty());
}

TEST(RodstarRead, SystemEntityIsNeverExpanded) {
  DesignHandle h;
  ASSERT_EQ(ParseDesignFileContents(h, Fixture("system_entity.rsdx").c_str(), 'R'), 1);
  // The reference stays in the title as plain text, so neither the entity's content nor an empty
  // string takes its place.
  EXPECT_STREQ(GetDesignTitle(h), "&secret;");
  EXPECT_STREQ(GetComment(h), "A & B");
  // The unexpanded entity does not stop the read: the elements beside the title still arrive.
  EXPECT_EQ(Design(h).predConfig.spm, 7);
}

// One call of RodstarTubingSize: the diameters given, the table row due back and the warning due
// in the log. An id of 0 means that no inside diameter is compared with the row.
struct TubingSizeCase {
  const char* name;
  double od, id;
  TubingSize expected;
  const char* warning;  // text of the one warning, or null for none
};
// GoogleTest finds this overload by the argument's namespace and prints the case name in place of
// the struct's raw bytes.
void PrintTo(const TubingSizeCase& c, std::ostream* os) { *os << c.name; }

// The cases sit on both sides of the 0.01 in tolerance. An OD of 2.88 is 0.005 from 2.875 and
// matches; 2.885 is 0.010 away and does not. An ID of 2.1 is 0.105 from 1.995, which brings a
// warning, but the row chosen by the OD still stands. An OD of 0 or below counts as not given and
// takes the default row silently.
const TubingSizeCase kTubingSizeCases[] = {
    {"NearestRow", 2.88, 0, {2.875, 2.441}, nullptr},
    {"HundredthOffIsNoRow", 2.885, 0, {2.875, 2.441}, "is no tubing size"},
    {"IdWithinAHundredth", 2.375, 2.0, {2.375, 1.995}, nullptr},
    {"IdBeyondAHundredth", 2.375, 2.1, {2.375, 1.995}, "does not fit"},
    {"SmallestRow", 1.9, 1.61, {1.9, 1.61}, nullptr},
    {"LargestRow", 4.5, 0, {4.5, 3.958}, nullptr},
    {"NoOdSilentDefault", 0, 2.0, {2.875, 2.441}, nullptr},
    {"NegativeOdSilentDefault", -3.5, 0, {2.875, 2.441}, nullptr},
    {"BetweenRows", 3.2, 2.8, {2.875, 2.441}, "is no tubing size"},
};

class RodstarTubing : public ::testing::TestWithParam<TubingSizeCase> {};

TEST_P(RodstarTubing, TableRowFromTheOutsideDiameter) {
  const TubingSizeCase& c = GetParam();
  LogCapture log;
  const TubingSize s = RodstarTubingSize(c.od, c.id, "test");
  EXPECT_EQ(s.OD, c.expected.OD);
  EXPECT_EQ(s.ID, c.expected.ID);
  // The total is checked along with the text, so a second, unexpected line fails the case. Without
  // a warning the log must be empty, which is what tells a silent default from a reported one.
  if (c.warning) {
    EXPECT_EQ(log.count(), 1u) << log.text();
    EXPECT_EQ(log.countContaining(c.warning), 1u) << log.text();
  } else {
    EXPECT_EQ(log.count(), 0u) << log.text();
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RodstarTubing, ::testing::ValuesIn(kTubingSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Both reads answer 1: a hundredth taper costs the file its rod string, not its acceptance. The
// second read goes into the same design, so the 99 tapers found afterwards can only be those of
// the first.
TEST(RodstarRead, NinetyNineTapersAreReadAHundredAreNot) {
  DesignHandle h;
  ASSERT_EQ(ParseDesignFileContents(h, rodstarText(tapers(99)).c_str(), 'R'), 1);
  ASSERT_TRUE(Design(h).predConfig.taperObj);
  EXPECT_EQ(Design(h).predConfig.taperObj->count, 99);
  EXPECT_EQ(Design(h).predConfig.taperObj->totalLength, 99 * 50);

  LogCapture log;
  ASSERT_EQ(ParseDesignFileContents(h, rodstarText(tapers(100)).c_str(), 'R'), 1);
  EXPECT_EQ(Design(h).predConfig.taperObj->count, 99);  // the old string is kept
  EXPECT_EQ(log.countContaining("no rod tapers read"), 1u) << log.text();
}

// The text nan and -inf parse as doubles and are then turned to 0 with a log line each. 1e999
// overflows a double and already fails as a number, so it reads 0 without that line, and the count
// is 2, not 3.
TEST(RodstarRead, NonFiniteNumbersReadZero) {
  DesignHandle h;
  LogCapture log;
  ASSERT_EQ(
      ParseDesignFileContents(
          h,
          rodstarText("<r:pumping-speed>nan</r:pumping-speed><r:fluid-level>-inf</r:fluid-level>"
                      "<r:fluid-spgr>1e999</r:fluid-spgr>")
              .c_str(),
          'R'),
      1);
  EXPECT_EQ(Design(h).predConfig.spm, 0);
  EXPECT_EQ(Design(h).predConfig.fluidLevel, 0);
  EXPECT_EQ(Design(h).predConfig.sgFluid, 0);  // out of range: no number
  EXPECT_EQ(log.countContaining("is not a finite number"), 2u) << log.text();
}

// A text the reader must refuse outright, with a piece of the message that has to appear in
// exactly one log line.
struct RefusedText {
  const char* name;
  std::string text;
  const char* message;
};
void PrintTo(const RefusedText& c, std::ostream* os) { *os << c.name; }

class RodstarRefused : public ::testing::TestWithParam<RefusedText> {};

TEST_P(RodstarRefused, ZeroAndTheDesignUnchanged) {
  DesignHandle h;
  // Fills the design first, so that the snapshot holds real values that a partly applied read
  // would disturb.
  ASSERT_EQ(ParseDesignFileContents(h, Fixture("well.rsdx").c_str(), 'R'), 1);
  const std::string before = Snapshot(h);
  LogCapture log;
  EXPECT_EQ(ParseDesignFileContents(h, GetParam().text.c_str(), 'R'), 0);
  EXPECT_EQ(Snapshot(h), before);
  EXPECT_EQ(log.countContaining(GetParam().message), 1u) << log.text();
}

// The byte offsets count from 0. The first text is 20 characters long, so its error lies at the
// very end. In the second, the opening tags take 10, 9 and 13 bytes, x is byte 32 and the closing
// tag starts at 33, which puts its name at 35. The last case is well formed, but a taper without a
// size refuses the whole text, unlike a list of too many tapers.
const RefusedText kRefusedTexts[] = {
    {"NotXml", "this is not a design", "No document element found at byte 20"},
    {"Unclosed", "<r:design><r:input><r:well-name>x</r:input>",
     "Start-end tags mismatch at byte 35"},
    {"NoInput", "<r:design><r:well-name>x</r:well-name></r:design>", "holds no <r:input> element"},
    {"InputNotUnderRoot", "<r:input><r:well-name>x</r:well-name></r:input>",
     "holds no <r:input> element"},
    {"TaperWithoutSize",
     rodstarText("<r:rod-tapers><r:rod-taper Order=\"1\"><r:taper-length>100</r:taper-length>"
                 "<r:rodtype-steel>X</r:rodtype-steel></r:rod-taper></r:rod-tapers>"),
     "D must be above 0"},
};

INSTANTIATE_TEST_SUITE_P(Texts, RodstarRefused, ::testing::ValuesIn(kRefusedTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// A parser that works in place writes into the text it is given. The copy is taken before the
// call, so any such write would show as a difference.
TEST(RodstarRead, TheCallersBytesStayAsTheyWere) {
  DesignHandle h;
  std::string buffer = Fixture("well.rsdx");
  const std::string copy = buffer;
  ASSERT_EQ(ParseDesignFileContents(h, buffer.c_str(), 'R'), 1);
  EXPECT_EQ(buffer, copy);
}

// In UTF-16 each ASCII character carries a zero byte, so the text cannot be passed as a C string:
// it would end within the first tag. It has to go through a file, whose length is known.
TEST(RodstarRead, Utf16FileThroughItsByteCount) {
  const std::u16string wide =
      u"\uFEFF<r:design><r:input><r:well-name>Z\u00FCrich 1</r:well-name></r:input></r:design>";
  std::string bytes;  // little endian, byte order mark first
  // The low byte goes first: the mark U+FEFF becomes FF FE, and U+00FC becomes FC 00.
  for (char16_t c : wide) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  TempFolder dir;
  const std::string path = dir.file("wide.rsdx");
  // Binary mode keeps the bytes as they are, and the file is closed before the read so that the
  // buffered data has reached it.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  DesignHandle h;
  ASSERT_EQ(ParseDesignFile(h, path.c_str()), 1);
  // Titles come back as UTF-8, where U+00FC is the two bytes C3 BC. The escape ends at the r,
  // which is no hexadecimal digit.
  EXPECT_STREQ(GetDesignTitle(h), "Z\xC3\xBCrich 1");
}

}  // namespace
