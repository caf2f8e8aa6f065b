// Rod loading along the string: the static string in exact equilibrium
// against its buoyant weights, the allowable-stress percentages, and the
// tables of configurations that were never run, lost their nodes or their
// rod string, or had it replaced.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"
#include "tests/support/ReferenceWell.h"

namespace {

// A steel taper of the given length and diameter with a tensile strength of
// 115,000 psi and the default slopes.
TaperBase_t GradeTaper(double L, double D) {
  TaperBase_t t = MakeTaper(L, D);
  // The strength sets the base of the allowable stress used in the figures below: 115,000 / 2.8 =
  // 41,071 psi. With T = 0 the percentages would all be 0.
  t.T = 115000;
  return t;
}

// Five columns of equal length. Row 0 is the surface and row i belongs to node i - 1, so a table
// has one row more than the string has nodes.
struct Table {
  std::vector<double> depth, maxLoad, minLoad, maxPercent, minPercent;
  explicit Table(int n) : depth(n), maxLoad(n), minLoad(n), maxPercent(n), minPercent(n) {}
  int rows() const { return static_cast<int>(depth.size()); }
};

using Getter = int32_t (*)(dalv_opaque*, double*, double*, double*, double*, double*);
using Counter = int32_t (*)(dalv_opaque*);

// Pairs a side's count with its getter, so one loop can run the same checks on the measured,
// upscaled and predictive tables.
struct Side {
  const char* name;
  Counter count;
  Getter get;
};
const Side kMeasured{"Measured", GetMeasuredRodLoadingCount, GetMeasuredRodLoading};
const Side kUpscaled{"Upscaled", GetUpscaledRodLoadingCount, GetUpscaledRodLoading};
const Side kPred{"Pred", GetPredRodLoadingCount, GetPredRodLoading};

// The table of one side, sized from its count; `result` its getter's answer.
Table Read(dalv_opaque* h, const Side& side, int32_t& result) {
  // The getter is given no length, so the columns must be sized from the count of the same side
  // before it is called.
  Table t(side.count(h));
  result = side.get(h, t.depth.data(), t.maxLoad.data(), t.minLoad.data(), t.maxPercent.data(),
                    t.minPercent.data());
  return t;
}

// ---------------------------------------------------------------------------
// A static card: position 0 and load Rwf + Fo all stroke long.  The string
// hangs still, so every row carries the buoyant weight below it plus Fo and
// the pump stands at -Fo / Kr.

constexpr double kBuoyancy = 1.0 - 62.4 / 492.0;
// The fluid load on the pump in lb, about 3,719.60; it is added to the weight at each depth.
const double kFo = reference_well::Fo();
double WeightBelow(double depth) {
  // Splits the 7,000 ft string at 2,150 ft. At 2,175 ft the upper part is 0 and the lower one
  // 4,825 ft, so 1.63 x 4,825 x 0.87317 = 6,867.27 lb, and with Fo 10,586.87 lb.
  const double upper = std::max(0.0, 2150 - depth), lower = std::min(4850.0, 7000 - depth);
  return (2.224 * upper + 1.63 * lower) * kBuoyancy;
}

// Runs the measured side on a card that does not move, so each test starts from a finished run
// with an answer known in closed form.
class StaticString : public ::testing::Test {
 protected:
  void SetUp() override {
    const TaperBase_t tapers[2] = {GradeTaper(2150, 0.875), GradeTaper(4850, 0.75)};
    // The cast only fits the parameter type of the C interface, which is not const.
    ASSERT_EQ(SetDiagTapers(h, const_cast<TaperBase_t*>(tapers), 2, 1.0), 1);
    WaveParams_t p = GetWaveParams(h);
    // The speed here and in LoadDyn below is the same 9.54. The parameters are read, changed and
    // written back, so the fields SetParams leaves alone keep their values.
    reference_well::SetParams(p, 9.54);
    ASSERT_EQ(SetWaveParams(h, p), 1);
    WaveSettings_t s = GetWaveSettings(h);
    // Only a measured card is loaded, so the other two configurations are skipped and RunDesign
    // can answer 1 for this one alone.
    s.skipUpsc = s.skipPred = 1;
    SetWaveSettings(h, s);
    // The surface load equals the whole buoyant weight plus Fo, 14,797.60 lb. Any other constant
    // would put a different load on the pump.
    std::vector<double> pos(200, 0.0), load(200, WeightBelow(0) + kFo);
    ASSERT_EQ(LoadDyn(h, pos.data(), load.data(), 200, 9.54), 1);
    ASSERT_EQ(RunDesign(h), 1);
  }
  DesignHandle h;
};

TEST_F(StaticString, PumpCarriesFoAtTheStretchOfFo) {
  EXPECT_NEAR(WeightBelow(0) + kFo, 14797.601, 5e-4);
  // The string's spring constant, taken from the run: 3,719.60 lb over 21.298 in is about 174.6
  // lb/in.
  const double Kr = GetWaveResults(h).diag.kr;
  EXPECT_NEAR(kFo / Kr, 21.29846, 5e-6);
  std::vector<double> pos(200), load(200);
  ASSERT_EQ(GetMeasuredPump(h, pos.data(), load.data()), 1);
  for (int i = 0; i < 200; ++i) {
    // ASSERT stops at the first bad point instead of reporting up to 200 of them.
    ASSERT_NEAR(load[i], kFo, 1e-6 * kFo) << i;
    ASSERT_NEAR(pos[i], -kFo / Kr, 1e-6 * kFo / Kr) << i;
  }
}

struct StaticRow {
  const char* name;
  // Load in lb and percent of the allowable stress, written as plain figures so that they do not
  // depend on WeightBelow.
  double depth, load, percent;
};
void PrintTo(const StaticRow& c, std::ostream* os) { *os << c.name; }
class StaticStringRows : public StaticString, public ::testing::WithParamInterface<StaticRow> {};

TEST_P(StaticStringRows, BuoyantWeightBelowPlusFo) {
  int32_t result = 0;
  const Table t = Read(h, kMeasured, result);
  ASSERT_EQ(result, 1);
  // 2,150 / 25 = 86 and 4,850 / 25 = 194 nodes, plus the surface row, make 281.
  ASSERT_EQ(t.rows(), 281);  // 86 + 194 nodes of 25 ft
  const StaticRow& row = GetParam();
  int i = 0;
  while (i < t.rows() && std::fabs(t.depth[i] - row.depth) > 1e-6) ++i;
  // When no depth matches, i ends at the row count; stopping here keeps the checks below from
  // reading past the columns.
  ASSERT_LT(i, t.rows()) << "no row at " << row.depth << " ft";
  EXPECT_NEAR(t.maxLoad[i], row.load, 0.005);
  // Nothing moves, so the highest and lowest loads of a row agree up to rounding.
  EXPECT_NEAR(t.minLoad[i], t.maxLoad[i], 1e-6 * row.load);
  // The same load from the formula, with a far tighter tolerance than the rounded figure above
  // allows.
  EXPECT_NEAR(t.maxLoad[i], WeightBelow(row.depth) + kFo, 1e-6 * row.load);
  EXPECT_NEAR(t.maxPercent[i], row.percent, 0.001);
  EXPECT_NEAR(t.minPercent[i], t.maxPercent[i], 1e-9);
}

// The two middle rows straddle the change of rod. The load falls by just 25 ft of rod, 35.58 lb,
// but the area drops from 0.601 to 0.442 sq in, so the stress rises from 17,665 to 23,964 psi and
// the percentage from 37.0 to 47.9.
INSTANTIATE_TEST_SUITE_P(
    Depths, StaticStringRows,
    ::testing::Values(StaticRow{"Surface", 0, 14797.60, 48.924},
                      StaticRow{"LastNodeOfSevenEighths", 2150, 10622.45, 37.037},
                      StaticRow{"FirstNodeOfThreeQuarters", 2175, 10586.87, 47.872},
                      // 8419.5 psi against 41071 + 0.375 x 8419.5 psi.
                      StaticRow{"Pump", 7000, 3719.60, 19.036}),
    [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Percent of the allowable stress on one node of 0.875 in rod.

struct PercentCase {
  const char* name;
  double tensile, maxLoad, minLoad, maxPercent, minPercent;
};
void PrintTo(const PercentCase& c, std::ostream* os) { *os << c.name; }
class AllowableStress : public ::testing::TestWithParam<PercentCase> {};

TEST_P(AllowableStress, OnANodeOfSevenEighths) {
  const PercentCase& c = GetParam();
  dalv d;
  TaperBase_t taper = MakeTaper(1000, 0.875);
  taper.T = c.tensile;
  ASSERT_EQ(d.SetDiagTapers(&taper, 1, 1.0), 1);
  WaveConfig& m = d.measConfig;
  m.SetSpm(10);
  m.SetPointCount(200);
  // The load arrays and nodes must exist before row 5 is written, and this step makes them without
  // solving anything.
  ASSERT_TRUE(m.PrepareForRun());
  // Planting loads directly tests the percentage rule apart from the wave solution.
  m.rodLoadMax[5] = c.maxLoad;
  m.rodLoadMin[5] = c.minLoad;
  Table t(d.GetMeasuredRodLoadingCount());
  ASSERT_EQ(d.GetMeasuredRodLoading(t.depth.data(), t.maxLoad.data(), t.minLoad.data(),
                                    t.maxPercent.data(), t.minPercent.data()),
            1);
  EXPECT_NEAR(t.maxPercent[5], c.maxPercent, 0.005);
  EXPECT_NEAR(t.minPercent[5], c.minPercent, 0.005);
}

// In the first case Smax is 20,000 / 0.6013 = 33,260 psi, and 33,260 / 46,060 gives 72.21 %. Both
// percentages divide by the same Sa, which depends on the minimum stress; a compressive minimum
// therefore keeps its negative sign. Where Sa or the strength is not above 0, or the loads are
// still start values, both are 0.
INSTANTIATE_TEST_SUITE_P(Loads, AllowableStress,
                         ::testing::Values(
                             // Smin 13304 psi, Sa = 41071 + 4989 = 46060 psi.
                             PercentCase{"WorkedFigure", 115000, 20000, 8000, 72.21, 28.88},
                             // A compressive minimum lowers Sa (Smin -3326 psi, Sa 39824 psi).
                             PercentCase{"CompressiveMinimum", 115000, 20000, -2000, 83.517,
                                         -8.352},
                             // Sa = 41071 - 0.375 x 116411 is below 0.
                             PercentCase{"AllowableNotAboveZero", 115000, 20000, -70000, 0, 0},
                             PercentCase{"NoTensileStrength", 0, 20000, 8000, 0, 0},
                             PercentCase{"NeverLoaded", 115000, -DBL_MAX, DBL_MAX, 0, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Tables of configurations in every state a host may read them in.

// MEAS of a design on three 0.875 in tapers of 115,000 psi, prepared but
// not run.
void PrepareThreeTapers(dalv& d) {
  // The tapers are alike in size and strength, so a row's percentage can differ between them only
  // through the taper index its node holds.
  const TaperBase_t tapers[3] = {GradeTaper(1000, 0.875), GradeTaper(1000, 0.875),
                                 GradeTaper(1000, 0.875)};
  ASSERT_EQ(d.SetDiagTapers(tapers, 3, 1.0), 1);
  d.measConfig.SetSpm(10);
  d.measConfig.SetPointCount(200);
  ASSERT_TRUE(d.measConfig.PrepareForRun());
}

TEST(RodLoadingTable, NeverRunReportsStartValues) {
  dalv d;
  PrepareThreeTapers(d);
  Table t(d.GetMeasuredRodLoadingCount());
  // Three tapers of 1,000 / 25 = 40 nodes each, plus the surface row.
  ASSERT_EQ(t.rows(), 121);
  ASSERT_EQ(d.GetMeasuredRodLoading(t.depth.data(), t.maxLoad.data(), t.minLoad.data(),
                                    t.maxPercent.data(), t.minPercent.data()),
            1);
  for (int i = 0; i < t.rows(); ++i) {
    // The start values are the wrong way round on purpose of the search for extremes: any real
    // load is above -DBL_MAX and below DBL_MAX. The table passes them on as they are, but turns
    // them into no percentage.
    EXPECT_EQ(t.maxLoad[i], -DBL_MAX) << i;
    EXPECT_EQ(t.minLoad[i], DBL_MAX) << i;
    EXPECT_EQ(t.maxPercent[i], 0.0) << i;
    EXPECT_EQ(t.minPercent[i], 0.0) << i;
  }
  EXPECT_EQ(t.depth[0], 0.0);
  EXPECT_NEAR(t.depth[120], 3000.0, 1e-9);
}

TEST(RodLoadingTable, NodesOfAReplacedStringGiveZeroPercent) {
  dalv d;
  PrepareThreeTapers(d);
  // 121 entries, one per row of the table; the loads are set by hand because no run has filled
  // them.
  std::fill(d.measConfig.rodLoadMax.get(), d.measConfig.rodLoadMax.get() + 121, 9000.0);
  std::fill(d.measConfig.rodLoadMin.get(), d.measConfig.rodLoadMin.get() + 121, 4000.0);
  // One taper now; the nodes still name tapers 1 and 2 until the next run.
  const TaperBase_t one = GradeTaper(3000, 0.875);
  // Replaces the rod string only. The nodes and load arrays of the earlier preparation stay, which
  // is the mismatch under test.
  ASSERT_EQ(d.SetDiagTapers(&one, 1, 1.0), 1);
  Table t(d.GetMeasuredRodLoadingCount());
  ASSERT_EQ(d.GetMeasuredRodLoading(t.depth.data(), t.maxLoad.data(), t.minLoad.data(),
                                    t.maxPercent.data(), t.minPercent.data()),
            1);
  for (int i = 0; i < t.rows(); ++i) {
    // Row i reads node i - 1, and the surface row counts as taper 0. Rows 0 to 40 thus still find
    // a taper, while rows 41 to 120 name one that is gone and give 0 percent with their loads
    // intact.
    const int taper = i == 0 ? 0 : d.measConfig.feaNodes[i - 1].taperIndex;
    EXPECT_EQ(t.maxLoad[i], 9000.0);
    if (taper == 0)
      EXPECT_GT(t.maxPercent[i], 0.0) << i;
    else
      EXPECT_EQ(t.maxPercent[i], 0.0) << i;
  }
  EXPECT_EQ(t.maxPercent[120], 0.0);
}

TEST(RodLoadingTable, NodesLostInAFailedBuildGiveNoTable) {
  dalv d;
  PrepareThreeTapers(d);
  d.measConfig.dt = 0;  // a time step the build refuses
  d.measConfig.BuildFeaNodes();
  ASSERT_FALSE(d.measConfig.HasValidFeaNodes());
  Table t(d.GetMeasuredRodLoadingCount());
  // No depth is negative, so a -1 that survives shows that the refused call wrote nothing.
  std::fill(t.depth.begin(), t.depth.end(), -1.0);
  EXPECT_EQ(d.GetMeasuredRodLoading(t.depth.data(), t.maxLoad.data(), t.minLoad.data(),
                                    t.maxPercent.data(), t.minPercent.data()),
            0);
  EXPECT_EQ(t.depth[0], -1.0);

  // Nodes gone while the load arrays stay: still no table.
  dalv kept;
  PrepareThreeTapers(kept);
  // Drops only the nodes, so the getter has to test for them and cannot go by the load arrays. The
  // table t is reused, still carrying its -1 marks.
  kept.measConfig.feaNodes.reset();
  EXPECT_EQ(kept.GetMeasuredRodLoading(t.depth.data(), t.maxLoad.data(), t.minLoad.data(),
                                       t.maxPercent.data(), t.minPercent.data()),
            0);
  EXPECT_EQ(t.depth[0], -1.0);
}

TEST(RodLoadingTable, SurfaceRowTakesTheFirstTaperEvenWithoutLength) {
  dalv d;
  // A taper without length gets no nodes, so the first node belongs to the second taper while the
  // surface row still refers to the first.
  const TaperBase_t tapers[2] = {GradeTaper(0, 1.0), GradeTaper(1000, 0.875)};
  ASSERT_EQ(d.SetDiagTapers(tapers, 2, 1.0), 1);
  d.measConfig.SetSpm(10);
  d.measConfig.SetPointCount(200);
  ASSERT_TRUE(d.measConfig.PrepareForRun());
  // Rows 0 and 1 get the same loads, so their percentages differ only through the rod diameter.
  for (int i = 0; i <= 1; ++i) {
    d.measConfig.rodLoadMax[i] = 20000;
    d.measConfig.rodLoadMin[i] = 8000;
  }
  Table t(d.GetMeasuredRodLoadingCount());
  ASSERT_EQ(d.GetMeasuredRodLoading(t.depth.data(), t.maxLoad.data(), t.minLoad.data(),
                                    t.maxPercent.data(), t.minPercent.data()),
            1);
  // 1 in rod: Smin 10186 psi, Sa 44891 psi; the first node is 0.875 in.
  EXPECT_NEAR(t.maxPercent[0], 56.73, 0.005);
  EXPECT_NEAR(t.maxPercent[1], 72.21, 0.005);
}

TEST(RodLoadingTable, NewDesignCountsAHundredAndOneRowsAndHasNoTable) {
  DesignHandle h;
  for (const Side& side : {kMeasured, kUpscaled, kPred}) {
    // Starts at 1 so that the 0 expected below has to come from the getter.
    int32_t result = 1;
    const Table t = Read(h, side, result);
    EXPECT_EQ(t.rows(), 101) << side.name;
    EXPECT_EQ(result, 0) << side.name;
  }
}

TEST(RodLoadingTable, WithoutRodStringLoadsButNoPercentages) {
  DesignHandle h;
  ASSERT_TRUE(reference_well::Build(h));
  ASSERT_EQ(RunDesign(h), 1);
  int32_t result = 0;
  const Table before = Read(h, kPred, result);
  ASSERT_EQ(result, 1);
  // Null with a count of 0 is accepted and empties the predictive string; the results of the run
  // remain.
  ASSERT_EQ(SetPredTapers(h, nullptr, 0, 1.0), 1);
  LogCapture log;
  const Table t = Read(h, kPred, result);
  EXPECT_EQ(result, 1);
  // One warning for the whole table, not one for each row.
  ASSERT_EQ(log.count(), 1u) << log.text();
  EXPECT_EQ(log.lines()[0], "Warning: PRED Trying to get a taper before it was set");
  for (int i = 0; i < t.rows(); ++i) {
    EXPECT_EQ(t.depth[i], before.depth[i]);
    EXPECT_EQ(t.maxLoad[i], before.maxLoad[i]);
    EXPECT_EQ(t.maxPercent[i], 0.0);
    EXPECT_EQ(t.minPercent[i], 0.0);
  }
}

// Every side of the reference well after a run: depths down the string to
// the pump, loads within the card's.
TEST(RodLoadingTable, ReferenceWellOnEverySide) {
  DesignHandle h;
  ASSERT_TRUE(reference_well::Build(h));
  ASSERT_EQ(RunDesign(h), 1);
  const WaveParamsReadOnly_t ro = GetWaveParamsReadOnly(h);
  // The order must match the sides in the loop below, since k walks both together.
  const int nodes[3] = {ro.nodeCountMeas, ro.nodeCountUpsc, ro.nodeCountPred};
  int k = 0;
  for (const Side& side : {kMeasured, kUpscaled, kPred}) {
    int32_t result = 0;
    const Table t = Read(h, side, result);
    ASSERT_EQ(result, 1) << side.name;
    ASSERT_EQ(t.rows(), nodes[k++] + 1) << side.name;
    EXPECT_NEAR(t.depth.back(), 7000.0, 1e-6) << side.name;
    for (int i = 0; i < t.rows(); ++i) {
      EXPECT_LE(t.minLoad[i], t.maxLoad[i]) << side.name << i;
      EXPECT_EQ(t.maxPercent[i], 0.0) << side.name << i;  // API rods carry no T
      if (i > 0) {
        EXPECT_GT(t.depth[i], t.depth[i - 1]) << side.name << i;
      }
    }
    // The polished rod carries more than the pump.
    EXPECT_GT(t.maxLoad[0], t.maxLoad.back() + 10000) << side.name;
  }
}

TEST(RodLoadingTable, NullArraysWriteNothing) {
  DesignHandle h;
  ASSERT_TRUE(reference_well::Build(h));
  ASSERT_EQ(RunDesign(h), 1);
  Table t(GetPredRodLoadingCount(h));
  std::fill(t.depth.begin(), t.depth.end(), -1.0);
  double* d = t.depth.data();
  double* a = t.maxLoad.data();
  double* b = t.minLoad.data();
  double* c = t.maxPercent.data();
  double* e = t.minPercent.data();
  for (int missing = 0; missing < 5; ++missing) {
    // Rebuilt on every pass, so exactly one pointer is null each time.
    double* arrays[5] = {d, a, b, c, e};
    arrays[missing] = nullptr;
    LogCapture log;
    EXPECT_EQ(GetPredRodLoading(h, arrays[0], arrays[1], arrays[2], arrays[3], arrays[4]), 0);
    EXPECT_EQ(log.count(), 1u) << log.text();
  }
  // In four of the five passes the depth array was valid, so the marks survive only if all
  // pointers are tested before the first write.
  EXPECT_EQ(t.depth[0], -1.0);
  EXPECT_EQ(t.depth.back(), -1.0);
}

TEST(RodLoadingTable, NullHandleGivesZeroAndOneLineEach) {
  LogCapture log;
  // A single element will do, because a call without a design writes no rows.
  double x[1];
  for (const Side& side : {kMeasured, kUpscaled, kPred}) {
    EXPECT_EQ(side.count(nullptr), 0);
    EXPECT_EQ(side.get(nullptr, x, x, x, x, x), 0);
  }
  // Three sides with two calls each make six lines; the total below shows that nothing else was
  // logged.
  EXPECT_EQ(log.countContaining("null design handle"), 6u) << log.text();
  EXPECT_EQ(log.count(), 6u);
}

}  // namespace
