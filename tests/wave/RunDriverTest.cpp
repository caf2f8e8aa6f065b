// The run driver on the reference well: which configurations a call runs
// and what it reports, the predicted cards against the RP 11L worked example,
// and the round trip of a predicted surface card through the diagnostic
// solver back to its pump card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReferenceWell.h"

namespace {

dalv& Design(dalv_opaque* h) { return *reinterpret_cast<dalv*>(h); }

std::vector<double> Copy(const double* a, int n) { return std::vector<double>(a, a + n); }

// The outputs of a configuration a run must leave alone when it skips it.
struct Outputs {
  std::vector<double> surfaceLoad, pumpPosition, pumpLoad, rodLoadMax;
  double extremes[8];

  bool operator==(const Outputs& o) const {
    return surfaceLoad == o.surfaceLoad && pumpPosition == o.pumpPosition &&
           pumpLoad == o.pumpLoad && rodLoadMax == o.rodLoadMax &&
           std::equal(extremes, extremes + 8, o.extremes);
  }
};

Outputs MeasOutputs(const dalv& d) {
  const WaveConfig& m = d.measConfig;
  return Outputs{Copy(m.surfaceLoad, m.pointCount),
                 Copy(m.pumpPosition, m.pointCount),
                 Copy(m.pumpLoad, m.pointCount),
                 Copy(m.rodLoadMax.get(), m.nodeCount + 1),
                 {d.measSurfacePosMax, d.measSurfacePosMin, d.measSurfaceLoadMax,
                  d.measSurfaceLoadMin, d.measPumpPosMax, d.measPumpPosMin, d.measPumpLoadMax,
                  d.measPumpLoadMin}};
}

// The reference well, run once.
class ReferenceWellRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(reference_well::Build(h));
    ASSERT_EQ(RunDesign(h), 1);
  }
  dalv& d() { return Design(h); }
  bool due(bool meas, bool upsc, bool pred) {
    return d().measDirty == meas && d().upscDirty == upsc && d().predDirty == pred;
  }
  DesignHandle h;
};

TEST_F(ReferenceWellRun, EverythingRanAndNothingIsDue) {
  EXPECT_TRUE(due(false, false, false));
  for (const WaveConfig* c : {&d().measConfig, &d().upscConfig, &d().predConfig}) {
    EXPECT_FALSE(c->needsUpdateCDTs) << c->name;
    EXPECT_FALSE(c->needsBuildFeaNodes) << c->name;
  }
  const WaveParamsReadOnly_t ro = GetWaveParamsReadOnly(h);
  EXPECT_EQ(ro.pointCountMeas, 200);
  EXPECT_EQ(ro.pointCountUpsc, 1000);
  EXPECT_EQ(ro.pointCountPred, 496);
  EXPECT_EQ(ro.nodeCountMeas, 280);  // 86 + 194 nodes of 25 ft
  EXPECT_EQ(ro.nodeCountUpsc, 280);
  EXPECT_EQ(ro.nodeCountPred, 20);   // 10 a taper
  EXPECT_LT(d().measPumpPosMin, d().measPumpPosMax);
  EXPECT_LT(d().predPumpPosMin, d().predPumpPosMax);
}

TEST_F(ReferenceWellRun, NothingDueRunsNothingAndSucceeds) {
  const Outputs before = MeasOutputs(d());
  LogCapture log;
  EXPECT_EQ(RunDesign(h), 1);
  EXPECT_EQ(log.count(), 0u) << log.text();
  EXPECT_TRUE(MeasOutputs(d()) == before);
}

TEST_F(ReferenceWellRun, RodStringRemovedFailsUntilItIsSetAgain) {
  ASSERT_EQ(SetDiagTapers(h, nullptr, 0, 1.0), 1);
  d().predDirty = true;
  LogCapture log;
  EXPECT_EQ(RunDesign(h), 0);
  // The diagnostic solver refuses MEAS and UPSC, one line each.
  EXPECT_EQ(log.countContaining("Cannot run CalcWaveDiag()"), 2u) << log.text();
  EXPECT_TRUE(due(true, true, false));  // PRED still ran
  log.clear();
  EXPECT_EQ(RunDesign(h), 0);
  EXPECT_GE(log.count(), 1u);
  EXPECT_TRUE(due(true, true, false));
  ASSERT_EQ(SetDiagApiTaperByNumber(h, 76, 1.25, 7000), 1);
  EXPECT_EQ(RunDesign(h), 1);
  EXPECT_TRUE(due(false, false, false));
}

TEST_F(ReferenceWellRun, UnitBeyondFiveHundredInchesFailsThePredictiveRun) {
  PuInfo_t unit = GetPuInfo(h);
  unit.A = 774;  // a stroke of about 604 in
  ASSERT_EQ(SetPuInfo(h, unit), 1);
  EXPECT_NEAR(GetWaveResults(h).pred.surfaceStroke, 604.3, 0.1);
  LogCapture log;
  EXPECT_EQ(RunDesign(h), 0);
  EXPECT_EQ(log.countContaining("PRED predictive run diverged"), 1u) << log.text();
  EXPECT_TRUE(due(false, false, true));
  EXPECT_EQ(RunDesign(h), 0);  // tried again
}

