// The discretisation of a run configuration: time step, point count,
// damping coefficients and the node array, on the reference well and on the
// strings where rounding, empty tapers and limits matter.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"
#include "tests/support/ReferenceWell.h"
#include "wave/WaveConfig.h"

namespace {

// Half a unit in the last printed decimal, the tolerance for comparing with a figure quoted to
// that many places: half(1) is 0.05, half(6) is 5e-7.
double half(int decimals) { return 0.5 * std::pow(10.0, -decimals); }

// About 16947 ft/s. The 144 turns the modulus from psi into lb/ft2 so that it fits the density in
// lb/ft3. The expected time steps below are a node length divided by this speed.
const double kC = std::sqrt(144.0 * 30.5e6 * 32.1739 / 492.0);  // steel, ft/s

// A configuration set up as the design object sets its three.
struct Config {
  // The two modes are driven from opposite ends. A diagnostic run fixes the node length and takes
  // its time step from the card's points, while a predictive run derives both the time step and
  // the point count from its tapers.
  explicit Config(bool diagnostic) : c(diagnostic ? "MEAS" : "PRED", diagnostic) {
    if (diagnostic) {
      c.diagNodeLength = 25.0;
      c.minNodesPerTaper = 4;
    } else {
      c.desiredNodeLength = 1000.0;
      c.minNodesPerTaper = 10;
      c.desiredPointCount = 200;
    }
  }
  void tapers(const std::vector<TaperBase_t>& t) {
    c.SetTaper(t.data(), static_cast<int>(t.size()), c.sgFluid);
  }
  WaveConfig c;
};

// Diameters go by position and repeat after the fourth, so steel({1019, 5981}) is 0.875 in over
// 0.75... no length is skipped, not even a zero one, which still uses up a diameter.
std::vector<TaperBase_t> steel(std::initializer_list<double> lengths) {
  std::vector<TaperBase_t> t;
  const double d[] = {0.875, 1.0, 0.75, 0.625};
  int i = 0;
  for (double L : lengths) t.push_back(MakeTaper(L, d[i++ % 4]));
  return t;
}

// MEAS of the reference well at 10 spm, damping 0.2, `points` per stroke.
class MeasReference : public ::testing::Test {
 protected:
  Config meas{true};
  // Has to run before node() is used, since the node array exists only once the configuration has
  // been prepared.
  void prepare(int points) { reference_well::PrepareMeas(meas.c, points); }
  const FiniteElementNode& node(int j) const { return meas.c.feaNodes[j]; }
};

TEST_F(MeasReference, TwoHundredPoints) {
  LogCapture log;
  prepare(200);
  EXPECT_EQ(log.count(), 0u) << log.text();
  // One stroke at 10 spm lasts 6 s, and 6 / 200 = 0.03 s.
  EXPECT_DOUBLE_EQ(meas.c.dt, 0.03);
  ASSERT_EQ(meas.c.nodeCount, 280);
  ASSERT_TRUE(meas.c.feaNodes);
  // The tapers are 2150 ft and 4850 ft long, so at 25 ft a node they take 2150 / 25 = 86 and 4850
  // / 25 = 194 nodes. Both divide evenly, which is why the node lengths can be compared exactly.
  EXPECT_EQ(meas.c.taperObj->items[0].nodeCount, 86);
  EXPECT_EQ(meas.c.taperObj->items[1].nodeCount, 194);
  for (int j = 0; j < 280; ++j) EXPECT_EQ(node(j).DX, 25.0) << j;
  EXPECT_NEAR(node(279).depth, 7000.0, 1e-9);
  // Area times modulus over node length for the 0.875 in taper: 0.60132 * 30.5e6 / 25 = 733611.
  EXPECT_NEAR(node(0).stiffAbove, 733611.0, half(1));
  // Node 86 is the first of the lower taper and must already have the 0.75 in rod's mass: 0.046915
  // slug/ft * 25 * 25 / 0.03^2 = 32579.8.
  EXPECT_NEAR(node(86).gama, 32579.8, half(1));
  // The figure equals pi * c * damping / (2 * length): pi * 16947.3 * 0.2 / 14000 = 0.760593 per
  // second. Up and down agree because both strokes have the same damping factor.
  EXPECT_NEAR(meas.c.dampCoefUp, 0.760593, half(6));
  EXPECT_NEAR(meas.c.dampCoefDown, 0.760593, half(6));
  EXPECT_DOUBLE_EQ(meas.c.dampCoefUpDt, meas.c.dampCoefUp * 0.03);
  EXPECT_EQ(meas.c.minNodeLength, 25.0);
  // A successful update clears both flags; one left set would mean that the step or the nodes
  // still count as out of date.
  EXPECT_FALSE(meas.c.needsUpdateCDTs || meas.c.needsBuildFeaNodes);
}

// Closed forms of the node terms at a node inside one taper.
TEST_F(MeasReference, UniformNodeTermsAgree) {
  prepare(200);
  // Node 150 ends at 151 * 25 = 3775 ft, well inside the lower taper, so the rod above and below
  // it is the same and no joint averaging enters the closed forms.
  const FiniteElementNode& n = node(150);
  const double area = M_PI / 4 * 0.75 * 0.75;
  const double massPerFt = area / 144.0 * 492.0 / 32.1739;  // slug/ft
  EXPECT_EQ(n.taperIndex, 1);
  EXPECT_NEAR(n.massDt2, massPerFt * 25.0 / (0.03 * 0.03), 1e-9 * n.massDt2);
  EXPECT_NEAR(n.timeMass, n.massDt2, 1e-9 * n.massDt2);
  EXPECT_NEAR(n.gama, n.massDt2 * n.DX, 1e-9 * n.gama);
  EXPECT_NEAR(n.stiffBelow, area * 30.5e6 / 25.0, 1e-6);
  EXPECT_NEAR(n.timeStiffAbove, n.stiffAbove, 1e-9 * n.stiffAbove);
  // The three diagonal terms must add up to the two stiffnesses alone, so any mass or damping
  // share they carry has to cancel in the sum. A sign error in one of them shows here.
  EXPECT_NEAR(n.diagUpNow + n.diagUpLater + n.diagEarlier, n.stiffBelow + n.stiffAbove,
              1e-6 * n.stiffBelow);
  EXPECT_NEAR(n.fluidForce, area * n.depth * 0.433, 1e-9);
  EXPECT_NEAR(n.RwfBelow, meas.c.taperObj->GetRwfBelowDepth(n.depth), 1e-9);
  // The top node is the exception to the equalities above: its time terms are zero, not equal to
  // its own mass and stiffness.
  EXPECT_EQ(node(0).timeMass, 0.0);
  EXPECT_EQ(node(0).timeStiffBelow, 0.0);
}

// 5000 points: dt 0.0012 s, so c dt = 20.34 ft and both tapers are refined.
TEST_F(MeasReference, FiveThousandPointsKeepNodesInTheirTapers) {
  LogCapture log;
  prepare(5000);
  // One warning for each refined taper. A 25 ft node is longer than the 20.34 ft a wave covers in
  // one step, so each taper gets more, shorter nodes.
  EXPECT_EQ(log.countContaining("WARN: DIAG stability"), 2u) << log.text();
  EXPECT_EQ(log.countContaining("Error:"), 0u) << log.text();
  // The counts round up within each taper: 2150 / 20.34 = 105.7 gives 106 and 4850 / 20.34 = 238.5
  // gives 239. The node lengths are then 2150 / 106 = 20.28302 and 4850 / 239 = 20.29289.
  ASSERT_EQ(meas.c.nodeCount, 106 + 239);
  EXPECT_NEAR(node(0).DX, 20.28302, half(5));
  EXPECT_NEAR(node(344).DX, 20.29289, half(5));
  EXPECT_EQ(node(105).taperIndex, 0);
  EXPECT_EQ(node(106).taperIndex, 1);
  // The last node of the upper taper ends exactly at the joint, so no node straddles two
  // diameters.
  EXPECT_NEAR(node(105).depth, 2150.0, 1e-6);
  EXPECT_NEAR(node(344).depth, 7000.0, 1e-6);
  EXPECT_NEAR(node(344).depthSum, 7000.0, 1e-6);
  // The first node of the lower taper lies wholly in it.
  EXPECT_NEAR(node(106).gama,
              node(106).weightBelow * node(105).DX * node(105).DX / (32.1739 * 0.0012 * 0.0012),
              1e-9 * node(106).gama);
  // The diagnostic stability rule: a node may not be longer than c * dt. The factor of 1e-9 only
  // absorbs rounding.
  for (int j = 0; j < meas.c.nodeCount; ++j)
    EXPECT_LE(node(j).DX, kC * meas.c.dt * (1 + 1e-9)) << j;
}

TEST_F(MeasReference, ZeroLengthTaperBetweenChangesNothing) {
  prepare(200);
  Config other{true};
  other.tapers({reference_well::Tapers()[0], MakeTaper(0, 1.0), reference_well::Tapers()[1]});
  reference_well::RunAt10Spm(other.c, 200);
  other.c.UpdateCalcdConfig();
  ASSERT_EQ(other.c.nodeCount, 280);
  // Both ends of the string and the nodes around the joint at 2150 ft, where an empty taper could
  // shift something. The comparisons are exact because the empty taper should not enter the
  // arithmetic at all.
  for (int j : {0, 85, 86, 87, 279}) {
    EXPECT_EQ(other.c.feaNodes[j].depth, node(j).depth) << j;
    EXPECT_EQ(other.c.feaNodes[j].gama, node(j).gama) << j;
    EXPECT_EQ(other.c.feaNodes[j].RwfBelow, node(j).RwfBelow) << j;
  }
  // The empty taper keeps its place in the list, so the lower taper has index 2 here, against 1 in
  // the string without it.
  EXPECT_EQ(other.c.feaNodes[87].taperIndex, 2);
  EXPECT_EQ(other.c.taperObj->items[1].nodeCount, 0);
}

TEST_F(MeasReference, LoadExtremesStartAtTheirStartValues) {
  prepare(200);
  ASSERT_TRUE(meas.c.rodLoadMax && meas.c.rodLoadMin);
  // The bound is inclusive: the extremes have one entry more than there are nodes. The start
  // values are the opposite ends of the double range, so the first load compared replaces them.
  for (int i = 0; i <= meas.c.nodeCount; ++i) {
    EXPECT_EQ(meas.c.rodLoadMax[i], -DBL_MAX);
    EXPECT_EQ(meas.c.rodLoadMin[i], DBL_MAX);
  }
}

TEST_F(MeasReference, NoTimeStepFreesNodesAndExtremes) {
  prepare(200);
  ASSERT_TRUE(meas.c.feaNodes);
  meas.c.dt = 0;  // as after a card of no points
  LogCapture log;
  meas.c.BuildFeaNodes();
  EXPECT_FALSE(meas.c.feaNodes);
  EXPECT_FALSE(meas.c.rodLoadMax);
  EXPECT_FALSE(meas.c.rodLoadMin);
  EXPECT_FALSE(meas.c.HasValidFeaNodes());
  EXPECT_EQ(meas.c.GetFeaNodePump(), nullptr);
  // Counted before the loop below, whose calls may log again.
  EXPECT_EQ(log.count(), 1u) << log.text();
  // A plain test for dt <= 0 would let NaN and infinity through, since NaN fails every ordered
  // comparison and infinity is greater than zero.
  for (double bad : std::vector<double>{NAN, INFINITY, -0.01}) {
    meas.c.dt = bad;
    meas.c.BuildFeaNodes();
    EXPECT_FALSE(meas.c.feaNodes) << bad;
  }
}

TEST(Discretisation, ShortDiagnosticTaperGetsTheMinimumCount) {
  Config meas{true};
  // 60 / 25 gives 2.4 nodes, below the minimum of 4, so the taper gets 4 nodes of 60 / 4 = 15 ft.
  meas.tapers({MakeTaper(60, 0.75)});
  reference_well::RunAt10Spm(meas.c, 200);
  LogCapture log;
  meas.c.UpdateCalcdConfig();
  EXPECT_EQ(log.countContaining("less than the desired count #4"), 1u) << log.text();
  ASSERT_EQ(meas.c.nodeCount, 4);
  for (int j = 0; j < 4; ++j) EXPECT_EQ(meas.c.feaNodes[j].DX, 15.0);
}

struct LimitCase {
  const char* name;
  double length;
  int nodes;  // 0: refused
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class NodeLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(NodeLimit, HundredThousandNodesAtMost) {
  Config meas{true};
  // At 25 ft a node, 2,500,000 ft gives exactly 100,000 nodes. The 1e300 ft case asks for a count
  // that fits no integer type, so the limit has to be applied before the value is converted.
  meas.tapers({MakeTaper(GetParam().length, 0.75)});
  reference_well::RunAt10Spm(meas.c, 200);
  LogCapture log;
  meas.c.UpdateCalcdConfig();
  EXPECT_EQ(meas.c.nodeCount, GetParam().nodes);
  if (GetParam().nodes > 0) {
    ASSERT_TRUE(meas.c.feaNodes);
    EXPECT_NEAR(meas.c.feaNodes[GetParam().nodes - 1].depth, GetParam().length, 1e-6);
    EXPECT_EQ(log.count(), 0u) << log.text();
  } else {
    // A refusal leaves neither nodes nor load extremes behind, and the node count reads 0.
    EXPECT_FALSE(meas.c.feaNodes || meas.c.rodLoadMax || meas.c.rodLoadMin);
    EXPECT_EQ(log.countContaining("more than the 100000 allowed"), 1u) << log.text();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeLimit,
                         ::testing::Values(LimitCase{"AtTheLimit", 2500000, 100000},
                                           LimitCase{"OneNodeOver", 2500025, 0},  // 100001 nodes
                                           LimitCase{"FarOver", 1e300, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

// Nodes times card points, the node updates of one stroke, at most 4 x 10^9:
// at 0.1 spm a node of 25 ft is stable for every count here, so the nodes
// are length / 25.
struct UpdateLimitCase {
  const char* name;
  double length;
  int points;
  int nodes;  // 0: refused
};
void PrintTo(const UpdateLimitCase& c, std::ostream* os) { *os << c.name; }

class NodeUpdateLimit : public ::testing::TestWithParam<UpdateLimitCase> {};

TEST_P(NodeUpdateLimit, FourBillionNodeUpdatesAStrokeAtMost) {
  const UpdateLimitCase& p = GetParam();
  Config meas{true};
  meas.tapers({MakeTaper(p.length, 0.75)});
  // A stroke lasts 600 s. Even with 100,000 points dt is 0.006 s and c * dt about 102 ft, so the
  // 25 ft nodes are never refined and the counts stay predictable.
  meas.c.SetSpm(0.1);
  meas.c.SetPointCount(p.points);
  LogCapture log;
  meas.c.UpdateCalcdConfig();
  EXPECT_EQ(meas.c.nodeCount, p.nodes);
  if (p.nodes > 0) {
    ASSERT_TRUE(meas.c.feaNodes);
    EXPECT_NEAR(meas.c.feaNodes[p.nodes - 1].depth, p.length, 1e-6);
    EXPECT_EQ(log.count(), 0u) << log.text();
    return;
  }
  EXPECT_FALSE(meas.c.feaNodes || meas.c.rodLoadMax || meas.c.rodLoadMin);
  // Kept as long long so that the product with the points is 64-bit: 40,001 * 100,000 =
  // 4,000,100,000 overflows a 32-bit int.
  const long long nodes = std::llround(p.length / 25.0);
  char expected[160];
  std::snprintf(expected, sizeof expected,
                "MEAS BuildFeaNodes() needs %lld nodes for a card of %d points, %lld node updates "
                "a stroke, more than the 4000000000 allowed: no nodes",
                nodes, p.points, nodes * p.points);
  EXPECT_EQ(log.count(), 1u) << log.text();
  EXPECT_EQ(log.countContaining(expected), 1u) << log.text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeUpdateLimit,
    ::testing::Values(UpdateLimitCase{"DensestCardAtTheLimit", 1000000, 100000, 40000},
                      UpdateLimitCase{"DensestCardOneNodeOver", 1000025, 100000, 0},
                      UpdateLimitCase{"MostNodesAtTheLimit", 2500000, 40000, 100000},
                      UpdateLimitCase{"MostNodesOnePointOver", 2500000, 40001, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Discretisation, NoValidTaperBuildsNothing) {
  for (bool diagnostic : {true, false}) {
    Config c{diagnostic};
    c.tapers({MakeTaper(0, 0.75), MakeTaper(0, 0.875)});
    c.c.SetSpm(10);
    c.c.SetPointCount(200);
    LogCapture log;
    // The two calls together log the message once. The point count set beforehand survives, even
    // in the predictive mode, which would otherwise replace it with its own.
    EXPECT_EQ(c.c.UpdateCDTs(), 0);
    c.c.BuildFeaNodes();
    EXPECT_EQ(log.countContaining("Invalid Node Count"), 1u) << log.text();
    EXPECT_FALSE(c.c.feaNodes);
    EXPECT_EQ(c.c.pointCount, 200);
  }
}

TEST(Discretisation, WithoutRodStringNothingChanges) {
  Config meas{true};
  LogCapture log;
  EXPECT_EQ(meas.c.UpdateCDTs(), 0);
  meas.c.BuildFeaNodes();
  EXPECT_EQ(log.countContaining("UpdateCDTs() called before the taper was set"), 1u);
  EXPECT_EQ(log.countContaining("BuildFeaNodes() was called before Rod Taper was set"), 1u);
  // The count a new configuration starts with, untouched by either call.
  EXPECT_EQ(meas.c.nodeCount, 100);
}

TEST(Discretisation, DiagnosticWithoutPointsReturnsZero) {
  Config meas{true};
  reference_well::SetOn(meas.c);
  meas.c.SetSpm(10);
  LogCapture log;
  // The diagnostic time step is the stroke time divided by the points, so a speed without a point
  // count gives no step.
  EXPECT_EQ(meas.c.UpdateCDTs(), 0);
  EXPECT_EQ(log.countContaining("UpdateCDTs() called without valid PointCount"), 1u);
}

// PRED at 9.54 spm with the design's defaults: 1000 ft nodes wanted, at
// least 10 per taper, 200 points.
class PredCase : public ::testing::Test {
 protected:
  Config pred{false};
  void prepare(const std::vector<TaperBase_t>& t) {
    pred.tapers(t);
    pred.c.SetSpm(9.54);
    pred.c.SetDampingFactors(0.2, 0.2);
    pred.c.UpdateCalcdConfig();
  }
  // Looks for three markers instead of an empty log, so other messages may appear.
  void expectQuiet(const LogCapture& log) {
    EXPECT_EQ(log.countContaining("WARN"), 0u) << log.text();
    EXPECT_EQ(log.countContaining("TODO"), 0u) << log.text();
    EXPECT_EQ(log.countContaining("Error"), 0u) << log.text();
  }
};

TEST_F(PredCase, ReferenceWell) {
  LogCapture log;
  prepare(reference_well::Tapers());
  expectQuiet(log);
  EXPECT_NEAR(pred.c.dt, 0.01268639, half(8));
  EXPECT_NEAR(pred.c.dt, 215.0 / kC, 1e-15);
  // A stroke lasts 60 / 9.54 = 6.2893 s, which is 495.75 steps of 0.01268639 s, rounded up to 496.
  EXPECT_EQ(pred.c.pointCount, 496);
  EXPECT_TRUE(pred.c.HasValidArrays());
  ASSERT_EQ(pred.c.nodeCount, 20);
  EXPECT_EQ(pred.c.nodesPerSection, 10);
  EXPECT_NEAR(pred.c.feaNodes[9].DX, 215.0, 1e-9);
  // The stability rule runs the other way from the diagnostic one: here c * dt, 215 ft, may not
  // exceed a node's length. The shortest node sets the step, and the 485 ft nodes need no
  // splitting.
  EXPECT_NEAR(pred.c.feaNodes[10].DX, 485.0, 1e-9);
  EXPECT_NEAR(pred.c.feaNodes[19].depth, 7000.0, 1e-9);
}

TEST_F(PredCase, ZeroLengthTaperBetween) {
  LogCapture log;
  prepare({reference_well::Tapers()[0], MakeTaper(0, 1.0), reference_well::Tapers()[1]});
  expectQuiet(log);
  // The empty taper must not count as the shortest, or the step would come out as zero. It gets no
  // nodes either, so the total stays 20 and not 30.
  EXPECT_NEAR(pred.c.dt, 215.0 / kC, 1e-15);
  EXPECT_EQ(pred.c.pointCount, 496);
  ASSERT_EQ(pred.c.nodeCount, 20);
  EXPECT_NEAR(pred.c.feaNodes[19].depth, 7000.0, 1e-9);
}

// dt = 101.9 / c: the stability compare must not flip on the last bit.
TEST_F(PredCase, ShortestTaperOf1019Ft) {
  LogCapture log;
  prepare(steel({1019, 5981}));
  expectQuiet(log);
  EXPECT_EQ(pred.c.taperObj->items[0].nodeCount, 10);
  EXPECT_EQ(pred.c.taperObj->items[1].nodeCount, 10);
  EXPECT_EQ(pred.c.nodeCount, 20);
}

TEST_F(PredCase, OneNodePerSectionOnA79FtTaper) {
  // Set before prepare(), which computes the node counts from it. With one node per taper, each
  // node is both the first and the last of its taper, so the test checks that the terms stay
  // finite.
  pred.c.minNodesPerTaper = 1;
  prepare(steel({79, 5000}));
  ASSERT_EQ(pred.c.nodeCount, 2);
  EXPECT_NEAR(pred.c.feaNodes[0].DX, 79.0, 1e-9);
  EXPECT_NEAR(pred.c.feaNodes[1].DX, 5000.0, 1e-9);
  for (int j = 0; j < 2; ++j) {
    const FiniteElementNode& n = pred.c.feaNodes[j];
    EXPECT_TRUE(std::isfinite(n.DX) && std::isfinite(n.stiffBelow) && std::isfinite(n.gama) &&
                std::isfinite(n.upCenter) && std::isfinite(n.timeMass) &&
                std::isfinite(n.timeDamp) && std::isfinite(n.diagUpNow))
        << j;
  }
}

TEST_F(PredCase, OlderAlgorithmUses23Nodes) {
  pred.c.algorithm = 1;
  LogCapture log;
  prepare(reference_well::Tapers());
  expectQuiet(log);
  // This algorithm ignores the taper joint: 23 nodes with equal lengths of 7000 / 22 = 318.18 ft.
  ASSERT_EQ(pred.c.nodeCount, 23);
  EXPECT_NEAR(pred.c.feaNodes[0].DX, 318.1818, half(4));
  EXPECT_NEAR(pred.c.feaNodes[22].DX, 318.1818, half(4));
  // The step is 1.15 times shorter than the wave's travel time over a node. A stroke is then 385.2
  // steps and gives 385 points, not rounded up as in the default algorithm.
  EXPECT_EQ(pred.c.pointCount, 385);
  EXPECT_NEAR(pred.c.dt, 7000.0 / 22 / kC / 1.15, 1e-15);
}

TEST_F(PredCase, NoValidTaper) {
  LogCapture log;
  prepare(steel({0, 0}));
  EXPECT_FALSE(pred.c.feaNodes);
  EXPECT_EQ(pred.c.pointCount, 0);
}

TEST_F(PredCase, PointCountBeyondInt32IsRefused) {
  pred.tapers(reference_well::Tapers());
  // About 4.7e12 steps of 0.0127 s, far beyond a 32-bit int, so the count has to be checked while
  // it is still a floating-point value.
  pred.c.SetSpm(1e-9);  // a period of 6e10 s
  LogCapture log;
  EXPECT_EQ(pred.c.UpdateCDTs(), 0);
  EXPECT_EQ(pred.c.pointCount, 0);
  EXPECT_FALSE(pred.c.HasValidArrays());
  EXPECT_EQ(log.countContaining("point count"), 1u) << log.text();
}

// One 1000 ft steel taper in 10 nodes: dt = 100 ft / c, and a speed chosen
// so that a stroke is `points` - 0.5 time steps, which ceil makes `points`.
// A card holds 100,000 points; more are refused before anything is
// allocated, the point count, time step and arrays left as they were.
struct PointLimitCase {
  const char* name;
  // A double, because the 1e12 case does not fit in an int.
  double points;
  bool accepted;
};

void PrintTo(const PointLimitCase& c, std::ostream* os) { *os << c.name; }

class PredPointLimit : public ::testing::TestWithParam<PointLimitCase> {};

TEST_P(PredPointLimit, HundredThousandPointsAtMost) {
  const PointLimitCase& c = GetParam();
  Config pred{false};
  pred.tapers(steel({1000}));
  const double dt = 100.0 / kC;
  // Aiming half a step below the whole number keeps rounding in the division from tipping ceil to
  // the next count: 99,999.5 steps become 100,000.
  pred.c.SetSpm(60.0 / ((c.points - 0.5) * dt));
  pred.c.SetPointCount(300);
  // Gives the configuration arrays of 300 points first, so that a refusal has something to
  // preserve. The pointer and step saved next show whether they were replaced.
  ASSERT_EQ(pred.c.ClearAndReallocArrays(), 1);
  const double* arrays = pred.c.pumpLoad;
  const double oldDt = pred.c.dt;
  LogCapture log;
  EXPECT_EQ(pred.c.UpdateCDTs(), c.accepted ? 1 : 0);
  if (c.accepted) {
    EXPECT_EQ(pred.c.pointCount, c.points);
    EXPECT_TRUE(pred.c.HasValidArrays());
    EXPECT_NEAR(pred.c.dt, dt, 1e-15);
    EXPECT_EQ(log.count(), 0u) << log.text();
  } else {
    EXPECT_EQ(pred.c.pointCount, 300);
    EXPECT_EQ(pred.c.pumpLoad, arrays);
    EXPECT_EQ(pred.c.dt, oldDt);
    ASSERT_EQ(log.count(), 1u) << log.text();
    char count[64];
    // The text after the number makes the match cover the whole count, not just its leading
    // digits.
    std::snprintf(count, sizeof count, "point count %.0f (time step", c.points);
    EXPECT_EQ(log.countContaining(count), 1u) << log.text();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PredPointLimit,
                         ::testing::Values(PointLimitCase{"AtTheLimit", 100000, true},
                                           PointLimitCase{"OnePointOver", 100001, false},
                                           PointLimitCase{"FarOver", 1e12, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PredCase, LongTapersUseTheDesiredNodeLength) {
  // 4000 ft shortest taper: 4 < 10 nodes of 1000 ft, so 10 nodes, dt = 400/c.
  LogCapture log;
  prepare(steel({4000, 6000}));
  expectQuiet(log);
  EXPECT_NEAR(pred.c.dt, 400.0 / kC, 1e-15);
  EXPECT_EQ(pred.c.nodesPerSection, 10);
  // 20000 ft: 20 >= 10 nodes, and 2000 ft > 1000 ft, so dt = 1000/c.
  pred.c.minNodesPerTaper = 10;
  // The same configuration is prepared a second time, so new tapers must also bring a new time
  // step and node count in place of the earlier ones.
  prepare(steel({20000}));
  EXPECT_NEAR(pred.c.dt, 1000.0 / kC, 1e-15);
  EXPECT_EQ(pred.c.nodeCount, 20);
}

}  // namespace
