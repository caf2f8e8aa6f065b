// Every design document the library writes reads back: into a new design,
// with 1 and no warning, and that design writes the same document, byte for
// byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/FileIO.h"
#include "designfiles/DesignDocument.h"
#include "tests/designfiles/DesignFileTesting.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/FullDesign.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReferenceWell.h"
#include "tests/support/TempFolder.h"

namespace {

struct WrittenDesign {
  const char* name;
  std::function<void(dalv_opaque*)> build;
};
void PrintTo(const WrittenDesign& c, std::ostream* os) { *os << c.name; }

// The full design with the plunger and fit at the decimals a read keeps.
void fullDesignAtReadDecimals(dalv_opaque* h) {
  full_design::Fill(h);
  WaveParams_t p = GetWaveParams(h);
  p.plungerDiameterDiag = 1.2346;
  p.plungerFitDiag = 0.003;
  ASSERT_EQ(SetWaveParams(h, p), 1);
}

const WrittenDesign kWrittenDesigns[] = {
    {"NewDesign", [](dalv_opaque*) {}},
    // No tubing on either side: the depths written are the bottom of the
    // rods and -1.
    {"ReferenceWellWithoutTubing",
     [](dalv_opaque* h) { ASSERT_TRUE(reference_well::SetWellOn(h)); }},
    {"ReferenceWellWithItsMeasuredCard",
     [](dalv_opaque* h) { ASSERT_TRUE(reference_well::Build(h)); }},
    {"SampleDesignWithTubing", [](dalv_opaque* h) { BuildSampleDesign(h); }},
    {"FullDesign", fullDesignAtReadDecimals},
    // Rods on one side only, a taper of 0 ft among them.
    {"DiagnosticRodsOnlyWithAZeroTaper",
     [](dalv_opaque* h) {
       TaperBase_t rods[] = {BuildTaperBase_t("API D", 3000, 0.875, 0, 115000, 0, 0, 0),
                             BuildTaperBase_t("spare", 0, 0, 0, 0, 0, 0, 0),
                             BuildTaperBase_t("API D", 2000, 0.75, 0, 115000, 0, 0, 0)};
       ASSERT_EQ(SetDiagTapers(h, rods, 3, 0.9), 1);
     }},
    // A card loaded, then the speed changed: the card keeps a speed above 0.
    {"CardAtAChangedSpeed",
     [](dalv_opaque* h) {
       ASSERT_TRUE(reference_well::Build(h));
       WaveParams_t p = GetWaveParams(h);
       p.spmDiag = 6.5;
       ASSERT_EQ(SetWaveParams(h, p), 1);
       p.spmDiag = 0;
       ASSERT_EQ(SetWaveParams(h, p), 0);
     }},
};

class WrittenDocumentReadsBack : public ::testing::TestWithParam<WrittenDesign> {};

TEST_P(WrittenDocumentReadsBack, QuietlyAndExactlyThroughAFile) {
  DesignHandle source, target;
  {
    LogCapture quiet;
    GetParam().build(source);
  }
  TempFolder dir;
  const std::string path = dir.file("written.dalv");
  std::string written, again;
  {
    LogCapture quiet;  // the writer warns of the sides without tubing
    ASSERT_EQ(WriteDesignFile(source, path.c_str()), 1);
  }
  ASSERT_TRUE(ReadWholeFile("test", path.c_str(), written));
  {
    LogCapture log;
    ASSERT_EQ(ParseDesignFile(target, path.c_str()), 1) << log.text();
    for (const char* mark : {"Warning", "WARNING", "ERROR", "Could not set"})
      EXPECT_EQ(log.countContaining(mark), 0u) << mark << "\n" << log.text();
  }
  // The platform and version written are the writing host's, which a read
  // leaves to the reading host: here the same host.
  const dalv& writer = Design(source);
  SetClientVersion(target, writer.clientPlatform, writer.clientVersion[0], writer.clientVersion[1],
                   writer.clientVersion[2], writer.clientVersion[3]);
  {
    LogCapture quiet;
    ASSERT_EQ(WriteDesignFile(target, path.c_str()), 1);
  }
  ASSERT_TRUE(ReadWholeFile("test", path.c_str(), again));
  EXPECT_EQ(again, written);
}

INSTANTIATE_TEST_SUITE_P(Designs, WrittenDocumentReadsBack, ::testing::ValuesIn(kWrittenDesigns),
                         [](const auto& i) { return std::string(i.param.name); });

// Depths a document asks of a side without tubing, other than the ones that
// side reports, are still reported.
TEST(WrittenDocumentReadsBack, OtherDepthsWithoutTubingAreReported) {
  DesignHandle source, target;
  ASSERT_TRUE(reference_well::SetWellOn(source));
  nlohmann::json doc = BuildDesignJson(Design(source));
  doc["pred"]["pump_depth"] = 6500.0;
  doc["pred"]["anchor_depth"] = 6000.0;
  LogCapture log;
  ASSERT_EQ(ParseDesignFileContents(target, DumpJson(doc).c_str(), 'Z'), 1) << log.text();
  EXPECT_EQ(log.countContaining("Could not set Pump Depth because the tubing is not set"), 1u)
      << log.text();
  EXPECT_EQ(log.countContaining("WARNING: PRED trying to set anchor depth before the tubing was "
                                "defined"),
            1u)
      << log.text();
  EXPECT_EQ(log.countContaining("MEAS"), 0u) << log.text();
}

}  // namespace
