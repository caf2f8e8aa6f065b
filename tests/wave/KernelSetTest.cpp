// The engine's kernel sets give the same cards: the reference well run with
// every configuration due, intermediate cards kept, in each set this
// processor runs, against the baseline set, bit for bit.  Short cards (a
// stroke narrower than a vector) and long ones meet the sets' point-by-point
// levels and overlapping last vectors; uneven damping gives each stroke half
// coefficients of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "dalv/dalv.h"
#include "tests/support/Bits.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/ReferenceWell.h"
#include "wave/EngineKernels.h"

namespace {

// Every card a host reads after a run, by name.
struct Cards {
  std::vector<std::pair<std::string, std::vector<double>>> arrays;
  std::vector<int32_t> colors;

  void Add(const std::string& name, std::vector<double> values) {
    arrays.emplace_back(name, std::move(values));
  }
};

using PairGetter = int32_t (*)(dalv_opaque*, double*, double*);
using Getter = int32_t (*)(dalv_opaque*, double*);

// The downstroke damping of both sides.
bool setDampingDown(dalv_opaque* h, double damping) {
  WaveParams_t p = GetWaveParams(h);
  p.dampingDownDiag = p.dampingDownPred = damping;
  return SetWaveParams(h, p) == 1;
}

Cards run(int measuredPoints, int upscaledPoints, double dampingDown) {
  DesignHandle h;
  Cards c;
  if (!reference_well::SetWellOn(h) || !setDampingDown(h, dampingDown) ||
      !reference_well::LoadPredSurfaceAsMeasured(h, measuredPoints) ||
      SetUpscaledDynoPointCount(h, upscaledPoints) != 1 || SetSaveIntermediateCards(h, 1, 1) != 1 ||
      RunDesign(h) != 1) {
    ADD_FAILURE() << "the reference well did not run";
    return c;
  }
  const int counts[3] = {GetMeasuredDynoPointCount(h), GetUpscaledDynoPointCount(h),
                         GetPredDynoPointCount(h)};
  const char* names[3] = {"meas", "upsc", "pred"};
  const PairGetter pumps[3] = {GetMeasuredPump, GetUpscaledPump, GetPredPump};
  const Getter velocities[3] = {GetMeasuredPumpVelocity, GetUpscaledPumpVelocity,
                                GetPredPumpVelocity};
  const PairGetter surfaces[3] = {GetMeasuredDyno, GetUpscaledDyno, GetPredDyno};
  int32_t (*const colorGetters[3])(dalv_opaque*, int32_t*) = {
      GetMeasuredPumpColors, GetUpscaledPumpColors, GetPredPumpColors};
  for (int t = 0; t < 3; ++t) {
    const int n = counts[t];
    std::vector<double> p(static_cast<std::size_t>(n)), l(p.size()), v(p.size());
    std::vector<int32_t> colors(p.size());
    surfaces[t](h, p.data(), l.data());
    c.Add(std::string(names[t]) + " surface position", p);
    c.Add(std::string(names[t]) + " surface load", l);
    pumps[t](h, p.data(), l.data());
    c.Add(std::string(names[t]) + " pump position", p);
    c.Add(std::string(names[t]) + " pump load", l);
    velocities[t](h, v.data());
    c.Add(std::string(names[t]) + " pump velocity", v);
    colorGetters[t](h, colors.data());
    c.colors.insert(c.colors.end(), colors.begin(), colors.end());
  }
  // The intermediate cards at every node of the runs that keep them, MEAS
  // and PRED (the upscaled run keeps none).
  const WaveParamsReadOnly_t ro = GetWaveParamsReadOnly(h);
  for (int t : {0, 2}) {
    const int M = t == 0 ? ro.nodeCountMeas : ro.nodeCountPred;
    std::vector<double> p(static_cast<std::size_t>(counts[t])), l(p.size());
    for (int node = 0; node <= M; ++node) {
      if (GetIntermediateCard(h, node, t + 1, p.data(), l.data()) != 1) {
        ADD_FAILURE() << names[t] << " keeps no intermediate card at node " << node;
        continue;
      }
      c.Add(std::string(names[t]) + " node " + std::to_string(node) + " position", p);
      c.Add(std::string(names[t]) + " node " + std::to_string(node) + " load", l);
    }
  }
  // Rod loading along each string.
  int32_t (*const rodCounts[3])(dalv_opaque*) = {
      GetMeasuredRodLoadingCount, GetUpscaledRodLoadingCount, GetPredRodLoadingCount};
  int32_t (*const rods[3])(dalv_opaque*, double*, double*, double*, double*, double*) = {
      GetMeasuredRodLoading, GetUpscaledRodLoading, GetPredRodLoading};
  for (int t = 0; t < 3; ++t) {
    const int rows = rodCounts[t](h);
    std::vector<double> r(5 * static_cast<std::size_t>(std::max(rows, 0)));
    rods[t](h, r.data(), r.data() + rows, r.data() + 2 * rows, r.data() + 3 * rows,
            r.data() + 4 * rows);
    c.Add(std::string(names[t]) + " rod loading", r);
  }
  return c;
}

struct SizeCase {
  const char* name;
  int measuredPoints, upscaledPoints;
  double dampingDown = 0.2;  // the reference well's upstroke damping: both halves alike
};

class KernelSets : public ::testing::TestWithParam<SizeCase> {};

TEST_P(KernelSets, EverySetGivesTheBaselineCards) {
  const KernelSet before = ActiveKernelSet();
  ASSERT_TRUE(PinKernelSet(KernelSet::Baseline));
  const SizeCase& p = GetParam();
  const Cards reference = run(p.measuredPoints, p.upscaledPoints, p.dampingDown);
  ASSERT_FALSE(reference.arrays.empty());
  int compared = 0;
  for (KernelSet set : kKernelSets) {
    if (set == KernelSet::Baseline || !PinKernelSet(set)) continue;
    SCOPED_TRACE(KernelSetName(set));
    const Cards cards = run(p.measuredPoints, p.upscaledPoints, p.dampingDown);
    ASSERT_EQ(cards.arrays.size(), reference.arrays.size());
    EXPECT_EQ(cards.colors, reference.colors);
    for (std::size_t a = 0; a < reference.arrays.size(); ++a) {
      const auto& [name, expected] = reference.arrays[a];
      const std::vector<double>& got = cards.arrays[a].second;
      ASSERT_EQ(got.size(), expected.size()) << name;
      for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(BitsOf(got[i]), BitsOf(expected[i]))
            << name << " at " << i << ": " << ShownWithBits(got[i]) << ", baseline "
            << ShownWithBits(expected[i]);
    }
    ++compared;
  }
  PinKernelSet(before);
  if (compared == 0) GTEST_SKIP() << "this processor runs the baseline set alone";
}

const SizeCase kSizes[] = {
    {"Reference", 200, 1000},
    {"ShortCards", 7, 13},  // strokes narrower than a vector: point by point
    {"OddCards", 203, 4001},
    // Each stroke half with its own coefficients, chosen point by point.
    {"UnevenDamping", 203, 1000, 0.45},
    {"UnevenDampingShortCards", 7, 13, 0.45},
};

INSTANTIATE_TEST_SUITE_P(Cases, KernelSets, ::testing::ValuesIn(kSizes),
                         [](const auto& i) { return std::string(i.param.name); });

// The seam: a set the processor does not run is refused and changes
// nothing; the baseline set always runs.
TEST(KernelSetSeam, PinsWhatRunsAndRefusesTheRest) {
  const KernelSet before = ActiveKernelSet();
  EXPECT_TRUE(KernelSetRuns(KernelSet::Baseline));
  for (KernelSet set : kKernelSets) {
    const KernelSet active = ActiveKernelSet();
    const bool pinned = PinKernelSet(set);
    EXPECT_EQ(pinned, KernelSetRuns(set)) << KernelSetName(set);
    EXPECT_EQ(ActiveKernelSet(), pinned ? set : active) << KernelSetName(set);
  }
  PinKernelSet(before);
}

// A value past either end of the list names no set: no name, never runs,
// never pinned.
TEST(KernelSetSeam, RefusesAValueThatNamesNoSet) {
  const KernelSet before = ActiveKernelSet();
  for (int32_t value : {-1, static_cast<int32_t>(std::size(kKernelSets))}) {
    const KernelSet none = static_cast<KernelSet>(value);
    EXPECT_STREQ(KernelSetName(none), "unknown") << value;
    EXPECT_FALSE(KernelSetRuns(none)) << value;
    EXPECT_FALSE(PinKernelSet(none)) << value;
    EXPECT_EQ(ActiveKernelSet(), before) << value;
  }
}

// The sets the build registers the test programs for (read from the same
// list by CMake) are the engine's, by name and in order, each named once.
TEST(KernelSetSeam, TheBuildRegistersEverySet) {
  std::string names;
  for (KernelSet set : kKernelSets) {
    if (!names.empty()) names += ',';
    names += KernelSetName(set);
  }
  EXPECT_EQ(names, DALV_REGISTERED_KERNEL_SETS);
  for (std::size_t a = 0; a < std::size(kKernelSets); ++a)
    for (std::size_t b = a + 1; b < std::size(kKernelSets); ++b)
      EXPECT_STRNE(KernelSetName(kKernelSets[a]), KernelSetName(kKernelSets[b]));
}

}  // namespace
