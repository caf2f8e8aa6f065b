// Building the design document and writing it to ".dalv" files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "designfiles/DesignDocument.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/FullDesign.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"
#include "tests/support/TempFolder.h"

namespace {

using json = nlohmann::json;

// Builds and dumps in one step, so a test can compare a design's exact text. For a design whose
// numbers are all finite, this is also the text that the file tests below expect on disk.
std::string documentText(const DesignHandle& h) { return DumpJson(BuildDesignJson(Design(h))); }

// The document of a design fresh from CreateDalvObj, written out by hand from
// the format: members in byte order of their keys, whole floats with ".0",
// the conventional unit's defaults, DBL_MIN for the unset air-balance values,
// the term counts and upscaled points a document without them reads as.
const char* const kFreshDocument =
    R"({"casing":[],"comment":"","designid":"","designtitle":"New Design",)"
    R"("diag":{"anchor_depth":-1.0,"damp_dn":0.0,"damp_up":0.0,"dyn":[],"fluid_level":0.0,)"
    R"("pressure_casing":0.0,"pressure_tubing":0.0,"pump":{"dia":1.5,"fit":0.005,"len":48.0},)"
    R"("pump_depth":0.0,"sg_fluid":1.0,"spm":0.0,"taper":[],"tubing":[],"visc_fluid":1.0},)"
    R"("lib":[1,0,1,10],"mia":[],"platform":"UNKNOWN",)"
    R"("pred":{"anchor_depth":-1.0,"compression":0.0,"damp_dn":0.0,"damp_up":0.0,"fillage":1.0,)"
    R"("fluid_level":0.0,"fo":1000.0,"fourier":{"l":50,"p":23},"pressure_casing":0.0,)"
    R"("pressure_tubing":0.0,"pu":{"api":{"A":129.0,"B":550.0,"C":111.07205,"CBE":15418.0,)"
    R"("Cyl":2.2250738585072014e-308,"CylFactor":2.2250738585072014e-308,"I":111.0,"K":175.55,)"
    R"("MaxStroke":100.0,"P":132.0,"R":42.0,"Rotate":1,"S":2.2250738585072014e-308,)"
    R"("Structure":29800.0,"Tau":0.0,"Torque":320000.0,"Type":"C","isDoubleReducer":false}},)"
    R"("pump":{"dia":1.5,"fit":0.005,"len":48.0},"pump_depth":0.0,"sg_fluid":1.0,"spm":0.0,)"
    R"("taper":[],"tubing":[],"upsc_count":4000,"usePumpingUnitForPosition":false,)"
    R"("visc_fluid":1.0},)"
    R"("version":[0,0,0,0],"well_depth":10000.0})";

// Capturing begins after the handle exists, so the messages counted below come from building the
// document. The text is compared as a whole, so a changed key order, number format or default
// fails here.
TEST(DesignDocument, FreshDesignGoldenText) {
  DesignHandle h;
  LogCapture log;
  EXPECT_EQ(documentText(h), kFreshDocument);
  for (const char* config : {"MEAS", "PRED"}) {
    EXPECT_EQ(log.countContaining(std::string("Warning: ") + config +
                                  " Trying to get a taper before it was set"),
              1u)
        << log.text();
    EXPECT_EQ(log.countContaining(std::string("Warning: ") + config +
                                  " Trying to get a Tubing before it was set"),
              1u);
  }
  // Two configurations with one taper and one tubing warning each make four, so any further
  // message fails the test.
  EXPECT_EQ(log.count(), 4u) << log.text();
}

TEST(DesignDocument, PumpDepthFromTheLastTaperWithLengthWithoutTubing) {
  DesignHandle h;
  // The last taper has length 0, so the depth has to come from the two before it.
  TaperBase_t t[] = {MakeTaper(1000, 1.0), MakeTaper(2000, 0.875), MakeTaper(0, 0.75)};
  SetPredTapers(h, t, 3, 1.0);
  SetDiagTapers(h, t, 3, 1.0);
  const json doc = BuildDesignJson(Design(h));
  for (const char* side : {"pred", "diag"}) {
    // 1000 + 2000 + 0 gives 3000. With no tubing set, the anchor depth stays at the -1.0 of a
    // fresh design.
    EXPECT_EQ(doc[side]["pump_depth"], 3000.0) << side;
    EXPECT_EQ(doc[side]["anchor_depth"], -1.0) << side;
    ASSERT_EQ(doc[side]["taper"].size(), 3u) << "a taper of length 0 is written like any other";
    EXPECT_EQ(doc[side]["taper"][2]["L"], 0.0);
  }
  const json& taper = doc["pred"]["taper"][1];
  // Five of the eight members are checked below; the count catches one that is added or lost.
  EXPECT_EQ(taper.size(), 8u);
  EXPECT_EQ(taper["W"], 2.224) << "written with the rod-string defaults filled in";
  EXPECT_EQ(taper["E"], 30.5e6);
  EXPECT_EQ(taper["R"], 492.0);
  EXPECT_EQ(taper["RL"], 25.0);
  EXPECT_EQ(taper["id"], "");
}

// The filled design has both rods and tubing that end at different depths, so each expected number
// shows which of the two was used.
TEST(DesignDocument, TubingDepthsWinOverTheRodString) {
  DesignHandle h;
  full_design::Fill(h);
  const json doc = BuildDesignJson(Design(h));
  EXPECT_EQ(doc["diag"]["pump_depth"], 6150.0) << "the rod string ends at 6200 ft";
  EXPECT_EQ(doc["diag"]["anchor_depth"], 5900.0);
  EXPECT_EQ(doc["pred"]["pump_depth"], 6100.0);
  EXPECT_EQ(doc["pred"]["anchor_depth"], 5000.0);
  ASSERT_EQ(doc["diag"]["tubing"].size(), 2u);
  // Comparing the whole object makes a missing or extra member fail too. "weight" and "W" are
  // separate members with different values, 4.7 and 4.6, so a swap between them shows.
  EXPECT_EQ(doc["diag"]["tubing"][1], json({{"L", 3250.0},
                                            {"ID", 1.995},
                                            {"OD", 2.375},
                                            {"weight", 4.7},
                                            {"W", 4.6},
                                            {"E", 30e6},
                                            {"R", 490.0},
                                            {"T", 80000.0}}));
  ASSERT_EQ(doc["casing"].size(), 2u);
  EXPECT_EQ(doc["casing"][1], json({{"L", 2300.0},
                                    {"ID", 4.892},
                                    {"OD", 5.5},
                                    {"weight", 17.0},
                                    {"type", "liner"},
                                    {"grade", "N-80"}}));
}

// The values are put straight into the configurations. The null checks run on text that was dumped
// and parsed back, because the JSON library turns a non-finite float into null when it writes it.
// The file writer differs: it stores 0.0, as DocumentFileNonFinite shows.
TEST(DesignDocument, NonFiniteNumbersAreNull) {
  DesignHandle h;
  Design(h).predConfig.spm = NAN;
  Design(h).measConfig.fluidLevel = INFINITY;
  const std::string text = documentText(h);
  const json doc = json::parse(text);
  EXPECT_TRUE(doc["pred"]["spm"].is_null());
  EXPECT_TRUE(doc["diag"]["fluid_level"].is_null());
  EXPECT_NE(text.find(R"("spm":null)"), std::string::npos);
}

// The document is built anew for each dump, so this also shows that building leaves nothing behind
// in the design that would alter the next text.
TEST(DesignDocument, TwoDumpsAreIdentical) {
  DesignHandle h;
  full_design::Fill(h);
  const std::string first = documentText(h);
  EXPECT_EQ(documentText(h), first);
  // rfind with position 0 can only match at the very start, so this is a "begins with" test.
  EXPECT_EQ(first.rfind(R"({"casing":[)", 0), 0u);
}

// With an identifier set, "pu" holds three members beside "api"; the fresh document above has
// "api" alone. The 18 members of "api" are the same number as in that fresh document.
TEST(DesignDocument, PumpingUnitWithCatalogueIdentifier) {
  DesignHandle h;
  full_design::Fill(h);
  const json pu = BuildDesignJson(Design(h))["pred"]["pu"];
  EXPECT_EQ(pu.size(), 4u);
  EXPECT_EQ(pu["unitId"], "C-228-213-86");
  EXPECT_EQ(pu["crankHoleIndex"], 2);
  EXPECT_EQ(pu["inputMode"], "U");
  EXPECT_EQ(pu["api"].size(), 18u);
  EXPECT_EQ(pu["api"]["isDoubleReducer"], true);
  EXPECT_EQ(pu["api"]["Tau"], 5.5);
}

// 0xFF never occurs in UTF-8, 0xC3 at the end lacks its second byte, and 0x80 is a continuation
// byte without a lead. Each becomes U+FFFD, the bytes EF BF BD, and the text around it is kept.
// With the JSON library's default strict handling, dump would throw on such strings.
TEST(DesignDocument, InvalidUtf8IsReplacedNotThrown) {
  DesignHandle h;
  SetDesignTitle(h, "bad \xFF title \xC3");
  CopyText(Design(h).pumpingUnit.unitId, "\x80unit");
  std::string text;
  ASSERT_NO_THROW(text = documentText(h));
  const json doc = json::parse(text);
  EXPECT_EQ(doc["designtitle"], "bad \xEF\xBF\xBD title \xEF\xBF\xBD");
  EXPECT_EQ(doc["pred"]["pu"]["unitId"], "\xEF\xBF\xBDunit");
}

TEST(DesignDocument, CardOnlyFromValidArrays) {
  DesignHandle h;
  WaveConfig& meas = Design(h).measConfig;
  // The count is set before the arrays are allocated, and the loop below fills exactly these three
  // points.
  meas.SetPointCount(3);
  ASSERT_EQ(meas.ClearAndReallocArrays(), 1);
  for (int i = 0; i < 3; ++i) {
    meas.surfacePosition[i] = 10.0 * i;
    meas.surfaceLoad[i] = 1000.0 + i;
  }
  // Each point is a pair of position and load, so i = 1 gives [10.0,1001.0].
  EXPECT_EQ(BuildDesignJson(Design(h))["diag"]["dyn"],
            json::parse("[[0.0,1000.0],[10.0,1001.0],[20.0,1002.0]]"));
  // A count of 3 with no arrays behind it must give an empty list, so the builder cannot go by the
  // count alone.
  meas.FreeArrays();  // as after a failed reallocation: the count stays
  EXPECT_EQ(meas.pointCount, 3);
  EXPECT_EQ(BuildDesignJson(Design(h))["diag"]["dyn"], json::array());
  // The arrays are still freed here; a negative count also ends in an empty list.
  meas.pointCount = -2;
  EXPECT_EQ(BuildDesignJson(Design(h))["diag"]["dyn"], json::array());
}

TEST(DesignDocumentFile, HoldsExactlyTheCompactText) {
  TempFolder dir;
  DesignHandle h;
  full_design::Fill(h);
  const std::string path = dir.file("well.dalv");
  EXPECT_EQ(WriteDesignFileDalv(Design(h), path.c_str()), 1);
  const std::string text = slurp(path);
  EXPECT_EQ(text, documentText(h));
  EXPECT_EQ(text.find('\n'), std::string::npos) << "one line without a final line break";
  EXPECT_EQ(text.rfind(R"({"casing":)", 0), 0u);
  // Only the target remains in the folder, so a successful write leaves no temporary file beside
  // it.
  EXPECT_EQ(dir.entries(), std::set<std::string>{"well.dalv"});
}

// The log is checked before the null and empty paths are tried, so the single error counted
// belongs to the missing folder. All three calls return 0.
TEST(DesignDocumentFile, MissingFolderGivesZeroAndCreatesNothing) {
  TempFolder dir;
  DesignHandle h;
  const std::string path = dir.file("missing/well.dalv");
  LogCapture log;
  EXPECT_EQ(WriteDesignFileDalv(Design(h), path.c_str()), 0);
  EXPECT_EQ(log.countContaining("ERROR: WriteDesignFileDalv:"), 1u) << log.text();
  EXPECT_TRUE(dir.entries().empty());
  EXPECT_EQ(WriteDesignFileDalv(Design(h), nullptr), 0);
  EXPECT_EQ(WriteDesignFileDalv(Design(h), ""), 0);
}

// A file-size limit makes the write itself fail, even for root.
TEST(DesignDocumentFile, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  TempFolder dir;
  const std::string path = dir.file("well.dalv");
  { std::ofstream(path) << "old document"; }
  DesignHandle h;
  full_design::Fill(h);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
  // limit fails with an error that the writer can report.
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered, to 64 bytes, far less than the full document. The hard limit
  // stays, so the old soft limit can be set again without privileges.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  LogCapture log;
  // The result is kept and the limit and signal handler are restored before anything is checked,
  // so neither the checks nor later tests run under the limit.
  const int32_t result = WriteDesignFileDalv(Design(h), path.c_str());
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(log.countContaining("ERROR: WriteDesignFileDalv:"), 1u) << log.text();
  // The old text survives whole, so the target is not overwritten until the new text has been
  // written.
  EXPECT_EQ(slurp(path), "old document");
  EXPECT_EQ(dir.entries(), std::set<std::string>{"well.dalv"});
}

// A value that is not a finite number, by name.
struct NonFinite {
  const char* name;
  double value;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
  // raw bytes.
  friend void PrintTo(const NonFinite& c, std::ostream* os) { *os << c.name; }
};

class DocumentFileNonFinite : public ::testing::TestWithParam<NonFinite> {};

// A measured card may hold such points, which JSON cannot carry: the file
// holds 0.0 for each, never null, with one warning per member counting them,
// and reads back.
TEST_P(DocumentFileNonFinite, ValuesAreZeroWithAWarningPerMember) {
  const double v = GetParam().value;
  DesignHandle h;
  full_design::Fill(h);
  WaveConfig& meas = Design(h).measConfig;
  // Point 1 is bad in both position and load, point 3 in load only, which makes three values under
  // "diag.dyn". The speed below adds one under "pred.spm", so two warnings are expected.
  meas.surfacePosition[1] = v;
  meas.surfaceLoad[1] = v;
  meas.surfaceLoad[3] = v;
  Design(h).predConfig.spm = v;
  // The expected document starts from the built one, and each non-finite entry is then replaced by
  // 0.0. Left in place, a NaN would never compare equal, not even to itself.
  json expected = BuildDesignJson(Design(h));
  expected["diag"]["dyn"][1] = json::array({0.0, 0.0});
  expected["diag"]["dyn"][3][1] = 0.0;
  expected["pred"]["spm"] = 0.0;
  TempFolder dir;
  const std::string path = dir.file("well.dalv");
  LogCapture log;
  ASSERT_EQ(WriteDesignFile(h, path.c_str()), 1);
  const std::string text = slurp(path);
  EXPECT_EQ(json::parse(text), expected);
  EXPECT_EQ(text.find("null"), std::string::npos);
  EXPECT_NE(text.find(R"("spm":0.0)"), std::string::npos);
  EXPECT_EQ(log.countContaining("Warning: WriteDesignFileDalv: "), 2u) << log.text();
  EXPECT_EQ(
      log.countContaining("diag.dyn: 3 values that are not finite numbers are written as 0.0"), 1u)
      << log.text();
  EXPECT_EQ(log.countContaining("pred.spm: 1 values"), 1u) << log.text();

  DesignHandle back;
  ASSERT_EQ(ParseDesignFile(back, path.c_str()), 1);
  EXPECT_EQ(Design(back).measConfig.surfaceLoad[1], 0.0);
  // The point between the two altered ones must come back exactly, so the replacement touches no
  // neighbour.
  EXPECT_EQ(Design(back).measConfig.surfaceLoad[2], meas.surfaceLoad[2]);
}

// The names become part of the test names, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Values, DocumentFileNonFinite,
    ::testing::Values(NonFinite{"NaN", std::numeric_limits<double>::quiet_NaN()},
                      NonFinite{"Infinity", std::numeric_limits<double>::infinity()},
                      NonFinite{"MinusInfinity", -std::numeric_limits<double>::infinity()}),
    [](const auto& i) { return std::string(i.param.name); });

// Under a comma-decimal locale the text is the C locale's, byte for byte.
TEST(DesignDocumentLocale, CommaDecimalLocaleWritesTheSameBytes) {
  DesignHandle h;
  full_design::Fill(h);
  // The reference text is taken before the locale changes.
  const std::string inC = documentText(h);
  // When the locale is not installed, setlocale returns null and changes nothing, so skipping here
  // leaves no state to restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
  TempFolder dir;
  const std::string path = dir.file("de.dalv");
  // Both results are stored while the German locale is active and compared only after "C" is set
  // again, so a failed comparison cannot leave the locale changed for later tests.
  const std::string inGerman = documentText(h);
  const int32_t written = WriteDesignFileDalv(Design(h), path.c_str());
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(inGerman, inC);
  EXPECT_EQ(written, 1);
  EXPECT_EQ(slurp(path), inC);
  // Makes sure the text holds a number with a fraction, 120.125, where a decimal comma would have
  // shown.
  EXPECT_NE(inC.find(R"("len":120.125)"), std::string::npos);
}

}  // namespace
