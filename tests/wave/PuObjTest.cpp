// The pumping-unit model: beam kinematics against an independent coordinate
// solution of the four-bar linkage, torque factors against the derivative of
// position (virtual work), the time-step motion, the belt and hydraulic
// units, and the permissible-load curves of every family.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "tests/support/LogCapture.h"
#include "wave/PuObj.h"

namespace {

constexpr double kPi = M_PI;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Marks buffer entries that must stay untouched. CurveSize tells written from unwritten entries by
// comparing with it, so a real result of exactly -7777 would be misread as no write.
constexpr double kSentinel = -7777.0;

double rad(double degrees) { return degrees * kPi / 180.0; }

struct Geometry {
  double A, P, C, I, K, R;
};
// Same numbers as a default-constructed PuObj. Tests that build a plain PuObj compare it with the
// coordinate solution of this geometry, so a change to one needs the same change to the other.
const Geometry kDefaultUnit{129.0, 132.0, 111.07205, 111.0, 175.55, 42.0};
// A larger unit with a nominal stroke of 168 in.
const Geometry kSecondUnit{210.0, 148.5, 120.3, 120.0, 192.876, 47.0};

// Copies the geometry and then derives. RecalcParams has to come last, because the stroke and
// psiBottom depend on the fields set before it; a caller that changes Rotate afterwards has to
// call it again.
PuObj unit(char type, const Geometry& g) {
  PuObj pu;
  pu.Type = type;
  pu.A = g.A;
  pu.P = g.P;
  pu.C = g.C;
  pu.I = g.I;
  pu.K = g.K;
  pu.R = g.R;
  pu.RecalcParams();
  return pu;
}

// Beam angle of a conventional unit from coordinates alone: crankshaft at the
// origin, centre bearing at (I, sqrt(K^2 - I^2)), crank pin at
// R (sin theta, cos theta); the beam end is the upper intersection of the
// circle of radius C about the bearing and of radius P about the pin.  The
// angle is the one at the bearing between beam end and crankshaft.
double fourBarBeamAngle(const Geometry& g, double theta) {
  // Needs K >= I, otherwise the root is NaN. For the default unit the bearing lies at (111,
  // sqrt(175.55^2 - 111^2)) = (111, 136.003).
  const double bx = g.I, by = std::sqrt(g.K * g.K - g.I * g.I);
  const double px = g.R * std::sin(theta), py = g.R * std::cos(theta);
  const double dx = px - bx, dy = py - by, d = std::hypot(dx, dy);
  // From a^2 + h^2 = C^2 and (d - a)^2 + h^2 = P^2; subtracting removes h. For the default unit at
  // theta = 0 the pin is at (0, 42), so d = 145.46, a = 55.24 and h = 96.36. If the circles do not
  // meet, the root for h is NaN and so is the returned angle.
  const double a = (g.C * g.C - g.P * g.P + d * d) / (2.0 * d);  // along bearing->pin
  const double h = std::sqrt(g.C * g.C - a * a);
  const double mx = bx + a * dx / d, my = by + a * dy / d;
  // The two intersections mirror each other across the line from bearing to pin, and the one with
  // the larger y is kept. While R < I, as in both geometries here, dx stays negative and this
  // first choice already is the upper one; the swap covers a pin that passes beyond the bearing.
  double ex = mx + h * dy / d, ey = my - h * dx / d;
  if (my + h * dx / d > ey) {
    ex = mx - h * dy / d;
    ey = my + h * dx / d;
  }
  // u points from the bearing to the beam end and v from the bearing to the crankshaft. acos of
  // their normalised dot product gives an unsigned angle between 0 and pi.
  const double ux = ex - bx, uy = ey - by, vx = -bx, vy = -by;
  return std::acos((ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy)));
}

// Largest value of f over one turn: a coarse scan, then golden-section search.
double maxOverTurn(const std::function<double(double)>& f) {
  // The scan finds the best whole degree. The strict comparison keeps the earliest of equal
  // values, so a constant function leaves best at 0.
  double best = 0.0;
  for (int k = 0; k < 360; ++k)
    if (f(rad(k)) > f(best)) best = rad(k);
  // One degree either side encloses the peak as long as the function has a single maximum there.
  // At best = 0 the lower end is negative, which is harmless for a function that repeats every
  // turn.
  double lo = best - rad(1), hi = best + rad(1);
  const double g = (std::sqrt(5.0) - 1.0) / 2.0;
  // Each pass keeps 0.618 of the bracket, so 200 passes take the 2 degree interval far below
  // double precision. Near a flat peak the angle itself stays less certain, but the value returned
  // barely depends on it.
  for (int it = 0; it < 200; ++it) {
    const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    // A larger value at x2 means the peak cannot lie left of x1, so that part is dropped;
    // otherwise the part right of x2 goes.
    if (f(x1) < f(x2))
      lo = x1;
    else
      hi = x2;
  }
  return f((lo + hi) / 2.0);
}

// Bottom of stroke (largest beam angle) and stroke of the coordinate solution.
double fourBarBottom(const Geometry& g) {
  return maxOverTurn([&](double t) { return fourBarBeamAngle(g, t); });
}
double fourBarStroke(const Geometry& g) {
  // The top of stroke is the smallest beam angle. It is found as the maximum of the negated angle,
  // and the outer minus restores its sign.
  const double top = -maxOverTurn([&](double t) { return -fourBarBeamAngle(g, t); });
  return g.A * (fourBarBottom(g) - top);
}

// Rod position above the bottom of stroke, built from the model's own psi and psiBottom, so
// RecalcParams must have run. For 'A' and 'M' the angle grows as the rod rises, hence the reversed
// sign; for the other types it shrinks.
double positionAt(const PuObj& pu, double theta) {
  const double sign = (pu.Type == 'A' || pu.Type == 'M') ? -1.0 : 1.0;
  return sign * pu.A * (pu.psiBottom - pu.CalcPositionParms(theta).psi);
}

// ---------------------------------------------------------------------------
// Description, defaults and the design object's unit

