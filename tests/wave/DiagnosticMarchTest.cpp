// One level of the diagnostic march in the engine's kernel set against the
// recurrence worked point by point here, bit for bit: the new level over its
// window and nothing outside it, the extremes over the stroke, the store row
// and the pump card at every card point.  The shapes put the window's ends,
// the stroke's ends and the turn of the card (card point N - 1 to 0) at
// every place a vector can meet them, with the halves' coefficients shared,
// split by damping, or all split.
#include <gtest/gtest.h>

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/Bits.h"
#include "wave/DiagnosticSolver.h"
#include "wave/EngineConstants.h"
#include "wave/EngineKernels.h"

namespace {

#define EXPECT_SAME_BITS(got, expected, what) \
  EXPECT_EQ(BitsOf(got), BitsOf(expected))    \
      << (what) << ": " << ShownWithBits(got) << ", worked " << ShownWithBits(expected)

struct Shape {
  const char* name;
  int N, lo, hi, strokeBegin;
};

// Which coefficients differ between the halves.
enum class Halves { kShared, kDamped, kEvery };

struct Coefficients {
  const char* name;
  Halves halves;
};

// What the level fills besides itself.
struct Outputs {
  const char* name;
  bool store, pump;
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }
void PrintTo(const Coefficients& c, std::ostream* os) { *os << c.name; }
void PrintTo(const Outputs& o, std::ostream* os) { *os << o.name; }

constexpr double kSentinel = 12345.678;  // what the new level's array held

// The level's inputs, outputs and the values worked here.
struct Level {
  explicit Level(const Shape& s, const Coefficients& c, const Outputs& o)
      : T(s.hi + 2),
        N(s.N),
        u(T),
        uAbove(T),
        below(T, kSentinel),
        downstroke(T),
        halfRemaining(T),
        rowLoads(N, kSentinel),
        rowPositions(N, kSentinel),
        pumpPosition(N, kSentinel),
        pumpLoad(N, kSentinel),
        pumpColor(N, 0) {
    // Outside what the level reads each array holds no number, as in the
    // solver: level j over [lo - 1, hi + 1), level j - 1 over [lo, hi).
    for (int k = 0; k < T; ++k) {
      u[k] = k >= s.lo - 1 && k <= s.hi ? 0.25 * std::sin(0.37 * k) - 0.01 * k : std::nan("");
      uAbove[k] =
          k >= s.lo && k < s.hi ? 0.24 * std::sin(0.37 * k + 0.05) - 0.0101 * k : std::nan("");
    }
    ForEachStrokeHalf(0, T, N, [&](int begin, int end, bool upstroke, int) {
      for (int k = begin; k < end; ++k) downstroke[k] = upstroke ? 0 : -1;
    });
    // The points from each time index on in its half, by the rule of worked().
    for (int k = T - 1; k >= 0; --k)
      halfRemaining[k] =
          k + 1 < T && inDownstroke(k + 1) == inDownstroke(k) ? halfRemaining[k + 1] + 1 : 1;
    DiagnosticStep up{1.9375, -0.4921875, -0.50390625, -0.9453125};
    DiagnosticStep down = up;
    double dampUp = 0.015625, dampDown = dampUp;
    if (c.halves != Halves::kShared) {
      down.now = 1.8984375, down.later = -0.453125, dampDown = 0.03125;
    }
    if (c.halves == Halves::kEvery) down.earlier = -0.5078125, down.above = -0.94140625;
    l = DiagnosticLevel{u.data(),
                        uAbove.data(),
                        below.data(),
                        s.lo,
                        s.hi,
                        s.strokeBegin,
                        N,
                        downstroke.data(),
                        halfRemaining.data(),
                        up,
                        down,
                        dampUp,
                        dampDown,
                        {2500.0, 160000.0, 1.5, -2.0, 0.5, 35.0}};
    if (o.store) {
      l.rowLoads = rowLoads.data();
      l.rowPositions = rowPositions.data();
    }
    if (o.pump) {
      l.pumpPosition = pumpPosition.data();
      l.pumpLoad = pumpLoad.data();
      l.pumpColor = pumpColor.data();
      l.pumpStiffness = 171000.0;
      l.pumpFluid = 3700.0;
      l.pumpColorWord = 0x00FF00FF;
    }
  }

