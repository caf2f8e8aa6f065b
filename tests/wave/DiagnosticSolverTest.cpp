// The diagnostic solver against independent answers: the static string, the
// closed-form solution of the damped wave equation on a uniform and on a
// tapered string (measured and upscaled cards), and the pins of the scheme.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "tests/support/AddressSpaceCap.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"
#include "tests/support/ReferenceWell.h"
#include "wave/DiagnosticSolver.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSpm = 10.0;
constexpr double kPeriod = 60.0 / kSpm;

using Card = std::function<void(double t, double& position, double& load)>;  // t in s

// A design's diagnostic side: rods, node length and damping on MEAS and
// UPSC as the design sets them, a measured card loaded at 10 spm.
class DiagDesign {
 public:
  explicit DiagDesign(const std::vector<TaperBase_t>& tapers, double nodeLength = 25.0,
                      double damping = 0.0) {
    for (WaveConfig* c : {&d.measConfig, &d.upscConfig}) {
      c->SetTaper(tapers.data(), static_cast<int>(tapers.size()), 1.0);
      c->diagNodeLength = nodeLength;
      c->SetDampingFactors(damping, damping);
    }
  }

  void Load(const Card& surface, int N) {
    std::vector<double> pos(N), load(N);
    for (int i = 0; i < N; ++i) surface(kPeriod * i / N, pos[i], load[i]);
    ASSERT_EQ(d.LoadDyn(kSpm, pos.data(), load.data(), N), 1);
  }

  // Prepares and solves one configuration.
  void Solve(WaveConfig& c) {
    c.UpdateCalcdConfig();
    ASSERT_EQ(d.CalcWaveDiag(&c), 1);
  }

  dalv d;
};

std::vector<TaperBase_t> uniformString() { return {MakeTaper(5000, 0.75)}; }

// ---------------------------------------------------------------------------
// Static string: a constant card is carried down by the rods' weight and
// stretch alone.

struct StaticCase {
  const char* name;
  double damping;
  bool subtractBuoyancy, shiftToZero;
  double pumpLoad, pumpPosition, jointLoad;
};

void PrintTo(const StaticCase& c, std::ostream* os) { *os << c.name; }

class StaticString : public ::testing::TestWithParam<StaticCase> {};

TEST_P(StaticString, PumpCardIsTheStretchedString) {
  const StaticCase& p = GetParam();
  DiagDesign s(reference_well::Tapers(), 25.0, p.damping);
  s.d.settings.subtractBuoyancyForce = p.subtractBuoyancy;
  s.d.settings.shiftPositionsToZero = p.shiftToZero;
  s.Load([](double, double& pos, double& load) { pos = 10.0, load = 15000.0; }, 200);
  LogCapture log;
  s.Solve(s.d.measConfig);
  EXPECT_EQ(log.count(), 0u) << log.text();
  const WaveConfig& m = s.d.measConfig;
  ASSERT_EQ(m.nodeCount, 280);
  for (int i = 0; i < m.pointCount; ++i) {
    EXPECT_NEAR(m.pumpLoad[i], p.pumpLoad, 1e-6) << i;
    EXPECT_NEAR(m.pumpPosition[i], p.pumpPosition, 1e-6) << i;
    EXPECT_NEAR(m.pumpVelocity[i], 0.0, 1e-6) << i;
  }
  // Entry 86 is the upper end of node 86, the joint of the two tapers.
  EXPECT_NEAR(m.rodLoadMax[86], p.jointLoad, 1e-6);
  EXPECT_NEAR(m.rodLoadMin[86], p.jointLoad, 1e-6);
  EXPECT_EQ(m.rodLoadMax[0], 15000.0);
}

