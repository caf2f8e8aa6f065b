// The pump model: slippage against the published clearance-leak equation,
// the chamber pressure, the colours, and the three pump state machines on
// hand-built levels of the reference well's predictive nodes, with the load
// they leave at the bottom node read back from the boundary difference.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"
#include "tests/support/ReferenceWell.h"
#include "wave/OldPredictiveSolver.h"
#include "wave/PumpModel.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------
// Slippage

// Leak past a plunger of diameter D (in) with diametral clearance C (in) and
// length L (in), viscosity mu (cp), pressure difference dP (psi), in bbl/d:
// the published clearance-leak equation 870 D dP C^1.52 / (L mu).
double publishedLeak(double D, double dP, double C, double L, double mu) {
  return 870.0 * D * dP * std::pow(C, 1.52) / (L * mu);
}

TEST(Slippage, AgreesWithThePublishedLeakEquation) {
  // (1 + 0.14 spm) x 453 is the published 870 at 6.58 spm.
  EXPECT_NEAR(publishedLeak(2, 2351, 0.008, 48, 1), 55.37, 0.005);
  EXPECT_NEAR(CalcSlippage(6.58, 2, 0.008, 48, 1, 2351), publishedLeak(2, 2351, 0.008, 48, 1),
              1e-3 * 55.37);
}

struct SlipCase {
  const char* name;
  double spm, expected;
};
void PrintTo(const SlipCase& c, std::ostream* os) { *os << c.name; }
class SlippageAtSpeed : public ::testing::TestWithParam<SlipCase> {};
TEST_P(SlippageAtSpeed, WorkedFigure) {
  LogCapture log;
  EXPECT_NEAR(CalcSlippage(GetParam().spm, 2, 0.008, 48, 1, 2351), GetParam().expected, 1e-3);
  EXPECT_EQ(log.count(), 0u);
}
INSTANTIATE_TEST_SUITE_P(Figures, SlippageAtSpeed,
                         ::testing::Values(SlipCase{"Still", 0, 28.829},
                                           SlipCase{"AtThePublishedFactor", 6.58, 55.387},
                                           SlipCase{"TenSpm", 10, 69.191}),
                         [](const auto& i) { return std::string(i.param.name); });

