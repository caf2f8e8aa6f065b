// A rod string the engine cannot take fails a read as a whole, in every
// reader that brings one: the design document's two sides, Rodstar and
// SROD.  (A QRod file carries no rod string.)  The read answers 0 with one
// line naming the taper and why, and the design, its document included, is
// exactly as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "designfiles/DesignDocument.h"
#include "tests/designfiles/DesignFileTesting.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/FullDesign.h"
#include "tests/support/LogCapture.h"

namespace {

using json = nlohmann::json;

std::string documentText(dalv_opaque* h) { return DumpJson(BuildDesignJson(Design(h))); }

struct UntakeableRods {
  const char* name;
  char type;  // of ParseDesignFileContents
  std::function<std::string()> text;
  const char* taper;  // the line names the taper so
  const char* why;    // and says why so
};
void PrintTo(const UntakeableRods& c, std::ostream* os) { *os << c.name; }

class RodStringRefused : public ::testing::TestWithParam<UntakeableRods> {};

TEST_P(RodStringRefused, ZeroOneLineNamingTheTaperDesignUnchanged) {
  const UntakeableRods& c = GetParam();
  const std::string text = c.text();
  DesignHandle h;
  full_design::Fill(h);
  const std::string document = documentText(h), values = Snapshot(h);
  LogCapture log;
  EXPECT_EQ(ParseDesignFileContents(h, text.c_str(), c.type), 0);
  std::vector<std::string> errors;
  for (const std::string& line : log.lines())
    if (line.find("ERROR") != std::string::npos) errors.push_back(line);
  ASSERT_EQ(errors.size(), 1u) << log.text();
  EXPECT_NE(errors[0].find(c.taper), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
  EXPECT_EQ(documentText(h), document);
  EXPECT_EQ(Snapshot(h), values);
}

const UntakeableRods kUntakeable[] = {
    // The report's string: a negative taper among the reference string's two.
    {"DocumentPredNegativeLength", 'Z',
     [] {
       return EditedFullDocument([](json& d) {
         d["pred"]["taper"][1]["L"] = -5.0;
         d["designtitle"] = "CHANGED";
       });
     },
     "ParseDesignFileDalv: \"pred\": taper 1", "L -5 ft is below 0"},
    {"DocumentDiagNegativeLength", 'Z',
     [] { return EditedFullDocument([](json& d) { d["diag"]["taper"][0]["L"] = -1.0; }); },
     "\"diag\": taper 0", "L -1 ft is below 0"},
    {"DocumentDiagCountedTaperWithoutDiameter", 'Z',
     [] { return EditedFullDocument([](json& d) { d["diag"]["taper"][2].erase("D"); }); },
     "\"diag\": taper 2", "D must be above 0"},
    {"DocumentPredSizeWithoutAWeight", 'Z',
     [] {
       return EditedFullDocument([](json& d) {
         d["pred"]["taper"][0]["D"] = 0.88;
         d["pred"]["taper"][0]["W"] = 0.0;
       });
     },
     "\"pred\": taper 0", "no steel rod of D 0.88 in"},
    // The fixture's first taper, 1500 ft of 1 in API D rods.
    {"RodstarNegativeLength", 'R',
     [] {
       return ReplacedFirst(Fixture("well.rsdx"), "<r:taper-length>1500<", "<r:taper-length>-1<");
     },
     "ParseDesignFileRodstar: taper 0 (\"API D\")", "L -1 ft is below 0"},
    // API C comes in no 0.88 in size, and no steel rod has it.
    {"RodstarSizeItsGradeDoesNotHave", 'R',
     [] {
       return ReplacedFirst(
           ReplacedFirst(Fixture("well.rsdx"), "<r:taper-size>0.875<", "<r:taper-size>0.88<"),
           "API Grade D", "API C");
     },
     "ParseDesignFileRodstar: taper 1 (\"API C\")", "no steel rod of D 0.88 in"},
    {"SrodNegativeLength", 'S',
     [] { return ReplacedFirst(Fixture("imperial.inp6"), "2500:3500", "2500:-3500"); },
     "ParseDesignFileSrod: taper 1", "L -3500 ft is below 0"},
    {"SrodSizeWithoutAWeight", 'S',
     [] {
       return ReplacedFirst(ReplacedFirst(Fixture("imperial.inp6"), "0.875:0.75", "0.88:0.75"),
                            "2.224:1.634", "0:1.634");
     },
     "ParseDesignFileSrod: taper 0", "no steel rod of D 0.88 in"},
};

INSTANTIATE_TEST_SUITE_P(Readers, RodStringRefused, ::testing::ValuesIn(kUntakeable),
                         [](const auto& i) { return std::string(i.param.name); });

// A taper of length exactly 0 is no part of the string and needs nothing
// more: every reader keeps it, in place, and reads with 1.
TEST(RodStringRefused, TaperOfZeroLengthStillReads) {
  const std::string document = EditedFullDocument([](json& d) {
    d["pred"]["taper"][1]["L"] = 0.0;
    d["pred"]["taper"][1]["D"] = 0.0;
  });
  const std::string rodstar = ReplacedFirst(
      ReplacedFirst(
          ReplacedFirst(Fixture("well.rsdx"), "<r:taper-length>1500<", "<r:taper-length>0<"),
          "<r:taper-size>1<", "<r:taper-size>0.88<"),
      "API D", "API C");
  const std::string srod = ReplacedFirst(Fixture("imperial.inp6"), "2500:3500", "2500:0");
  for (const auto& [type, text] :
       {std::pair<char, std::string>{'Z', document}, {'R', rodstar}, {'S', srod}}) {
    SCOPED_TRACE(type);
    DesignHandle h;
    LogCapture log;
    ASSERT_EQ(ParseDesignFileContents(h, text.c_str(), type), 1) << log.text();
    EXPECT_EQ(log.countContaining("ERROR"), 0u) << log.text();
    const TaperObj& rods = *Design(h).predConfig.taperObj;
    EXPECT_EQ(rods.validCount, rods.count - 1);
  }
}

}  // namespace
