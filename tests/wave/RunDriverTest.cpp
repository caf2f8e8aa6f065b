// The run driver on the reference well: which configurations a call runs
// and what it reports, the predicted cards against the RP 11L worked example,
// and the round trip of a predicted surface card through the diagnostic
// solver back to its pump card.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReferenceWell.h"
#include "tests/support/TempFolder.h"

namespace {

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
  return Outputs{
      Copy(m.surfaceLoad, m.pointCount),
      Copy(m.pumpPosition, m.pointCount),
      Copy(m.pumpLoad, m.pointCount),
      Copy(m.rodLoadMax.get(), m.nodeCount + 1),
      {d.measSurfacePosMax, d.measSurfacePosMin, d.measSurfaceLoadMax, d.measSurfaceLoadMin,
       d.measPumpPosMax, d.measPumpPosMin, d.measPumpLoadMax, d.measPumpLoadMin}};
}

// A measured card of n points: mean - amplitude x cos 2 pi t.
std::vector<double> HarmonicCard(int n, double mean, double amplitude) {
  std::vector<double> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) x[i] = mean - amplitude * std::cos(2 * M_PI * i / n);
  return x;
}

// The harmonic card of 200 points at the reference well's speed.
bool LoadHarmonicCard(dalv_opaque* h) {
  std::vector<double> pos = HarmonicCard(200, 43, 43), load = HarmonicCard(200, 12000, 4000);
  return LoadDyn(h, pos.data(), load.data(), 200, reference_well::kSpm) == 1;
}

double Stroke(const std::vector<double>& x) {
  return *std::max_element(x.begin(), x.end()) - *std::min_element(x.begin(), x.end());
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
  EXPECT_EQ(ro.nodeCountPred, 20);  // 10 a taper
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
  d().predConfig.algorithm = 7;
  d().predDirty = true;
  LogCapture log;
  EXPECT_EQ(RunDesign(h), 1);
  EXPECT_EQ(log.countContaining("Warning: Unknown predAlgorithmType 7, using STANDARD"), 1u)
      << log.text();
  EXPECT_EQ(Copy(d().predConfig.pumpLoad, 496), standard);
}

// ---------------------------------------------------------------------------
// A store of intermediate cards too large to keep (more than 2^24 values) is
// dropped with one line; the run goes on without it.

