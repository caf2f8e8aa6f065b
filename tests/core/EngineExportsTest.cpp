// The engine-facing exports of a design: handle checks, the configurations a
// new design holds, and the summary dump.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NullHandleRefusal.h"
#include "tests/support/ReferenceWell.h"

namespace {

// Checks how the exports answer a null handle, what a fresh design's three configurations contain,
// and what the two print functions log. Each row of kNullHandleCalls wraps one export in a lambda
// that turns its answer into a double, so that one shared macro can test exports with different
// return types; asNumber does this for WaveParams_t by adding three of its fields. The
// DesignConfigurations tests read a dalv's members directly or compare the lines caught by a
// LogCapture.
double asNumber(const WaveParams_t& p) { return p.wellDepth + p.fillage + p.spmDiag; }

// Real one-element buffers for the table below: with non-null pointers and a count of 1, the
// handle is the only null argument. They sit at namespace scope because the lambdas capture
// nothing.
TaperBase_t gTaper[1];
TubingBase_t gTubing[1];
CasingBase_t gCasing[1];
DeviationSurveyPoint_t gPoint[1];
// Serves as one md, inclination, azimuth triple, or as each of the three arrays when the count is
// 1.
double gValues[3] = {1, 2, 3};

// The table is kept by hand: each name must match the export its lambda calls, and a new export is
// covered here only once it has a row.
const NullHandleCall kNullHandleCalls[] = {
    {"GetWaveParams", [](dalv_opaque* h) { return asNumber(GetWaveParams(h)); }},
    {"SetWaveParams", [](dalv_opaque* h) { return double(SetWaveParams(h, WaveParams_t{})); }},
    {"GetWaveParamsReadOnly",
     [](dalv_opaque* h) { return double(GetWaveParamsReadOnly(h).nodeCountMeas); }},
    {"SetWaveSettings",
     [](dalv_opaque* h) { return double(SetWaveSettings(h, WaveSettings_t{})); }},
    {"GetWaveSettings",
     [](dalv_opaque* h) { return double(GetWaveSettings(h).predNodesPerSection); }},
    {"SetDiagTapers", [](dalv_opaque* h) { return double(SetDiagTapers(h, gTaper, 1, 1)); }},
    {"SetPredTapers", [](dalv_opaque* h) { return double(SetPredTapers(h, gTaper, 1, 1)); }},
    {"SetDiagApiTaperByNumber",
     [](dalv_opaque* h) { return double(SetDiagApiTaperByNumber(h, 76, 1.25, 7000)); }},
    {"SetPredApiTaperByNumber",
     [](dalv_opaque* h) { return double(SetPredApiTaperByNumber(h, 76, 1.25, 7000)); }},
    {"GetDiagTaperCount", [](dalv_opaque* h) { return double(GetDiagTaperCount(h)); }},
    {"GetPredTaperCount", [](dalv_opaque* h) { return double(GetPredTaperCount(h)); }},
    {"GetDiagTapers", [](dalv_opaque* h) { return double(GetDiagTapers(h, gTaper)); }},
    {"GetPredTapers", [](dalv_opaque* h) { return double(GetPredTapers(h, gTaper)); }},
    {"SetDiagTubings", [](dalv_opaque* h) { return double(SetDiagTubings(h, gTubing, 1)); }},
    {"SetPredTubings", [](dalv_opaque* h) { return double(SetPredTubings(h, gTubing, 1)); }},
    {"GetDiagTubingCount", [](dalv_opaque* h) { return double(GetDiagTubingCount(h)); }},
    {"GetPredTubingCount", [](dalv_opaque* h) { return double(GetPredTubingCount(h)); }},
    {"GetDiagTubings", [](dalv_opaque* h) { return double(GetDiagTubings(h, gTubing)); }},
    {"GetPredTubings", [](dalv_opaque* h) { return double(GetPredTubings(h, gTubing)); }},
    {"SetCasings", [](dalv_opaque* h) { return double(SetCasings(h, gCasing, 1)); }},
    {"GetCasingCount", [](dalv_opaque* h) { return double(GetCasingCount(h)); }},
    {"GetCasings", [](dalv_opaque* h) { return double(GetCasings(h, gCasing)); }},
    {"GetDeviationSurveyCount", [](dalv_opaque* h) { return double(GetDeviationSurveyCount(h)); }},
    {"GetDeviationSurvey", [](dalv_opaque* h) { return double(GetDeviationSurvey(h, gPoint)); }},
    {"SetDeviationSurvey",
     [](dalv_opaque* h) { return double(SetDeviationSurvey(h, 1, gValues, gValues, gValues)); }},
    {"SetDeviationSurveyWithMIA",
     [](dalv_opaque* h) { return double(SetDeviationSurveyWithMIA(h, 1, gValues)); }},
};
DALV_NULL_HANDLE_REFUSALS(NullHandle, kNullHandleCalls);

TEST(DesignConfigurations, NewDesignHoldsThreeConfigurations) {
  dalv d;
  EXPECT_STREQ(d.measConfig.name, "MEAS");
  EXPECT_STREQ(d.upscConfig.name, "UPSC");
  EXPECT_STREQ(d.predConfig.name, "PRED");
  EXPECT_TRUE(d.measConfig.isDiag && d.upscConfig.isDiag && !d.predConfig.isDiag);
  // The two diagnostic configurations start with the same node settings; PRED has its own, checked
  // after the loop.
  for (const WaveConfig* c : {&d.measConfig, &d.upscConfig}) {
    EXPECT_EQ(c->diagNodeLength, 25.0);
    EXPECT_EQ(c->minNodesPerTaper, 4);
  }
  EXPECT_EQ(d.predConfig.desiredNodeLength, 1000.0);
  EXPECT_EQ(d.predConfig.minNodesPerTaper, 10);
  EXPECT_EQ(d.predConfig.desiredPointCount, 200);
  for (const WaveConfig* c : {&d.measConfig, &d.upscConfig, &d.predConfig}) {
    EXPECT_FALSE(c->intermediateCards.enabled);
    EXPECT_EQ(c->nodeCount, 100);
  }
  EXPECT_TRUE(d.deviationSurvey.empty());
  // The settings getter reports the same 10 that predConfig.minNodesPerTaper holds above.
  EXPECT_EQ(d.GetWaveSettings().predNodesPerSection, 10);
}

TEST(DesignConfigurations, PrintDumpsPredThenMeas) {
  DesignHandle h;
  LogCapture log;
  PrintDalvObj(h);
  const std::vector<std::string> lines = log.lines();
  // An assertion that stops the test, since the fixed indexes below would otherwise read past the
  // end of a short dump.
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[0], "Design Title: New Design");
  EXPECT_EQ(lines[1], "Well Depth: 10000.00");
  EXPECT_EQ(lines[2], "Fo: 1000.00");
  EXPECT_EQ(lines[4], "--------------");
  EXPECT_EQ(lines[5], "Config: PRED");
  std::size_t meas = 0;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == "Config: MEAS") meas = i;
  ASSERT_GT(meas, 5u);
  EXPECT_EQ(lines[meas - 1], "--------------");
  EXPECT_EQ(lines.back(), "--------------");
  // All three configurations of a new design have 100 nodes, so a count of 2 shows that UPSC is
  // left out of the dump.
  EXPECT_EQ(log.countContaining("M: 100 (FeaNodeCount)"), 2u);
}

TEST(DesignConfigurations, PrintFeaNodes) {
  dalv d;
  // Gives measConfig the nodes printed below; without it there would be no positions of 25 and 50
  // to compare.
  reference_well::PrepareMeas(d.measConfig);
  LogCapture log;
  // get() only lends the array; the configuration goes on owning it.
  d.PrintFeaNodes(2, d.measConfig.feaNodes.get());
  // With a null array the heading still shows the count passed in, 3, but no node lines follow.
  d.PrintFeaNodes(3, nullptr);
  const std::vector<std::string> expected = {"FEA Nodes: 2", "\t[0] 25.000000 to 25.000000",
                                             "\t[1] 50.000000 to 50.000000", "FEA Nodes: 3"};
  // Compares the whole log, so an extra line fails the test as surely as a missing one.
  EXPECT_EQ(log.lines(), expected);
}

}  // namespace