  // The recurrence of the header, one point at a time, each with its own
  // half's coefficients.  Each product and sum is a statement of its own in
  // the order of the header; the baseline target has no fused multiply-add
  // to contract them into.
  struct Point {
    double next, strain, rowLoad, position, pumpLoad;
  };
  bool inDownstroke(int k) const { return k % N >= N / 2; }
  Point worked(int k) const {
    const bool down = inDownstroke(k);
    const DiagnosticStep& s = down ? l.down : l.up;
    const double damp = down ? l.dampDown : l.dampUp;
    double next = s.now * u[k];
    next += s.later * u[k + 1];
    next += s.earlier * u[k - 1];
    next += s.above * uAbove[k];
    double strain = l.load.wBelow * next;
    strain += l.load.wHere * u[k];
    strain += l.load.wAbove * uAbove[k];
    double load = l.load.stiffness * strain;
    load = l.load.rwfBelow + load;
    load -= l.load.fluid;
    const double onePlusDamp = 1.0 + damp;
    double inner = onePlusDamp * u[k + 1];
    inner = u[k - 1] + inner;
    inner -= damp * u[k];
    inner -= uAbove[k];
    const double position = -kInchesPerFoot * inner;
    double pump = 1.5 * next;
    pump -= 2.0 * u[k];
    pump += 0.5 * uAbove[k];
    pump = l.pumpStiffness * pump;
    pump -= l.pumpFluid;
    return {next, strain, load, position, pump};
  }

