// The run configuration: defaults, setters and their recompute flags, rod
// string and tubing replacement, the card arrays and the intermediate cards.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/AddressSpaceCap.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"
#include "tests/support/ReferenceWell.h"
#include "wave/WaveConfig.h"

namespace {

// Drives a run configuration and its intermediate-card store through their public calls and checks
// the fields, return values and log lines each call leaves behind. Setters are judged by what they
// store and by the two recompute flags they raise, replacements by what survives from the string
// or tubing before them. LogCapture is mostly opened after the set-up, so that its counts cover
// only the calls under test. The allocation cases run under an address-space cap, and prepared
// wells come from reference_well.
TEST(WaveConfig, NewConfiguration) {
  WaveConfig c("A name longer than fifteen", true);
  EXPECT_STREQ(c.name, "A name longer t");
  EXPECT_EQ(c.nodeCount, 100);
  EXPECT_EQ(c.pointCount, 0);
  // The starting value for a running minimum: the first node length counted by countTaperNodes()
  // replaces it.
  EXPECT_EQ(c.minNodeLength, DBL_MAX);
  EXPECT_EQ(c.sgFluid, 1.0);
  EXPECT_EQ(c.plungerDiameter, 1.5);
  EXPECT_EQ(c.plungerLength, 48.0);
  EXPECT_EQ(c.plungerFit, 0.005);
  EXPECT_EQ(c.desiredPointCount, 200);
  EXPECT_FALSE(c.HasAllFieldsSet());
  EXPECT_FALSE(c.HasValidFeaNodes());
  // With neither flag raised, UpdateCalcdConfig() and PrepareForRun() have nothing to recompute.
  EXPECT_FALSE(c.needsUpdateCDTs || c.needsBuildFeaNodes);
  // The getters below answer for missing rods and tubing without a log line, unlike
  // GetTubingObj(), which warns.
  LogCapture log;
  EXPECT_EQ(c.GetPumpDepth(), 0.0);
  EXPECT_EQ(c.GetAnchorDepth(), -1.0);
  EXPECT_EQ(c.GetRwf(), 0.0);
  EXPECT_EQ(c.GetTaperArray(), nullptr);
  EXPECT_EQ(c.GetTubingArray(), nullptr);
  EXPECT_EQ(log.count(), 0u) << log.text();
}

struct SpmCase {
  const char* name;
  double spm;
  bool accepted;
};
// googletest finds PrintTo by argument-dependent lookup and prints the case's name instead of its
// raw bytes.
void PrintTo(const SpmCase& c, std::ostream* os) { *os << c.name; }

class SetSpm : public ::testing::TestWithParam<SpmCase> {};

TEST_P(SetSpm, StoresAndSetsThePeriodOnlyForAUsableSpeed) {
  WaveConfig c("MEAS", true);
  // A marker that no accepted case produces (10 strokes a minute gives 60 / 10 = 6 s), so finding
  // 7 afterwards shows that a refused speed left the period alone.
  c.period = 7.0;
  EXPECT_EQ(c.SetSpm(GetParam().spm), GetParam().accepted);
  EXPECT_EQ(c.needsUpdateCDTs && c.needsBuildFeaNodes, GetParam().accepted);
  if (GetParam().accepted)
    EXPECT_DOUBLE_EQ(c.period, 60.0 / GetParam().spm);
  else
    EXPECT_EQ(c.period, 7.0);
}

// Zero would give an infinite period and infinity a period of 0, hence a time step of 0, from
// which no nodes can be built. NaN fails every ordered comparison, so it needs a case of its own.
INSTANTIATE_TEST_SUITE_P(Cases, SetSpm,
                         ::testing::Values(SpmCase{"Ten", 10, true}, SpmCase{"Zero", 0, false},
                                           SpmCase{"Negative", -3, false},
                                           SpmCase{"NaN", NAN, false},
                                           SpmCase{"Infinite", INFINITY, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(WaveConfig, SetTaperWithoutRecordsRemovesTheString) {
  WaveConfig c("MEAS", true);
  reference_well::SetOn(c);
  ASSERT_TRUE(c.HasValidTaper());
  LogCapture log;
  // Returns 1 because removing the string is a completed change; a record with an unusable value
  // returns 0 and removes nothing.
  EXPECT_EQ(c.SetTaper(nullptr, 2, 1.0), 1);
  EXPECT_FALSE(c.taperObj);
  EXPECT_EQ(log.countContaining("Warning: MEAS New taper cant be NULL"), 1u);
  // The string is put back so that the zero count has something to remove.
  reference_well::SetOn(c);
  const TaperBase_t t = MakeTaper(100, 0.75);
  EXPECT_EQ(c.SetTaper(&t, 0, 1.0), 1);
  EXPECT_FALSE(c.taperObj);
  EXPECT_EQ(log.countContaining("Warning: MEAS New tapercount must be valid"), 1u);
}

TEST(WaveConfig, RefusedTapersKeepTheOldString) {
  WaveConfig c("MEAS", true);
  reference_well::SetOn(c);
  // Lowered after the set-up, so a flag found raised below could come only from the refused call.
  c.needsUpdateCDTs = c.needsBuildFeaNodes = false;
  TaperBase_t bad = MakeTaper(100, 0.75);
  bad.W = NAN;
  LogCapture log;
  EXPECT_EQ(c.SetTaper(&bad, 1, 1.0), 0);
  EXPECT_EQ(log.count(), 1u);
  ASSERT_TRUE(c.taperObj);
  EXPECT_EQ(c.taperObj->totalLength, 7000.0);
  EXPECT_FALSE(c.needsUpdateCDTs || c.needsBuildFeaNodes);
}

TEST(WaveConfig, PumpDepthFollowsTheLastValidTaper) {
  WaveConfig c("PRED", false);
  // Only the first two tapers have length: 3000 + 1500 = 4500 ft. The empty ones after them must
  // not move the pump depth.
  const TaperBase_t t[] = {MakeTaper(3000, 0.875), MakeTaper(1500, 0.75), MakeTaper(0, 0.75),
                           MakeTaper(0, 1.0)};
  ASSERT_EQ(c.SetTaper(t, 4, 1.0), 1);
  EXPECT_EQ(c.GetPumpDepth(), 4500.0);
  EXPECT_GT(c.GetRwf(), 0.0);
}

TEST(WaveConfig, TubingKeepsThePumpAndAnchorOfTheOneItReplaces) {
  WaveConfig c("MEAS", true);
  reference_well::SetOn(c);
  const TubingBase_t first = MakeTubing(10000, 2.875, 2.441, 30e6);
  EXPECT_EQ(c.SetTubing(&first, 1), 1);
  EXPECT_EQ(c.GetPumpDepth(), 7000.0);  // the bottom of the rods
  EXPECT_EQ(c.GetAnchorDepth(), -1.0);
  c.SetPumpDepth(8000);
  c.SetAnchorDepth(5000);
  c.GetTubingObj()->finalizeTubings();
  const TubingBase_t second[] = {MakeTubing(6000, 2.875, 2.441, 30e6),
                                 MakeTubing(4000, 2.875, 2.441, 30e6)};
  EXPECT_EQ(c.SetTubing(second, 2), 1);
  EXPECT_EQ(c.GetPumpDepth(), 8000.0);
  EXPECT_EQ(c.GetAnchorDepth(), 5000.0);
  // The stiffness of the tubing free to stretch between anchor and pump, 8000 - 5000 = 3000 ft.
  // The wall area is pi/4 (2.875^2 - 2.441^2) = 1.812 sq in, and 30e6 x 1.812 / (3000 x 12) =
  // 1510.02 lb/in. It comes out right only if both depths were carried over.
  EXPECT_NEAR(c.tubingObj->Kt, 1510.02, 0.005);
  // The array is the tubing object's own storage, not a copy.
  EXPECT_EQ(c.GetTubingArray(), c.tubingObj->items.get());
}

TEST(WaveConfig, TubingRemovedAndRefused) {
  WaveConfig c("PRED", false);
  const TubingBase_t good = MakeTubing(10000, 2.875, 2.441, 30e6);
  c.SetTubing(&good, 1);
  TubingBase_t bad = good;
  bad.E = INFINITY;
  LogCapture log;
  EXPECT_EQ(c.SetTubing(&bad, 1), 0);
  EXPECT_TRUE(c.HasValidTubing());
  // A negative count removes the tubing, where the infinite modulus above was refused and the old
  // tubing kept.
  EXPECT_EQ(c.SetTubing(&good, -1), 1);
  EXPECT_FALSE(c.tubingObj);
  EXPECT_EQ(log.countContaining("Warning: PRED New tubingcount must be valid"), 1u);
  EXPECT_EQ(c.SetTubing(nullptr, 1), 1);
  EXPECT_EQ(log.countContaining("Warning: PRED New tubing cant be NULL"), 1u);
  c.SetPumpDepth(100);
  c.SetAnchorDepth(100);
  EXPECT_EQ(log.countContaining("Could not set Pump Depth because the tubing is not set"), 1u);
  EXPECT_EQ(log.countContaining("WARNING: PRED trying to set anchor depth before the tubing"), 1u);
  EXPECT_EQ(c.GetTubingObj(), nullptr);
  EXPECT_EQ(log.countContaining("Warning: PRED Trying to get a Tubing before it was set"), 1u);
}

TEST(WaveConfig, CardArrays) {
  WaveConfig c("MEAS", true);
  // With no points this succeeds and allocates nothing, so a return of 1 alone does not promise
  // arrays.
  EXPECT_EQ(c.ClearAndReallocArrays(), 1);
  EXPECT_EQ(c.surfacePosition, nullptr);
  EXPECT_FALSE(c.HasValidArrays());
  c.SetPointCount(300);
  EXPECT_EQ(c.ClearAndReallocArrays(), 1);
  ASSERT_TRUE(c.HasValidArrays());
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(c.surfaceLoad[i], 0.0);
    EXPECT_EQ(c.pumpColor[i], 0);
    EXPECT_EQ(c.pumpChamberPressure[i], 0.0);
  }
  c.FreeArrays();
  EXPECT_FALSE(c.HasValidArrays());
}

// Allocation failures, made real by a cap on the address space: a count
// never promises arrays that are not there.
struct AllocationCase {
  const char* name;
  // Selects the kind of configuration and which set of arrays is checked after the failure.
  bool diagnostic;
  std::function<void(WaveConfig&)> setUp;   // before the cap
  std::function<void(WaveConfig&)> action;  // under it
};

void PrintTo(const AllocationCase& c, std::ostream* os) { *os << c.name; }

const AllocationCase kAllocationCases[] = {
    // About 47,700 predictive points (1000 nodes a taper): seven arrays of
    // 380 kB each.
    {"PredictivePoints", false,
     [](WaveConfig& c) {
       c.desiredNodeLength = 1000.0;
       // The 7000 ft string has far fewer than 1000 lengths of 1000 ft in its shortest taper, so
       // FindOptimalPredDT() falls back to the minimum count: the step is that taper's length /
       // 1000 / the fastest wave speed, and the point count, period / step, grows to match.
       c.minNodesPerTaper = 1000;
       reference_well::SetOn(c);
       c.SetSpm(reference_well::kSpm);
     },
     [](WaveConfig& c) { EXPECT_EQ(c.UpdateCDTs(), 0); }},
    // 100,000 measured nodes of 25 ft: 36 MB of nodes.
    {"MeasuredNodes", true,
     [](WaveConfig& c) {
       c.diagNodeLength = 25.0;
       TaperBase_t t = MakeTaper(2500000, 0.75);
       c.SetTaper(&t, 1, 1.0);
       reference_well::RunAt10Spm(c, 200);
       // The time step is needed before the cap, since BuildFeaNodes() returns early without one
       // and would never reach its allocation. A failed ASSERT here leaves only this lambda, not
       // the test.
       ASSERT_EQ(c.UpdateCDTs(), 1);
     },
     [](WaveConfig& c) { c.BuildFeaNodes(); }},
};

class AllocationFailure : public ::testing::TestWithParam<AllocationCase> {};

TEST_P(AllocationFailure, CountsFollowTheArrays) {
  if (!kAddressSpaceCapUsable) GTEST_SKIP() << "address-space cap not usable under the sanitizers";
  const bool diagnostic = GetParam().diagnostic;
  WaveConfig c(diagnostic ? "MEAS" : "PRED", diagnostic);
  GetParam().setUp(c);
  LogCapture log;
  {
    // Room for 1 MiB, less than either case asks for in total.
    AddressSpaceCap cap(1 << 20);
    ASSERT_TRUE(cap.ok());
    GetParam().action(c);
  }
  EXPECT_EQ(log.countContaining("MALLOC ERROR"), 1u) << log.text();
  if (diagnostic) {
    // BuildFeaNodes() zeroes the count first and sets it again only once the nodes and both load
    // arrays exist.
    EXPECT_EQ(c.nodeCount, 0);
    EXPECT_FALSE(c.feaNodes || c.rodLoadMax || c.rodLoadMin);
  } else {
    // storePredStep() stores the new count before it allocates, so the failure has to bring it
    // back to 0.
    EXPECT_EQ(c.pointCount, 0);
    EXPECT_FALSE(c.surfacePosition || c.pumpLoad || c.pumpColor || c.pumpChamberPressure);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AllocationFailure, ::testing::ValuesIn(kAllocationCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(WaveConfig, ClearRodLoadingNeedsBothArrays) {
  WaveConfig c("MEAS", true);
  reference_well::PrepareMeas(c);
  c.rodLoadMax[3] = 12.0;
  // The last entry: 280 nodes have 281 load entries, one for the polished rod and one per node.
  c.rodLoadMin[280] = 4.0;
  c.ClearRodLoading();
  // Each reset value loses to any real load, so the first one taken by the solver replaces it.
  EXPECT_EQ(c.rodLoadMax[3], -DBL_MAX);
  EXPECT_EQ(c.rodLoadMin[280], DBL_MAX);
  // With one array gone, the other must be left untouched, so the 12 written next survives.
  c.rodLoadMin.reset();
  c.rodLoadMax[3] = 12.0;
  c.ClearRodLoading();
  EXPECT_EQ(c.rodLoadMax[3], 12.0);
}

TEST(IntermediateCards, DisabledAllocatesNothing) {
  IntermediateCards cards;
  EXPECT_EQ(cards.ReallocIntermediateCards(10, 20), 1);
  EXPECT_EQ(cards.loads, nullptr);
  EXPECT_EQ(cards.rows, 0);
}

TEST(IntermediateCards, SameShapeKeepsTheRows) {
  IntermediateCards cards;
  cards.enabled = true;
  ASSERT_EQ(cards.ReallocIntermediateCards(10, 20), 1);
  // One row more than the nodes: row 0 is the polished rod.
  EXPECT_EQ(cards.rows, 11);
  EXPECT_EQ(cards.points, 20);
  cards.loads[10][19] = 42.0;
  // An equal pointer and the surviving 42 show that an unchanged shape neither reallocates nor
  // clears, so old values stay until a run overwrites them.
  double* row = cards.loads[10];
  ASSERT_EQ(cards.ReallocIntermediateCards(10, 20), 1);
  EXPECT_EQ(cards.loads[10], row);
  EXPECT_EQ(cards.loads[10][19], 42.0);
  ASSERT_EQ(cards.ReallocIntermediateCards(12, 20), 1);
  EXPECT_EQ(cards.rows, 13);
  cards.positions[12][19] = 1.0;  // every row of both sets exists
  EXPECT_EQ(cards.FreeIntermediateCards(), 1);
  EXPECT_EQ(cards.rows, 0);
  EXPECT_EQ(cards.loads, nullptr);
  EXPECT_EQ(cards.positions, nullptr);
}

// Allocation failure, made real by a cap on the address space.
TEST(IntermediateCards, AllocationFailureFreesEverything) {
  if (!kAddressSpaceCapUsable) GTEST_SKIP() << "address-space cap not usable under the sanitizers";
  constexpr unsigned long long kMiB = 1ull << 20;
  constexpr int kRowPoints = 1 << 23;  // two rows of 64 MiB: a set of the largest store kept
  IntermediateCards cards;
  cards.enabled = true;
  LogCapture log;
  // Each set takes 2 x 64 = 128 MiB: the loads leave 64 MiB of the 192, too little for the
  // positions.
  AddressSpaceCap cap(192 * kMiB);
  ASSERT_TRUE(cap.ok());
  // The loads fit under the cap, the positions do not.
  const int result = cards.ReallocIntermediateCards(1, kRowPoints);
  // Lifted before the checks, so that they have memory to work with.
  cap.Lift();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(cards.rows, 0);
  EXPECT_EQ(cards.loads, nullptr);
  EXPECT_EQ(cards.positions, nullptr);
  EXPECT_EQ(log.countContaining("MALLOC ERROR"), 1u);
  // What was allocated is back: the cap now holds a set of the same size.
  AddressSpaceCap again(192 * kMiB);
  ASSERT_TRUE(again.ok());
  IntermediateCards retry;
  retry.enabled = true;
  // Zero nodes still make one row, so loads and positions together take 128 MiB and fit.
  const int retried = retry.ReallocIntermediateCards(0, kRowPoints);
  again.Lift();
  EXPECT_EQ(retried, 1);
}

// A store of more than 2^24 values a set is not kept, so a long card on a
// long string cannot ask for gigabytes.
TEST(IntermediateCards, StoreAboveTheCellLimitIsNotKept) {
  IntermediateCards cards;
  cards.enabled = true;
  // A small store is held first, so the refusal below must also free what was there.
  ASSERT_EQ(cards.ReallocIntermediateCards(3, 4), 1);
  LogCapture log;
  // 281 rows of 100,000 points are 28.1 million values, above the 16,777,216 allowed.
  EXPECT_EQ(cards.ReallocIntermediateCards(280, 100000), 0);
  EXPECT_EQ(log.count(), 1u) << log.text();
  EXPECT_EQ(cards.rows, 0);
  EXPECT_EQ(cards.loads, nullptr);
  EXPECT_EQ(cards.positions, nullptr);
  // DiagnosticSolver asks this before taking the row pointers; when it is false the card is solved
  // without a store.
  EXPECT_FALSE(cards.Holds(280, 100000));
  // One row more than 4096 rows of 4096 points is refused; the limit itself is kept.
  EXPECT_EQ(cards.ReallocIntermediateCards(4096, 4096), 0);
  EXPECT_EQ(cards.ReallocIntermediateCards(4095, 4096), 1);
  EXPECT_TRUE(cards.Holds(4095, 4096));
  // Both dimensions must match exactly; a larger store does not stand in for a smaller one.
  EXPECT_FALSE(cards.Holds(4095, 4095));
  // The rows are still allocated here, but a disabled store holds nothing as far as a run is
  // concerned.
  cards.enabled = false;
  EXPECT_FALSE(cards.Holds(4095, 4096));
}

TEST(WaveConfig, DumpConfigWithoutRodsOrTubing) {
  WaveConfig c("PRED", false);
  // Sets the period but not the time step, which waits for UpdateCDTs(); the dump therefore shows
  // DT as 0 and the default node count of 100.
  c.SetSpm(9.54);
  LogCapture log;
  c.DumpConfig();
  const std::vector<std::string> expected = {
      "Config: PRED",
      "SPM: 9.54",
      "Rwf: 0.00",
      "  M: 100 (FeaNodeCount)",
      " DT: 0.000000",
      " SG: 1.00",
      "  Pump Depth: 0.00",
      "Anchor Depth: -1.00",
      "Plunger Dia: 1.50",
      "Plunger Len: 48.00",
      "Plunger Fit: 0.005",
      "PRED Taper:",
      "Warning: PRED Trying to get a taper before it was set",
      "Warning: PRED Trying to get a Tubing before it was set",
  };
  EXPECT_EQ(log.lines(), expected);
}

TEST(WaveConfig, DumpConfigListsRodsAndTubing) {
  WaveConfig c("MEAS", true);
  reference_well::SetOn(c);
  const TubingBase_t t = MakeTubing(10000, 2.875, 2.441, 30e6);
  c.SetTubing(&t, 1);
  LogCapture log;
  c.DumpConfig();
  EXPECT_EQ(log.countContaining("Total Rod Length: 7000.00"), 1u);
  EXPECT_EQ(log.countContaining("Total Tubing Length: 10000.00"), 1u);
  EXPECT_EQ(log.countContaining("Warning"), 0u) << log.text();
}

TEST(WaveConfig, PrintFeaNodesOneLineEach) {
  WaveConfig c("MEAS", true);
  reference_well::PrepareMeas(c);
  LogCapture log;
  c.PrintFeaNodes();
  ASSERT_EQ(log.count(), 280u);
  // rfind() with position 0 tests only the start of the line.
  EXPECT_EQ(log.lines()[0].rfind("Node[0] gama=", 0), 0u);
  // A node's depth is that of its lower end, so the last node reaches the full 7000 ft of rods.
  EXPECT_NE(log.lines()[279].find("depth=7000.00-7000.00"), std::string::npos) << log.lines()[279];
}

}  // namespace