TEST_F(ReferenceWellRun, SkippedConfigurationStaysDue) {
  WaveSettings_t s = GetWaveSettings(h);
  s.skipMeas = 1;
  SetWaveSettings(h, s);
  d().measDirty = true;
  const Outputs before = MeasOutputs(d());
  EXPECT_EQ(RunDesign(h), 1);
  EXPECT_TRUE(due(true, false, false));
  EXPECT_TRUE(MeasOutputs(d()) == before);
  s.skipMeas = 0;
  SetWaveSettings(h, s);
  EXPECT_EQ(RunDesign(h), 1);
  EXPECT_TRUE(due(false, false, false));
}

TEST_F(ReferenceWellRun, OnlyThePredictiveRunLeavesTheMeasuredOutputs) {
  const Outputs before = MeasOutputs(d());
  d().predDirty = true;
  d().predPumpPosMax = d().predPumpPosMin = 12345.0;
  d().lastRunMs = 1000000;
  EXPECT_EQ(RunDesign(h), 1);
  EXPECT_TRUE(MeasOutputs(d()) == before);
  EXPECT_LT(d().predPumpPosMin, d().predPumpPosMax);  // refreshed
  EXPECT_LT(d().lastRunMs, 1000000);                  // this call's time only
  EXPECT_GE(d().lastRunMs, 0);
  EXPECT_EQ(GetWaveResults(h).runTimeMs, d().lastRunMs);
}

TEST_F(ReferenceWellRun, UnknownAlgorithmRunsTheStandardSolver) {
  const std::vector<double> standard = Copy(d().predConfig.pumpLoad, 496);
  d().settings.predAlgorithmType = 7;
  d().predDirty = true;
  LogCapture log;
  EXPECT_EQ(RunDesign(h), 1);
  EXPECT_EQ(log.countContaining("Warning: Unknown predAlgorithmType 7, using STANDARD"), 1u)
      << log.text();
  EXPECT_EQ(Copy(d().predConfig.pumpLoad, 496), standard);
}

// A preparation that fails keeps its recompute flags, so the input can be
// fixed and the next call prepares again.
TEST(RunDriver, MeasuredConfigurationWithoutCardFailsItsPreparation) {
  DesignHandle h;
  ASSERT_TRUE(reference_well::SetWellOn(h));
  dalv& d = Design(h);
  LogCapture log;
  EXPECT_EQ(RunDesign(h), 0);
  EXPECT_EQ(log.countContaining("Warning: MEAS UpdateCDTs() called without valid PointCount"), 1u)
      << log.text();
  EXPECT_TRUE(d.measDirty);
  EXPECT_TRUE(d.measConfig.needsUpdateCDTs);
  EXPECT_TRUE(d.measConfig.needsBuildFeaNodes);
  EXPECT_FALSE(d.predDirty);  // the other configurations ran
  EXPECT_FALSE(d.upscDirty);
  ASSERT_TRUE(reference_well::LoadPredSurfaceAsMeasured(h));
  EXPECT_EQ(RunDesign(h), 1);
  EXPECT_FALSE(d.measDirty);
  EXPECT_FALSE(d.measConfig.needsUpdateCDTs);
}

TEST(RunDriver, NodeLimitFailsThePreparation) {
  DesignHandle h;
  ASSERT_TRUE(reference_well::Build(h));
  dalv& d = Design(h);
  d.measConfig.diagNodeLength = 0.05;  // 140,000 nodes, beyond the limit
  d.measConfig.needsBuildFeaNodes = true;
  LogCapture log;
  EXPECT_EQ(RunDesign(h), 0);
  EXPECT_EQ(log.countContaining("MEAS BuildFeaNodes() needs"), 1u) << log.text();
  EXPECT_TRUE(d.measDirty);
  EXPECT_TRUE(d.measConfig.needsBuildFeaNodes);
  EXPECT_FALSE(d.upscDirty);
}

TEST(RunDriver, NewDesignHasNothingDue) {
  DesignHandle h;
  LogCapture log;
  EXPECT_EQ(RunDesign(h), 1);
  EXPECT_EQ(log.count(), 0u);
}

// ---------------------------------------------------------------------------
// RP 11L worked example: the reference well on an 86.0 in stroke at 9.54
// spm.  Its charts give a peak polished-rod load of 17,558 lb and a minimum
// of 8,460 lb; they are empirical, and an independent wave-equation model of
// this well gave 18,782 and 7,405 lb, so the bound is wide enough for a
// model's difference and narrow enough for a unit or sign fault.