  int T, N;
  std::vector<double> u, uAbove, below;
  KernelMaskArray downstroke;
  std::vector<int32_t> halfRemaining;
  std::vector<double> rowLoads, rowPositions, pumpPosition, pumpLoad;
  std::vector<int32_t> pumpColor;
  DiagnosticLevel l{};
};

using Case = std::tuple<Shape, Coefficients, Outputs>;

class DiagnosticMarch : public ::testing::TestWithParam<Case> {};

TEST_P(DiagnosticMarch, EveryPointIsTheWorkedRecurrence) {
  const auto& [shape, coefficients, outputs] = GetParam();
  Level level(shape, coefficients, outputs);
  const DiagnosticLevelExtremes e = MarchDiagnosticLevel(level.l);

  for (int k = 0; k < level.T; ++k) {
    const std::string at = "time index " + std::to_string(k);
    if (k < shape.lo || k >= shape.hi) {
      EXPECT_SAME_BITS(level.below[k], kSentinel, at + " (outside the window)");
    } else {
      EXPECT_SAME_BITS(level.below[k], level.worked(k).next, at);
    }
  }

  const int strokeEnd = shape.strokeBegin + shape.N;
  DiagnosticLevelExtremes worked{-DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX, DBL_MAX};
  std::vector<int> seen(shape.N, 0);
  for (int k = shape.strokeBegin; k < strokeEnd; ++k) {
    const Level::Point p = level.worked(k);
    const int i = k % shape.N;
    ++seen[i];
    worked.strainMax = p.strain > worked.strainMax ? p.strain : worked.strainMax;
    worked.strainMin = p.strain < worked.strainMin ? p.strain : worked.strainMin;
    const std::string at = "card point " + std::to_string(i);
    if (outputs.store) {
      EXPECT_SAME_BITS(level.rowLoads[i], p.rowLoad, at + " row load");
      EXPECT_SAME_BITS(level.rowPositions[i], p.position, at + " row position");
    }
    if (outputs.pump) {
      EXPECT_SAME_BITS(level.pumpPosition[i], p.position, at + " pump position");
      EXPECT_SAME_BITS(level.pumpLoad[i], p.pumpLoad, at + " pump load");
      EXPECT_EQ(level.pumpColor[i], 0x00FF00FF) << at;
      worked.pumpLoadMax = p.pumpLoad > worked.pumpLoadMax ? p.pumpLoad : worked.pumpLoadMax;
      worked.pumpLoadMin = p.pumpLoad < worked.pumpLoadMin ? p.pumpLoad : worked.pumpLoadMin;
      worked.pumpPositionMin =
          p.position < worked.pumpPositionMin ? p.position : worked.pumpPositionMin;
    }
  }
  for (int i = 0; i < shape.N; ++i) ASSERT_EQ(seen[i], 1) << "the stroke covers card point " << i;
  if (!outputs.store) {
    for (int i = 0; i < shape.N; ++i) EXPECT_SAME_BITS(level.rowLoads[i], kSentinel, "row");
  }
  EXPECT_SAME_BITS(e.strainMax, worked.strainMax, "strain maximum");
  EXPECT_SAME_BITS(e.strainMin, worked.strainMin, "strain minimum");
  EXPECT_SAME_BITS(e.pumpLoadMax, worked.pumpLoadMax, "pump load maximum");
  EXPECT_SAME_BITS(e.pumpLoadMin, worked.pumpLoadMin, "pump load minimum");
  EXPECT_SAME_BITS(e.pumpPositionMin, worked.pumpPositionMin, "lowest pump position");
}

// Windows as the solver's levels have them (T = N + 2M - 1 time indices,
// level j + 1 over [j, T - 1 - j), the stroke from M - 1), and the shapes
// around them: stretches before and after the stroke of a few points, the
// stroke meeting the turn of the card a few points from either of its ends,
// halves of whole vectors, cards and windows narrower than a vector.
const Shape kShapes[] = {
    {"Reference1000FirstLevel", 1000, 1, 1557, 279},
    {"Reference1000PumpLevel", 1000, 279, 1279, 279},
    {"Reference200MidLevel", 200, 70, 408, 139},
    {"FewPointsEitherSide", 200, 276, 482, 279},
    {"OnePointEitherSide", 203, 99, 304, 100},
    {"TurnThreeAfterTheStrokeBegins", 203, 190, 420, 200},
    {"TurnTwoBeforeTheStrokeEnds", 203, 150, 420, 205},
    {"TurnAtTheStrokeBegin", 203, 150, 420, 203},
    {"TurnOneAfterTheStrokeBegins", 64, 20, 140, 63},
    {"TurnSevenBeforeTheStrokeEnds", 64, 20, 140, 71},
    {"OddCard4001", 4001, 300, 4819, 559},
    // Halves that turn on the vectors' bounds of every set: no vector
    // straddles, each half ends with a whole vector.
    {"HalvesTurnOnVectorBounds", 64, 32, 224, 64},
    {"HalvesOfEightPoints", 16, 8, 72, 16},
    {"CardOfNinePoints", 9, 3, 20, 5},
    {"CardOfEightPoints", 8, 2, 20, 7},
    {"CardOfSevenPoints", 7, 3, 14, 3},
    {"CardOfFourPoints", 4, 1, 12, 3},
    {"CardOfThreePoints", 3, 1, 8, 2},
    {"OnePointCard", 1, 1, 4, 2},
    {"WindowNarrowerThanAVector", 5, 2, 9, 3},
};

const Coefficients kCoefficients[] = {
    {"SharedHalves", Halves::kShared},
    {"DampingSplitsTheHalves", Halves::kDamped},
    {"EveryCoefficientSplit", Halves::kEvery},
};

const Outputs kOutputs[] = {
    {"LevelAlone", false, false},
    {"StoreRowAndPumpCard", true, true},
};

INSTANTIATE_TEST_SUITE_P(Shapes, DiagnosticMarch,
                         ::testing::Combine(::testing::ValuesIn(kShapes),
                                            ::testing::ValuesIn(kCoefficients),
                                            ::testing::ValuesIn(kOutputs)),
                         [](const auto& i) {
                           return std::string(std::get<0>(i.param).name) +
                                  std::get<1>(i.param).name + std::get<2>(i.param).name;
                         });

}  // namespace
