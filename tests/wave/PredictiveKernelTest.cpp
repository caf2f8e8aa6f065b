// The predictive kernels of the set this program runs in, as a run takes
// them once (ActivePredictiveKernels), against the formulas of their
// contracts evaluated here point by point: the node update of nodes 1..M-1
// and the rod loads of entries 1..M-1 with every entry 0..M entering the
// extremes, bit for bit, over node counts that meet each set's vector
// tails.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/Bits.h"
#include "wave/EngineKernels.h"

namespace {

// Distinct values of the size of displacements (ft), loads (lb) and
// coefficients, different for each array through `seed`.
std::vector<double> values(int n, double scale, int seed) {
  std::vector<double> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[i] = scale * std::sin(0.37 * (i + 1) * (seed + 1) + seed);
  return v;
}

struct KernelCase {
  const char* name;
  int M;  // nodes; entries 0..M
};
void PrintTo(const KernelCase& c, std::ostream* os) { *os << c.name; }

const KernelCase kCases[] = {
    {"ThreeNodes", 3},     {"FourNodes", 4},         {"FiveNodes", 5},         {"TenNodes", 10},
    {"ReferenceWell", 20}, {"ThirtySevenNodes", 37}, {"HundredOneNodes", 101},
};

class PredictiveKernelsInSet : public ::testing::TestWithParam<KernelCase> {};

TEST_P(PredictiveKernelsInSet, NodeUpdateIsTheFormula) {
  const int M = GetParam().M;
  const std::vector<double> above = values(M, 0.5, 1), below = values(M, 0.5, 2),
                            centre = values(M, 1.0, 3), previousTerm = values(M, 0.9, 4),
                            prev = values(M + 1, 1e-2, 5), current = values(M + 1, 1e-2, 6);
  std::vector<double> next(M + 1, -1.0);
  ActivePredictiveKernels().nodes({above.data(), below.data(), centre.data(), previousTerm.data()},
                                  M, prev.data(), current.data(), next.data());
  EXPECT_EQ(next[0], -1.0);
  EXPECT_EQ(next[M], -1.0);
  for (int r = 1; r < M; ++r) {
    const double expected = above[r] * current[r - 1] + below[r] * current[r + 1] +
                            centre[r] * current[r] - previousTerm[r] * prev[r];
    ASSERT_EQ(BitsOf(next[r]), BitsOf(expected)) << "node " << r;
  }
}

// Two stored steps: the second's loads widen some extremes and leave others.
TEST_P(PredictiveKernelsInSet, RodLoadsAndTheirExtremesAreTheFormula) {
  const int M = GetParam().M;
  const std::vector<double> gain = values(M, 3e7, 7), offset = values(M, 5e3, 8);
  // Entry 1 reads below and entry M - 1 above, as a run lays them; the
  // others in runs of either side.
  std::vector<double> direction(M, 1.0);
  for (int r = 2; r < M; ++r) direction[r] = (r / 3) % 2 == 0 ? -1.0 : 1.0;
  direction[M - 1] = -1.0;
  const PredictiveLoadTerms terms{gain.data(), offset.data(), direction.data()};
  std::vector<double> loadMax(M + 1, -1e300), loadMin(M + 1, 1e300);
  for (int step = 0; step < 2; ++step) {
    const std::vector<double> u = values(M + 1, 1e-3, 9 + step);
    std::vector<double> loads(M + 1, 0.0);
    loads[0] = 1000.0 * (step + 1);
    loads[M] = -500.0 * (step + 1);
    std::vector<double> expectedMax = loadMax, expectedMin = loadMin, expected = loads;
    for (int r = 1; r < M; ++r) {
      const int d = direction[r] < 0 ? -1 : 1;
      expected[r] = gain[r] * (1.5 * u[r] - 2.0 * u[r + d] + 0.5 * u[r + 2 * d]) + offset[r];
    }
    for (int r = 0; r <= M; ++r) {
      if (expected[r] > expectedMax[r]) expectedMax[r] = expected[r];
      if (expected[r] < expectedMin[r]) expectedMin[r] = expected[r];
    }
    ActivePredictiveKernels().rodLoads(terms, M, u.data(), loads.data(), loadMax.data(),
                                       loadMin.data());
    for (int r = 0; r <= M; ++r) {
      ASSERT_EQ(BitsOf(loads[r]), BitsOf(expected[r])) << "step " << step << " entry " << r;
      ASSERT_EQ(BitsOf(loadMax[r]), BitsOf(expectedMax[r])) << "step " << step << " entry " << r;
      ASSERT_EQ(BitsOf(loadMin[r]), BitsOf(expectedMin[r])) << "step " << step << " entry " << r;
    }
  }
}

// Without extremes the loads alone are written, entries 0 and M untouched.
TEST_P(PredictiveKernelsInSet, RodLoadsWithoutExtremes) {
  const int M = GetParam().M;
  const std::vector<double> gain = values(M, 3e7, 11), offset = values(M, 5e3, 12);
  std::vector<double> direction(M, -1.0);
  direction[1] = 1.0;
  const std::vector<double> u = values(M + 1, 1e-3, 13);
  std::vector<double> loads(M + 1, 7.0);
  ActivePredictiveKernels().rodLoads({gain.data(), offset.data(), direction.data()}, M, u.data(),
                                     loads.data(), nullptr, nullptr);
  EXPECT_EQ(loads[0], 7.0);
  EXPECT_EQ(loads[M], 7.0);
  for (int r = 1; r < M; ++r) {
    const int d = direction[r] < 0 ? -1 : 1;
    const double expected =
        gain[r] * (1.5 * u[r] - 2.0 * u[r + d] + 0.5 * u[r + 2 * d]) + offset[r];
    ASSERT_EQ(BitsOf(loads[r]), BitsOf(expected)) << "entry " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(NodeCounts, PredictiveKernelsInSet, ::testing::ValuesIn(kCases),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