TEST(PuObjDescription, DefaultsOfAConventionalUnit) {
  // The unit is const and nothing is called on it before the checks, so the derived stroke shows
  // that construction already runs the derivation.
  const PuObj pu;
  EXPECT_EQ(pu.Rotate, 1);
  EXPECT_EQ(pu.Type, 'C');
  EXPECT_EQ(pu.A, 129.0);
  EXPECT_EQ(pu.P, 132.0);
  EXPECT_EQ(pu.C, 111.07205);
  EXPECT_EQ(pu.I, 111.0);
  EXPECT_EQ(pu.K, 175.55);
  EXPECT_EQ(pu.R, 42.0);
  EXPECT_EQ(pu.Torque, 320000.0);
  EXPECT_EQ(pu.Structure, 29800.0);
  EXPECT_EQ(pu.MaxStroke, 100.0);
  EXPECT_EQ(pu.isDoubleReducer, 0);
  EXPECT_EQ(pu.CBE, 15418.0);
  EXPECT_EQ(pu.B, 550.0);
  EXPECT_EQ(pu.Tau, 0.0);
  // DBL_MIN is the smallest positive normal double, not a large negative number, so these defaults
  // differ from zero and from the 0.0 of Tau.
  EXPECT_EQ(pu.Cyl, DBL_MIN);
  EXPECT_EQ(pu.CylFactor, DBL_MIN);
  EXPECT_EQ(pu.S, DBL_MIN);
  EXPECT_EQ(pu.UnitId(), "");
  EXPECT_EQ(pu.crankHoleIndex, 0);
  EXPECT_EQ(pu.inputMode, 'B');
  // The derived stroke replaces the nominal 100 in.
  EXPECT_NEAR(pu.strokeLength, 100.70887, 1e-5);
  EXPECT_EQ(pu.sprocketRadius, 0.0);
  EXPECT_EQ(pu.hydUpstrokeTime, 0.0);
}

TEST(PuObjDescription, DesignObjectHoldsADefaultUnit) {
  dalv d;
  const PuObj fresh;
  const PuInfo_t a = d.pumpingUnit.GetInfo(), b = fresh.GetInfo();
  // Comparing raw bytes also compares padding, so this holds only if GetInfo gives its padding a
  // fixed content.
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  EXPECT_NEAR(d.pumpingUnit.strokeLength, 100.70887, 1e-5);
}

// The description leaves as the host's record byte for byte, padding included.
TEST(PuObjDescription, InfoIsTheFirstBlockByteForByte) {
  PuInfo_t expected;
  // Zeroes the padding as well as the fields not assigned below, such as Tau and isDoubleReducer,
  // whose default is 0. Without it the byte comparison would read indeterminate padding.
  std::memset(&expected, 0, sizeof expected);
  expected.Rotate = 1;
  expected.A = 129.0;
  expected.P = 132.0;
  expected.C = 111.07205;
  expected.I = 111.0;
  expected.K = 175.55;
  expected.R = 42.0;
  expected.Torque = 320000.0;
  expected.Structure = 29800.0;
  expected.MaxStroke = 100.0;
  expected.Type = 'C';
  expected.CBE = 15418.0;
  expected.B = 550.0;
  expected.Cyl = expected.CylFactor = expected.S = DBL_MIN;
  const PuObj pu;
  const PuInfo_t got = pu.GetInfo();
  EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0);
  // Compares with the object itself: the record's bytes must sit at the very start of PuObj, so a
  // member placed ahead of them would break this.
  EXPECT_EQ(std::memcmp(&got, &pu, sizeof got), 0);
}

TEST(PuObjDescription, SetInfoClearsBeltAndHydraulicInputsKeepsTheTexts) {
  PuObj pu;
  // Fifteen bytes are the 14 characters and the terminating zero.
  std::memcpy(pu.unitId, "C-320D-256-100", 15);
  pu.crankHoleIndex = 3;
  pu.inputMode = 'U';
  pu.sprocketRadius = 20.0;
  pu.hydUpstrokeTime = 2.0;
  // The record carries neither the texts nor the belt and hydraulic inputs set above. What becomes
  // of those is therefore decided by SetInfo alone: the inputs go to zero while unitId,
  // crankHoleIndex and inputMode survive.
  PuInfo_t info = pu.GetInfo();
  info.Type = 'M';
  info.R = 37.0;
  pu.SetInfo(info);
  const PuInfo_t back = pu.GetInfo();
  EXPECT_EQ(std::memcmp(&back, &info, sizeof info), 0);
  EXPECT_EQ(pu.sprocketRadius, 0.0);
  EXPECT_EQ(pu.hydUpstrokeTime, 0.0);
  EXPECT_EQ(pu.UnitId(), "C-320D-256-100");
  EXPECT_EQ(pu.crankHoleIndex, 3);
  EXPECT_EQ(pu.inputMode, 'U');
  // asin(111 / 175.55) is about 0.685, so phi is about 3.826. The comparison is exact, so it also
  // depends on the model evaluating the same expression.
  EXPECT_EQ(pu.phi, std::asin(111.0 / 175.55) + kPi);  // derived anew for 'M'
}

// The cleared part includes the derived psiBottom and torqueFactor90, while strokeLength and the
// description survive. After this call the object is only partly derived: a position measured from
// psiBottom is meaningless until RecalcParams runs again.
TEST(PuObjDescription, ResetDefaultsClearsOnlyTheTail) {
  PuObj pu;
  pu.beltLoadTerm2 = 5.0;
  pu.hydDownstrokeEnd = 9.0;
  const double stroke = pu.strokeLength;
  pu.ResetDefaults();
  EXPECT_EQ(pu.beltLoadTerm2, 0.0);
  EXPECT_EQ(pu.hydDownstrokeEnd, 0.0);
  EXPECT_EQ(pu.psiBottom, 0.0);
  EXPECT_EQ(pu.torqueFactor90, 0.0);
  EXPECT_EQ(pu.beltStroke, 0.0);
  EXPECT_EQ(pu.strokeLength, stroke);
  EXPECT_EQ(pu.A, 129.0);
}

// All 32 bytes are filled, leaving no terminator. UnitId must stop at the array size; a plain
// C-string read would run on into the members behind it.
TEST(PuObjDescription, UnterminatedUnitIdIsReadWithinItsSize) {
  PuObj pu;
  std::memset(pu.unitId, 'u', sizeof pu.unitId);
  EXPECT_EQ(pu.UnitId(), std::string(32, 'u'));
}

