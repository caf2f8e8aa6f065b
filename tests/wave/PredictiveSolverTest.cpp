// The standard and the older predictive solver on the reference well, driven
// by the default conventional unit: quasi-static strokes against the static
// figures of the string (Kr, Fo, Rwf), the steady state at 9.54 spm, and the
// inputs that must fail or change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"
#include "tests/support/ReferenceWell.h"

namespace {

using reference_well::Fo;

constexpr int kStandard = 0, kOlder = 1, kExperimental = 2;
constexpr double kSentinel = -7777.0;
constexpr uint32_t kYellow = 0xFFFFFF00u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
                   kMagenta = 0xFFFF00FFu;

// Independent figures of the reference well (steel, E 30.5e6 psi, 492 lb/ft3,
// fluid SG 1): the rods' areas and stretch, and their buoyant weight.
constexpr double kE = 30.5e6;
const double kArea78 = M_PI / 4 * 0.875 * 0.875, kArea34 = M_PI / 4 * 0.75 * 0.75;
// Stroke of the default unit by the coordinate solution of its linkage.
constexpr double kUnitStroke = 100.70887;
// Stretch (in) of the string under Fo: Fo / Kr, Kr = 1 / sum(12 L / (A E)).
double rodStretch(double upperFt, double lowerFt) {
  return Fo() * 12.0 * (upperFt / (kArea78 * kE) + lowerFt / (kArea34 * kE));
}
double Rwf() { return (2.224 * 2150 + 1.63 * 4850) * (1.0 - 62.4 / 492.0); }

TEST(ReferenceFigures, KrFoRwf) {
  EXPECT_NEAR(1.0 / rodStretch(2150, 4850) * Fo(), 174.64, 0.005);  // Kr, lb/in
  EXPECT_NEAR(Fo(), 3719.60, 0.005);
  EXPECT_NEAR(Rwf(), 11078.0, 0.05);
  EXPECT_NEAR(rodStretch(2150, 4850), 21.298, 0.0005);
}

// A design set for the reference well's predictive run.
class PredDesign {
 public:
  PredDesign(double spm, int algorithm, int strokes = 5) {
    reference_well::SetPredOn(d, spm);
    d.predStrokeCount = strokes;
    d.PreparePredForAlgorithm(algorithm);
  }
  int solve() { return d.SolvePred(); }
  WaveConfig& c() { return d.predConfig; }
  int N() const { return d.predConfig.pointCount; }
  int M() const { return d.predConfig.nodeCount; }
  std::vector<double> cells(const double* a) const { return std::vector<double>(a, a + N()); }
  uint32_t color(int j) const { return static_cast<uint32_t>(d.predConfig.pumpColor[j]); }
  double pumpStroke() const {
    const auto p = cells(d.predConfig.pumpPosition);
    return *std::max_element(p.begin(), p.end()) - *std::min_element(p.begin(), p.end());
  }
  // Every output a refused run must leave alone, set to recognisable values.
  void markOutputs() {
    WaveConfig& pc = c();
    for (int j = 0; j < N(); ++j) {
      for (double* a : {pc.surfacePosition.get(), pc.surfaceLoad.get(), pc.pumpPosition.get(),
                        pc.pumpLoad.get(), pc.pumpVelocity.get(), pc.pumpChamberPressure.get()})
        a[j] = kSentinel + j;
      pc.pumpColor[j] = 0x12345678;
    }
    if (pc.rodLoadMax && M() > 0)
      for (int r = 0; r <= M(); ++r) pc.rodLoadMax[r] = pc.rodLoadMin[r] = kSentinel;
    for (int e = 0; e < 4; ++e) {
      d.pumpEventStep[e] = 99;
      d.pumpEventPosition[e] = kSentinel;
    }
    pc.pumpState = d.oldPumpState = 3;
  }
  void expectOutputsMarked() const {
    const WaveConfig& pc = d.predConfig;
    for (int j = 0; j < N(); ++j) {
      for (const double* a :
           {pc.surfacePosition.get(), pc.surfaceLoad.get(), pc.pumpPosition.get(),
            pc.pumpLoad.get(), pc.pumpVelocity.get(), pc.pumpChamberPressure.get()})
        ASSERT_EQ(a[j], kSentinel + j) << j;
      ASSERT_EQ(pc.pumpColor[j], 0x12345678) << j;
    }
    if (pc.rodLoadMax && M() > 0)
      for (int r = 0; r <= M(); ++r) {
        EXPECT_EQ(pc.rodLoadMax[r], kSentinel);
        EXPECT_EQ(pc.rodLoadMin[r], kSentinel);
      }
    for (int e = 0; e < 4; ++e) {
      EXPECT_EQ(d.pumpEventStep[e], 99);
      EXPECT_EQ(d.pumpEventPosition[e], kSentinel);
    }
    EXPECT_EQ(pc.pumpState, 3);
    EXPECT_EQ(d.oldPumpState, 3);
  }

