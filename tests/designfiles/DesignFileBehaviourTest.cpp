// What a read leaves for the next run: the tubing's spring constant for the
// depths read, and every configuration marked to be prepared and run again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "tests/designfiles/DesignFileTesting.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"
#include "tests/support/ReferenceWell.h"

namespace {

struct ReaderCase {
  const char* name;
  char type;
  std::string text;
};
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// Each text puts the rods (where the format has them) and the pump at
// 5000 ft and the anchor at 4000 ft.
const ReaderCase kReaders[] = {
    {"Rodstar", 'R',
     "<r:design><r:input><r:rod-tapers><r:rod-taper Order=\"1\"><r:taper-length>5000"
     "</r:taper-length><r:taper-size>0.875</r:taper-size><r:rodtype-steel>API D</r:rodtype-steel>"
     "</r:rod-taper></r:rod-tapers><r:pump-depth>5000</r:pump-depth>"
     "<r:tubing-anchor-depth>4000</r:tubing-anchor-depth><r:tubing-od>2.875</r:tubing-od>"
     "</r:input></r:design>"},
    {"Srod", 'S',
     "<SrodFile><Case><TaperCount>1</TaperCount><RodTypeArray>2</RodTypeArray>"
     "<TaperDiameterArray>0.875</TaperDiameterArray><TaperLengthArray>5000</TaperLengthArray>"
     "<TaperModulusArray>30.5</TaperModulusArray><TaperWeightArray>2.224</TaperWeightArray>"
     "<TubingSize>2.875</TubingSize><TubingAnchorLocation>4000</TubingAnchorLocation>"
     "</Case></SrodFile>"},
    {"Qrod", 'Q', "PumpDepth:5000\nAnchorDepth:4000\n"},
};

class ReaderLeaves : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderLeaves, TubingFinalisedForTheDepthsRead) {
  DesignHandle h;
  // A tubing from an earlier design, finalised for other depths (the
  // readers of rods replace it, the QRod reader moves its depths).
  TaperBase_t rod = MakeTaper(5000, 0.875);
  TubingBase_t old = MakeTubing(5000, 2.875, 2.441, 30.5e6);
  SetOnBothSides(h, &rod, 1, old);
  Design(h).MarkAllForRecompute();
  Design(h).measConfig.UpdateCalcdConfig();
  Design(h).measDirty = Design(h).upscDirty = Design(h).predDirty = false;
  for (WaveConfig* c : {&Design(h).measConfig, &Design(h).upscConfig, &Design(h).predConfig})
    c->needsUpdateCDTs = c->needsBuildFeaNodes = false;

  ASSERT_EQ(ParseDesignFileContents(h, GetParam().text.c_str(), GetParam().type), 1);

  // The Kt of a tubing of the same section finalised with those depths.
  TubingObj expected(&old, 1);
  expected.SetPumpDepth(5000);
  expected.SetAnchorDepth(4000);
  expected.finalizeTubings();
  ASSERT_GT(expected.Kt, 0);
  const dalv& d = Design(h);
  for (const WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig}) {
    ASSERT_TRUE(c->HasValidTubing()) << c->name;
    EXPECT_EQ(c->tubingObj->pumpDepth, 5000) << c->name;
    EXPECT_EQ(c->tubingObj->anchorDepth, 4000) << c->name;
    EXPECT_DOUBLE_EQ(c->tubingObj->Kt, expected.Kt) << c->name;
    EXPECT_TRUE(c->needsUpdateCDTs && c->needsBuildFeaNodes) << c->name;
  }
  EXPECT_TRUE(d.measDirty && d.upscDirty && d.predDirty);
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderLeaves, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

// A predictive-only run: the designs carry no measured card.
int32_t runPred(dalv_opaque* h) {
  WaveSettings_t s = GetWaveSettings(h);
  s.skipMeas = s.skipUpsc = 1;
  SetWaveSettings(h, s);
  return RunDesign(h);
}

std::vector<double> predCard(const dalv& d, OwnedArray<double> CardArrays::*array) {
  const WaveConfig& c = d.predConfig;
  return std::vector<double>((c.*array).get(), (c.*array).get() + c.pointCount);
}

// A read replaces the design's values, and the intermediate cards of the
// last run go with the design they were run on; the store stays enabled,
// so the next run keeps them again.
TEST(ReaderLeaves, TheIntermediateCardsOfTheLastRun) {
  DesignHandle h;
  reference_well::SetPredOn(Design(h), 5.0);
  ASSERT_EQ(SetSaveIntermediateCards(h, 0, 1), 1);
  ASSERT_EQ(runPred(h), 1);
  const auto cardAt = [&](int32_t node, int32_t answer) {
    std::vector<double> positions(static_cast<std::size_t>(GetPredDynoPointCount(h)), 7.0);
    std::vector<double> loads(positions.size(), 7.0);
    EXPECT_EQ(GetIntermediateCard(h, node, 3, positions.data(), loads.data()), answer);
    positions.insert(positions.end(), loads.begin(), loads.end());
    return positions;
  };
  const std::vector<double> before = cardAt(3, 1);
  ASSERT_GT(before.size(), 0u);
  ASSERT_EQ(ParseDesignFileContents(h, "Title:Reference\nFluidViscosity:2\n", 'Q'), 1);
  {
    LogCapture log;
    EXPECT_EQ(cardAt(3, 0), std::vector<double>(before.size(), 0.0));
    EXPECT_EQ(log.count(), 1u) << log.text();
  }
  EXPECT_TRUE(Design(h).predConfig.intermediateCards.enabled);
  ASSERT_EQ(runPred(h), 1);
  EXPECT_NE(cardAt(3, 1), std::vector<double>(before.size(), 0.0));
}

TEST(ReaderLeaves, ARunAfterAQrodSpeedMatchesTheSameSpeedSetThroughTheInterface) {
  DesignHandle fromFile, fromParams;
  for (dalv_opaque* h : {fromFile.h, fromParams.h}) {
    reference_well::SetPredOn(Design(h), 5.0);
    ASSERT_EQ(runPred(h), 1);  // a first run at 5 spm
    ASSERT_GT(Design(h).predConfig.pointCount, 0);
  }
  ASSERT_EQ(ParseDesignFileContents(fromFile, "Title:Reference\nStrokeRate:9.54\n", 'Q'), 1);
  WaveParams_t p = GetWaveParams(fromParams);
  p.spmPred = 9.54;
  ASSERT_EQ(SetWaveParams(fromParams, p), 1);

  ASSERT_TRUE(Design(fromFile).predDirty && Design(fromParams).predDirty);
  ASSERT_EQ(runPred(fromFile), 1);
  ASSERT_EQ(runPred(fromParams), 1);
  const dalv& a = Design(fromFile);
  const dalv& b = Design(fromParams);
  EXPECT_EQ(a.predConfig.period, 60 / 9.54);
  EXPECT_EQ(a.predConfig.dt, b.predConfig.dt);
  EXPECT_EQ(a.predConfig.pointCount, b.predConfig.pointCount);
  EXPECT_EQ(predCard(a, &WaveConfig::surfacePosition), predCard(b, &WaveConfig::surfacePosition));
  EXPECT_EQ(predCard(a, &WaveConfig::surfaceLoad), predCard(b, &WaveConfig::surfaceLoad));
  EXPECT_EQ(predCard(a, &WaveConfig::pumpLoad), predCard(b, &WaveConfig::pumpLoad));
}

}  // namespace