struct BadSlip {
  const char* name;
  double pc, pl, lv;  // clearance, plunger length, viscosity
};
void PrintTo(const BadSlip& c, std::ostream* os) { *os << c.name; }
class SlippageNotFinite : public ::testing::TestWithParam<BadSlip> {};
TEST_P(SlippageNotFinite, IsLoggedAndGivesZero) {
  LogCapture log;
  EXPECT_EQ(CalcSlippage(10, 2, GetParam().pc, GetParam().pl, GetParam().lv, 2351), 0.0);
  ASSERT_EQ(log.count(), 1u);
  EXPECT_EQ(log.countContaining("Invalid Slippage value spm:10.000000"), 1u) << log.text();
}
INSTANTIATE_TEST_SUITE_P(Inputs, SlippageNotFinite,
                         ::testing::Values(BadSlip{"NegativeClearance", -0.008, 48, 1},  // NaN
                                           BadSlip{"NoViscosity", 0.008, 48, 0},         // inf
                                           BadSlip{"NoPlungerLength", 0.008, 0, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(SlippageForTimeStep, WorkedFigure) {
  LogCapture log;
  EXPECT_NEAR(CalcSlippageForTimeStep(0.01, 0.5, 1.25, 0.003, 48, 1, 3031), 0.0090350, 1e-7);
  EXPECT_EQ(log.count(), 0u);
}

TEST(SlippageForTimeStep, NothingToLeakGivesZeroSilently) {
  LogCapture log;
  EXPECT_EQ(CalcSlippageForTimeStep(0.0, 0.5, 1.25, 0.003, 48, 1, 3031), 0.0);
  EXPECT_EQ(CalcSlippageForTimeStep(0.01, 0.0, 1.25, 0.003, 48, 1, 3031), 0.0);
  EXPECT_EQ(CalcSlippageForTimeStep(0.01, 0.5, 1.25, 0.003, 0.0, 1, 3031), 0.0);
  EXPECT_EQ(CalcSlippageForTimeStep(0.01, 0.5, 1.25, 0.003, 48, kNaN, 3031), 0.0);
  EXPECT_EQ(log.count(), 0u);
}

TEST(SlippageForTimeStep, NegativeRateIsLoggedAndGivesZero) {
  LogCapture log;
  EXPECT_EQ(CalcSlippageForTimeStep(0.01, 0.5, 1.25, 0.003, 48, 1, -1e9), 0.0);
  EXPECT_EQ(log.countContaining("Invalid Slippage rate in CalcSlippageForTimeStep"), 1u);
  EXPECT_EQ(log.count(), 1u);
}

// ---------------------------------------------------------------------------
// Chamber pressure: intake 100 psi, discharge 3031 psi, a 1.25 in plunger.

struct ChamberCase {
  const char* name;
  PumpStates state;
  double travel;  // plunger travel -12 (x1 - x2), in
  double fillage, n, pc;
  double expected;
};
void PrintTo(const ChamberCase& c, std::ostream* os) { *os << c.name; }

class ChamberPressure : public ::testing::TestWithParam<ChamberCase> {};

TEST_P(ChamberPressure, ByState) {
  const ChamberCase& c = GetParam();
  const double area = M_PI * 1.25 * 1.25 / 4.0 / 144.0;
  const double x2 = 1.0, x1 = x2 - c.travel / 12.0;
  EXPECT_NEAR(CalculatePumpChamberPressure(x1, x2, area, 1.25, c.pc, 1.0, c.fillage, c.n, 100.0,
                                           3031.0, 10.0, c.state),
              c.expected, 1e-9 * 3031);
}

// Slip over one stroke at 10 spm with a 0.005 in fit and a diametral length:
// 0.005^1.52 x 2931 x 2.4 x 453, in bbl/d.
const double kChamberSlip = std::pow(0.005, 1.52) * 2931.0 * 2.4 * 453.0;

INSTANTIATE_TEST_SUITE_P(
    States, ChamberPressure,
    ::testing::Values(
        ChamberCase{"FullLoadIsDischarge", PumpStates::FullLoad, 6, 1, 0, 0, 3031},
        ChamberCase{"FullLoadLessSlip", PumpStates::FullLoad, 6, 1, 0, 0.005,
                    3031 * std::max(1 - 0.001 * kChamberSlip, 0.9)},
        ChamberCase{"PickupRisesWithTravel", PumpStates::LoadPickup, 6, 1, 0, 0, 100 + 2931 * 0.5},
        ChamberCase{"PickupAtFullTravel", PumpStates::LoadPickup, 24, 1, 0, 0, 3031},
        ChamberCase{"PickupNotRisingIsIntake", PumpStates::LoadPickup, -6, 1, 0, 0, 100},
        ChamberCase{"PickupGasCompression", PumpStates::LoadPickup, 3, 0.5, 1, 0, 150},
        ChamberCase{"PickupGasCappedAtOneAndAHalfDischarge", PumpStates::LoadPickup, 120, 0.9, 1, 0,
                    1.5 * 3031},
        ChamberCase{"UnloadingFallsWithTravel", PumpStates::Unloading, -6, 1, 0, 0,
                    3031 - 2931 * 0.5},
        ChamberCase{"UnloadingNotFallingIsDischarge", PumpStates::Unloading, 6, 1, 0, 0, 3031},
        // The travel is negative, so the net volume is floored at 0.
        ChamberCase{"UnloadingGasWithoutNetVolumeIsDischarge", PumpStates::Unloading, -6, 0.5, 1, 0,
                    3031},
        ChamberCase{"NoLoadIsIntake", PumpStates::NoLoad, 6, 1, 0, 0, 100},
        ChamberCase{"InitialIsIntake", PumpStates::Initial, 6, 1, 0, 0, 100}),
    [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Colours

TEST(PumpColors, OneWordPerStateAndGreyOutside) {
  EXPECT_EQ(static_cast<uint32_t>(PumpStateColor(0)), 0xFFFF0000u);
  EXPECT_EQ(static_cast<uint32_t>(PumpStateColor(1)), 0xFF00FF00u);
  EXPECT_EQ(static_cast<uint32_t>(PumpStateColor(2)), 0xFF0000FFu);
  EXPECT_EQ(static_cast<uint32_t>(PumpStateColor(3)), 0xFFFF00FFu);
  EXPECT_EQ(static_cast<uint32_t>(PumpStateColor(4)), 0xFFFFFF00u);
  EXPECT_EQ(static_cast<uint32_t>(PumpStateColor(7)), 0xFFF0F0F0u);
  EXPECT_EQ(static_cast<uint32_t>(PumpStateColor(-1)), 0xFFF0F0F0u);
}

// ---------------------------------------------------------------------------
// State machines on hand-built levels of the reference well's PRED nodes.

class PumpMachine : public ::testing::Test {
 protected:
  PumpMachine() {
    reference_well::SetPredOn(d, 9.54);
    d.PreparePredForAlgorithm(0);
    M = d.predConfig.nodeCount;
    next.assign(M + 1, 0.0);
    current.assign(M + 1, 0.0);
    previous.assign(M + 1, 0.0);
  }
  void levels(double u1, double u2, double uk, double up = 0.0) {
    next[M - 1] = u1;
    next[M - 2] = u2;
    current[M] = uk;
    previous[M] = up;
  }
  const FiniteElementNode& bottom() const { return d.predConfig.feaNodes[M - 1]; }
  // Load at the bottom node for bottom displacement u: A E times the
  // three-point strain at the pump.
  double load(double u) const {
    const FiniteElementNode& n = bottom();
    return n.areaFt2 * n.modulusPsf * (1.5 * u - 2.0 * next[M - 1] + 0.5 * next[M - 2]) / n.DX;
  }

  dalv d;
  int M = 0;
  std::vector<double> next, current, previous;
};

// Which load the bottom node carries after the step.
enum class Load { Zero, Fo, PickupSpring, UnloadingSpring, NotChecked };

// One step of a pump state machine, built field by field:
//   MachineCase("PickupIsTheSpring").from(S::LoadPickup).next(0.49, 0.48).bottomAt(0.495)
//       .lastNoLoadAt(0.5).goesTo(S::LoadPickup).carries(Load::PickupSpring)
// Memory left unset is 0 and no event is expected unless `fires` names one.
using S = PumpStates;
struct MachineCase {
  explicit MachineCase(const char* n) : name(n) {}

  // clang-format off
  // The experimental machine, run without a plunger.
  MachineCase& experimentalMachine() { experimental = true; return *this; }
  // State before the step.
  MachineCase& from(S s) { state = static_cast<int32_t>(s); return *this; }
  MachineCase& fromUnknown(int32_t s) { state = s; return *this; }
  // Next levels of the two nodes above the pump, M - 1 and M - 2 (ft).
  MachineCase& next(double atM1, double atM2) { u1 = atM1; u2 = atM2; return *this; }
  // Present level of the bottom node (ft).
  MachineCase& bottomAt(double u) { uk = u; return *this; }
  // Bottom displacement during the most recent step in each state (ft).
  MachineCase& lastNoLoadAt(double u) { lastNoLoad = u; return *this; }
  MachineCase& lastPickupAt(double u) { lastPickup = u; return *this; }
  MachineCase& lastFullLoadAt(double u) { lastFullLoad = u; return *this; }
  MachineCase& lastUnloadingAt(double u) { lastUnloading = u; return *this; }
  // Expected: the state after the step, the event it records, the load left.
  MachineCase& goesTo(S s) { expectedState = static_cast<int32_t>(s); return *this; }
  MachineCase& staysUnknown(int32_t s) { expectedState = s; return *this; }
  MachineCase& fires(S event) { expectedEvent = static_cast<int>(event); return *this; }
  MachineCase& carries(Load l) { load = l; return *this; }
  // clang-format on

  const char* name;
  bool experimental = false;
  int32_t state = 0;
  double u1 = 0, u2 = 0, uk = 0;
  double lastNoLoad = 0, lastPickup = 0, lastFullLoad = 0, lastUnloading = 0;
  int32_t expectedState = 0;
  int expectedEvent = 0;  // 1..4 (the state entered), or 0 for none
  Load load = Load::NotChecked;
};
void PrintTo(const MachineCase& c, std::ostream* os) { *os << c.name; }

class PumpMachineStep : public PumpMachine, public ::testing::WithParamInterface<MachineCase> {};

TEST_P(PumpMachineStep, StateEventAndBottomLoad) {
  const MachineCase& c = GetParam();
  if (c.experimental) d.predConfig.plungerDiameter = 0;  // the fluid load falls back to fo
  d.predConfig.pumpState = c.state;
  d.lastDispNoLoad = c.lastNoLoad;
  d.lastDispPickup = c.lastPickup;
  d.lastDispFullLoad = c.lastFullLoad;
  d.lastDispUnloading = c.lastUnloading;
  levels(c.u1, c.u2, c.uk);
  LogCapture log;
  const double u = c.experimental ? d.DeterminePumpStateExperimental(&d.predConfig, 42, next.data(),
                                                                     current.data(), nullptr)
                                  : d.DeterminePumpStateChangeNew(&d.predConfig, 42, next.data(),
                                                                  current.data(), nullptr);
  EXPECT_EQ(log.count(), 0u) << log.text();
  EXPECT_EQ(d.predConfig.pumpState, c.expectedState);
  for (int e = 1; e <= 4; ++e) {
    const bool fired = e == c.expectedEvent;
    EXPECT_EQ(d.pumpEventStep[e - 1], fired ? 42 : 0) << "event " << e;
    EXPECT_EQ(d.pumpEventPosition[e - 1], fired ? u : 0.0) << "event " << e;
  }
  const double s = 0.01;  // stretch without tubing, ft
  const double fo = d.fo;
  switch (c.load) {
    case Load::Zero: EXPECT_NEAR(load(u), 0.0, 1e-6); break;
    case Load::Fo: EXPECT_NEAR(load(u), fo, 1e-6); break;
    case Load::PickupSpring: EXPECT_NEAR(load(u), fo / s * (c.lastNoLoad - u), 1e-6); break;
    case Load::UnloadingSpring:
      EXPECT_NEAR(load(u), fo / s * (c.lastFullLoad + s - u), 1e-6);
      break;
    case Load::NotChecked: EXPECT_EQ(u, 0.0); break;
  }
}

// Levels with u1 = u2 = 0.5 ft put the free end at 0.5 ft.
// clang-format off
const MachineCase kMachineSteps[] = {
    MachineCase("InitialEntersNoLoad")
        .from(S::Initial).next(0.5, 0.5).bottomAt(0.4)
        .goesTo(S::NoLoad).carries(Load::Zero),
    MachineCase("InitialTurningUpPicksUp")
        .from(S::Initial).next(0.5, 0.5).bottomAt(0.6)
        .goesTo(S::LoadPickup).fires(S::LoadPickup).carries(Load::Zero),
    MachineCase("NoLoadCarriesNothing")
        .from(S::NoLoad).next(0.5, 0.5).bottomAt(0.4)
        .goesTo(S::NoLoad).carries(Load::Zero),
    MachineCase("NoLoadPicksUpWhenFreeEndEqualsUk")
        .from(S::NoLoad).next(0.5, 0.5).bottomAt(0.5)
        .goesTo(S::LoadPickup).fires(S::LoadPickup).carries(Load::Zero),
    MachineCase("NoLoadStepsBackAboveLastUnloading")
        .from(S::NoLoad).next(0.5, 0.5).bottomAt(0.4).lastUnloadingAt(0.6)
        .goesTo(S::Unloading).fires(S::Unloading).carries(Load::Zero),
    MachineCase("PickupIsTheSpring")
        .from(S::LoadPickup).next(0.49, 0.48).bottomAt(0.495).lastNoLoadAt(0.5)
        .goesTo(S::LoadPickup).carries(Load::PickupSpring),
    MachineCase("PickupReachesFullLoad")
        .from(S::LoadPickup).next(0.30, 0.30).bottomAt(0.45).lastNoLoadAt(0.5)
        .goesTo(S::FullLoad).fires(S::FullLoad).carries(Load::PickupSpring),
    MachineCase("PickupFallsBackBelowNoLoad")
        .from(S::LoadPickup).next(0.55, 0.55).bottomAt(0.5).lastNoLoadAt(0.5)
        .goesTo(S::NoLoad).fires(S::NoLoad).carries(Load::PickupSpring),
    MachineCase("FullLoadCarriesFo")
        .from(S::FullLoad).next(0.5, 0.5).bottomAt(1.0).lastPickupAt(1.0)
        .goesTo(S::FullLoad).carries(Load::Fo),
    MachineCase("FullLoadSinkingUnloads")
        .from(S::FullLoad).next(0.5, 0.5).bottomAt(0.5).lastPickupAt(1.0)
        .goesTo(S::Unloading).fires(S::Unloading).carries(Load::Fo),
    MachineCase("FullLoadRisingPicksUpAgain")
        .from(S::FullLoad).next(0.5, 0.5).bottomAt(1.0).lastPickupAt(0.4)
        .goesTo(S::LoadPickup).fires(S::LoadPickup).carries(Load::Fo),
    MachineCase("UnloadingStepsBackWithoutEvent")
        .from(S::Unloading).next(0.5, 0.5).bottomAt(0.5).lastFullLoadAt(1.0)
        .goesTo(S::FullLoad).carries(Load::UnloadingSpring),
    MachineCase("UnloadingIsTheSpring")
        .from(S::Unloading).next(0.5, 0.5).bottomAt(0.5).lastFullLoadAt(0.495)
        .goesTo(S::Unloading).carries(Load::UnloadingSpring),
    MachineCase("UnloadingReachesNoLoad")
        .from(S::Unloading).next(0.5, 0.5).bottomAt(0.5).lastFullLoadAt(0.45)
        .goesTo(S::NoLoad).fires(S::NoLoad).carries(Load::UnloadingSpring),
    MachineCase("UnknownStateGivesZero")
        .fromUnknown(7).next(0.5, 0.5).bottomAt(0.5)
        .staysUnknown(7).carries(Load::NotChecked),
    MachineCase("ExperimentalWithoutPlungerCarriesFo")
        .experimentalMachine()
        .from(S::FullLoad).next(0.5, 0.5).bottomAt(1.0).lastPickupAt(1.0)
        .goesTo(S::FullLoad).carries(Load::Fo),
    MachineCase("ExperimentalWithoutPlungerPicksUpOnFo")
        .experimentalMachine()
        .from(S::LoadPickup).next(0.49, 0.48).bottomAt(0.495).lastNoLoadAt(0.5)
        .goesTo(S::LoadPickup).carries(Load::PickupSpring),
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Table, PumpMachineStep, ::testing::ValuesIn(kMachineSteps),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PumpMachine, StretchIsAtLeastAHundredthOfAFoot) {
  PumpMemory memory;
  EXPECT_EQ(PumpStateMachine(d.predConfig, d.pumpFluid(), memory, false).stretch(), 0.01);
  // A tubing of 1000 lb/in stretches fo / 12000 ft under the fluid load.
  const TubingBase_t tubing = MakeTubing(7000, 2.375, 1.995, 30e6);
  ASSERT_EQ(d.SetPredTubings(&tubing, 1), 1);
  d.predConfig.tubingObj->Kt = 1000.0;
  EXPECT_DOUBLE_EQ(PumpStateMachine(d.predConfig, d.pumpFluid(), memory, false).stretch(),
                   d.fo / 12000.0);
  d.predConfig.tubingObj->Kt = 1e9;
  EXPECT_EQ(PumpStateMachine(d.predConfig, d.pumpFluid(), memory, false).stretch(), 0.01);
}

// The experimental machine's first pickup of a run has both events at 0: the
// gas term's span (P3 - P1)(1 - fillage) is 0 and must not turn u_M infinite.
TEST_F(PumpMachine, ExperimentalFirstPickupWithGasStaysFinite) {
  d.fillage = 0.7;
  d.compression = 1.0;
  d.predConfig.pumpState = 1;
  d.lastDispNoLoad = 0.5;
  levels(0.49, 0.48, 0.495);
  const double u =
      d.DeterminePumpStateExperimental(&d.predConfig, 3, next.data(), current.data(), nullptr);
  EXPECT_TRUE(std::isfinite(u)) << u;
  EXPECT_EQ(d.predConfig.pumpState, 1);
}

// ---------------------------------------------------------------------------
// The older machine: no stretch without tubing, so the plunger is held.

class OldMachine : public PumpMachine {
 protected:
  double step(int32_t state, double u1, double u2, double uk, double up) {
    d.oldPumpState = state;
    levels(u1, u2, uk, up);
    const TaperItem* last = d.predConfig.taperObj->GetLastValidTaper();
    d.DeterminePumpStateChangeOld(17, bottom().DX, previous.data(), current.data(), next.data(),
                                  M + 1, last);
    return next[M];
  }
  double oldLoad(double u) const {
    const TaperItem* last = d.predConfig.taperObj->GetLastValidTaper();
    return last->EA / bottom().DX * (1.5 * u - 2.0 * next[M - 1] + 0.5 * next[M - 2]);
  }
  double fullLoadEnd() const {
    const TaperItem* last = d.predConfig.taperObj->GetLastValidTaper();
    return (2.0 * next[M - 1] - 0.5 * next[M - 2] + bottom().DX * d.fo / last->EA) / 1.5;
  }
};

TEST_F(OldMachine, NoStretchWithoutTubing) {
  PumpMemory memory;
  const TaperItem* last = d.predConfig.taperObj->GetLastValidTaper();
  EXPECT_EQ(OldPumpStateMachine(d.predConfig, d.pumpFluid(), memory, *last, 1.0).stretch(), 0.0);
}

TEST_F(OldMachine, NoLoadPicksUpWhenThePumpNodeRose) {
  EXPECT_EQ(step(4, 0.5, 0.5, 0.6, 0.7), 0.5);
  EXPECT_EQ(d.oldPumpState, 1);
  EXPECT_EQ(d.pumpEventStep[0], 17);
  EXPECT_EQ(d.pumpEventPosition[0], 0.5);
  // The node sank in the last step: no pickup.
  step(4, 0.5, 0.5, 0.6, 0.55);
  EXPECT_EQ(d.oldPumpState, 4);
}

TEST_F(OldMachine, PickupHoldsThePlungerUntilTheLoadIsThere) {
  EXPECT_EQ(step(1, 0.499, 0.499, 0.5, 0.5), 0.5);
  EXPECT_EQ(d.oldPumpState, 1);
  const double load = oldLoad(0.5);
  EXPECT_GT(load, 0.0);
  EXPECT_LT(load, d.fo);
}

TEST_F(OldMachine, PickupReachingFoCarriesIt) {
  const double u = step(1, 0.40, 0.40, 0.5, 0.5);
  EXPECT_EQ(d.oldPumpState, 2);
  EXPECT_EQ(u, fullLoadEnd());
  EXPECT_NEAR(oldLoad(u), d.fo, 1e-6);
  EXPECT_EQ(d.pumpEventPosition[1], u);
}

TEST_F(OldMachine, PickupLosingAllLoadStepsBackWithoutEvent) {
  step(1, 0.55, 0.55, 0.5, 0.5);
  EXPECT_EQ(d.oldPumpState, 4);
  for (int e = 0; e < 4; ++e) EXPECT_EQ(d.pumpEventStep[e], 0);
}

TEST_F(OldMachine, UnloadingAtOrAboveFoCarriesItAndStays) {
  const double u = step(3, 0.40, 0.40, 0.5, 0.5);
  EXPECT_EQ(u, fullLoadEnd());
  EXPECT_EQ(d.oldPumpState, 3);
}

TEST_F(OldMachine, UnloadingToNoLoad) {
  const double u = step(3, 0.55, 0.55, 0.5, 0.5);
  EXPECT_EQ(u, 0.5);  // held, with the free end below it
  EXPECT_EQ(d.oldPumpState, 4);
  EXPECT_EQ(d.pumpEventStep[3], 17);
  EXPECT_EQ(d.pumpEventPosition[3], 0.5);
}

// No stretch and a fillage below 1 without the fillage curve (no gas
// exponent): the plunger is held as with full fillage, never divided by 0.
TEST_F(OldMachine, NoStretchPartialFillageWithoutCurveHolds) {
  d.fillage = 0.6;
  EXPECT_EQ(step(1, 0.499, 0.499, 0.5, 0.5), 0.5);
  EXPECT_EQ(step(3, 0.499, 0.499, 0.5, 0.5), 0.5);
}

// So steep a curve that both ends of pickup fall on the same point: the
// curve's values there are equal, the strain is 0 and the plunger goes to
// the free end, never to NaN.
TEST_F(OldMachine, FlatFillageCurveGivesNoStrain) {
  d.fillage = 0.5;
  d.compression = 1e20;           // 0.5 / n vanishes beside the end position
  d.pumpEventPosition[0] = 0.5;   // P1
  d.pumpEventPosition[2] = -6.0;  // P3: a travel of 78 in
  const double u = step(1, 0.499, 0.499, 0.5, 0.5);
  EXPECT_DOUBLE_EQ(u, 0.499);
}

TEST_F(OldMachine, UnknownStateGivesZero) {
  EXPECT_EQ(step(9, 0.5, 0.5, 0.5, 0.5), 0.0);
  EXPECT_EQ(d.oldPumpState, 9);
}

}  // namespace