  dalv d;
};

// Colour runs of one stroke read cyclically (the last run joins the first).
std::vector<uint32_t> cyclicRuns(const PredDesign& p) {
  std::vector<uint32_t> runs;
  for (int j = 0; j < p.N(); ++j)
    if (runs.empty() || runs.back() != p.color(j)) runs.push_back(p.color(j));
  if (runs.size() > 1 && runs.front() == runs.back()) runs.pop_back();
  return runs;
}

// ---------------------------------------------------------------------------
// Quasi-static strokes: at 0.5 spm the string stretches and relaxes as it
// would statically, so the cards follow from Kr, Fo and Rwf.

struct QuasiStaticCase {
  const char* name;
  int algorithm;
  double expectedPumpStroke;  // in
};
void PrintTo(const QuasiStaticCase& c, std::ostream* os) { *os << c.name; }

class QuasiStatic : public ::testing::TestWithParam<QuasiStaticCase> {
 protected:
  void SetUp() override {
    LogCapture log;
    ASSERT_EQ(p.solve(), 1);
    EXPECT_EQ(log.count(), 0u) << log.text();
  }
  PredDesign p{0.5, GetParam().algorithm};
};

TEST_P(QuasiStatic, SurfaceCardIsTheUnitsMotion) {
  for (int j = 0; j < p.N(); ++j)
    ASSERT_NEAR(p.c().surfacePosition[j],
                p.d.pumpingUnit.CalculateSurfacePositionFromTimeStep(j, p.N(), p.c().dt), 1e-9)
        << j;
}

// Rising through the middle half of its stroke the polished rod carries the
// rods and the fluid; falling, the rods alone.  Damping and ringing leave
// some 140 lb.
TEST_P(QuasiStatic, SurfaceLoadsAreTheStaticLoads) {
  const auto pos = p.cells(p.c().surfacePosition);
  const double lo = *std::min_element(pos.begin(), pos.end());
  const double hi = *std::max_element(pos.begin(), pos.end());
  int rising = 0, falling = 0;
  double worst = 0;
  for (int j = 0; j + 1 < p.N(); ++j) {
    if (pos[j] < lo + 0.25 * (hi - lo) || pos[j] > lo + 0.75 * (hi - lo)) continue;
    const bool up = pos[j + 1] > pos[j];
    ++(up ? rising : falling);
    const double off = p.c().surfaceLoad[j] - (up ? Rwf() + Fo() : Rwf());
    worst = std::max(worst, std::fabs(off));
    ASSERT_LT(std::fabs(off), 200.0) << j << (up ? " rising" : " falling");
  }
  RecordProperty("worst_static_load_difference_lb", std::to_string(worst));
  EXPECT_GT(rising, p.N() / 8);
  EXPECT_GT(falling, p.N() / 8);
}

TEST_P(QuasiStatic, PumpStrokeIsTheSurfaceStrokeLessTheStretch) {
  EXPECT_NEAR(p.pumpStroke(), GetParam().expectedPumpStroke, 0.5);
  // The plunger travels from pickup to the start of unloading.
  EXPECT_NEAR(p.pumpStroke(), 12.0 * (p.d.pumpEventPosition[0] - p.d.pumpEventPosition[2]), 0.2);
}

// The valves open and close once a stroke: one run of each state, in the
// order pickup, full load, unloading, no load.
TEST_P(QuasiStatic, OneRunOfEachStateInCycleOrder) {
  std::vector<uint32_t> runs = cyclicRuns(p);
  ASSERT_EQ(runs.size(), 4u);
  std::rotate(runs.begin(), std::find(runs.begin(), runs.end(), kGreen), runs.end());
  EXPECT_EQ(runs, (std::vector<uint32_t>{kGreen, kBlue, kMagenta, kYellow}));
}

INSTANTIATE_TEST_SUITE_P(
    ReferenceWell, QuasiStatic,
    ::testing::Values(QuasiStaticCase{"Standard", kStandard, kUnitStroke - rodStretch(2150, 4850)},
                      // The older algorithm lays 23 nodes of 7000/22 ft by depth lookups:
                      // 6 of 7/8 in rod and 17 of 3/4 in, 7318 ft of rods.
                      QuasiStaticCase{"Older", kOlder,
                                      kUnitStroke - rodStretch(6 * 7000.0 / 22, 17 * 7000.0 / 22)}),
    [](const auto& i) { return std::string(i.param.name); });

// With the standard machine the pump carries exactly Fo while the standing
// valve is open and nothing while the travelling valve is; the column in
// which a state is entered still holds the step that reached it.
TEST(QuasiStaticStandard, PumpLoadIsFoOrNothing) {
  PredDesign p(0.5, kStandard);
  ASSERT_EQ(p.solve(), 1);
  int full = 0, none = 0;
  for (int j = 1; j < p.N(); ++j) {
    if (p.color(j) != p.color(j - 1)) continue;
    if (p.color(j) == kBlue) {
      ++full;
      ASSERT_NEAR(p.c().pumpLoad[j], Fo(), 1e-6) << j;
    } else if (p.color(j) == kYellow) {
      ++none;
      ASSERT_NEAR(p.c().pumpLoad[j], 0.0, 1e-6) << j;
    }
  }
  EXPECT_GT(full, p.N() / 5);
  EXPECT_GT(none, p.N() / 5);
}

// The two algorithms discretise differently but describe one well.
TEST(QuasiStaticBoth, SurfaceLoadsAgree) {
  PredDesign standard(0.5, kStandard), older(0.5, kOlder);
  ASSERT_EQ(standard.solve(), 1);
  ASSERT_EQ(older.solve(), 1);
  const int n = older.N();
  double worst = 0;
  for (int j = 0; j < standard.N(); ++j) {
    // The older card at the same stroke fraction, linearly interpolated.
    const double x = static_cast<double>(j) / standard.N() * n;
    const int k = static_cast<int>(x);
    const double w = x - k;
    const double load =
        (1 - w) * older.c().surfaceLoad[k % n] + w * older.c().surfaceLoad[(k + 1) % n];
    worst = std::max(worst, std::fabs(load - standard.c().surfaceLoad[j]));
  }
  RecordProperty("worst_surface_load_difference_lb", std::to_string(worst));
  EXPECT_LT(worst, 250.0);
}

// The standard solver colours a column by the state its step ended in, the
// older by the state the step began in.
TEST(QuasiStaticColors, StateAfterOrBeforeTheStep) {
  PredDesign standard(0.5, kStandard), older(0.5, kOlder);
  ASSERT_EQ(standard.solve(), 1);
  ASSERT_EQ(older.solve(), 1);
  const int js = standard.d.pumpEventStep[0];  // a step of the stroke
  ASSERT_GT(js, 0);
  EXPECT_EQ(standard.color(js - 1), kYellow);
  EXPECT_EQ(standard.color(js), kGreen);
  const int jo = older.d.pumpEventStep[0] - 4 * older.N();  // a global step
  ASSERT_GT(jo, 0);
  EXPECT_EQ(older.color(jo), kYellow);
  EXPECT_EQ(older.color(jo + 1), kGreen);
}

// ---------------------------------------------------------------------------
// 9.54 spm: the rods' dynamics raise the peak and lower the minimum load.

class SteadyState : public ::testing::TestWithParam<int> {};

TEST_P(SteadyState, FourAndFiveStrokesAgreeAndDynamicsWidenTheCard) {
  PredDesign four(9.54, GetParam(), 4), five(9.54, GetParam(), 5);
  ASSERT_EQ(four.solve(), 1);
  ASSERT_EQ(five.solve(), 1);
  const auto loads = five.cells(five.c().surfaceLoad);
  const double pprl = *std::max_element(loads.begin(), loads.end());
  const double mprl = *std::min_element(loads.begin(), loads.end());
  RecordProperty("PPRL_lb", std::to_string(pprl));
  RecordProperty("MPRL_lb", std::to_string(mprl));
  for (int j = 0; j < five.N(); ++j) {
    ASSERT_NEAR(four.c().surfaceLoad[j], five.c().surfaceLoad[j], 0.005 * pprl) << j;
    ASSERT_NEAR(four.c().pumpLoad[j], five.c().pumpLoad[j], 0.005 * pprl) << j;
    ASSERT_NEAR(four.c().pumpPosition[j], five.c().pumpPosition[j], 0.1) << j;
  }
  EXPECT_GT(pprl, Rwf() + Fo());
  EXPECT_LT(mprl, Rwf());
}

INSTANTIATE_TEST_SUITE_P(ReferenceWell, SteadyState, ::testing::Values(kStandard, kOlder),
                         [](const auto& i) { return i.param == kStandard ? "Standard" : "Older"; });

// ---------------------------------------------------------------------------
// What the standard solver stores besides the cards.

TEST(StandardStores, LoadExtremesVelocityAndIntermediateCards) {
  PredDesign p(9.54, kStandard);
  WaveConfig& c = p.c();
  c.intermediateCards.enabled = true;
  p.d.settings.shiftPositionsToZero = 1;
  ASSERT_EQ(p.solve(), 1);
  const int N = p.N(), M = p.M();
  const auto surfaceLoad = p.cells(c.surfaceLoad), pumpLoad = p.cells(c.pumpLoad);
  const auto pumpPos = p.cells(c.pumpPosition);
  EXPECT_EQ(c.rodLoadMax[0], *std::max_element(surfaceLoad.begin(), surfaceLoad.end()));
  EXPECT_EQ(c.rodLoadMin[M], *std::min_element(pumpLoad.begin(), pumpLoad.end()));
  for (int r = 0; r <= M; ++r) EXPECT_LT(c.rodLoadMin[r], c.rodLoadMax[r]) << r;
  // The card is closed: the first velocity comes from the last point.
  EXPECT_NEAR(c.pumpVelocity[0], (pumpPos[0] - pumpPos[N - 1]) / c.dt, 1e-9);
  EXPECT_NEAR(c.pumpVelocity[7], (pumpPos[7] - pumpPos[6]) / c.dt, 1e-9);
  EXPECT_EQ(*std::min_element(pumpPos.begin(), pumpPos.end()), 0.0);
  ASSERT_EQ(c.intermediateCards.rows, M + 1);
  for (int j = 0; j < N; ++j) {
    EXPECT_EQ(c.intermediateCards.loads[0][j], surfaceLoad[j]);
    EXPECT_EQ(c.intermediateCards.loads[M][j], pumpLoad[j]);
    EXPECT_DOUBLE_EQ(c.intermediateCards.positions[M][j], pumpPos[j]);
  }
  for (int r = 0; r <= M; ++r) {
    const double* row = c.intermediateCards.positions[r];
    EXPECT_EQ(*std::min_element(row, row + N), 0.0) << r;
  }
  for (int e = 0; e < 4; ++e) {
    EXPECT_GE(p.d.pumpEventStep[e], 0);
    EXPECT_LT(p.d.pumpEventStep[e], N);  // steps of the stroke
  }
}

// Subtracting the fluid force changes only what is reported.
TEST(StandardStores, BuoyancySubtractionLowersThePumpLoad) {
  PredDesign plain(9.54, kStandard), less(9.54, kStandard);
  less.d.settings.subtractBuoyancyForce = 1;
  ASSERT_EQ(plain.solve(), 1);
  ASSERT_EQ(less.solve(), 1);
  const double force = plain.c().feaNodes[plain.M() - 1].fluidForce;
  ASSERT_GT(force, 0.0);
  for (int j = 0; j < plain.N(); ++j) {
    ASSERT_NEAR(less.c().pumpLoad[j], plain.c().pumpLoad[j] - force, 1e-6) << j;
    ASSERT_EQ(less.c().surfaceLoad[j], plain.c().surfaceLoad[j]) << j;
  }
}

// ---------------------------------------------------------------------------
// Choosing the solver.

struct DispatchCase {
  const char* name;
  int32_t algorithm;
  const char* line;  // the one line logged, or null
};
void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }

