// The run results of a design: the record of the reference well after a run
// against its worked figures, the figures of a design without a card or a
// run, the calculators, Kr to a depth and the refused inputs.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"
#include "tests/support/ReferenceWell.h"

namespace {

// Every slot of a block, in record order, for the checks that go over all.
std::vector<double> Slots(const WaveResultBlock_t& b) {
  // Reads the block as one run of doubles, with the count taken from its size. This needs
  // rodWeightAir to be the first member and the other members to be doubles too; a field of
  // another type would come out as a meaningless number.
  const double* p = &b.rodWeightAir;
  return std::vector<double>(p, p + sizeof b / sizeof(double));
}

// The tolerance scales with the expected value: 3719.60 at 1e-4 allows about 0.37 either way. An
// expected 0 leaves no tolerance at all, so zeros are compared with EXPECT_EQ instead.
void ExpectRelative(double actual, double expected, double relative, const std::string& what) {
  EXPECT_NEAR(actual, expected, std::fabs(expected) * relative) << what;
}

// ---------------------------------------------------------------------------
// The reference well after RunDesign.

class ReferenceWellResults : public ::testing::Test {
 protected:
  // Runs once for this fixture's own suite and again for the parameterised suite derived from it,
  // so the costly run is shared by the tests of a suite. A failed ASSERT leaves this function
  // early, before r_ is filled.
  static void SetUpTestSuite() {
    h_ = CreateDalvObj();
    ASSERT_TRUE(reference_well::Build(h_));
    ASSERT_EQ(RunDesign(h_), 1);
    r_ = GetWaveResults(h_);
  }
  static void TearDownTestSuite() { DeleteDalvObj(h_); }

