// Writing a design to an outside format and reading it back: what the format
// keeps comes back, what it loses is as the format defines, and a design
// read back writes the same bytes again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "tests/designfiles/DesignFileTesting.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/LogCapture.h"

namespace {

// Each flag selects an expected value, not whether a check runs: false asserts a definite
// fallback, such as an empty comment. kFormats fills these fields by position, so adding or
// reordering one silently shifts the meaning of all that follow in each row.
struct Kept {
  bool title, comment, dampingDown, fluidLevel, sg, viscosity, plungerLengthAndFit, survey;
  // When false, the tapers compared are those the receiving design held before the read.
  bool rods;        // the file sets the predictive rod string
  // Consulted only when rods is true, since a rod string the file does not set keeps its own
  // grades.
  bool taperGrade;  // ... and the grade each taper names comes back
  bool depths;      // pump and anchor depth
};

// The extension is the only format hint handed to WriteDesignFile and ParseDesignFile. The name
// becomes the test's suffix and also picks the template strings, where anything but "Qrod" and
// "Srod" takes the Rodstar branch; a fourth format needs branches of its own there.
struct FormatCase {
  const char* name;
  const char* extension;
  Kept kept;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormatCase; without it a failing case prints as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

const FormatCase kFormats[] = {
    {"Rodstar", "rsdx", {true, true, false, true, true, false, false, true, true, true, true}},
    {"Srod", "inp6", {true, true, true, true, false, false, true, true, true, false, false}},
    {"Qrod", "qrd", {true, false, false, false, true, true, true, false, false, false, true}},
};

class OutsideRoundTrip : public ::testing::TestWithParam<FormatCase> {};

// Source is written to the first file, read into a second design, compared field by field, then
// written again. The byte comparison at the end also covers what the field checks leave out.
TEST_P(OutsideRoundTrip, WhatTheFormatKeepsComesBack) {
  const FormatCase& f = GetParam();
  DesignHandle source;
  BuildSampleDesign(source);
  TempFolder dir;
  const std::string first = dir.file(std::string("first.") + f.extension);
  const std::string second = dir.file(std::string("second.") + f.extension);
  ASSERT_EQ(WriteDesignFile(source, first.c_str()), 1);

  DesignHandle back;
  // The QRod row brings no rod string, so the same sample rods must be in place beforehand for the
  // taper comparison to hold.
  SetSampleRodsAndTubing(back);
  // Taken before the read: afterwards the SROD case would compare the value with itself.
  const double sgBefore = Design(back).predConfig.sgFluid;
  LogCapture log;
  ASSERT_EQ(ParseDesignFile(back, first.c_str()), 1) << log.text();
  const dalv& a = Design(source);
  const dalv& b = Design(back);
  const WaveConfig& pa = a.predConfig;
  const WaveConfig& pb = b.predConfig;

  EXPECT_STREQ(b.designTitle, f.kept.title ? a.designTitle : "New Design");
  EXPECT_STREQ(b.comment, f.kept.comment ? a.comment : "");
  EXPECT_EQ(pb.spm, pa.spm);
  EXPECT_EQ(pb.period, pa.period);
  EXPECT_EQ(pb.dampingUp, pa.dampingUp);
  // A format that loses the downstroke damping gives both strokes the upstroke's value.
  EXPECT_EQ(pb.dampingDown, f.kept.dampingDown ? pa.dampingDown : pa.dampingUp);
  EXPECT_EQ(pb.plungerDiameter, pa.plungerDiameter);
  EXPECT_EQ(pb.tubingPressure, pa.tubingPressure);
  EXPECT_EQ(pb.casingPressure, pa.casingPressure);
  EXPECT_EQ(pb.sgFluid, f.kept.sg ? pa.sgFluid : sgBefore);  // SROD: the design's stands
  EXPECT_EQ(pb.viscosity, f.kept.viscosity ? pa.viscosity : 1.0);
  EXPECT_EQ(pb.plungerLength, f.kept.plungerLengthAndFit ? pa.plungerLength : 0);
  EXPECT_EQ(pb.plungerFit, f.kept.plungerLengthAndFit ? pa.plungerFit : 0);
  // The one value compared with a tolerance; the other numbers must come back exactly.
  if (f.kept.fluidLevel)
    EXPECT_NEAR(pb.fluidLevel, pa.fluidLevel, 1e-9);
  else  // QRod: the fluid level is the pump depth
    EXPECT_EQ(pb.fluidLevel, pa.GetPumpDepth());
  if (f.kept.survey) {
    // Fatal on a mismatch, because the loop indexes both surveys by the length of the source's.
    ASSERT_EQ(b.deviationSurvey.size(), a.deviationSurvey.size());
    for (std::size_t i = 0; i < a.deviationSurvey.size(); ++i) {
      EXPECT_EQ(b.deviationSurvey[i].md, a.deviationSurvey[i].md);
      EXPECT_EQ(b.deviationSurvey[i].inclination, a.deviationSurvey[i].inclination);
      EXPECT_EQ(b.deviationSurvey[i].azimuth, a.deviationSurvey[i].azimuth);
    }
  } else {
    EXPECT_TRUE(b.deviationSurvey.empty());
  }
  ASSERT_EQ(pb.taperObj->count, pa.taperObj->count);
  for (int i = 0; i < pa.taperObj->count; ++i) {
    const TaperItem& ta = pa.taperObj->items[i];
    const TaperItem& tb = pb.taperObj->items[i];
    EXPECT_EQ(tb.L, ta.L);
    EXPECT_EQ(tb.D, ta.D);
    EXPECT_EQ(tb.W, ta.W);
    EXPECT_EQ(tb.E, ta.E);
    EXPECT_EQ(tb.T, ta.T);
    // The grade is expected empty only for SROD, which sets the rods but loses their grades (rods
    // true, taperGrade false). Rodstar brings the grades back, and with QRod the receiving
    // design's own tapers still carry theirs.
    EXPECT_STREQ(tb.id, f.kept.rods && !f.kept.taperGrade ? "" : ta.id);
  }
  ASSERT_TRUE(pb.HasValidTubing());
  EXPECT_EQ(pb.tubingObj->items[0].OD, 2.875);
  EXPECT_EQ(pb.tubingObj->items[0].ID, 2.441);
  // The pump depth must match in every format; the depths flag decides only the anchor's expected
  // value.
  EXPECT_EQ(pb.GetPumpDepth(), pa.GetPumpDepth());
  EXPECT_EQ(pb.GetAnchorDepth(), f.kept.depths ? pa.GetAnchorDepth() : 0);  // SROD: template's

  ASSERT_EQ(WriteDesignFile(back, second.c_str()), 1);
  // Equal bytes mean that whatever stands in for a lost value is written just as the original was,
  // so a further round trip loses nothing more.
  EXPECT_EQ(slurp(second), slurp(first));
  // Adds no new check: once an expectation above has failed, it puts the written file into the
  // report.
  if (::testing::Test::HasFailure()) ADD_FAILURE() << slurp(first);
}

// Puts an item the design has no value for into a copy of the built-in template, writes through
// that copy, and looks for the item in the output.
TEST_P(OutsideRoundTrip, TemplateContentTheDesignDoesNotFillPassesThrough) {
  const FormatCase& f = GetParam();
  const std::string extra = std::string(f.name) == "Qrod"   ? "Operator:ACME Oil\n"
                            : std::string(f.name) == "Srod" ? "<Operator>ACME Oil</Operator>"
                                                            : "<r:operator>ACME Oil</r:operator>";
  std::string tmpl = std::string(f.name) == "Qrod"   ? DesignFileTemplateQrod
                     : std::string(f.name) == "Srod" ? DesignFileTemplateSrod
                                                     : DesignFileTemplateRodstar;
  // The item must land where its format allows content: at the end of a QRod text, or just inside
  // the closing tag in the XML formats. If the tag is not found, insert gets npos and throws
  // std::out_of_range, which fails the test.
  const std::size_t at = std::string(f.name) == "Qrod"   ? tmpl.size()
                         : std::string(f.name) == "Srod" ? tmpl.find("</Case>")
                                                         : tmpl.find("</r:input>");
  tmpl.insert(at, extra);
  TempFolder dir;
  const std::string tmplPath = dir.file(std::string("template.") + f.extension);
  const std::string out = dir.file(std::string("out.") + f.extension);
  std::FILE* file = std::fopen(tmplPath.c_str(), "wb");
  ASSERT_TRUE(file);
  std::fputs(tmpl.c_str(), file);
  std::fclose(file);

  DesignHandle h;
  BuildSampleDesign(h);
  ASSERT_EQ(WriteDesignFileWithTemplate(h, out.c_str(), tmplPath.c_str()), 1);
  const std::string text = slurp(out);
  // The leading line break in the QRod string requires the item to start a line of its own, not to
  // be joined to the one before.
  const std::string kept = std::string(f.name) == "Qrod"   ? "\nOperator:ACME Oil\n"
                           : std::string(f.name) == "Srod" ? "<Operator>ACME Oil</Operator>"
                                                           : "<r:operator>ACME Oil</r:operator>";
  EXPECT_NE(text.find(kept), std::string::npos) << text;
  const std::string builtIn = std::string(f.name) == "Qrod"   ? "\nPumpEfficiency:85.000000\n"
                              : std::string(f.name) == "Srod" ? "<PumpEfficiency>85.000000<"
                                                              : "<r:pump-efficiency>85.000000<";
  EXPECT_NE(text.find(builtIn), std::string::npos) << text;
}

// No outside format carries the pumping unit or the diagnostic side: its
// speed, damping, rod string and measured card.
TEST_P(OutsideRoundTrip, ThePumpingUnitAndTheDiagnosticSideStayAsTheyWere) {
  const FormatCase& f = GetParam();
  DesignHandle source;
  BuildSampleDesign(source);
  TempFolder dir;
  const std::string file = dir.file(std::string("design.") + f.extension);
  ASSERT_EQ(WriteDesignFile(source, file.c_str()), 1);

  DesignHandle back;
  SetSampleRodsAndTubing(back);
  // Read, changed and set back whole, so the fields not named here keep their present values; the
  // wave parameters below are handled the same way.
  PuInfo_t unit = GetPuInfo(back);
  unit.A = 150;
  unit.R = 37;
  ASSERT_EQ(SetPuInfo(back, unit), 1);
  WaveParams_t p = GetWaveParams(back);
  p.spmDiag = 11.5;
  p.dampingUpDiag = 0.35;
  p.dampingDownDiag = 0.45;
  ASSERT_EQ(SetWaveParams(back, p), 1);
  double positions[] = {0, 50, 100, 50}, loads[] = {9000, 14000, 12000, 8000};
  // The card's speed equals spmDiag above, so 11.5 is expected afterwards whichever of the two
  // calls set it last.
  ASSERT_EQ(LoadDyn(back, positions, loads, 4, 11.5), 1);
  // A reference into the live design, which therefore shows the state after the read as well. That
  // is why the taper lengths are copied out first.
  const WaveConfig& meas = Design(back).measConfig;
  const std::vector<double> tapersBefore = {meas.taperObj->items[0].L, meas.taperObj->items[1].L};

  ASSERT_EQ(ParseDesignFile(back, file.c_str()), 1);
  const PuInfo_t after = GetPuInfo(back);
  EXPECT_EQ(after.A, 150);
  EXPECT_EQ(after.R, 37);
  EXPECT_EQ(meas.spm, 11.5);
  EXPECT_EQ(meas.dampingUp, 0.35);
  EXPECT_EQ(meas.dampingDown, 0.45);
  ASSERT_EQ(meas.taperObj->count, 2);
  EXPECT_EQ((std::vector<double>{meas.taperObj->items[0].L, meas.taperObj->items[1].L}),
            tapersBefore);
  // Fatal, because the checks after it index the card's arrays up to point 3.
  ASSERT_EQ(meas.pointCount, 4);
  EXPECT_EQ(meas.surfacePosition[1], 50);
  EXPECT_EQ(meas.surfaceLoad[3], 8000);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, OutsideRoundTrip, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