class Dispatch : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(Dispatch, ByAlgorithmSetting) {
  PredDesign p(9.54, GetParam().algorithm);
  LogCapture log;
  EXPECT_EQ(p.solve(), 1);
  if (GetParam().line) {
    ASSERT_EQ(log.count(), 1u) << log.text();
    EXPECT_EQ(log.lines()[0], GetParam().line);
  } else {
    EXPECT_EQ(log.count(), 0u) << log.text();
  }
  // The older solver keeps its state in the design, the others in PRED.
  const bool older = GetParam().algorithm == kOlder;
  EXPECT_EQ(p.d.oldPumpState != 0, older);
  EXPECT_EQ(p.c().pumpState != 0, !older);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Dispatch,
    ::testing::Values(
        DispatchCase{"Standard", kStandard, nullptr}, DispatchCase{"Older", kOlder, nullptr},
        DispatchCase{"Experimental", kExperimental,
                     "CalcWavePredExperimental() called - using enhanced pressure/volume/leakage "
                     "model"},
        DispatchCase{"Unknown", 7, "Warning: Unknown predAlgorithmType 7, using STANDARD"}),
    [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Inputs that must fail, or change nothing.

class BothSolvers : public ::testing::TestWithParam<int> {
 protected:
  int algorithm() const { return GetParam(); }
  const char* refusal() const {
    return algorithm() == kOlder
               ? "Cannot run CalcWavePred() because all fields have not been set."
               : "Cannot run CalcWavePredNew() because all fields have not been set.";
  }
  int solveOn(PredDesign& p) {
    return algorithm() == kOlder ? p.d.CalcWavePredOld(&p.d.predConfig)
                                 : p.d.CalcWavePredNew(&p.d.predConfig);
  }
};

// A unit whose linkage cannot close over part of the turn moves the
// polished rod to NaN there.
TEST_P(BothSolvers, UnitThatCannotCloseFailsWithNothingNonFiniteStored) {
  PredDesign p(9.54, algorithm());
  PuInfo_t unit = p.d.GetPuInfo();
  unit.R = 100.0;
  p.d.SetPuInfo(unit);
  LogCapture log;
  EXPECT_EQ(p.solve(), 0);
  EXPECT_EQ(log.count(), 1u) << log.text();
  for (const double* a : {p.c().surfacePosition.get(), p.c().surfaceLoad.get(),
                          p.c().pumpPosition.get(), p.c().pumpLoad.get(), p.c().pumpVelocity.get()})
    for (int j = 0; j < p.N(); ++j) ASSERT_TRUE(std::isfinite(a[j])) << j;
  int open = 0;
  for (int j = 0; j < p.N(); ++j) {
    const double x = p.d.pumpingUnit.CalculateSurfacePositionFromTimeStep(j, p.N(), p.c().dt);
    open += std::isnan(x);
    ASSERT_NEAR(p.c().surfacePosition[j], std::isnan(x) ? 0.0 : x, 1e-9) << j;
  }
  EXPECT_GT(open, 0);
}

// With its four times at 0 (the C interface never sets them) a hydraulic
// unit keeps the polished rod still.
TEST_P(BothSolvers, HydraulicUnitWithoutTimesStaysStill) {
  PredDesign p(9.54, algorithm());
  PuInfo_t unit = p.d.GetPuInfo();
  unit.Type = 'H';
  p.d.SetPuInfo(unit);
  LogCapture log;
  EXPECT_EQ(p.solve(), 1);
  EXPECT_EQ(log.count(), 0u) << log.text();
  for (int j = 0; j < p.N(); ++j) {
    ASSERT_EQ(p.c().surfacePosition[j], 0.0) << j;
    ASSERT_TRUE(std::isfinite(p.c().surfaceLoad[j]) && std::isfinite(p.c().pumpPosition[j])) << j;
  }
}

struct FewNodes {
  int tapers, perTaper;
};

// Two or three nodes: the boundary rows would read past the levels.
TEST_P(BothSolvers, TooFewNodesAreRefusedUntouched) {
  std::vector<FewNodes> cases = {{1, 1}, {2, 1}};
  if (algorithm() == kOlder) cases.push_back({1, 3});
  for (const FewNodes& few : cases) {
    PredDesign p(9.54, kStandard);
    if (few.tapers == 1) {
      const TaperBase_t t = MakeTaper(7000, 0.75);
      p.d.SetPredTapers(&t, 1, 1.0);
    }
    p.c().desiredNodeLength = 1e6;
    p.c().minNodesPerTaper = few.perTaper;
    p.d.PreparePredForAlgorithm(kStandard);
    ASSERT_EQ(p.M(), few.tapers * few.perTaper);
    p.markOutputs();
    LogCapture log;
    EXPECT_EQ(solveOn(p), 0);
    ASSERT_EQ(log.count(), 1u) << log.text();
    EXPECT_EQ(log.lines()[0], refusal());
    p.expectOutputsMarked();
  }
}

TEST_P(BothSolvers, TimeStepNotAboveZeroIsRefusedUntouched) {
  for (double dt : {0.0, -0.01, std::nan("")}) {
    PredDesign p(9.54, algorithm());
    p.c().dt = dt;
    p.markOutputs();
    LogCapture log;
    EXPECT_EQ(p.solve(), 0);
    ASSERT_EQ(log.count(), 1u) << log.text();
    EXPECT_EQ(log.lines()[0], refusal());
    p.expectOutputsMarked();
  }
}

TEST_P(BothSolvers, NoStrokesLeaveTheCards) {
  PredDesign p(9.54, algorithm(), 0);
  p.markOutputs();
  LogCapture log;
  EXPECT_EQ(p.solve(), 1);
  EXPECT_EQ(log.count(), 0u) << log.text();
  for (int j = 0; j < p.N(); ++j) {
    ASSERT_EQ(p.c().surfacePosition[j], kSentinel + j);
    ASSERT_EQ(p.c().pumpPosition[j], kSentinel + j);
    ASSERT_EQ(p.c().pumpVelocity[j], kSentinel + j);
  }
  for (int e = 0; e < 4; ++e) EXPECT_EQ(p.d.pumpEventStep[e], 0);
  for (int r = 0; r <= p.M(); ++r) {
    EXPECT_EQ(p.c().rodLoadMax[r], -DBL_MAX);
    EXPECT_EQ(p.c().rodLoadMin[r], DBL_MAX);
  }
}

INSTANTIATE_TEST_SUITE_P(Algorithms, BothSolvers, ::testing::Values(kStandard, kOlder),
                         [](const auto& i) { return i.param == kStandard ? "Standard" : "Older"; });

// A polished rod held 600 in up: the standard solver stores the positions
// beyond 500 in as 0 and fails; the older stores them as they are.
TEST(OutOfRange, SixHundredInchesFailsOnlyTheStandardSolver) {
  for (int algorithm : {kStandard, kOlder}) {
    PredDesign p(9.54, algorithm);
    p.d.usePumpingUnitForPosition = false;
    const std::vector<double> held(64, 600.0);
    ASSERT_EQ(p.d.fourier->CalculateCoefficients(&p.d.fourier->positionCoeffs, held.data(), 64, 1),
              1);
    LogCapture log;
    const int result = p.solve();
    const auto pump = p.cells(p.c().pumpPosition);
    const double lowest = *std::min_element(pump.begin(), pump.end());
    if (algorithm == kStandard) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(log.count(), 1u) << log.text();
      EXPECT_EQ(*std::max_element(pump.begin(), pump.end()), 0.0);
      EXPECT_EQ(lowest, 0.0);
      EXPECT_EQ(p.c().surfacePosition[0], 0.0);
      // Loads in range are stored as computed.
      EXPECT_GT(p.c().surfaceLoad[0], Rwf());
      EXPECT_LT(p.c().surfaceLoad[0], Rwf() + Fo() + 200.0);
    } else {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(log.count(), 0u) << log.text();
      EXPECT_GT(lowest, 500.0);
      EXPECT_NEAR(p.c().surfacePosition[0], 600.0, 1e-9);
    }
  }
}

// Without a taper longer than 0 the older solver refuses once, before the
// first step: events cleared, extremes at their start values, cards kept.
TEST(OlderSolver, NoTaperLongerThanZeroRefusedOnce) {
  PredDesign p(9.54, kOlder);
  p.markOutputs();
  TaperObj& rods = *p.c().taperObj;
  for (int k = 0; k < rods.count; ++k) rods.items[k].L = 0;
  LogCapture log;
  EXPECT_EQ(p.solve(), 0);
  ASSERT_EQ(log.count(), 1u) << log.text();
  EXPECT_EQ(log.lines()[0], "PRED Invalid Taper");
  for (int e = 0; e < 4; ++e) EXPECT_EQ(p.d.pumpEventStep[e], 0);
  for (int r = 0; r <= p.M(); ++r) EXPECT_EQ(p.c().rodLoadMax[r], -DBL_MAX);
  for (int j = 0; j < p.N(); ++j) ASSERT_EQ(p.c().pumpLoad[j], kSentinel + j);
}

// One step of the older solver on the caller's levels rotates them by copy.
TEST(OlderSolver, OneStepRotatesTheCallersLevels) {
  PredDesign p(9.54, kOlder);
  const int levels = p.M() + 1;
  std::vector<double> next(levels, 0.0), current(levels, 0.25), previous(levels, 0.125);
  p.d.oldPumpState = 4;
  ASSERT_EQ(p.d.CalcOldPredPoint(&p.d.predConfig, 5, next.data(), current.data(), previous.data(),
                                 levels),
            1);
  EXPECT_EQ(previous, std::vector<double>(levels, 0.25));
  EXPECT_EQ(current, next);
  EXPECT_EQ(next[0], p.c().surfacePosition[5] / -12.0);
  EXPECT_EQ(p.color(5), kYellow);
  LogCapture log;
  EXPECT_EQ(p.d.CalcOldPredPoint(&p.d.predConfig, 5, next.data(), current.data(), previous.data(),
                                 levels - 1),
            0);
  EXPECT_EQ(log.count(), 1u);
}

}  // namespace

