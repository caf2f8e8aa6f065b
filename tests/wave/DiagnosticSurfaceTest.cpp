// The march's surface levels and the pump velocities against the scalar
// loops they replace, bit for bit, in the kernel set the program runs in:
// card lengths that meet every set's vector tails, and extremes of 0 where
// +0 and -0 tie.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/Bits.h"
#include "wave/EngineConstants.h"
#include "wave/EngineKernels.h"

namespace {

struct SurfaceCase {
  const char* name;
  int N;
  // Loads: 0 a harmonic card; 1 loads of +0 and -0 only, -0 first; 2 loads
  // of +0 and -0 only, +0 first; 3 a largest load of 0, +0 at point 1 and
  // -0 at every other but point 0 (-5); 4 a smallest load of 0, -0 at
  // point 1 and +0 at every other but point 0 (5).  In 3 and 4 the first
  // zero is not in the first lane of a vector.
  int loads;
};

std::vector<double> cardLoads(const SurfaceCase& c) {
  std::vector<double> load(static_cast<std::size_t>(c.N));
  for (int i = 0; i < c.N; ++i) {
    if (c.loads == 0)
      load[i] = 12000.0 + 3000.0 * std::sin(0.37 * i) - 800.0 * std::cos(1.9 * i);
    else if (c.loads <= 2)
      load[i] = (i % 3 == (c.loads == 1 ? 0 : 1)) ? -0.0 : 0.0;
    else if (c.loads == 3)
      load[i] = i == 0 ? -5.0 : i == 1 ? 0.0 : -0.0;
    else
      load[i] = i == 0 ? 5.0 : i == 1 ? -0.0 : 0.0;
  }
  return load;
}

class DiagnosticSurface : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(DiagnosticSurface, LevelsAndExtremesHaveTheBitsOfTheScalarLoops) {
  const SurfaceCase& c = GetParam();
  const std::vector<double> load = cardLoads(c);
  std::vector<double> position(load.size());
  for (int i = 0; i < c.N; ++i) position[i] = 50.0 - 50.0 * std::cos(0.21 * i) + 1e-3 * i;
  const double rwf = 8123.25, DX = 24.7, EAprev = 1.3e7, weight = c.loads == 0 ? 54.9 : 0.0;

  std::vector<double> u0(load.size()), u1(load.size());
  const DiagnosticSurfaceExtremes e = DiagnosticSurfaceLevels(
      {position.data(), load.data(), c.N, rwf, DX, EAprev, weight, u0.data(), u1.data()});

  double rodMax = -DBL_MAX, rodMin = DBL_MAX, nodeMax = -DBL_MAX, nodeMin = DBL_MAX;
  for (int k = 0; k < c.N; ++k) {
    const double top = position[k] / -kInchesPerFoot;
    EXPECT_TRUE(SameBits(u0[k], top)) << "u0 at " << k;
    EXPECT_TRUE(SameBits(u1[k], top + (load[k] - rwf) * DX / EAprev)) << "u1 at " << k;
    if (load[k] > rodMax) rodMax = load[k];
    if (load[k] < rodMin) rodMin = load[k];
    if (load[k] - weight > nodeMax) nodeMax = load[k] - weight;
    if (load[k] - weight < nodeMin) nodeMin = load[k] - weight;
  }
  EXPECT_TRUE(SameBits(e.loadMax, rodMax)) << e.loadMax << " against " << rodMax;
  EXPECT_TRUE(SameBits(e.loadMin, rodMin)) << e.loadMin << " against " << rodMin;
  EXPECT_TRUE(SameBits(e.nodeLoadMax, nodeMax));
  EXPECT_TRUE(SameBits(e.nodeLoadMin, nodeMin));
}

TEST_P(DiagnosticSurface, VelocitiesHaveTheBitsOfTheScalarLoop) {
  const SurfaceCase& c = GetParam();
  std::vector<double> p(static_cast<std::size_t>(c.N)), v(p.size());
  for (int i = 0; i < c.N; ++i) p[i] = 40.0 - 40.0 * std::cos(0.3 * i) + 0.01 * i * i;
  const double dt = 0.0314159;
  PeriodicVelocities(p.data(), c.N, dt, v.data());
  for (int i = 0; i < c.N; ++i) {
    const double expected = (p[i] - p[i == 0 ? c.N - 1 : i - 1]) / dt;
    EXPECT_TRUE(SameBits(v[i], expected)) << "point " << i;
  }
}

const SurfaceCase kCases[] = {
    {"OnePoint", 1, 0},
    {"TwoPoints", 2, 0},
    {"SevenPoints", 7, 0},
    {"EightPoints", 8, 0},
    {"NinePoints", 9, 0},
    {"SeventeenPoints", 17, 0},
    {"Card200", 200, 0},
    {"Card1001", 1001, 0},
    {"ZerosMinusFirst", 37, 1},
    {"ZerosPlusFirst", 37, 2},
    {"ZerosMinusFirstShort", 5, 1},
    {"ZerosPlusFirstLong", 203, 2},
    {"LargestZeroPlusAfterALane", 40, 3},
    {"SmallestZeroMinusAfterALane", 40, 4},
};

INSTANTIATE_TEST_SUITE_P(Cards, DiagnosticSurface, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