// ---------------------------------------------------------------------------
// Beam kinematics

struct PositionCase {
  const char* name;
  double degrees;
  double worked;  // in
};
// googletest finds this overload through the namespace of the argument and uses it in failure
// messages; without it the parameter would appear as a dump of raw bytes. The other case types
// below have one for the same reason.
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

class BeamPosition : public ::testing::TestWithParam<PositionCase> {};

// The model is checked twice: closely against the coordinate solution, and more loosely against
// fixed figures, which would also reveal a mistake shared by both calculations.
TEST_P(BeamPosition, MatchesTheCoordinateSolution) {
  const PositionCase& c = GetParam();
  const PuObj pu;
  const double theta = rad(c.degrees);
  const double independent =
      kDefaultUnit.A * (fourBarBottom(kDefaultUnit) - fourBarBeamAngle(kDefaultUnit, theta));
  EXPECT_NEAR(pu.CalcPositionParms(theta).psi, fourBarBeamAngle(kDefaultUnit, theta), 1e-10);
  EXPECT_NEAR(positionAt(pu, theta), independent, 1e-8);
  EXPECT_NEAR(positionAt(pu, theta), c.worked, 1e-5);
}

// The bottom of stroke does not fall exactly at crank angle 0, so the position there is 0.048 in
// rather than 0. Likewise 180 degrees gives 100.465 in, short of the full 100.709 in.
INSTANTIATE_TEST_SUITE_P(DefaultUnit, BeamPosition,
                         ::testing::Values(PositionCase{"Deg0", 0, 0.048165},
                                           PositionCase{"Deg90", 90, 57.348605},
                                           PositionCase{"Deg180", 180, 100.464981},
                                           PositionCase{"Deg270", 270, 57.709991}),
                         [](const auto& i) { return std::string(i.param.name); });

struct StrokeCase {
  const char* name;
  Geometry g;
  double worked;
  double nominal;
};
void PrintTo(const StrokeCase& c, std::ostream* os) { *os << c.name; }

class BeamStroke : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(BeamStroke, IsTheTravelOfTheCoordinateSolution) {
  const StrokeCase& c = GetParam();
  const PuObj pu = unit('C', c.g);
  EXPECT_NEAR(pu.strokeLength, fourBarStroke(c.g), 1e-7);
  EXPECT_NEAR(pu.strokeLength, c.worked, 1e-3);
  // The real geometry misses the catalogue figure slightly, hence one percent: 169.371 against 168
  // differs by 1.371, within the 1.68 allowed.
  EXPECT_NEAR(pu.strokeLength, c.nominal, 0.01 * c.nominal);
  // Computing the stroke again must return the stored value to the last bit.
  EXPECT_EQ(pu.CalcStrokeLength(), pu.strokeLength);
}

INSTANTIATE_TEST_SUITE_P(Units, BeamStroke,
                         ::testing::Values(StrokeCase{"Default", kDefaultUnit, 100.70887, 100},
                                           StrokeCase{"Second", kSecondUnit, 169.371, 168}),
                         [](const auto& i) { return std::string(i.param.name); });

// Every beam family moves the polished rod between 0 and its stroke: the sign
// conventions of the two geometries agree.
class BeamFamilyTravel : public ::testing::TestWithParam<char> {};