struct StoreCase {
  const char* name;
  std::function<void(dalv_opaque*)> setUp;
  int32_t dynoType;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

const StoreCase kLargeStores[] = {
    // 100,000 points of a stroke on 170 ft of rods: some 167 nodes of c dt.
    {"Measured",
     [](dalv_opaque* h) {
       TaperBase_t t{};
       t.L = 170;
       t.D = 0.75;
       ASSERT_EQ(SetDiagTapers(h, &t, 1, 1.0), 1);
       const int n = kMaxCardPoints;
       std::vector<double> pos = HarmonicCard(n, 43, 43), load = HarmonicCard(n, 1000, 300);
       ASSERT_EQ(LoadDyn(h, pos.data(), load.data(), n, 10), 1);
       ASSERT_EQ(SetSaveIntermediateCards(h, 1, 0), 1);
     },
     1},
    // 450 nodes a taper: 901 rows of some 21,600 points.
    {"Predictive",
     [](dalv_opaque* h) {
       ASSERT_TRUE(reference_well::SetWellOn(h));
       WaveSettings_t s = GetWaveSettings(h);
       s.predNodesPerSection = 450;
       ASSERT_EQ(SetWaveSettings(h, s), 1);
       ASSERT_EQ(SetSaveIntermediateCards(h, 0, 1), 1);
     },
     3},
};

class LargeStore : public ::testing::TestWithParam<StoreCase> {};

TEST_P(LargeStore, IsDroppedAndTheRunGoesOn) {
  const StoreCase& c = GetParam();
  DesignHandle h;
  c.setUp(h);
  WaveSettings_t s = GetWaveSettings(h);
  s.skipMeas = c.dynoType != 1;
  s.skipUpsc = 1;
  s.skipPred = c.dynoType != 3;
  ASSERT_EQ(SetWaveSettings(h, s), 1);
  const dalv& d = Design(h);
  const WaveConfig& config = c.dynoType == 1 ? d.measConfig : d.predConfig;
  LogCapture log;
  EXPECT_EQ(RunDesign(h), 1);
  EXPECT_EQ(log.countContaining("not kept"), 1u) << log.text();
  EXPECT_GT((int64_t{config.nodeCount} + 1) * config.pointCount, IntermediateCards::kMaxCells);
  const int N = config.pointCount;
  std::vector<double> pos(N), load(N);
  ASSERT_EQ(c.dynoType == 1 ? GetMeasuredPump(h, pos.data(), load.data())
                            : GetPredPump(h, pos.data(), load.data()),
            1);
  EXPECT_GT(*std::max_element(pos.begin(), pos.end()) - *std::min_element(pos.begin(), pos.end()),
            10.0);
  log.clear();
  EXPECT_EQ(GetIntermediateCard(h, 0, c.dynoType, pos.data(), load.data()), 0);
  EXPECT_EQ(log.countContaining("no intermediate cards"), 1u) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Cases, LargeStore, ::testing::ValuesIn(kLargeStores),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// A new design runs as the header reads: describe the well, load a card,
// run.  It starts with the term counts and upscaled points of a design
// document that names none.

TEST(NewDesign, StartsWithTheDocumentDefaults) {
  DesignHandle h;
  const dalv& d = Design(h);
  EXPECT_EQ(d.fourier->positionCoeffs.count, 23);
  EXPECT_EQ(d.fourier->loadCoeffs.count, 50);
  EXPECT_EQ(GetUpscaledDynoPointCount(h), 4000);
  EXPECT_FALSE(d.measDirty || d.upscDirty || d.predDirty);
  // No measured card yet: the upscaled card is 0 throughout.
  std::vector<double> pos(4000, 1.0), load(4000, 1.0);
  ASSERT_EQ(GetUpscaledDyno(h, pos.data(), load.data()), 1);
  EXPECT_EQ(Stroke(pos), 0.0);
  EXPECT_EQ(Stroke(load), 0.0);
  EXPECT_EQ(pos[0], 0.0);
  EXPECT_EQ(load[0], 0.0);
}

TEST(NewDesign, DescribedLoadedAndRun) {
  std::vector<double> pos, load;
  {
    DesignHandle source;  // the measured card: the reference well's predicted one
    ASSERT_TRUE(reference_well::Build(source));
    pos.resize(GetMeasuredDynoPointCount(source));
    load.resize(pos.size());
    ASSERT_EQ(GetMeasuredDyno(source, pos.data(), load.data()), 1);
  }
  ASSERT_EQ(pos.size(), 200u);
  DesignHandle h;
  ASSERT_EQ(SetDiagApiTaperByNumber(h, reference_well::kRodNumber, reference_well::kPlunger,
                                    reference_well::kLength),
            1);
  ASSERT_EQ(SetPredApiTaperByNumber(h, reference_well::kRodNumber, reference_well::kPlunger,
                                    reference_well::kLength),
            1);
  WaveParams_t p = GetWaveParams(h);
  reference_well::SetParams(p, reference_well::kSpm);
  p.usePumpingUnitForPosition = 0;  // the predictive run follows the card's motion
  ASSERT_EQ(SetWaveParams(h, p), 1);
  LogCapture log;
  ASSERT_EQ(LoadDyn(h, pos.data(), load.data(), 200, reference_well::kSpm), 1);
  EXPECT_EQ(RunDesign(h), 1);
  EXPECT_EQ(log.count(), 0u) << log.text();

  const int up = GetUpscaledDynoPointCount(h);
  ASSERT_EQ(up, 4000);
  std::vector<double> upos(up), uload(up);
  ASSERT_EQ(GetUpscaledDyno(h, upos.data(), uload.data()), 1);
  EXPECT_NEAR(Stroke(upos), Stroke(pos), 0.01 * Stroke(pos));
  EXPECT_NEAR(Stroke(uload), Stroke(load), 0.01 * Stroke(load));
  const std::pair<int32_t (*)(dalv_opaque*), int32_t (*)(dalv_opaque*, double*, double*)> pumps[] =
      {{GetMeasuredDynoPointCount, GetMeasuredPump},
       {GetUpscaledDynoPointCount, GetUpscaledPump},
       {GetPredDynoPointCount, GetPredPump}};
  for (const auto& [count, pump] : pumps) {
    const int n = count(h);
    std::vector<double> pp(n), pl(n);
    ASSERT_EQ(pump(h, pp.data(), pl.data()), 1);
    EXPECT_GT(Stroke(pp), 0.5 * Stroke(pos));
    EXPECT_GT(Stroke(pl), 0.5 * reference_well::Fo());
  }
}

// The defaults are values like any other: refused and replaced as a host's.
TEST(NewDesign, DefaultsAreRefusedAndReplacedAsAnyValue) {
  DesignHandle h;
  const dalv& d = Design(h);
  {
    LogCapture log;
    EXPECT_EQ(SetFourierCoeffCountPos(h, 101), 0);
    EXPECT_EQ(SetUpscaledDynoPointCount(h, -1), 0);
    EXPECT_EQ(log.count(), 2u) << log.text();
  }
  EXPECT_EQ(d.fourier->positionCoeffs.count, 23);
  EXPECT_EQ(GetUpscaledDynoPointCount(h), 4000);
  std::vector<double> pos = HarmonicCard(200, 43, 43), load = HarmonicCard(200, 12000, 4000);
  ASSERT_EQ(LoadDyn(h, pos.data(), load.data(), 200, 10), 1);
  EXPECT_EQ(d.fourier->positionCoeffs.count, 23);  // the fit took them
  EXPECT_EQ(d.fourier->fitPointCount, 200);
  EXPECT_NEAR(d.fourier->CalculateValueFromStrokeTimePercentLoad(0.25), 12000, 1e-6);
  {
    LogCapture quiet;
    ASSERT_EQ(SetFourierCoeffCountLoad(h, 5), 1);
    ASSERT_EQ(SetUpscaledDynoPointCount(h, 0), 1);
  }
  EXPECT_EQ(d.fourier->loadCoeffs.count, 5);
  EXPECT_EQ(GetUpscaledDyno(h, pos.data(), load.data()), 0);
}

// ---------------------------------------------------------------------------
// Nothing to solve is not a failure: a diagnostic configuration without a
// card (no measured card, or no upscaled points) is not due and stays
// marked.  One that has a card but cannot be prepared fails.

struct DueCase {
  const char* name;
  std::function<bool(dalv_opaque*)> setUp;
  int32_t result;
  bool measDue, upscDue, predDue;  // after the run
};

void PrintTo(const DueCase& c, std::ostream* os) { *os << c.name; }

const DueCase kDueCases[] = {
    {"PredictiveOnly", reference_well::SetWellOn, 1, true, true, false},
    {"NoUpscaledPoints",
     [](dalv_opaque* h) {
       return reference_well::Build(h) && SetUpscaledDynoPointCount(h, 0) == 1;
     },
     1, false, true, false},
    {"NoMeasuredCard",
     [](dalv_opaque* h) {
       return SetDiagApiTaperByNumber(h, reference_well::kRodNumber, reference_well::kPlunger,
                                      reference_well::kLength) == 1;
     },
     1, true, true, false},
    // The measured and upscaled cards have no rod string, nor has PRED.
    {"CardWithoutRodString", LoadHarmonicCard, 0, true, true, true},
};

class NothingToSolve : public ::testing::TestWithParam<DueCase> {};

TEST_P(NothingToSolve, IsNotAFailure) {
  const DueCase& c = GetParam();
  DesignHandle h;
  {
    LogCapture quiet;
    ASSERT_TRUE(c.setUp(h));
  }
  const dalv& d = Design(h);
  LogCapture log;
  EXPECT_EQ(RunDesign(h), c.result);
  if (c.result == 1) {
    EXPECT_EQ(log.count(), 0u) << log.text();
  }
  EXPECT_EQ(d.measDirty, c.measDue);
  EXPECT_EQ(d.upscDirty, c.upscDue);
  EXPECT_EQ(d.predDirty, c.predDue);
}

INSTANTIATE_TEST_SUITE_P(Cases, NothingToSolve, ::testing::ValuesIn(kDueCases),
                         [](const auto& i) { return std::string(i.param.name); });

// A preparation that fails keeps its recompute flags, so the input can be
// fixed and the next call prepares again.
TEST(RunDriver, MeasuredCardWithoutRodStringFailsItsPreparation) {
  DesignHandle h;
  ASSERT_TRUE(LoadHarmonicCard(h));
  dalv& d = Design(h);
  LogCapture log;
  EXPECT_EQ(RunDesign(h), 0);
  EXPECT_EQ(log.countContaining("Warning: MEAS UpdateCDTs() called before the taper was set"), 1u)
      << log.text();
  EXPECT_TRUE(d.measDirty);
  EXPECT_TRUE(d.measConfig.needsUpdateCDTs);
  EXPECT_TRUE(d.measConfig.needsBuildFeaNodes);
  ASSERT_TRUE(reference_well::SetWellOn(h));
  EXPECT_EQ(RunDesign(h), 1);
  EXPECT_FALSE(d.measDirty || d.upscDirty || d.predDirty);
  EXPECT_FALSE(d.measConfig.needsUpdateCDTs);
}

// ---------------------------------------------------------------------------
// A small design file whose predictive card would need about 100 million
// points (1 spm, one 0.1 ft taper: a time step of a tenth of the taper's
// wave travel) is refused before anything is allocated for it.
TEST(RunDriver, PredictivePointCountBeyondTheCardLimitIsRefused) {
  const std::string file =
      slurp(std::string(DALV_SOURCE_DIR) + "/tests/wave/fixtures/slow_short_taper.rsdx");
  ASSERT_FALSE(file.empty());
  DesignHandle h;
  {
    LogCapture quiet;
    ASSERT_EQ(ParseDesignFileContents(h, file.c_str(), 'R'), 1);
  }
  const dalv& d = Design(h);
  ASSERT_EQ(d.predConfig.spm, 1.0);
  ASSERT_EQ(SetPredDynoPointCount(h, 300), 1);
  const int32_t points = GetPredDynoPointCount(h);
  const double* arrays = d.predConfig.surfacePosition;
  LogCapture log;
  EXPECT_EQ(RunDesign(h), 0);
  ASSERT_EQ(log.count(), 1u) << log.text();
  // Ten nodes of 0.01 ft: dt = 0.01 ft / c, and 60 s / dt points.
  const double c = d.predConfig.taperObj->items[0].waveVelocity;
  ASSERT_GT(c, 15000.0);
  const double dt = 0.01 / c;
  char expected[128];
  std::snprintf(expected, sizeof expected,
                "PRED predictive point count %.0f (time step %g s at 1 spm)", std::ceil(60.0 / dt),
                dt);
  EXPECT_GT(std::ceil(60.0 / dt), 9e7);
  EXPECT_NE(log.lines()[0].find(expected), std::string::npos) << log.lines()[0];
  EXPECT_TRUE(d.predDirty);
  EXPECT_EQ(GetPredDynoPointCount(h), points);
  EXPECT_EQ(d.predConfig.surfacePosition, arrays);
  log.clear();
  EXPECT_EQ(RunDesign(h), 0);  // tried again
  EXPECT_EQ(log.count(), 1u) << log.text();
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

// A predictive run takes the polished rod's motion from the pumping unit or
// from the measured card's fit; with neither the rod stands still, the run
// still counts as run, and one warning says so.
struct MotionCase {
  const char* name;
  bool card, unit;
};
void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }

class PredictiveMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(PredictiveMotion, AStillPolishedRodIsReported) {
  const MotionCase& c = GetParam();
  DesignHandle h;
  ASSERT_TRUE(reference_well::SetWellOn(h));
  WaveParams_t p = GetWaveParams(h);
  p.usePumpingUnitForPosition = c.unit;
  ASSERT_EQ(SetWaveParams(h, p), 1);
  if (c.card) {
    ASSERT_TRUE(LoadHarmonicCard(h));
  }
  WaveSettings_t s = GetWaveSettings(h);
  s.skipMeas = s.skipUpsc = 1;
  SetWaveSettings(h, s);
  const bool still = !c.card && !c.unit;
  LogCapture log;
  EXPECT_EQ(RunDesign(h), 1) << log.text();
  EXPECT_EQ(log.countContaining("Warning: PRED: the polished rod did not move"), still ? 1u : 0u)
      << log.text();
  EXPECT_FALSE(Design(h).predDirty);
  const int n = GetPredDynoPointCount(h);
  ASSERT_GT(n, 0);
  std::vector<double> pos(static_cast<std::size_t>(n)), load(pos.size());
  ASSERT_EQ(GetPredDyno(h, pos.data(), load.data()), 1);
  const auto [lowest, highest] = std::minmax_element(pos.begin(), pos.end());
  if (still) {
    EXPECT_EQ(*lowest, 0.0);
    EXPECT_EQ(*highest, 0.0);
  } else {
    EXPECT_GT(*highest - *lowest, 40.0);  // 86 in of the card; the default unit's own stroke
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PredictiveMotion,
                         ::testing::Values(MotionCase{"NeitherCardNorUnit", false, false},
                                           MotionCase{"UnitMovesIt", false, true},
                                           MotionCase{"CardMovesIt", true, false}),
                         [](const auto& i) { return std::string(i.param.name); });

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