// With rwf 11,078.004390244 lb and Kr 174.641558165 lb/in: pump load
// 15,000 - rwf, pump position 10 - (15,000 - rwf) / Kr, and with the fluid
// force on the last node, pi/4 0.75^2 in2 x 7,000 ft x 0.433 psi/ft, taken
// off.  At the taper joint the load is 15,000 - rwf plus the buoyant weight
// of the 3/4 in taper (less the fluid force on pi/4 0.875^2 in2 at 2,150 ft).
constexpr double kStaticPumpLoad = 3921.995609756;
constexpr double kStaticPumpPosition = -12.457401611;
constexpr double kStaticJointLoad = 10824.846829268;
INSTANTIATE_TEST_SUITE_P(
    Cases, StaticString,
    ::testing::Values(StaticCase{"Undamped", 0.0, false, false, kStaticPumpLoad,
                                 kStaticPumpPosition, kStaticJointLoad},
                      StaticCase{"Damped", 0.5, false, false, kStaticPumpLoad, kStaticPumpPosition,
                                 kStaticJointLoad},
                      StaticCase{"BuoyancySubtracted", 0.0, true, false, 2582.940828549,
                                 kStaticPumpPosition, 10265.047538791},
                      StaticCase{"ShiftedToZero", 0.5, false, true, kStaticPumpLoad, 0.0,
                                 kStaticJointLoad}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(StaticString, ReferenceFigures) {
  WaveConfig c("MEAS", true);
  reference_well::SetOn(c);
  EXPECT_NEAR(c.taperObj->rwf, 11078.004390244, 1e-8);
  EXPECT_NEAR(c.taperObj->kr, 174.641558165, 1e-8);
}

// ---------------------------------------------------------------------------
// Closed form.  For each harmonic of omega_h the complex amplitudes U (ft,
// positive down) and F (lb, tension) of e^{i omega_h t} satisfy
// EA U'' = m (-omega_h^2 + i omega_h nu) U, F = EA U'.  Over a section of
// length l with gamma = sqrt(-omega_h^2 + i omega_h nu) / c:
//   U_top = cosh(gamma l) U_bot - sinh(gamma l) / (EA gamma) F_bot
//   F_top = cosh(gamma l) F_bot - EA gamma sinh(gamma l) U_bot
// and for the mean U_top = U_bot - F_bot l / EA, F_top = F_bot.  The pump
// card is chosen; the surface card follows through the sections.

using Complex = std::complex<double>;

struct Harmonic {
  int h;
  double cosAmp, sinAmp;
};

struct Signal {
  double mean;
  std::vector<Harmonic> terms;
  double At(double t) const {
    const double w = 2 * kPi / kPeriod;
    double v = mean;
    for (const Harmonic& k : terms)
      v += k.cosAmp * std::cos(k.h * w * t) + k.sinAmp * std::sin(k.h * w * t);
    return v;
  }
  // Complex amplitude of harmonic h: a cos + b sin = Re((a - i b) e^{i w t}).
  Complex Amplitude(int h) const {
    for (const Harmonic& k : terms)
      if (k.h == h) return {k.cosAmp, -k.sinAmp};
    return {0.0, 0.0};
  }
};

// Pump position p = 30 - 30 cos wt + 4 sin 2wt (in) and pump load
// F = 2,000 + 1,500 sin wt - 600 cos 2wt + 200 sin 3wt (lb).
const Signal kPumpPosition{30.0, {{1, -30.0, 0.0}, {2, 0.0, 4.0}}};
const Signal kPumpLoad{2000.0, {{1, 0.0, 1500.0}, {2, -600.0, 0.0}, {3, 0.0, 200.0}}};

struct Section {
  double length, EA, c;  // ft, lb, ft/s
};

// The sections of a configuration's rod string, pump first.
std::vector<Section> sectionsFromPump(const WaveConfig& c) {
  std::vector<Section> s;
  for (int k = c.taperObj->count - 1; k >= 0; --k) {
    const TaperItem& t = c.taperObj->items[k];
    if (t.IsValid()) s.push_back({t.L, t.EA, t.waveVelocity});
  }
  return s;
}

// The surface card (position in, load lb) over which the pump card is
// kPumpPosition, kPumpLoad.
class ClosedForm {
 public:
  ClosedForm(std::vector<Section> sections, double nu, double rwf) : rwf_(rwf) {
    // Mean: stretch under the mean pump load.
    Complex u = -kPumpPosition.mean / 12.0, f = kPumpLoad.mean;
    for (const Section& s : sections) u -= f * s.length / s.EA;
    meanPosition_ = -12.0 * u.real();
    meanLoad_ = f.real();
    const double w = 2 * kPi / kPeriod;
    for (int h = 1; h <= 3; ++h) {
      Complex U = -kPumpPosition.Amplitude(h) / 12.0, F = kPumpLoad.Amplitude(h);
      const double wh = h * w;
      for (const Section& s : sections) {
        const Complex g = std::sqrt(Complex(-wh * wh, wh * nu)) / s.c;
        const Complex ch = std::cosh(g * s.length), sh = std::sinh(g * s.length);
        const Complex Ut = ch * U - sh / (s.EA * g) * F;
        const Complex Ft = ch * F - s.EA * g * sh * U;
        U = Ut;
        F = Ft;
      }
      position_.push_back(-12.0 * U);
      load_.push_back(F);
    }
  }

  Card Surface() const {
    return [this](double t, double& pos, double& load) {
      const double w = 2 * kPi / kPeriod;
      pos = meanPosition_;
      load = meanLoad_ + rwf_;
      for (int h = 1; h <= 3; ++h) {
        const Complex e = std::exp(Complex(0.0, h * w * t));
        pos += (position_[h - 1] * e).real();
        load += (load_[h - 1] * e).real();
      }
    };
  }

 private:
  double rwf_, meanPosition_ = 0, meanLoad_ = 0;
  std::vector<Complex> position_, load_;
};

// The closed form of a configuration's rod string; nu from its damping
// factor as nu = damping pi c_min / (2 L).
ClosedForm closedFormOf(const WaveConfig& c) {
  const TaperObj& rods = *c.taperObj;
  const double nu = c.dampingUp * kPi * rods.GetSlowestWaveVelocity() / (2.0 * rods.totalLength);
  return ClosedForm(sectionsFromPump(c), nu, rods.rwf);
}

struct CardError {
  double load = 0, position = 0;  // largest absolute errors, lb and in
};

CardError pumpCardError(const WaveConfig& c) {
  CardError e;
  for (int i = 0; i < c.pointCount; ++i) {
    const double t = kPeriod * i / c.pointCount;
    e.load = std::max(e.load, std::fabs(c.pumpLoad[i] - kPumpLoad.At(t)));
    e.position = std::max(e.position, std::fabs(c.pumpPosition[i] - kPumpPosition.At(t)));
  }
  return e;
}

// MEAS of a design solved on the closed-form card of its own string.
CardError solveClosedForm(DiagDesign& s, int N) {
  WaveConfig& m = s.d.measConfig;
  const ClosedForm exact = closedFormOf(m);
  s.Load(exact.Surface(), N);
  s.Solve(m);
  return pumpCardError(m);
}

struct ClosedFormCase {
  const char* name;
  double nodeLength, damping;
  int N, M;
  double loadTolerance, positionTolerance;
};

void PrintTo(const ClosedFormCase& c, std::ostream* os) { *os << c.name; }

class UniformString : public ::testing::TestWithParam<ClosedFormCase> {};

TEST_P(UniformString, PumpCardFollowsTheClosedForm) {
  const ClosedFormCase& p = GetParam();
  DiagDesign s(uniformString(), p.nodeLength, p.damping);
  const CardError e = solveClosedForm(s, p.N);
  ASSERT_EQ(s.d.measConfig.nodeCount, p.M);
  EXPECT_LE(e.load, p.loadTolerance);
  EXPECT_LE(e.position, p.positionTolerance);
  RecordProperty("load_error_lb", std::to_string(e.load));
  RecordProperty("position_error_in", std::to_string(e.position));
}

// Damping enters at a forward time difference, first order in dt: the
// 200-point card carries a larger error than the 1,000-point one (12.9 lb,
// 0.069 in; the position bound is 1.5 times that).
INSTANTIATE_TEST_SUITE_P(
    Cases, UniformString,
    ::testing::Values(ClosedFormCase{"Nodes50", 100.0, 0.0, 1000, 50, 12.0, 0.06},
                      ClosedFormCase{"Nodes100", 50.0, 0.0, 1000, 100, 6.0, 0.03},
                      ClosedFormCase{"Nodes200", 25.0, 0.0, 1000, 200, 3.0, 0.015},
                      ClosedFormCase{"Damped1000Points", 25.0, 0.2, 1000, 200, 3.0, 0.012},
                      ClosedFormCase{"Damped200Points", 25.0, 0.2, 200, 200, 18.0, 0.1}),
    [](const auto& i) { return std::string(i.param.name); });

// Each halving of the node length cuts both errors at least 1.7 times.
TEST(UniformString, ErrorFallsWithTheNodeLength) {
  std::vector<CardError> errors;
  for (const double nodeLength : {100.0, 50.0, 25.0}) {
    DiagDesign s(uniformString(), nodeLength, 0.0);
    errors.push_back(solveClosedForm(s, 1000));
  }
  for (std::size_t i = 1; i < errors.size(); ++i) {
    EXPECT_GE(errors[i - 1].load / errors[i].load, 1.7) << i;
    EXPECT_GE(errors[i - 1].position / errors[i].position, 1.7) << i;
  }
}

// The reference string: 200 points into MEAS, UPSC 1,000 points from the
// 23-term position and 50-term load series.
struct TaperedCase {
  const char* name;
  double damping;
  CardError meas, upsc;  // tolerances
};

void PrintTo(const TaperedCase& c, std::ostream* os) { *os << c.name; }

class TaperedFixture : public ::testing::Test {
 protected:
  void SolveBoth(double damping) {
    s = std::make_unique<DiagDesign>(reference_well::Tapers(), 25.0, damping);
    WaveConfig& m = s->d.measConfig;
    const ClosedForm exact = closedFormOf(m);
    s->d.SetFourierCoeffCountPos(23);
    s->d.SetFourierCoeffCountLoad(50);
    s->Load(exact.Surface(), 200);
    ASSERT_EQ(s->d.SetUpscaledDynoPointCount(1000), 1);
    s->Solve(m);
    s->Solve(s->d.upscConfig);
  }
  std::unique_ptr<DiagDesign> s;
};

class TaperedString : public TaperedFixture, public ::testing::WithParamInterface<TaperedCase> {};

TEST_P(TaperedString, MeasuredAndUpscaledPumpCardsFollowTheClosedForm) {
  const TaperedCase& p = GetParam();
  SolveBoth(p.damping);
  ASSERT_EQ(s->d.measConfig.nodeCount, 280);
  ASSERT_EQ(s->d.upscConfig.nodeCount, 280);
  const CardError meas = pumpCardError(s->d.measConfig);
  const CardError upsc = pumpCardError(s->d.upscConfig);
  EXPECT_LE(meas.load, p.meas.load);
  EXPECT_LE(meas.position, p.meas.position);
  EXPECT_LE(upsc.load, p.upsc.load);
  EXPECT_LE(upsc.position, p.upsc.position);
  RecordProperty("meas_error",
                 std::to_string(meas.load) + " lb " + std::to_string(meas.position) + " in");
  RecordProperty("upsc_error",
                 std::to_string(upsc.load) + " lb " + std::to_string(upsc.position) + " in");
}

// 1.5 times the errors of the scheme: damping 0 MEAS 3.2 lb / 0.032 in, UPSC
// 2.9 lb / 0.019 in; damping 0.2 MEAS 13.6 lb / 0.072 in, UPSC 1.4 lb /
// 0.0099 in.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaperedString,
    ::testing::Values(TaperedCase{"Undamped", 0.0, {4.8, 0.048}, {4.35, 0.0285}},
                      TaperedCase{"Damped", 0.2, {20.4, 0.108}, {2.1, 0.01485}}),
    [](const auto& i) { return std::string(i.param.name); });

// MEAS point i and UPSC point 5i are the same instant.
TEST_F(TaperedFixture, MeasuredAndUpscaledAgreeAtSharedInstants) {
  SolveBoth(0.0);
  const WaveConfig& m = s->d.measConfig;
  const WaveConfig& u = s->d.upscConfig;
  for (int i = 0; i < m.pointCount; ++i) {
    EXPECT_NEAR(u.pumpLoad[5 * i], m.pumpLoad[i], 0.5) << i;
    EXPECT_NEAR(u.pumpPosition[5 * i], m.pumpPosition[i], 0.05) << i;
  }
}

// ---------------------------------------------------------------------------
// Pins of the scheme, one row each.

// A design with one steel taper of `length` ft cut into 25 ft nodes (at
// least minNodes), a card of N points: the harmonic pump motion's surface
// card is not needed here, a moving card is.
struct Pinned {
  Pinned(double length, int minNodes, int N) : s({MakeTaper(length, 0.75)}) {
    for (WaveConfig* c : {&s.d.measConfig, &s.d.upscConfig}) c->minNodesPerTaper = minNodes;
    s.Load(
        [](double t, double& pos, double& load) {
          const double w = 2 * kPi / kPeriod;
          pos = 20.0 - 20.0 * std::cos(w * t);
          load = 3000.0 + 800.0 * std::sin(w * t);
        },
        N);
    m().UpdateCalcdConfig();
  }
  WaveConfig& m() { return s.d.measConfig; }
  int Solve() { return s.d.CalcWaveDiag(&m()); }
  DiagDesign s;
};

std::vector<double> pumpLoads(const WaveConfig& c) {
  return std::vector<double>(c.pumpLoad.get(), c.pumpLoad + c.pointCount);
}

struct Pin {
  const char* name;
  std::function<void()> check;
};

void PrintTo(const Pin& p, std::ostream* os) { *os << p.name; }

const Pin kPins[] = {
    {"FourNodesRun",
     [] {
       Pinned p(100, 4, 200);
       ASSERT_EQ(p.m().nodeCount, 4);
       LogCapture log;
       EXPECT_EQ(p.Solve(), 1);
       EXPECT_EQ(log.count(), 0u) << log.text();
     }},
    {"ThreeNodesRefusedKeepingTheOldPumpCard",
     [] {
       Pinned p(100, 4, 200);
       ASSERT_EQ(p.Solve(), 1);
       const std::vector<double> before = pumpLoads(p.m());
       const TaperBase_t shorter = MakeTaper(75, 0.75);
       p.m().SetTaper(&shorter, 1, 1.0);
       p.m().minNodesPerTaper = 3;
       p.m().UpdateCalcdConfig();
       ASSERT_EQ(p.m().nodeCount, 3);
       LogCapture log;
       EXPECT_EQ(p.Solve(), 0);
       EXPECT_EQ(log.lines(), std::vector<std::string>{
                                  "ERROR: not enough taper nodes for diagnostic algorithm! (M=3)"});
       EXPECT_EQ(pumpLoads(p.m()), before);
     }},
    {"OnePointCardHasNoVelocity",
     [] {
       Pinned p(1000, 4, 1);
       ASSERT_EQ(p.Solve(), 1);
       EXPECT_EQ(p.m().pumpVelocity[0], 0.0);
       EXPECT_TRUE(std::isfinite(p.m().pumpLoad[0]));
     }},
    {"OddCardUpstrokeIsTheFirstHalfRoundedDown",
     [] {
       // 7 points: 0..2 up, 3..6 down, over two strokes from index 2.
       std::vector<std::vector<int>> runs;
       ForEachStrokeHalf(2, 16, 7, [&](int begin, int end, bool up, int column) {
         runs.push_back({begin, end, up ? 1 : 0, column});
       });
       const std::vector<std::vector<int>> expected = {
           {2, 3, 1, 2}, {3, 7, 0, 3}, {7, 10, 1, 0}, {10, 14, 0, 3}, {14, 16, 1, 0}};
       EXPECT_EQ(runs, expected);
       runs.clear();
       ForEachStrokeHalf(0, 3, 1, [&](int begin, int end, bool up, int column) {
         runs.push_back({begin, end, up ? 1 : 0, column});
       });
       EXPECT_EQ(runs, (std::vector<std::vector<int>>{{0, 1, 0, 0}, {1, 2, 0, 0}, {2, 3, 0, 0}}));
     }},
    {"CompressionOnlyNodeKeepsANegativeMaximum",
     [] {
       DiagDesign s(reference_well::Tapers());
       // 5,000 lb at the polished rod: the bottom of the string is in
       // compression by rwf - 5,000 lb at every instant.
       s.Load([](double, double& pos, double& load) { pos = 0.0, load = 5000.0; }, 200);
       s.Solve(s.d.measConfig);
       const WaveConfig& m = s.d.measConfig;
       EXPECT_NEAR(m.rodLoadMax[m.nodeCount], 5000.0 - 11078.004390244, 1e-6);
       EXPECT_LT(m.rodLoadMax[m.nodeCount], 0.0);
       EXPECT_NEAR(m.rodLoadMin[m.nodeCount], m.rodLoadMax[m.nodeCount], 1e-6);
     }},
    {"IntermediateRowsAreTheSurfaceAndThePumpCards",
     [] {
       for (const bool shift : {false, true}) {
         Pinned p(1000, 4, 200);
         p.s.d.settings.shiftPositionsToZero = shift;
         p.m().intermediateCards.enabled = true;
         ASSERT_EQ(p.Solve(), 1);
         const WaveConfig& m = p.m();
         const IntermediateCards& ic = m.intermediateCards;
         ASSERT_TRUE(ic.Holds(m.nodeCount, 200));
         const double lowest = *std::min_element(m.surfacePosition.get(), m.surfacePosition + 200);
         for (int i = 0; i < 200; ++i) {
           EXPECT_EQ(ic.positions[0][i], m.surfacePosition[i] - (shift ? lowest : 0.0)) << i;
           EXPECT_EQ(ic.loads[0][i], m.surfaceLoad[i]) << i;
           EXPECT_NEAR(ic.positions[m.nodeCount][i], m.pumpPosition[i], 1e-9) << i;
           EXPECT_NEAR(ic.loads[m.nodeCount][i], m.pumpLoad[i], 1e-9) << i;
         }
       }
     }},
    {"EveryPumpPointHasTheDiagnosticColour",
     [] {
       Pinned p(1000, 4, 200);
       ASSERT_EQ(p.Solve(), 1);
       for (int i = 0; i < 200; ++i) EXPECT_EQ(p.m().pumpColor[i], 0x00FF00FF) << i;
     }},
    {"RunWithoutStoreFreesAnEarlierOne",
     [] {
       Pinned p(1000, 4, 200);
       p.m().intermediateCards.enabled = true;
       ASSERT_EQ(p.Solve(), 1);
       ASSERT_TRUE(p.m().intermediateCards.loads);
       p.m().intermediateCards.enabled = false;
       ASSERT_EQ(p.Solve(), 1);
       EXPECT_EQ(p.m().intermediateCards.loads, nullptr);
       EXPECT_EQ(p.m().intermediateCards.positions, nullptr);
       EXPECT_EQ(p.m().intermediateCards.rows, 0);
     }},
    {"ExtremesWithoutPointsKeepTheirStartValues",
     [] {
       dalv d;
       d.measSurfacePosMax = d.predPumpLoadMax = 7.0;
       d.measPumpLoadMin = d.predPumpPosMin = -7.0;
       d.UpdateMeasDynoMaxMin();
       d.UpdatePredDynoMaxMin();
       for (double v : {d.measSurfacePosMax, d.measSurfaceLoadMax, d.measPumpPosMax,
                        d.measPumpLoadMax, d.predPumpPosMax, d.predPumpLoadMax})
         EXPECT_EQ(v, -DBL_MAX);
       for (double v : {d.measSurfacePosMin, d.measSurfaceLoadMin, d.measPumpPosMin,
                        d.measPumpLoadMin, d.predPumpPosMin, d.predPumpLoadMin})
         EXPECT_EQ(v, DBL_MAX);
     }},
    {"ExtremesOfTheMeasuredCards",
     [] {
       Pinned p(1000, 4, 200);
       ASSERT_EQ(p.Solve(), 1);
       p.s.d.UpdateMeasDynoMaxMin();
       const WaveConfig& m = p.m();
       EXPECT_EQ(p.s.d.measSurfacePosMax,
                 *std::max_element(m.surfacePosition.get(), m.surfacePosition + 200));
       EXPECT_EQ(p.s.d.measSurfaceLoadMin,
                 *std::min_element(m.surfaceLoad.get(), m.surfaceLoad + 200));
       EXPECT_EQ(p.s.d.measPumpPosMin,
                 *std::min_element(m.pumpPosition.get(), m.pumpPosition + 200));
       EXPECT_EQ(p.s.d.measPumpLoadMax, *std::max_element(m.pumpLoad.get(), m.pumpLoad + 200));
       EXPECT_NEAR(p.s.d.measSurfacePosMax, 40.0, 1e-9);
     }},
};

class SchemePin : public ::testing::TestWithParam<Pin> {};

TEST_P(SchemePin, Holds) { GetParam().check(); }

INSTANTIATE_TEST_SUITE_P(Pins, SchemePin, ::testing::ValuesIn(kPins),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Refusals: one line, nothing written.

struct Refusal {
  const char* name;
  std::function<void(Pinned&)> spoil;
  const char* line;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

constexpr const char* kCannotRun =
    "Cannot run CalcWaveDiag() because all fields have not been set.";

const Refusal kRefusals[] = {
    {"NaNSurfacePosition", [](Pinned& p) { p.m().surfacePosition[17] = std::nan(""); },
     "surface point 17 is not a finite number"},
    {"InfiniteSurfaceLoad",
     [](Pinned& p) { p.m().surfaceLoad[0] = std::numeric_limits<double>::infinity(); },
     "surface point 0 is not a finite number"},
    {"NoTaperLongerThanZero",
     [](Pinned& p) {
       // The nodes of the old string are still there; the string has no
       // first taper to weigh the first node with.
       const TaperBase_t empty = MakeTaper(0, 0.75);
       p.m().SetTaper(&empty, 1, 1.0);
     },
     kCannotRun},
    {"NoRodString", [](Pinned& p) { p.m().taperObj.reset(); }, kCannotRun},
    {"NoLoadExtremeArrays", [](Pinned& p) { p.m().rodLoadMin.reset(); }, kCannotRun},
    {"NoNodes", [](Pinned& p) { p.m().feaNodes.reset(); }, kCannotRun},
    {"NoCardArrays", [](Pinned& p) { p.m().FreeArrays(); }, kCannotRun},
    {"NoPoints", [](Pinned& p) { p.m().pointCount = 0; }, kCannotRun},
    {"NoTimeStep", [](Pinned& p) { p.m().dt = std::nan(""); }, kCannotRun},
};

class SolverRefuses : public ::testing::TestWithParam<Refusal> {};

TEST_P(SolverRefuses, OneLineNothingWritten) {
  Pinned p(1000, 4, 200);
  ASSERT_EQ(p.Solve(), 1);
  const WaveConfig& m = p.m();
  const std::vector<double> loads = pumpLoads(m);
  const std::vector<double> extremes(m.rodLoadMax.get(), m.rodLoadMax.get() + m.nodeCount + 1);
  GetParam().spoil(p);
  LogCapture log;
  EXPECT_EQ(p.Solve(), 0);
  ASSERT_EQ(log.count(), 1u) << log.text();
  EXPECT_NE(log.lines()[0].find(GetParam().line), std::string::npos) << log.text();
  if (m.pumpLoad && m.pointCount == 200) {
    EXPECT_EQ(pumpLoads(m), loads);
  }
  if (m.rodLoadMax) {
    EXPECT_EQ(std::vector<double>(m.rodLoadMax.get(), m.rodLoadMax.get() + m.nodeCount + 1),
              extremes);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SolverRefuses, ::testing::ValuesIn(kRefusals),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(SolverRefuses, NoConfiguration) {
  dalv d;
  LogCapture log;
  EXPECT_EQ(d.CalcWaveDiag(nullptr), 0);
  EXPECT_EQ(log.lines(), std::vector<std::string>{kCannotRun});
}

// ---------------------------------------------------------------------------
// The march's working arrays are kept between solves and not cleared: a
// solve after one of another shape, its arrays then filled with a value no
// level holds, gives to the bit what a configuration solving for the first
// time gives.

struct EarlierSolve {
  const char* name;
  int earlierPoints, points;
};

void PrintTo(const EarlierSolve& e, std::ostream* os) { *os << e.name; }

const EarlierSolve kEarlierSolves[] = {
    {"SameShape", 200, 200},
    {"FewerPoints", 1000, 200},
    {"MorePoints", 200, 1000},
};

class AfterAnEarlierSolve : public ::testing::TestWithParam<EarlierSolve> {};

TEST_P(AfterAnEarlierSolve, SameBitsAsAFirstSolve) {
  const EarlierSolve& row = GetParam();
  const Card card = [](double t, double& pos, double& load) {
    pos = kPumpPosition.At(t) + 20.0;
    load = kPumpLoad.At(t) + 9000.0;
  };
  DiagDesign fresh(reference_well::Tapers(), 25.0, 0.2);
  fresh.Load(card, row.points);
  fresh.Solve(fresh.d.measConfig);

  DiagDesign again(reference_well::Tapers(), 25.0, 0.2);
  again.Load(card, row.earlierPoints);
  again.Solve(again.d.measConfig);
  again.Load(card, row.points);
  for (KernelArray& level : again.d.measConfig.marchLevels)
    std::fill(level.begin(), level.end(), 1e300);
  again.Solve(again.d.measConfig);

  const WaveConfig& a = again.d.measConfig;
  const WaveConfig& f = fresh.d.measConfig;
  ASSERT_EQ(a.pointCount, f.pointCount);
  ASSERT_EQ(a.nodeCount, f.nodeCount);
  for (int i = 0; i < f.pointCount; ++i) {
    ASSERT_EQ(a.pumpPosition[i], f.pumpPosition[i]) << "point " << i;
    ASSERT_EQ(a.pumpLoad[i], f.pumpLoad[i]) << "point " << i;
    ASSERT_EQ(a.pumpVelocity[i], f.pumpVelocity[i]) << "point " << i;
  }
  for (int r = 0; r <= f.nodeCount; ++r) {
    ASSERT_EQ(a.rodLoadMax[r], f.rodLoadMax[r]) << "row " << r;
    ASSERT_EQ(a.rodLoadMin[r], f.rodLoadMin[r]) << "row " << r;
  }
}
INSTANTIATE_TEST_SUITE_P(Shapes, AfterAnEarlierSolve, ::testing::ValuesIn(kEarlierSolves),
                         [](const auto& i) { return std::string(i.param.name); });

// Working arrays that cannot be allocated end the solve by the allocator's
// exception before anything is written.
TEST(SolverRefuses, WorkingArraysOutOfMemory) {
  if (!kAddressSpaceCapUsable) GTEST_SKIP() << "address-space cap not usable under the sanitizers";
  // 984 nodes of about 1 ft (c dt at 100,000 points a stroke): three
  // arrays of 101,967 values, 2.4 MB.
  DiagDesign s({MakeTaper(1000, 0.75)});
  s.Load([](double, double& pos, double& load) { pos = 10.0, load = 15000.0; }, kMaxCardPoints);
  WaveConfig& m = s.d.measConfig;
  {
    LogCapture refinement;  // the node refinement warnings
    m.UpdateCalcdConfig();
  }
  m.pumpLoad[0] = 123.0;
  m.rodLoadMax[5] = 456.0;
  {
    AddressSpaceCap cap(1 << 20);
    ASSERT_TRUE(cap.ok());
    EXPECT_THROW(s.d.CalcWaveDiag(&m), std::bad_alloc);
  }
  EXPECT_EQ(m.pumpLoad[0], 123.0);
  EXPECT_EQ(m.rodLoadMax[5], 456.0);
  EXPECT_EQ(s.d.CalcWaveDiag(&m), 1);
}

}  // namespace