TEST_P(BeamFamilyTravel, SweepsFromBottomToStroke) {
  const PuObj pu = unit(GetParam(), kSecondUnit);
  // Guards the checks below: a stroke near zero would satisfy them without the rod moving at all.
  ASSERT_GT(pu.strokeLength, 160.0);
  double lo = DBL_MAX, hi = -DBL_MAX;
  for (int step = 0; step < 3600; ++step) {
    // 3600 steps are 0.1 degree each, so a sample lies within 0.05 degree of either end of the
    // stroke. For a roughly sinusoidal travel of 169 in that costs about 85 x 0.00087^2 / 2 =
    // 0.00003 in, well inside the 1e-3 allowed.
    const double x = pu.CalculateSurfacePositionFromTimeStep(step, 3600, 0.01);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  EXPECT_GT(lo, -1e-9);
  EXPECT_LT(lo, 1e-3);
  EXPECT_LT(hi, pu.strokeLength + 1e-9);
  EXPECT_GT(hi, pu.strokeLength - 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Families, BeamFamilyTravel, ::testing::Values('C', 'R', 'M', 'A'),
                         [](const auto& i) { return std::string(1, i.param); });

// Torque factor = d(position)/d(theta) (virtual work), central difference.
struct TorqueFactorCase {
  const char* name;
  char type;
  Geometry g;
  int rotate;
};
void PrintTo(const TorqueFactorCase& c, std::ostream* os) { *os << c.name; }

class BeamTorqueFactor : public ::testing::TestWithParam<TorqueFactorCase> {};

// Power in equals power out, so torque per pound of rod load is the rod travel per radian of
// crank. The model's factor is compared with a slope taken from its positions alone; Rotate then
// only multiplies that slope by +1 or -1.
TEST_P(BeamTorqueFactor, IsTheDerivativeOfPosition) {
  const TorqueFactorCase& c = GetParam();
  PuObj pu = unit(c.type, c.g);
  pu.Rotate = c.rotate;
  // unit() derived everything with the default rotation, so the changed sign needs a second
  // derivation.
  pu.RecalcParams();
  const double h = 1e-5;
  for (int deg = 30; deg <= 330; deg += 30) {
    const double theta = rad(deg);
    const double slope = (positionAt(pu, theta + h) - positionAt(pu, theta - h)) / (2.0 * h);
    // CalcTorqueParams takes degrees, whereas CalcPositionParms, used by positionAt, takes
    // radians. Mixing them up compiles without complaint.
    const double tf = pu.CalcTorqueParams(deg).torqueFactor;
    // The tolerance is relative for slopes above 1 in per radian and absolute below, so points
    // near a dead centre, where the slope passes through zero, do not demand impossible accuracy.
    EXPECT_NEAR(tf, c.rotate * slope, 1e-5 * std::max(1.0, std::fabs(slope))) << deg << " deg";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Families, BeamTorqueFactor,
    ::testing::Values(TorqueFactorCase{"DefaultC", 'C', kDefaultUnit, 1},
                      TorqueFactorCase{"DefaultCReversed", 'C', kDefaultUnit, -1},
                      TorqueFactorCase{"SecondC", 'C', kSecondUnit, 1},
                      TorqueFactorCase{"SecondR", 'R', kSecondUnit, 1},
                      TorqueFactorCase{"SecondM", 'M', kSecondUnit, 1},
                      TorqueFactorCase{"SecondA", 'A', kSecondUnit, 1},
                      TorqueFactorCase{"SecondMReversed", 'M', kSecondUnit, -1}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(BeamTorqueFactorWorked, DefaultUnitAndReversedRotation) {
  PuObj pu;
  EXPECT_NEAR(pu.CalcTorqueParams(90).torqueFactor, 47.48148, 1e-5);
  EXPECT_NEAR(pu.CalcTorqueParams(270).torqueFactor, -50.74129, 1e-5);
  // The factor at 90 degrees is kept in the object during derivation and must equal a fresh
  // calculation exactly.
  EXPECT_EQ(pu.torqueFactor90, pu.CalcTorqueParams(90).torqueFactor);
  pu.Rotate = -1;
  pu.RecalcParams();
  EXPECT_NEAR(pu.CalcTorqueParams(90).torqueFactor, -47.48148, 1e-5);
  EXPECT_NEAR(pu.CalcTorqueParams(270).torqueFactor, 50.74129, 1e-5);
}

// ---------------------------------------------------------------------------
// Position per time step

struct TimeStepCase {
  const char* name;
  int step;
  int points;
  double degrees;
};
void PrintTo(const TimeStepCase& c, std::ostream* os) { *os << c.name; }

class BeamTimeStep : public ::testing::TestWithParam<TimeStepCase> {};

// The crank angle is the step's share of a full turn: step 50 of 200 is 90 degrees.
TEST_P(BeamTimeStep, TurnsTheCrankOncePerStroke) {
  const TimeStepCase& c = GetParam();
  const PuObj pu;
  const double expected = kDefaultUnit.A * (fourBarBottom(kDefaultUnit) -
                                            fourBarBeamAngle(kDefaultUnit, rad(c.degrees)));
  EXPECT_NEAR(pu.CalculateSurfacePositionFromTimeStep(c.step, c.points, 0.1), expected, 1e-8);
}

// Steps outside 0 to points - 1 wrap into the stroke: 250 becomes 50, 950 becomes 150, and -50
// becomes 150, so the remainder must be made non-negative. The INT_MAX case would overflow if step
// and points were multiplied or added as int.
INSTANTIATE_TEST_SUITE_P(DefaultUnit, BeamTimeStep,
                         ::testing::Values(TimeStepCase{"N200Step0", 0, 200, 0},
                                           TimeStepCase{"N200Step50", 50, 200, 90},
                                           TimeStepCase{"N200Step100", 100, 200, 180},
                                           TimeStepCase{"N200Step150", 150, 200, 270},
                                           TimeStepCase{"N7Step1", 1, 7, 360.0 / 7.0},
                                           TimeStepCase{"N200NextStroke", 250, 200, 90},
                                           TimeStepCase{"N200FifthStroke", 4 * 200 + 150, 200, 270},
                                           TimeStepCase{"N200NegativeStep", -50, 200, 270},
                                           TimeStepCase{"LargestCounts", INT_MAX - 1, INT_MAX,
                                                        360.0 * (INT_MAX - 1.0) / INT_MAX}),
                         [](const auto& i) { return std::string(i.param.name); });

// The last check uses step 4 x 496 + 77 = 2061 and allows no tolerance. Reducing the integer step
// before any floating-point work gives that; reducing the angle afterwards could change the last
// digits.
TEST(BeamTimeStepWorked, FourPositionsOfAStroke) {
  const PuObj pu;
  EXPECT_NEAR(pu.CalculateSurfacePositionFromTimeStep(0, 200, 0.1), 0.048165, 1e-5);
  EXPECT_NEAR(pu.CalculateSurfacePositionFromTimeStep(50, 200, 0.1), 57.348605, 1e-5);
  EXPECT_NEAR(pu.CalculateSurfacePositionFromTimeStep(100, 200, 0.1), 100.464981, 1e-5);
  EXPECT_NEAR(pu.CalculateSurfacePositionFromTimeStep(150, 200, 0.1), 57.709991, 1e-5);
  // Later strokes repeat the first exactly.
  EXPECT_EQ(pu.CalculateSurfacePositionFromTimeStep(4 * 496 + 77, 496, 0.1),
            pu.CalculateSurfacePositionFromTimeStep(77, 496, 0.1));
}

// A point count of zero or less returns 0 instead of dividing by it. A belt unit also returns 0
// here despite valid sprocket data; its motion comes from CalcRotaflexPosition.
TEST(TimeStepEdges, NoPointsAndBeltUnitGiveZero) {
  const PuObj beam;
  EXPECT_EQ(beam.CalculateSurfacePositionFromTimeStep(3, 0, 0.1), 0.0);
  EXPECT_EQ(beam.CalculateSurfacePositionFromTimeStep(3, -5, 0.1), 0.0);
  PuObj belt;
  belt.Type = 'X';
  belt.sprocketRadius = 20.0;
  belt.sprocketDistance = 250.0;
  belt.RecalcParams();
  for (int step : {0, 10, 99})
    EXPECT_EQ(belt.CalculateSurfacePositionFromTimeStep(step, 100, 0.1), 0.0);
}

// ---------------------------------------------------------------------------
// Hydraulic unit: up ramp, dwell, down ramp, rest

PuObj hydraulicUnit(double up, double downStart, double downDuration, double downEnd) {
  // The times are assigned after RecalcParams and need no second call, since the motion reads them
  // as they stand. The stroke, in contrast, is derived from MaxStroke and must be set before.
  PuObj pu;
  pu.Type = 'H';
  pu.MaxStroke = 120.0;
  pu.RecalcParams();
  pu.hydUpstrokeTime = up;
  pu.hydDownstrokeStart = downStart;
  pu.hydDownstrokeDuration = downDuration;
  pu.hydDownstrokeEnd = downEnd;
  return pu;
}

struct HydraulicCase {
  const char* name;
  // Seconds from the start of the stroke, except downDuration, which is a length of time.
  double up, downStart, downDuration, downEnd;
  int step;  // of 40 steps of 0.25 s
  double expected;
};
void PrintTo(const HydraulicCase& c, std::ostream* os) { *os << c.name; }

class HydraulicMotion : public ::testing::TestWithParam<HydraulicCase> {};

TEST_P(HydraulicMotion, FollowsTheTrapezoid) {
  const HydraulicCase& c = GetParam();
  const PuObj pu = hydraulicUnit(c.up, c.downStart, c.downDuration, c.downEnd);
  EXPECT_EQ(pu.strokeLength, 120.0);
  EXPECT_DOUBLE_EQ(pu.CalculateSurfacePositionFromTimeStep(c.step, 40, 0.25), c.expected);
}

// Step 4 is 1 s, half of the 2 s rise, giving 60 in. Step 16 is 4 s, one second into the fall that
// starts at 3 s, again 60 in. Step 44 wraps to step 4. With no rise time, step 0 is still at the
// bottom and step 1 already at the top.
INSTANTIATE_TEST_SUITE_P(Times, HydraulicMotion,
                         ::testing::Values(HydraulicCase{"Start", 2, 3, 2, 5, 0, 0.0},
                                           HydraulicCase{"HalfwayUp", 2, 3, 2, 5, 4, 60.0},
                                           HydraulicCase{"Top", 2, 3, 2, 5, 8, 120.0},
                                           HydraulicCase{"Dwell", 2, 3, 2, 5, 11, 120.0},
                                           HydraulicCase{"HalfwayDown", 2, 3, 2, 5, 16, 60.0},
                                           HydraulicCase{"Bottom", 2, 3, 2, 5, 20, 0.0},
                                           HydraulicCase{"Rest", 2, 3, 2, 5, 30, 0.0},
                                           HydraulicCase{"NextStroke", 2, 3, 2, 5, 44, 60.0},
                                           // The times the C interface leaves: no 0/0 at step 0.
                                           HydraulicCase{"ZeroTimesStep0", 0, 0, 0, 0, 0, 0.0},
                                           HydraulicCase{"ZeroTimesLater", 0, 0, 0, 0, 7, 0.0},
                                           HydraulicCase{"ZeroUpTimeStep0", 0, 3, 2, 5, 0, 0.0},
                                           HydraulicCase{"ZeroUpTimeAtTop", 0, 3, 2, 5, 1, 120.0},
                                           // A down ramp of no length: no -inf.
                                           HydraulicCase{"ZeroDownDuration", 2, 3, 0, 5, 16, 0.0}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Belt unit

PuObj beltUnit(double r, double h) {
  // Changing the type and the sprocket data has no effect on the derived belt lengths until
  // RecalcParams runs, so it comes last.
  PuObj pu;
  pu.Type = 'X';
  pu.sprocketRadius = r;
  pu.sprocketDistance = h;
  pu.RecalcParams();
  return pu;
}

// The belt wraps two sprockets of radius 20 with centres 250 apart: length 2 pi 20 + 2 x 250 =
// 625.664. Divided by the radius this is a cycle of 31.2832 radians, and the travel is 250 + 2 x
// 20 = 290.
TEST(BeltUnit, DerivedLengths) {
  const PuObj pu = beltUnit(20.0, 250.0);
  EXPECT_NEAR(pu.beltLength, 625.664, 1e-3);
  EXPECT_NEAR(pu.beltCycleAngle, 31.2832, 1e-4);
  EXPECT_EQ(pu.beltStroke, 290.0);
  EXPECT_EQ(pu.strokeLength, 290.0);
}

TEST(BeltUnit, ContinuousAtThePhaseBoundaries) {
  const PuObj pu = beltUnit(20.0, 250.0);
  const double L = pu.beltCycleAngle;
  // The cycle has five phases: quarter turn at the bottom, straight run up, half turn over the
  // top, straight run down, closing quarter turn. With L = 31.2832 they meet at 1.571, 14.071,
  // 17.212 and 29.712.
  for (double b : {kPi / 2, L / 2 - kPi / 2, L / 2 + kPi / 2, L - kPi / 2}) {
    const RotaflexPosition at = pu.CalcRotaflexPosition(b, 5.0);
    // nextafter gives the very next double above the boundary, so the two calls fall on either
    // side of it and a jump between the formulas shows directly.
    const RotaflexPosition after = pu.CalcRotaflexPosition(std::nextafter(b, 100.0), 5.0);
    EXPECT_NEAR(at.position, after.position, 1e-9) << b;
    EXPECT_NEAR(at.torqueFactor, after.torqueFactor, 1e-9) << b;
  }
  EXPECT_EQ(pu.CalcRotaflexPosition(0.0, 5.0).position, 0.0);
  EXPECT_NEAR(pu.CalcRotaflexPosition(L, 5.0).position, 0.0, 1e-12);
}

TEST(BeltUnit, TopOfStrokeAtHalfCycle) {
  const PuObj pu = beltUnit(20.0, 250.0);
  double hi = -DBL_MAX;
  // Sample 5000 falls on the half cycle itself, so the scan reaches the peak and also shows that
  // no other sample exceeds it.
  for (int k = 0; k <= 10000; ++k)
    hi = std::max(hi, pu.CalcRotaflexPosition(pu.beltCycleAngle * k / 10000.0, 5.0).position);
  EXPECT_NEAR(hi, 290.0, 1e-9);
  EXPECT_DOUBLE_EQ(pu.CalcRotaflexPosition(pu.beltCycleAngle / 2, 5.0).position, 290.0);
}

// Torque factor and acceleration are the first and second derivatives of
// position, in sprocket angle and in time (theta = omega t).
TEST(BeltUnit, TorqueFactorAndAccelerationAreDerivatives) {
  const PuObj pu = beltUnit(20.0, 250.0);
  // One cycle of L radians takes 60 / spm seconds, so omega = 31.2832 x 4 / 60 = 2.0855 rad/s.
  // Multiplying a second derivative in angle by omega squared turns it into one in time.
  const double L = pu.beltCycleAngle, spm = 4.0, omega = L * spm / 60.0, h = 1e-4;
  auto x = [&](double t) { return pu.CalcRotaflexPosition(t, spm).position; };
  // Points inside each of the five phases.
  for (double theta :
       {0.7, 1.2, 5.0, L / 2 - 1.0, L / 2 + 0.3, L / 2 + 1.4, 20.0, L - 1.0, L - 0.2}) {
    const RotaflexPosition at = pu.CalcRotaflexPosition(theta, spm);
    EXPECT_NEAR(at.torqueFactor, (x(theta + h) - x(theta - h)) / (2 * h), 1e-6) << theta;
    const double second = (x(theta + h) - 2 * x(theta) + x(theta - h)) / (h * h);
    // Looser than the slope check because the second difference divides by h^2 = 1e-8, which
    // magnifies the rounding of positions near 290 to errors of around 1e-5 before omega squared
    // is applied.
    EXPECT_NEAR(at.acceleration, second * omega * omega, 1e-3) << theta;
  }
}

TEST(BeltUnit, OutsideTheCycleGivesZeros) {
  const PuObj pu = beltUnit(20.0, 250.0);
  // NaN makes both theta < 0 and theta > L false, so a range check written that way would let it
  // through. It has to give zeros as well, since a belt unit without sprocket data has a NaN cycle
  // angle.
  for (double theta : {-0.1, pu.beltCycleAngle + 0.1, kNaN}) {
    const RotaflexPosition at = pu.CalcRotaflexPosition(theta, 5.0);
    EXPECT_EQ(at.position, 0.0);
    EXPECT_EQ(at.torqueFactor, 0.0);
    EXPECT_EQ(at.acceleration, 0.0);
  }
}

// ---------------------------------------------------------------------------
// Permissible loads

TEST(BeamCurve, DefaultUnitWorkedFigures) {
  const PuObj pu;
  // Agrees with (15418 - 550) x 47.48148, the default CBE less B times the torque factor at 90
  // degrees.
  EXPECT_NEAR(pu.counterbalanceMoment, 705954.68, 0.01);
  std::vector<double> pos(72), load(72);
  LogCapture log;
  // A beam curve has 72 points, one every 5 degrees, so index 18 is 90 degrees and index 54 is 270
  // degrees.
  ASSERT_EQ(pu.GetPermissibleLoads(8.0, pos.data(), load.data(), 72), 1);
  EXPECT_EQ(log.count(), 0u) << log.text();
  // Beam loads are capped from above but not raised to zero, so a negative factor can leave a
  // large negative load.
  EXPECT_NEAR(load[0], -125452.47, 0.01);  // 0 deg: negative torque factor
  // (320000 + 705954.68) / 47.48148 + 550 = 22157.47. At 270 degrees the sine and the factor are
  // both negative: (320000 - 705954.68) / -50.74129 + 550 = 8156.32.
  EXPECT_NEAR(load[18], 22157.47, 0.01);   // 90 deg
  EXPECT_EQ(load[36], 29800.0);            // 180 deg: 75,649 capped
  EXPECT_NEAR(load[54], 8156.32, 0.01);    // 270 deg
  for (int i = 0; i < 72; ++i) EXPECT_NEAR(pos[i], positionAt(pu, rad(5.0 * i)), 1e-12) << i;
  EXPECT_NEAR(pos[18], 57.348605, 1e-5);
}

// The uncapped load at 180 degrees, (Torque + M sin theta) / TF + B.
TEST(BeamCurve, CapIsTheStructureRating) {
  PuObj pu;
  // High enough that the cap no longer acts. The rating is read when the curve is calculated, so
  // no new derivation is needed.
  pu.Structure = 1e9;
  std::vector<double> pos(72), load(72);
  pu.CalcPermissibleLoadBeam(pos.data(), load.data(), 72);
  EXPECT_NEAR(load[36], 75649.35, 0.01);
}

// Tau is 0 by default, so type 'R' must reproduce type 'C' bit for bit; the vectors are compared
// without tolerance.
TEST(BeamCurve, PhaseAngleZeroGivesTheConventionalCurve) {
  PuObj c, r;
  r.Type = 'R';
  r.RecalcParams();
  EXPECT_EQ(r.counterbalanceMoment, c.counterbalanceMoment);
  std::vector<double> pc(72), lc(72), pr(72), lr(72);
  c.GetPermissibleLoads(8.0, pc.data(), lc.data(), 72);
  r.GetPermissibleLoads(8.0, pr.data(), lr.data(), 72);
  EXPECT_EQ(pc, pr);
  EXPECT_EQ(lc, lr);
}

TEST(BeamCurve, AirBalanceUnsetGivesNoCounterbalance) {
  PuObj pu;
  pu.Type = 'A';
  pu.RecalcParams();
  // RecalcParams overwrites the defaults of 15418 and 550 for this type, so CBE and B are results
  // here and not inputs.
  EXPECT_EQ(pu.CBE, 0.0);
  EXPECT_EQ(pu.B, 0.0);
  EXPECT_EQ(pu.counterbalanceMoment, 0.0);
}

// No stroke or no rotation: a zero torque factor leaves the structure alone
// as the limit, never an infinite load.
struct ZeroFactorCase {
  const char* name;
  std::function<void(PuObj&)> change;
};
void PrintTo(const ZeroFactorCase& c, std::ostream* os) { *os << c.name; }

class BeamZeroTorqueFactor : public ::testing::TestWithParam<ZeroFactorCase> {};

TEST_P(BeamZeroTorqueFactor, StructureEverywhere) {
  PuObj pu;
  // The change has to precede RecalcParams, which rebuilds the stored values from the altered
  // description.
  GetParam().change(pu);
  pu.RecalcParams();
  std::vector<double> pos(72), load(72);
  ASSERT_EQ(pu.GetPermissibleLoads(8.0, pos.data(), load.data(), 72), 1);
  for (int i = 0; i < 72; ++i) EXPECT_EQ(load[i], 29800.0) << 5 * i << " deg";
}

// Three ways to a zero factor: a crank of no radius moves nothing, Rotate = 0 multiplies the
// factor by zero, and an unknown type has no geometry to follow. Dividing by it would give an
// infinity or NaN.
INSTANTIATE_TEST_SUITE_P(
    Units, BeamZeroTorqueFactor,
    ::testing::Values(ZeroFactorCase{"NoCrank", [](PuObj& p) { p.R = 0.0; }},
                      ZeroFactorCase{"NoRotation", [](PuObj& p) { p.Rotate = 0; }},
                      ZeroFactorCase{"UnknownType", [](PuObj& p) { p.Type = 'Z'; }}),
    [](const auto& i) { return std::string(i.param.name); });

struct CurveSizeCase {
  const char* name;
  char type;
  // n is the size requested and written the number of leading entries that must be filled; these
  // differ when more than 72 beam points are asked for.
  unsigned long n;
  unsigned long written;
  std::size_t logLines;
};
void PrintTo(const CurveSizeCase& c, std::ostream* os) { *os << c.name; }

class CurveSize : public ::testing::TestWithParam<CurveSizeCase> {};

TEST_P(CurveSize, WritesOnlyWithinTheRequest) {
  const CurveSizeCase& c = GetParam();
  // Starting from a belt unit gives the object sprocket data besides the default beam dimensions,
  // so switching the type is enough to test each family.
  PuObj pu = beltUnit(20.0, 250.0);
  pu.Type = c.type;
  pu.RecalcParams();
  // Eight extra entries behind the request catch a write past its end.
  const std::size_t room = c.n + 8;
  std::vector<double> pos(room, kSentinel), load(room, kSentinel);
  LogCapture log;
  EXPECT_EQ(pu.GetPermissibleLoads(8.0, pos.data(), load.data(), c.n), 1);
  EXPECT_EQ(log.count(), c.logLines) << log.text();
  EXPECT_EQ(log.countContaining("Error: CalcPermissibleLoadBeam array size"), c.logLines);
  for (std::size_t i = 0; i < room; ++i) {
    // Works both ways: an entry before written must have changed and one from there on must not.
    EXPECT_EQ(pos[i] != kSentinel, i < c.written) << i;
    EXPECT_EQ(load[i] != kSentinel, i < c.written) << i;
  }
}

// A beam curve of another size than 72 is still filled up to the smaller of the two and logs one
// line; size 0 is accepted silently. Belt and hydraulic curves take the requested size as it is.
INSTANTIATE_TEST_SUITE_P(Families, CurveSize,
                         ::testing::Values(CurveSizeCase{"Beam72", 'C', 72, 72, 0},
                                           CurveSizeCase{"Beam10", 'C', 10, 10, 1},
                                           CurveSizeCase{"Beam100", 'C', 100, 72, 1},
                                           CurveSizeCase{"Beam0", 'C', 0, 0, 0},
                                           CurveSizeCase{"Belt0", 'X', 0, 0, 0},
                                           CurveSizeCase{"Belt50", 'X', 50, 50, 0},
                                           CurveSizeCase{"Hydraulic0", 'H', 0, 0, 0},
                                           CurveSizeCase{"Hydraulic7", 'H', 7, 7, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

class CurveNullBuffer : public ::testing::TestWithParam<char> {};

TEST_P(CurveNullBuffer, RefusedWithOneLine) {
  PuObj pu = beltUnit(20.0, 250.0);
  pu.Type = GetParam();
  pu.RecalcParams();
  std::vector<double> buf(72, kSentinel);
  LogCapture log;
  // With one buffer missing the call is refused before anything is stored, so the valid buffer
  // must keep its sentinels. Each refusal logs its own line, hence two after both calls.
  EXPECT_EQ(pu.GetPermissibleLoads(8.0, nullptr, buf.data(), 72), 0);
  EXPECT_EQ(pu.GetPermissibleLoads(8.0, buf.data(), nullptr, 72), 0);
  EXPECT_EQ(log.count(), 2u) << log.text();
  EXPECT_EQ(buf, std::vector<double>(72, kSentinel));
  EXPECT_EQ(pu.GetPermissibleLoads(8.0, nullptr, nullptr, 0), 1);  // nothing asked
  EXPECT_EQ(log.count(), 2u) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Families, CurveNullBuffer, ::testing::Values('C', 'X', 'H'),
                         [](const auto& i) { return std::string(1, i.param); });

TEST(HydraulicCurve, StructureRoundedHalfAwayFromZero) {
  PuObj pu;
  pu.Type = 'H';
  pu.MaxStroke = 144.0;
  // The exact half separates the rounding rules: rounding half to even would give 20000, whereas
  // 20001 is expected.
  pu.Structure = 20000.5;
  pu.RecalcParams();
  double pos[4], load[4];
  ASSERT_EQ(pu.CalcPermissibleLoadHydraulic(pos, load, 4), 1);
  // Positions are 144 x i / 4, so the last point stops one step short of the full stroke.
  EXPECT_EQ(std::vector<double>(pos, pos + 4), (std::vector<double>{0, 36, 72, 108}));
  EXPECT_EQ(std::vector<double>(load, load + 4), std::vector<double>(4, 20001.0));
}

// On the run up the limit is 320000 / 20 = 16000, plus 100 + 50, plus the travel term scaled by
// the stroke still remaining. On the run down the factor is -20, which gives about -16000; the
// added terms reach at most 1150, so the result stays negative and is raised to 0.
TEST(BeltCurve, ReducerLimitCappedAndNeverNegative) {
  PuObj pu = beltUnit(20.0, 250.0);
  pu.Torque = 320000.0;  // 16,000 lb on the straight runs (factor +-20 in)
  pu.beltLoadTerm1 = 100.0;
  pu.beltLoadTerm2 = 50.0;
  pu.beltTravelLoadTerm = 1000.0;
  std::vector<double> pos(100), load(100);
  ASSERT_EQ(pu.GetPermissibleLoads(4.0, pos.data(), load.data(), 100), 1);
  EXPECT_EQ(pos[0], 0.0);
  EXPECT_EQ(load[0], 29800.0);  // bottom: zero factor
  for (int i = 0; i < 100; ++i) {
    const double theta = pu.beltCycleAngle * i / 100.0;
    const RotaflexPosition at = pu.CalcRotaflexPosition(theta, 4.0);
    EXPECT_EQ(pos[i], at.position) << i;
    // The exact comparison picks only points on the straight run, where the factor is the sprocket
    // radius itself.
    if (at.torqueFactor == 20.0) {  // straight run up
      EXPECT_NEAR(load[i], 16150.0 + 1000.0 * (1.0 - at.position / 290.0), 1e-9) << i;
    }
    if (at.torqueFactor == -20.0) {  // straight run down
      EXPECT_EQ(load[i], 0.0) << i;
    }
    EXPECT_LE(load[i], 29800.0);
    EXPECT_GE(load[i], 0.0);
  }
  // Makes sure the straight run is tested even if the exact comparison above never matched. Point
  // 10 is at 3.128 radians, where the position is 51.15 in and the load about 16973.6.
  EXPECT_EQ(load[10], 16150.0 + 1000.0 * (1.0 - pos[10] / 290.0));
}

// With radius 0 the belt length is 0 and the cycle angle becomes 0 / 0 = NaN, which is accepted
// without a log line. Every angle of the curve is then NaN too, so positions and factors are zero
// and the structure rating remains as the limit.
TEST(BeltCurve, WithoutSprocketDataStructureEverywhere) {
  PuObj pu;
  pu.Type = 'X';
  LogCapture log;
  pu.RecalcParams();
  EXPECT_EQ(log.count(), 0u) << log.text();
  EXPECT_EQ(pu.beltLength, 0.0);
  EXPECT_TRUE(std::isnan(pu.beltCycleAngle));
  EXPECT_EQ(pu.strokeLength, 0.0);
  std::vector<double> pos(20), load(20);
  ASSERT_EQ(pu.GetPermissibleLoads(4.0, pos.data(), load.data(), 20), 1);
  EXPECT_EQ(pos, std::vector<double>(20, 0.0));
  EXPECT_EQ(load, std::vector<double>(20, 29800.0));
}

// ---------------------------------------------------------------------------
// Units the model cannot follow: stored, logged once, nothing crashes.

struct BadUnitCase {
  const char* name;
  std::function<void(PuObj&)> change;
  const char* line;  // the one line RecalcParams logs
};
void PrintTo(const BadUnitCase& c, std::ostream* os) { *os << c.name; }

class BadUnit : public ::testing::TestWithParam<BadUnitCase> {};

TEST_P(BadUnit, StoredLoggedOnceCurveStaysBounded) {
  const BadUnitCase& c = GetParam();
  PuObj pu;
  // The fields are altered without deriving, so the log capture below sees the single derivation
  // made by SetInfo.
  c.change(pu);
  PuInfo_t info = pu.GetInfo();
  LogCapture log;
  pu.SetInfo(info);
  // ASSERT rather than EXPECT, because the next line reads the first log entry.
  ASSERT_EQ(log.count(), 1u) << log.text();
  EXPECT_NE(log.lines()[0].find(c.line), std::string::npos) << log.lines()[0];
  const PuInfo_t back = pu.GetInfo();
  // Bytes are compared because a stored NaN would not compare equal to itself.
  EXPECT_EQ(std::memcmp(&back, &info, sizeof info), 0);
  std::vector<double> pos(72), load(72);
  log.clear();
  EXPECT_EQ(pu.GetPermissibleLoads(8.0, pos.data(), load.data(), 72), 1);
  EXPECT_EQ(log.count(), 0u) << log.text();
  for (double l : load) EXPECT_FALSE(std::isnan(l) || std::isinf(l));
  // The positions may be NaN here, so the results are ignored; only returning normally counts.
  for (int step = 0; step < 10; ++step) pu.CalculateSurfacePositionFromTimeStep(step, 10, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Units, BadUnit,
                         ::testing::Values(
                             // acos argument 1.0803 at the top of stroke
                             BadUnitCase{"CrankTooLong", [](PuObj& p) { p.R = 100.0; },
                                         "Warning: "},
                             BadUnitCase{"NaNDimension", [](PuObj& p) { p.K = kNaN; }, "Warning: "},
                             BadUnitCase{"NaNHydraulicStroke",
                                         [](PuObj& p) {
                                           p.Type = 'H';
                                           p.MaxStroke = kNaN;
                                         },
                                         "Warning: "},
                             BadUnitCase{"UnknownType", [](PuObj& p) { p.Type = 'Z'; },
                                         "Unsupported Pumping Unit Type: Z"},
                             BadUnitCase{"UnprintableType", [](PuObj& p) { p.Type = '\x01'; },
                                         "Unsupported Pumping Unit Type: 0x01"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(BadUnitValues, LinkageThatCannotCloseKeepsItsValues) {
  PuObj pu;
  pu.R = 100.0;
  // The return value is 1 even though the stroke comes out as NaN, so success here does not mean
  // that the linkage closes.
  EXPECT_EQ(pu.RecalcParams(), 1);
  EXPECT_TRUE(std::isnan(pu.strokeLength));
  EXPECT_EQ(pu.R, 100.0);
  // Half the turn has no linkage: no position there, and the structure alone
  // limits the load.
  std::vector<double> pos(72), load(72);
  pu.GetPermissibleLoads(8.0, pos.data(), load.data(), 72);
  int open = 0;
  for (int i = 0; i < 72; ++i) {
    if (std::isnan(pos[i])) {
      ++open;
      EXPECT_EQ(load[i], 29800.0) << 5 * i << " deg";
    }
    // A comparison with NaN is false, so this also fails if a load is NaN.
    EXPECT_LE(load[i], 29800.0) << 5 * i << " deg";
  }
  EXPECT_GT(open, 20);
}

TEST(BadUnitValues, UnknownTypeHasNoStrokeAndNoMotion) {
  PuObj pu;
  pu.Type = 'Z';
  pu.RecalcParams();
  EXPECT_EQ(pu.strokeLength, 0.0);
  EXPECT_EQ(pu.torqueFactor90, 0.0);
  EXPECT_EQ(pu.counterbalanceMoment, 0.0);
  EXPECT_EQ(pu.CalculateSurfacePositionFromTimeStep(37, 100, 0.1), 0.0);
  // The sentinel start value shows that the zeros were written by the call and were not simply
  // there from the beginning.
  std::vector<double> pos(72, kSentinel), load(72);
  pu.GetPermissibleLoads(8.0, pos.data(), load.data(), 72);
  EXPECT_EQ(pos, std::vector<double>(72, 0.0));
}

}  // namespace
