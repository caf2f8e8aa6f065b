// The pumping unit through the C interface: its description record, the
// permissible-load curve with the host's bounds, and every call a host can
// get wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NullHandleRefusal.h"

namespace {

// Drives the pumping unit calls of the C interface and compares what they return with the design
// object behind the handle. The record tests store a PuInfo_t, read it back byte for byte and
// watch predDirty, which an accepted record sets. The load tests take a curve through the handle
// and compare it with an unbounded curve or with one asked directly from a PuObj. Buffers are
// filled with kSentinel first, so an entry the call left alone can be told from one it wrote.
// LogCapture is opened after the set-up, so its counts cover just the calls under test.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSentinel = 1e9;  // outside every bound below
constexpr int kBeamPoints = 72;

// Compares bytes, not values, because a record holding NaN must equal its stored copy, and NaN
// compares unequal to itself.
bool sameBytes(const PuInfo_t& a, const PuInfo_t& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(PumpingUnitRecord, NewDesignHoldsTheDefaultUnit) {
  DesignHandle h;
  const PuInfo_t u = GetPuInfo(h);
  EXPECT_EQ(u.Type, 'C');
  EXPECT_EQ(u.Rotate, 1);
  EXPECT_EQ((std::vector<double>{u.A, u.P, u.C, u.I, u.K, u.R}),
            (std::vector<double>{129.0, 132.0, 111.07205, 111.0, 175.55, 42.0}));
  EXPECT_EQ(u.Structure, 29800.0);
}

TEST(PumpingUnitRecord, SetThenGetGivesTheSameBytesAndMarksThePredictiveRun) {
  DesignHandle h;
  const PuInfo_t before = GetPuInfo(h);
  EXPECT_FALSE(Design(h).predDirty);
  LogCapture log;
  // The record is the one already held, yet setting it still marks the predictive run as due.
  EXPECT_EQ(SetPuInfo(h, before), 1);
  EXPECT_EQ(log.count(), 0u) << log.text();
  EXPECT_TRUE(sameBytes(GetPuInfo(h), before));
  EXPECT_TRUE(Design(h).predDirty);
}

TEST(PumpingUnitRecord, ApiRecordGivesTheSameUnit) {
  DesignHandle byInfo, byApi;
  PuInfo_t unit = GetPuInfo(byInfo);
  // A type other than the default 'C' makes sure both calls really change their unit; otherwise
  // two untouched designs would pass as equal.
  unit.Type = 'M';
  ASSERT_EQ(SetPuInfo(byInfo, unit), 1);
  ASSERT_EQ(SetPuApi(byApi, unit), 1);
  EXPECT_TRUE(sameBytes(GetPuInfo(byInfo), GetPuInfo(byApi)));
  // The stroke length is not in the record compared above, so it is checked separately on the two
  // units.
  EXPECT_EQ(Design(byInfo).pumpingUnit.strokeLength, Design(byApi).pumpingUnit.strokeLength);
  EXPECT_TRUE(Design(byApi).predDirty);
}

// A record is stored as given; what the model cannot use is logged once.
struct OddUnit {
  const char* name;
  // Edits a copy of the default record, so each case differs from a usable unit in one field.
  std::function<void(PuInfo_t&)> change;
  // Part of the one expected message; a substring is enough.
  const char* logged;
};
void PrintTo(const OddUnit& c, std::ostream* os) { *os << c.name; }

class OddUnitRecord : public ::testing::TestWithParam<OddUnit> {};

TEST_P(OddUnitRecord, StoredAndLoggedOnce) {
  DesignHandle h;
  PuInfo_t unit = GetPuInfo(h);
  GetParam().change(unit);
  LogCapture log;
  EXPECT_EQ(SetPuInfo(h, unit), 1);
  ASSERT_EQ(log.count(), 1u) << log.text();
  EXPECT_EQ(log.countContaining(GetParam().logged), 1u) << log.text();
  EXPECT_TRUE(sameBytes(GetPuInfo(h), unit));
  std::vector<double> positions(kBeamPoints), loads(kBeamPoints);
  // Clearing the log here separates the message of the set call from the curve request, which must
  // succeed without repeating it.
  log.clear();
  EXPECT_EQ(GetPermissibleLoads(h, positions.data(), loads.data(), kBeamPoints, 0, 20000), 1);
  EXPECT_EQ(log.count(), 0u) << log.text();
}

// In the usual beam geometry R = 100 carries the crank pin as far as 175.55 + 100 = 275.55 from
// the beam's pivot, more than C + P = 243.07 can span. The default R = 42 reaches 217.55, which
// closes.
INSTANTIATE_TEST_SUITE_P(Records, OddUnitRecord,
                         ::testing::Values(OddUnit{"NotANumberGeometry",
                                                   [](PuInfo_t& u) { u.A = kNaN; }, "Warning: "},
                                           OddUnit{"LinkageThatCannotClose",
                                                   [](PuInfo_t& u) { u.R = 100; }, "Warning: "},
                                           OddUnit{"UnknownType", [](PuInfo_t& u) { u.Type = 'Z'; },
                                                   "Unsupported Pumping Unit Type: Z"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(PumpingUnitByName, NotSupported) {
  DesignHandle h;
  const PuInfo_t before = GetPuInfo(h);
  LogCapture log;
  EXPECT_EQ(SetPuByName(h, "C-320D-256-120"), 0);
  EXPECT_EQ(SetPuByName(h, nullptr), 0);
  ASSERT_EQ(log.count(), 2u) << log.text();
  EXPECT_EQ(log.lines()[0], "TODO: SetPuByName(C-320D-256-120)");
  // How a null name is printed is left open, so only the start of the line is compared; rfind with
  // position 0 matches at the beginning or not at all.
  EXPECT_EQ(log.lines()[1].rfind("TODO: SetPuByName(", 0), 0u) << log.lines()[1];
  EXPECT_TRUE(sameBytes(GetPuInfo(h), before));
  EXPECT_FALSE(Design(h).predDirty);
}

// ---------------------------------------------------------------------------
// Permissible loads

// The unit's own curve, unbounded, n points.
struct Curve {
  std::vector<double> positions, loads;
};
Curve curveOf(dalv_opaque* h, int n, double lo, double hi) {
  Curve c{std::vector<double>(n, kSentinel), std::vector<double>(n, kSentinel)};
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
  // that returns a Curve.
  EXPECT_EQ(GetPermissibleLoads(h, c.positions.data(), c.loads.data(), n, lo, hi), 1);
  return c;
}

TEST(PermissibleLoads, BoundsTurnLoadsOutsideIntoGaps) {
  DesignHandle h;
  const Curve raw = curveOf(h, kBeamPoints, -kInf, kInf);
  const Curve bounded = curveOf(h, kBeamPoints, 0, 20000);
  int gaps = 0;
  for (int i = 0; i < kBeamPoints; ++i) {
    EXPECT_EQ(bounded.positions[i], raw.positions[i]);
    // Both bounds are inclusive: a load of exactly 0 or 20,000 lb is kept. Positions stay even
    // where the load becomes a gap.
    const bool outside = raw.loads[i] < 0 || raw.loads[i] > 20000;
    gaps += outside;
    if (outside)
      EXPECT_TRUE(std::isnan(bounded.loads[i])) << i;
    else
      EXPECT_EQ(bounded.loads[i], raw.loads[i]) << i;
  }
  // The default unit: -125,452 lb at 0 degrees, 22,157 lb at 90.
  EXPECT_GT(gaps, 2);
  EXPECT_LT(gaps, kBeamPoints);
}

TEST(PermissibleLoads, BoundThatIsNotFiniteChangesNothing) {
  DesignHandle h;
  // A default PuObj stands for the unit of a new design, so its curve, taken without any bounds,
  // is the reference.
  PuObj unit;
  std::vector<double> p(kBeamPoints), l(kBeamPoints);
  unit.GetPermissibleLoads(0, p.data(), l.data(), kBeamPoints);
  // One bound that is not finite switches off the other as well: with 0 and infinity the negative
  // loads stay. Comparing whole vectors also rules out gaps, since a NaN would make them unequal.
  for (auto [lo, hi] : {std::pair{0.0, kInf}, std::pair{-kInf, 20000.0}, std::pair{kNaN, 1.0},
                        std::pair{0.0, kNaN}}) {
    const Curve c = curveOf(h, kBeamPoints, lo, hi);
    EXPECT_EQ(c.loads, l) << lo << " " << hi;
    EXPECT_EQ(c.positions, p);
  }
}

// The beam curve has 72 points; what the host asks beyond stays its own,
// also under the bounds.
TEST(PermissibleLoads, BeamCurveLeavesEntriesPast72) {
  DesignHandle h;
  LogCapture log;
  // Asks for 100 points, 28 more than the curve has; the call still answers 1 and logs once.
  const Curve c = curveOf(h, 100, 0, 20000);
  EXPECT_EQ(log.count(), 1u) << log.text();  // the size message
  for (int i = kBeamPoints; i < 100; ++i) {
    EXPECT_EQ(c.positions[i], kSentinel) << i;
    EXPECT_EQ(c.loads[i], kSentinel) << i;
  }
}

// The predictive spm drives the belt unit's curve.
TEST(PermissibleLoads, BeltCurveAtThePredictiveSpeed) {
  DesignHandle h;
  dalv& d = Design(h);
  PuInfo_t unit = GetPuInfo(h);
  unit.Type = 'X';
  SetPuInfo(h, unit);
  d.pumpingUnit.sprocketRadius = 20;
  d.pumpingUnit.sprocketDistance = 250;
  // The sprocket fields are written directly, past SetPuInfo, so the values derived from them have
  // to be recomputed before a curve is asked for.
  d.pumpingUnit.RecalcParams();
  d.predConfig.SetSpm(4);
  const Curve c = curveOf(h, 10, -kInf, kInf);
  std::vector<double> p(10), l(10);
  // The same speed, 4, is passed by hand here; the call through the handle has to take it from
  // predConfig.
  d.pumpingUnit.GetPermissibleLoads(4, p.data(), l.data(), 10);
  EXPECT_EQ(c.loads, l);
  EXPECT_EQ(c.positions, p);
}

// n = 0 or less asks for nothing, for every family; null buffers are
// refused only when points are asked for.
struct CountCase {
  const char* name;
  char type;
  // The number of points asked for; it may be negative.
  int32_t n;
  // Passes null for both buffers instead of the arrays of eight.
  bool nullBuffers;
  int32_t result;
  // Expected log lines: 0 where the request is empty, 1 where it is refused.
  size_t lines;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class PermissibleLoadCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(PermissibleLoadCount, NothingWrittenOutsideTheRequest) {
  const CountCase& k = GetParam();
  DesignHandle h;
  PuInfo_t unit = GetPuInfo(h);
  unit.Type = k.type;
  SetPuInfo(h, unit);
  // Eight entries suffice even for the case of 72 points, because that one passes null buffers.
  std::vector<double> positions(8, kSentinel), loads(8, kSentinel);
  LogCapture log;
  EXPECT_EQ(GetPermissibleLoads(h, k.nullBuffers ? nullptr : positions.data(),
                                k.nullBuffers ? nullptr : loads.data(), k.n, 0, 20000),
            k.result);
  EXPECT_EQ(log.count(), k.lines) << log.text();
  EXPECT_EQ(positions, std::vector<double>(8, kSentinel));
  EXPECT_EQ(loads, std::vector<double>(8, kSentinel));
}

// INT32_MIN has no positive counterpart in 32 bits, so it would expose a count that is negated or
// turned into a size before its sign is tested.
INSTANTIATE_TEST_SUITE_P(
    Requests, PermissibleLoadCount,
    ::testing::Values(CountCase{"BeamMinusOne", 'C', -1, false, 1, 0},
                      CountCase{"HydraulicMinusOne", 'H', -1, false, 1, 0},
                      CountCase{"BeltMinusOne", 'X', -1, false, 1, 0},
                      CountCase{"HydraulicMostNegative", 'H', INT32_MIN, false, 1, 0},
                      CountCase{"BeamZero", 'C', 0, false, 1, 0},
                      CountCase{"BeltZero", 'X', 0, false, 1, 0},
                      CountCase{"NullBuffersWithoutPoints", 'H', 0, true, 1, 0},
                      CountCase{"NullBuffersBeam", 'C', 72, true, 0, 1},
                      CountCase{"NullBuffersHydraulic", 'H', 8, true, 0, 1},
                      CountCase{"NullBuffersBelt", 'X', 8, true, 0, 1}),
    [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// A bad handle: the neutral answer and one line.

double gPositions[72], gLoads[72];

// Each entry turns its answer into one double so that calls with different return types fit one
// table. The lambdas capture nothing, which is why the load buffers live at namespace scope.
const NullHandleCall kNullHandleCalls[] = {
    {"GetPuInfo",
     [](dalv_opaque* h) {
       const PuInfo_t u = GetPuInfo(h);
       return u.A + u.Type + u.Structure;
     }},
    {"SetPuInfo", [](dalv_opaque* h) { return double(SetPuInfo(h, PuInfo_t{})); }},
    {"SetPuApi", [](dalv_opaque* h) { return double(SetPuApi(h, PuApi_t{})); }},
    {"SetPuByName", [](dalv_opaque* h) { return double(SetPuByName(h, "x")); }},
    {"GetPermissibleLoads",
     [](dalv_opaque* h) { return double(GetPermissibleLoads(h, gPositions, gLoads, 72, 0, 1)); }},
};
DALV_NULL_HANDLE_REFUSALS(PumpingUnitNullHandle, kNullHandleCalls);

}  // namespace