  // Static because the suite set-up is static. The tests of a suite share this design and its
  // results, so a test that altered the design could change what the next one sees.
  static dalv_opaque* h_;
  static WaveResult_t r_;
};
dalv_opaque* ReferenceWellResults::h_ = nullptr;
WaveResult_t ReferenceWellResults::r_{};

// A figure both blocks share: the rods, the pump and the fluid are the same
// on both sides.
struct SharedFigure {
  const char* name;
  // A pointer to member, so that one parameter can pick the same slot out of both diag and pred.
  double WaveResultBlock_t::*slot;
  double expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in its messages instead
// of the raw bytes of the struct, so it has to stay in the namespace of the type.
void PrintTo(const SharedFigure& c, std::ostream* os) { *os << c.name; }
class ReferenceWellBothBlocks : public ReferenceWellResults,
                                public ::testing::WithParamInterface<SharedFigure> {};

TEST_P(ReferenceWellBothBlocks, WorkedFigure) {
  const SharedFigure& f = GetParam();
  if (f.expected == 0) {
    EXPECT_EQ(r_.diag.*f.slot, 0.0);
    EXPECT_EQ(r_.pred.*f.slot, 0.0);
    return;
  }
  ExpectRelative(r_.diag.*f.slot, f.expected, 1e-4, "diag");
  ExpectRelative(r_.pred.*f.slot, f.expected, 1e-4, "pred");
}

// The lambda at the end turns each name into part of the test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Figures, ReferenceWellBothBlocks,
    ::testing::Values(
        SharedFigure{"RodWeightAir", &WaveResultBlock_t::rodWeightAir, 12687.1},
        SharedFigure{"RodWeightBuoyant", &WaveResultBlock_t::rodWeightBuoyant, 11078.0},
        SharedFigure{"RoundTripTime", &WaveResultBlock_t::roundTripTime, 0.82609},
        SharedFigure{"MeanWaveVelocity", &WaveResultBlock_t::meanWaveVelocity, 16947.3},
        SharedFigure{"Kr", &WaveResultBlock_t::kr, 174.642},
        SharedFigure{"NOverNo", &WaveResultBlock_t::nOverNo, 0.272571},
        SharedFigure{"FoMax", &WaveResultBlock_t::foMax, 3719.60},
        SharedFigure{"KtWithoutTubing", &WaveResultBlock_t::kt, 0},
        SharedFigure{"KtPumpWithoutTubing", &WaveResultBlock_t::ktPump, 0},
        SharedFigure{"Reserved", &WaveResultBlock_t::reserved, 0},
        SharedFigure{"Slippage", &WaveResultBlock_t::slippage, 26.557}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(ReferenceWellResults, FoAndPumpPressures) {
  // With no intake pressure, Fo is the discharge pressure on the plunger area: 3031 psi x pi / 4 x
  // 1.25^2 = 3031 x 1.22718 = 3719.60 lb.
  ExpectRelative(r_.fo, 3719.60, 1e-4, "fo");
  EXPECT_EQ(r_.pumpIntakePressure, 0.0);  // fluid level at the pump
  ExpectRelative(r_.pumpDischargePressure, 3031.0, 1e-4, "discharge");
  // Exact equality: the exported calculator and the reported result must agree to the last bit.
  EXPECT_EQ(CalculateFo(h_), r_.fo);
}

TEST_F(ReferenceWellResults, PredictiveStrokeFromTheUnit) {
  // The three figures hang together: 100.709 in x Kr 174.642 = 17588.0 lb, and Fo 3719.60 /
  // 17588.0 = 0.21149.
  ExpectRelative(r_.pred.surfaceStroke, 100.709, 1e-4, "surfaceStroke");
  ExpectRelative(r_.pred.skr, 17588.0, 1e-4, "skr");
  ExpectRelative(r_.pred.foOverSkr, 0.21149, 1e-4, "foOverSkr");
}

TEST_F(ReferenceWellResults, DiagnosticStrokeFromTheMeasuredCard) {
  // -1 stands in the DIAG block in place of a ratio, here after a run with a card just as in a
  // design that has neither. The PRED block carries the computed ratio.
  EXPECT_EQ(r_.diag.foOverSkr, -1.0);
  ExpectRelative(r_.diag.skr, r_.diag.surfaceStroke * 174.642, 1e-4, "skr");
  // The measured card is the predicted one at 200 of its points.
  EXPECT_NEAR(r_.diag.surfaceStroke, r_.pred.surfaceStroke, 0.01);
}

TEST_F(ReferenceWellResults, ProductionFollowsThePumpStroke) {
  // 0.1166 x 1.25^2 x 9.54 bbl/day per inch of pump stroke.
  for (const WaveResultBlock_t* b : {&r_.diag, &r_.pred}) {
    // The checks below are proportions, which a stroke of 0 would also meet. This bound makes sure
    // that there is a real pump stroke to compare.
    EXPECT_GT(b->pumpStroke, 80.0);
    EXPECT_EQ(b->pumpStroke, b->pumpPosMax - b->pumpPosMin);
    // The factor is 0.1166 x 1.5625 x 9.54 = 1.738069. The gallons check after it is looser
    // because 0.1166 is a rounded constant: pi / 4 / 231 x 1440 / 42 gives 0.116571, about 2.5e-4
    // away in relative terms, which 5e-4 covers.
    ExpectRelative(b->productionBblPerDay, 1.738069 * b->pumpStroke, 1e-6, "production");
    // Gallons a stroke, 1440 x 9.54 strokes a day, 42 gallons a barrel.
    ExpectRelative(b->gallonsPerStroke * 9.54 * 1440 / 42, b->productionBblPerDay, 5e-4, "gallons");
  }
}

TEST_F(ReferenceWellResults, PumpEventsWithinTheStoredStroke) {
  // Event steps index the stored stroke, so the valid range is 0 to N - 1.
  const int N = GetPredDynoPointCount(h_);
  for (int e = 0; e < 4; ++e) {
    EXPECT_GE(r_.pumpEventStep[e], 0) << e;
    EXPECT_LT(r_.pumpEventStep[e], N) << e;
  }
}

TEST(KrToDepth, ThroughTheUpperTaperIntoTheLower) {
  DesignHandle h;
  reference_well::SetOn(h);
  // Has to come before the call below, which replaces the Kr that the DIAG block reports.
  ExpectRelative(GetWaveResults(h).diag.kr, 174.642, 1e-4, "whole string");
  // 3000 ft is the 2150 ft of 7/8 in rod plus 850 ft of the 3/4 in rod beneath it. Their stretches
  // add up, 1.40674e-3 + 0.75699e-3 = 2.16373e-3 in/lb, and the inverse is 462.166 lb/in.
  ExpectRelative(CalculateKrToDepth(h, 3000), 462.166, 1e-4, "3000 ft");
  ExpectRelative(GetWaveResults(h).diag.kr, 462.166, 1e-4, "reported");
  ExpectRelative(GetWaveResults(h).pred.kr, 174.642, 1e-4, "PRED keeps its own");
  // Middle of the lower taper, from the rods' own stretch constants.
  const double E = 30.5e6;
  // Stretch in inches per pound for one foot of rod: 12 in over area x E.
  const double k78 = 12.0 / (M_PI / 4 * 0.875 * 0.875 * E);
  const double k34 = 12.0 / (M_PI / 4 * 0.75 * 0.75 * E);
  // 2425 ft is half of the 4850 ft lower taper. The expected value is worked out here in full
  // precision, not copied as a rounded figure, so the tolerance can be 1e-12.
  ExpectRelative(CalculateKrToDepth(h, 4575), 1.0 / (k78 * 2150 + k34 * 2425), 1e-12, "4575 ft");
  // A depth beyond the 7000 ft string counts as its end and gives the Kr of the whole string; it
  // is not refused.
  ExpectRelative(CalculateKrToDepth(h, 1e9), 174.642, 1e-4, "below the string");
}

TEST(KrToDepth, RefusedDepthsKeepKr) {
  DesignHandle h;
  reference_well::SetOn(h);
  // Moves Kr off its whole-string value first, so that a refused call that reset it to 174.642
  // would show up as well as one that cleared it.
  CalculateKrToDepth(h, 3000);
  // NaN needs its own case because it compares false with everything, so a plain test for depth <
  // 0 lets it through.
  for (double depth : {std::nan(""), -1.0, -DBL_MAX}) {
    // A new capture for each depth, so the count of 1 applies to the single refused call and does
    // not add up over the loop.
    LogCapture log;
    EXPECT_EQ(CalculateKrToDepth(h, depth), 0.0) << depth;
    EXPECT_EQ(log.count(), 1u) << log.text();
    ExpectRelative(GetWaveResults(h).diag.kr, 462.166, 1e-4, "kept");
  }
}

TEST(KrToDepth, WithoutRodStringWarnsAndGivesZero) {
  DesignHandle h;
  LogCapture log;
  EXPECT_EQ(CalculateKrToDepth(h, 3000), 0.0);
  ASSERT_EQ(log.count(), 1u);
  EXPECT_EQ(log.lines()[0], "Warning: MEAS Trying to get a taper before it was set");
}

// ---------------------------------------------------------------------------
// Designs without a card or without a run: every figure is a number, the
// strokes and what follows from them 0, the extremes at their start values.

struct Unrun {
  const char* name;
  std::function<void(dalv_opaque*)> setUp;
};
void PrintTo(const Unrun& c, std::ostream* os) { *os << c.name; }
class UnrunDesign : public ::testing::TestWithParam<Unrun> {};

TEST_P(UnrunDesign, EveryFigureFinite) {
  DesignHandle h;
  GetParam().setUp(h);
  const WaveResult_t r = GetWaveResults(h);
  for (const WaveResultBlock_t* b : {&r.diag, &r.pred}) {
    for (double v : Slots(*b)) EXPECT_TRUE(std::isfinite(v)) << v;
    // The stroke cannot be the plain difference here: with the extremes at their start values, max
    // less min is -DBL_MAX - DBL_MAX, which overflows to minus infinity.
    EXPECT_EQ(b->pumpStroke, 0.0);
    EXPECT_EQ(b->productionBblPerDay, 0.0);
    EXPECT_EQ(b->gallonsPerStroke, 0.0);
    EXPECT_EQ(b->pumpPosMin, DBL_MAX);
    EXPECT_EQ(b->pumpPosMax, -DBL_MAX);
  }
  EXPECT_EQ(r.diag.surfaceStroke, -DBL_MAX);
  // Skr is 0 rather than stroke x Kr, since -DBL_MAX times a Kr above 1 would overflow and break
  // the rule that figures stay finite.
  EXPECT_EQ(r.diag.skr, 0.0);
  EXPECT_EQ(r.diag.foOverSkr, -1.0);
  // Without the unit the predictive stroke is the measured one: none.
  EXPECT_EQ(r.pred.surfaceStroke, -DBL_MAX);
  EXPECT_EQ(r.pred.skr, 0.0);
  // With Skr at 0 a division would give infinity or NaN, so the ratio is reported as 0.
  EXPECT_EQ(r.pred.foOverSkr, 0.0);
  for (double v : {r.fo, r.pumpIntakePressure, r.pumpDischargePressure})
    EXPECT_TRUE(std::isfinite(v));
}

// The reference well's rods and values with the polished rod moved by the
// measured card's fit rather than the unit.
void WellWithoutUnit(dalv_opaque* h) {
  reference_well::SetWellOn(h);
  // The parameters are read back after the well is set and then written as a whole, so the one
  // switch changes and the well's other values stay.
  WaveParams_t p = GetWaveParams(h);
  p.usePumpingUnitForPosition = 0;
  SetWaveParams(h, p);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnrunDesign,
                         ::testing::Values(Unrun{"NewDesign", [](dalv_opaque*) {}},
                                           Unrun{"RodsWithoutCard", WellWithoutUnit},
                                           // A point count whose arrays are gone is no points.
                                           Unrun{"CountWithoutArrays",
                                                 [](dalv_opaque* h) {
                                                   WellWithoutUnit(h);
                                                   // Set directly in the design, with no card loaded,
                                                   // so that the counts promise 50 points that no array
                                                   // holds. The results must equal those of a design
                                                   // with a count of 0.
                                                   Design(h).measConfig.pointCount = 50;
                                                   Design(h).predConfig.pointCount = 50;
                                                 }}),
                         [](const auto& i) { return std::string(i.param.name); });

// A plain TEST, which does not use the fixture class of the same name; the parameterised cases run
// under the prefix Cases/.
TEST(UnrunDesign, NewDesignWarnsForBothRodStrings) {
  DesignHandle h;
  LogCapture log;
  const WaveResult_t r = GetWaveResults(h);
  // ASSERT, because the lines are indexed next and a shorter log would be read past its end. One
  // read of the results warns once for each side, MEAS before PRED.
  ASSERT_EQ(log.count(), 2u) << log.text();
  EXPECT_EQ(log.lines()[0], "Warning: MEAS Trying to get a taper before it was set");
  EXPECT_EQ(log.lines()[1], "Warning: PRED Trying to get a taper before it was set");
  EXPECT_EQ(r.runTimeMs, 0);
  EXPECT_EQ(r.diag.slippage, 0.0);
  EXPECT_EQ(r.diag.rodWeightAir, 0.0);
}

TEST(UnrunDesign, UnitStrokeWithoutAPredictiveRun) {
  DesignHandle h;
  reference_well::SetWellOn(h);
  const WaveResult_t r = GetWaveResults(h);
  // The unit alone fixes the surface stroke, so it and Skr already have their final values before
  // a run. The pump stroke needs a solved pump card and stays 0.
  ExpectRelative(r.pred.surfaceStroke, 100.709, 1e-4, "unit stroke");
  ExpectRelative(r.pred.skr, 17588.0, 1e-4, "skr");
  EXPECT_EQ(r.pred.pumpStroke, 0.0);
  EXPECT_EQ(r.pred.productionBblPerDay, 0.0);
}

// ---------------------------------------------------------------------------
// The measured card's stroke.

struct StrokeCase {
  const char* name;
  double low, high;  // card positions run between these
};
void PrintTo(const StrokeCase& c, std::ostream* os) { *os << c.name; }
class MeasuredStroke : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(MeasuredStroke, MaxLessMin) {
  DesignHandle h;
  reference_well::SetOn(h);
  const int N = 100;
  std::vector<double> pos(N), load(N, 12000);
  // Half a cosine wave up and half down: i = 0 gives low and i = 50 gives high. N must be even for
  // a sample to fall on the peak; otherwise the measured stroke would be a little short of high
  // less low.
  for (int i = 0; i < N; ++i)
    pos[i] = GetParam().low +
             (GetParam().high - GetParam().low) * 0.5 * (1 - std::cos(2 * M_PI * i / N));
  ASSERT_EQ(LoadDyn(h, pos.data(), load.data(), N, 10), 1);
  const WaveResult_t r = GetWaveResults(h);
  const double stroke = GetParam().high - GetParam().low;
  EXPECT_NEAR(r.diag.surfaceStroke, stroke, 1e-9);
  ExpectRelative(r.diag.skr, stroke * r.diag.kr, 1e-12, "skr");
  EXPECT_EQ(r.pred.surfaceStroke, r.diag.surfaceStroke);  // no unit moves PRED
}

// Both strokes are 100. AllNegative catches a maximum that starts from 0, which would give 0 -
// (-130) = 130, and AcrossZero catches a stroke taken from the maximum alone, 90.
INSTANTIATE_TEST_SUITE_P(Cards, MeasuredStroke,
                         ::testing::Values(StrokeCase{"AcrossZero", -10, 90},
                                           StrokeCase{"AllNegative", -130, -30}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Pump pressures and Fo follow every change of the predictive values.

TEST(ResultPressures, FollowTheRodStringWithoutSetWaveParams) {
  DesignHandle h;
  reference_well::SetWellOn(h);
  ASSERT_EQ(SetPredApiTaperByNumber(h, 76, 1.25, 5000), 1);
  const WaveResult_t r = GetWaveResults(h);
  // 0.433 psi/ft x 5000 ft = 2165 psi. The depth comes from the new rod string, with no call to
  // SetWaveParams in between to refresh the pressures.
  EXPECT_NEAR(r.pumpDischargePressure, 0.433 * 5000, 1e-9);
  EXPECT_EQ(r.pumpIntakePressure, 0.0);  // fluid level 7000 ft, below the pump
  EXPECT_NEAR(r.fo, reference_well::Fo(), 1e-9);
  // Reading the results also leaves the discharge pressure in the design, equal to the one
  // reported.
  EXPECT_EQ(Design(h).resultDischargePressure, r.pumpDischargePressure);
}

TEST(ResultPressures, FollowTheTubing) {
  DesignHandle h;
  reference_well::SetWellOn(h);
  TubingBase_t tubing = MakeTubing(7000, 2.375, 1.995, 30.5e6);
  ASSERT_EQ(SetPredTubings(h, &tubing, 1), 1);
  dalv& d = Design(h);
  // Set after the tubing and to a different depth, so the 2598 psi expected below can come from
  // this 6000 ft and not from the 7000 ft tubing.
  d.predConfig.SetPumpDepth(6000);  // as a design file sets it
  const WaveResult_t r = GetWaveResults(h);
  EXPECT_NEAR(r.pumpDischargePressure, 0.433 * 6000, 1e-9);
  EXPECT_GT(r.pred.kt, 0.0);
  EXPECT_GT(r.pred.ktPump, 0.0);
}

// ---------------------------------------------------------------------------
// Slippage of a block against the published leak figure.

TEST(ResultSlippage, PublishedFigure) {
  DesignHandle h;
  reference_well::SetOn(h);
  WaveParams_t p = GetWaveParams(h);
  // Both sides get the same inputs, which is what allows the exact comparison of PRED with DIAG at
  // the end.
  p.plungerDiameterDiag = p.plungerDiameterPred = 2.00;
  p.tubingPressureDiag = p.tubingPressurePred = 2351;
  p.fluidLevelDiag = p.fluidLevelPred = 0;
  p.plungerFitDiag = p.plungerFitPred = 0.008;
  p.viscosityDiag = p.viscosityPred = 1;
  p.plungerLengthDiag = p.plungerLengthPred = 48;
  p.spmDiag = p.spmPred = 6.58;
  ASSERT_EQ(SetWaveParams(h, p), 1);
  const WaveResult_t r = GetWaveResults(h);
  // Two checks with two purposes: this one pins the code's own figure closely, and the next allows
  // 0.055 around the published 55.37, of which the difference of 0.02 uses less than half.
  EXPECT_NEAR(r.diag.slippage, 55.39, 0.005);
  ExpectRelative(r.diag.slippage, 55.37, 1e-3, "published");
  EXPECT_EQ(r.pred.slippage, r.diag.slippage);
}

TEST(ResultSlippage, NoViscosityIsLoggedAndGivesZero) {
  DesignHandle h;
  reference_well::SetWellOn(h);
  WaveParams_t p = GetWaveParams(h);
  p.viscosityPred = 0;
  // The setter accepts a viscosity of 0; the refusal comes when the slippage is worked out. The
  // capture therefore starts after this call and covers just the reading of the results.
  ASSERT_EQ(SetWaveParams(h, p), 1);
  LogCapture log;
  const WaveResult_t r = GetWaveResults(h);
  EXPECT_EQ(r.pred.slippage, 0.0);
  EXPECT_NEAR(r.diag.slippage, 26.557, 0.001);
  // One line, because the DIAG side keeps its viscosity and still gives its normal figure.
  EXPECT_EQ(log.countContaining("Invalid Slippage value"), 1u) << log.text();
}

// ---------------------------------------------------------------------------
// Pump events of the older solver, counted over all its strokes.

struct EventCase {
  const char* name;
  int32_t algorithm, expected;
};
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
class PumpEventSteps : public ::testing::TestWithParam<EventCase> {};

TEST_P(PumpEventSteps, WithinTheStoredStroke) {
  // A bare design object with its fields filled by hand. No run is needed, since the test concerns
  // how stored event steps are reported.
  dalv d;
  d.predConfig.algorithm = GetParam().algorithm;
  d.predStrokeCount = 5;
  d.predConfig.pointCount = 200;
  // Five strokes of 200 points make steps 0 to 999, so 900 to 903 lie in the last stroke. The
  // older solver's steps are reported less the four strokes before it: 900 - 4 x 200 = 100. The
  // other two algorithms report the steps as stored.
  for (int e = 0; e < 4; ++e) d.pumpEventStep[e] = 900 + e;
  const WaveResult_t r = d.GetWaveResults();
  for (int e = 0; e < 4; ++e) EXPECT_EQ(r.pumpEventStep[e], GetParam().expected + e);
}

INSTANTIATE_TEST_SUITE_P(Algorithms, PumpEventSteps,
                         ::testing::Values(EventCase{"Standard", 0, 900},
                                           EventCase{"Older", 1, 100},
                                           EventCase{"Experimental", 2, 900}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// The plain calculators.

struct Calculation {
  const char* name;
  // A callable rather than a value, so that the calculator runs inside its test and not while the
  // parameters are being registered.
  std::function<double()> value;
  double expected;
};
void PrintTo(const Calculation& c, std::ostream* os) { *os << c.name; }
class Calculators : public ::testing::TestWithParam<Calculation> {};

TEST_P(Calculators, WorkedFigure) {
  EXPECT_NEAR(GetParam().value(), GetParam().expected, 5e-5 * std::fabs(GetParam().expected));
}

// Worked figures: production is 0.1166 x 2^2 x 100 x 10 = 466.4; Fo with pressures is (300 - 100)
// psi on an area of pi in2; intake above the pump is 55 + 952.6 = 1007.6. Fluid below the pump
// adds no head, so the intake stays at the casing figure of 55 and does not go lower.
INSTANTIATE_TEST_SUITE_P(
    Figures, Calculators,
    ::testing::Values(
        Calculation{"DailyProduction", [] { return dalv::CalcDailyProduction(100, 2, 10); }, 466.4},
        // pi / 4 x 2^2 x 100 in3 over 231 in3 a gallon.
        Calculation{"GallonsPerStroke", [] { return dalv::CalcGallonsPerStroke(-7, 2, 100); },
                    1.3600},
        Calculation{"Fo", [] { return dalv::CalculateFo(9000, 7000, 1.0, 0, 0, 1.25); }, 3719.60},
        Calculation{"FoWithPressures", [] { return dalv::CalculateFo(0, 0, 1.0, 300, 100, 2.0); },
                    200 * M_PI},
        Calculation{"IntakeFluidBelowPump",
                    [] { return dalv::CalculatePumpIntakePressure(5000, 6000, 1.0, 55); }, 55},
        Calculation{"IntakeFluidAbovePump",
                    [] { return dalv::CalculatePumpIntakePressure(5000, 3000, 1.1, 55); },
                    55 + 0.433 * 1.1 * 2000},
        Calculation{"Discharge",
                    [] { return dalv::CalculatePumpDischargePressure(7000, 1.0, 100); }, 3131.0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Calculators, RodStringSlotsOnlyWithBothPointers) {
  WaveResultBlock_t b{};
  // A non-zero value in one slot, so the block is not all zeros when the call with a null taper
  // gets it.
  b.kt = 5;
  dalv::GetWaveResultFromTaper(&b, nullptr, 10);
  for (double v : Slots(b)) EXPECT_EQ(v, v == 5 ? 5.0 : 0.0);
  dalv::GetWaveResultFromTaper(nullptr, nullptr, 10);  // nothing to write
}

// ---------------------------------------------------------------------------
// Refused handles.

TEST(ResultExports, NullHandleGivesNeutralAnswersAndOneLineEach) {
  // Opened before the first call, since the count at the end covers all four refused exports.
  LogCapture log;
  const WaveResult_t r = GetWaveResults(nullptr);
  EXPECT_EQ(r.runTimeMs, 0);
  // A refused handle gives zeros throughout, so the extremes and the DIAG ratio are 0 here and not
  // the DBL_MAX and -1 of a design that exists but has not run.
  for (const WaveResultBlock_t* b : {&r.diag, &r.pred})
    for (double v : Slots(*b)) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(r.fo, 0.0);
  EXPECT_EQ(CalculateFo(nullptr), 0.0);
  EXPECT_EQ(CalculateKrToDepth(nullptr, 3000), 0.0);
  EXPECT_EQ(RunDesign(nullptr), 0);
  EXPECT_EQ(log.count(), 4u) << log.text();
  EXPECT_EQ(log.countContaining("null design handle"), 4u);
}

}  // namespace