namespace {

// The polished rod's motion is kept from one run to the next while the unit,
// the point count and the time step stay the same: a changed unit (crank
// radius), a changed speed or the same unit again must each give the card a
// fresh design gives.
std::vector<double> predCard(dalv_opaque* h) {
  WaveSettings_t s = GetWaveSettings(h);
  s.skipMeas = s.skipUpsc = 1;
  s.skipPred = 0;
  SetWaveSettings(h, s);
  EXPECT_EQ(RunDesign(h), 1);
  const int n = GetPredDynoPointCount(h);
  std::vector<double> p(static_cast<std::size_t>(n)), l(p.size()), pp(p.size()), pl(p.size());
  GetPredDyno(h, p.data(), l.data());
  GetPredPump(h, pp.data(), pl.data());
  for (const std::vector<double>* v : {&l, &pp, &pl}) p.insert(p.end(), v->begin(), v->end());
  return p;
}

// The reference well at `spm` on the default unit with its crank radius
// scaled by `radiusFactor`.
void setWell(dalv_opaque* h, double spm, double radiusFactor) {
  ASSERT_TRUE(reference_well::SetWellOn(h));
  WaveParams_t p = GetWaveParams(h);
  reference_well::SetParams(p, spm);
  ASSERT_EQ(SetWaveParams(h, p), 1);
  PuInfo_t u = GetPuInfo(DesignHandle());
  u.R *= radiusFactor;
  ASSERT_EQ(SetPuInfo(h, u), 1);
}

struct MotionChange {
  const char* name;
  double spm, radiusFactor;  // of the second run
};

class KeptMotion : public ::testing::TestWithParam<MotionChange> {};

TEST_P(KeptMotion, ASecondRunGivesTheCardOfAFreshDesign) {
  DesignHandle reused, fresh;
  setWell(reused, 9.54, 1.0);
  const std::vector<double> first = predCard(reused);
  setWell(reused, GetParam().spm, GetParam().radiusFactor);
  setWell(fresh, GetParam().spm, GetParam().radiusFactor);
  const std::vector<double> again = predCard(reused), expected = predCard(fresh);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(again, expected);
  const bool changed = GetParam().spm != 9.54 || GetParam().radiusFactor != 1.0;
  EXPECT_EQ(again != first, changed);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptMotion,
                         ::testing::Values(MotionChange{"SameUnit", 9.54, 1.0},
                                           MotionChange{"OtherCrankRadius", 9.54, 0.9},
                                           MotionChange{"OtherSpeed", 7.0, 1.0}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