TEST(RunDriver, Rp11lWorkedExample) {
  DesignHandle h;
  ASSERT_TRUE(reference_well::SetWellOn(h));
  PuInfo_t unit = GetPuInfo(h);
  unit.A = 110.1591;
  ASSERT_EQ(SetPuInfo(h, unit), 1);
  WaveSettings_t s = GetWaveSettings(h);
  s.skipMeas = s.skipUpsc = 1;
  SetWaveSettings(h, s);
  ASSERT_EQ(RunDesign(h), 1);
  const WaveResult_t r = GetWaveResults(h);
  EXPECT_NEAR(r.pred.surfaceStroke, 86.000, 0.0005);
  EXPECT_NEAR(r.pred.skr, 15019.2, 0.05);
  EXPECT_NEAR(r.pred.foOverSkr, 0.24766, 0.000005);  // RP 11L rounds it to 0.246
  const int N = GetPredDynoPointCount(h);
  std::vector<double> pos(N), load(N);
  ASSERT_EQ(GetPredDyno(h, pos.data(), load.data()), 1);
  const double peak = *std::max_element(load.begin(), load.end());
  const double minimum = *std::min_element(load.begin(), load.end());
  EXPECT_NEAR(peak, 17558, 0.15 * 17558);
  EXPECT_NEAR(minimum, 8460, 0.15 * 8460);
  RecordProperty("PeakLb", std::to_string(peak));
  RecordProperty("MinimumLb", std::to_string(minimum));
}

// ---------------------------------------------------------------------------
// Round trip: the predicted surface card (all its points) loaded as the
// measured card must give back the predicted pump card.  The start-up
// transient of five strokes decays as exp(-c t / 2), c = 0.7606 1/s, to
// below 1e-4 after four strokes; the diagnostic damping term is first order
// in dt (about 0.5 % of the damping force); the rest is the predictive grid
// (485 ft nodes on the 3/4 in taper with 10 nodes a taper).

struct RoundTrip {
  double predStroke, measStroke, positionRms, loadRms;
};

RoundTrip RunRoundTrip(int nodesPerSection) {
  DesignHandle h;
  EXPECT_TRUE(reference_well::SetWellOn(h));
  WaveSettings_t s = GetWaveSettings(h);
  s.predNodesPerSection = nodesPerSection;
  SetWaveSettings(h, s);
  EXPECT_TRUE(reference_well::LoadPredSurfaceAsMeasured(h, 0));
  EXPECT_EQ(RunDesign(h), 1);
  const int N = GetPredDynoPointCount(h);
  EXPECT_EQ(GetMeasuredDynoPointCount(h), N);
  std::vector<double> pp(N), pl(N), mp(N), ml(N);
  GetPredPump(h, pp.data(), pl.data());
  GetMeasuredPump(h, mp.data(), ml.data());
  const double pMin = *std::min_element(pp.begin(), pp.end());
  const double mMin = *std::min_element(mp.begin(), mp.end());
  RoundTrip r{*std::max_element(pp.begin(), pp.end()) - pMin,
              *std::max_element(mp.begin(), mp.end()) - mMin, 0, 0};
  for (int i = 0; i < N; ++i) {
    r.positionRms += std::pow((mp[i] - mMin) - (pp[i] - pMin), 2);
    r.loadRms += std::pow(ml[i] - pl[i], 2);
  }
  r.positionRms = std::sqrt(r.positionRms / N);
  r.loadRms = std::sqrt(r.loadRms / N);
  return r;
}

void Record(const char* row, const RoundTrip& r) {
  const std::string p = row;
  ::testing::Test::RecordProperty(p + "PumpStrokePred", std::to_string(r.predStroke));
  ::testing::Test::RecordProperty(p + "PumpStrokeMeas", std::to_string(r.measStroke));
  ::testing::Test::RecordProperty(p + "PositionRmsIn", std::to_string(r.positionRms));
  ::testing::Test::RecordProperty(p + "LoadRmsLb", std::to_string(r.loadRms));
}

TEST(RoundTripThroughTheDiagnosticSolver, GivesBackThePredictedPumpCard) {
  const RoundTrip r = RunRoundTrip(10);
  Record("TenNodes", r);
  EXPECT_NEAR(r.measStroke, r.predStroke, 0.01 * r.predStroke);
  EXPECT_LE(r.positionRms, 0.5);
  EXPECT_LE(r.loadRms, 0.03 * reference_well::Fo());
}

TEST(RoundTripThroughTheDiagnosticSolver, FinerPredictiveGridComesCloser) {
  const RoundTrip coarse = RunRoundTrip(10);
  const RoundTrip fine = RunRoundTrip(40);
  Record("FortyNodes", fine);
  EXPECT_LT(fine.loadRms, coarse.loadRms);
  EXPECT_NEAR(fine.measStroke, fine.predStroke, 0.01 * fine.predStroke);
  EXPECT_LE(fine.positionRms, 0.5);
}

}  // namespace
