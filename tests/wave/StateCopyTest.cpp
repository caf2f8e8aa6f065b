// Copies of a run configuration and of the Fourier fit: a copy holds every
// value in arrays of its own and solves to the same pump card; taking the
// state over moves the arrays; the intermediate-card store stays with its
// configuration.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "tests/support/Records.h"
#include "tests/support/ReferenceWell.h"
#include "wave/DiagnosticSolver.h"
#include "wave/Fourier.h"
#include "wave/WaveConfig.h"

namespace {

// The intermediate-card store is shaped with this count as well, so the Holds check further down
// must use the same number as the card arrays.
constexpr int kPoints = 200;

// The reference well prepared at 10 spm with a harmonic card, a tubing and
// the intermediate-card store enabled and shaped.
void prepare(WaveConfig& c) {
  // Without the steps that follow there would be no tubing, no card and no store for the copies to
  // carry or leave behind.
  reference_well::PrepareMeas(c, kPoints);
  TubingBase_t t = MakeTubing(7000, 2.875, 2.441, 30.5e6);
  c.SetTubing(&t, 1);
  c.SetAnchorDepth(6500);
  c.SetPumpDepth(7000);
  // Both depths are set before this call, the order the tubing tests use too: Kt belongs to the
  // stretch between anchor and pump, here 6500 to 7000 ft.
  c.tubingObj->finalizeTubings();
  // The card is written after this call, since clearing and reallocating would discard it. An
  // ASSERT that fails here returns from prepare, not from the test that called it.
  ASSERT_EQ(c.ClearAndReallocArrays(), 1);
  for (int i = 0; i < kPoints; ++i) {
    // One full turn over the card. Position goes from 0 at i = 0 to 100 at i = 100 and back; load
    // peaks at 15000 at i = 50 and bottoms at 9000 at i = 150.
    const double a = 2 * M_PI * i / kPoints;
    c.surfacePosition[i] = 50 * (1 - std::cos(a));
    c.surfaceLoad[i] = 12000 + 3000 * std::sin(a);
  }
  c.intermediateCards.enabled = true;
  ASSERT_EQ(c.intermediateCards.ReallocIntermediateCards(c.nodeCount, kPoints), 1);
}

// A null array becomes an empty vector. Two configurations that both lack an array therefore
// compare equal, while one that has lost it differs from one that still holds values.
template <class T>
std::vector<T> values(const T* a, int n) {
  return a ? std::vector<T>(a, a + n) : std::vector<T>();
}

// Everything a solve reads or writes, as plain values.
struct Seen {
  // The vectors own their values, so a snapshot remains usable after its configuration has been
  // solved again, moved from or destroyed.
  std::vector<double> surface, load, pumpPosition, pumpLoad, velocity, maxLoads, minLoads, stiff;
  std::vector<int32_t> colors;
  double dt, period, spm, sg, rwf, kt;
  int nodes, points, tapers;

  // The counts of the configuration itself set how much is read; the rod load arrays have one
  // entry more than there are nodes. A missing tubing or taper object is recorded as -1, which
  // keeps it apart from a Kt or count of 0.
  explicit Seen(const WaveConfig& c)
      : surface(values(c.surfacePosition.get(), c.pointCount)),
        load(values(c.surfaceLoad.get(), c.pointCount)),
        pumpPosition(values(c.pumpPosition.get(), c.pointCount)),
        pumpLoad(values(c.pumpLoad.get(), c.pointCount)),
        velocity(values(c.pumpVelocity.get(), c.pointCount)),
        maxLoads(values(c.rodLoadMax.get(), c.nodeCount + 1)),
        minLoads(values(c.rodLoadMin.get(), c.nodeCount + 1)),
        colors(values(c.pumpColor.get(), c.pointCount)),
        dt(c.dt),
        period(c.period),
        spm(c.spm),
        sg(c.sgFluid),
        rwf(c.GetRwf()),
        kt(c.tubingObj ? c.tubingObj->Kt : -1),
        nodes(c.nodeCount),
        points(c.pointCount),
        tapers(c.taperObj ? c.taperObj->count : -1) {
    // With no nodes the loop ends at once and stiff stays empty.
    for (int j = 0; c.feaNodes && j < c.nodeCount; ++j) stiff.push_back(c.feaNodes[j].stiffBelow);
  }
  // The comparison is exact, with no tolerance, because a copy must reproduce the values and not
  // approximate them. A NaN in any floating-point value makes two snapshots unequal, even of the
  // same configuration.
  bool operator==(const Seen& o) const {
    return surface == o.surface && load == o.load && pumpPosition == o.pumpPosition &&
           pumpLoad == o.pumpLoad && velocity == o.velocity && maxLoads == o.maxLoads &&
           minLoads == o.minLoads && stiff == o.stiff && colors == o.colors && dt == o.dt &&
           period == o.period && spm == o.spm && sg == o.sg && rwf == o.rwf && kt == o.kt &&
           nodes == o.nodes && points == o.points && tapers == o.tapers;
  }
};

// The target starts with another name and the other isDiag value, so the checks on both can pass
// only if the assignment replaces them.
TEST(WaveConfigState, CopyHoldsEveryValueInArraysOfItsOwn) {
  WaveConfig source("MEAS", true);
  prepare(source);
  WaveConfig copy("OTHER", false);
  copy = source;  // the compiler's copy
  EXPECT_STREQ(copy.name, "MEAS");
  EXPECT_TRUE(copy.isDiag);
  EXPECT_TRUE(Seen(copy) == Seen(source));
  // Equal values were shown above; different addresses now show that the arrays are not shared.
  // Both halves are needed to prove a deep copy.
  EXPECT_NE(copy.surfacePosition, source.surfacePosition);
  EXPECT_NE(copy.feaNodes.get(), source.feaNodes.get());
  EXPECT_NE(copy.taperObj.get(), source.taperObj.get());
  EXPECT_NE(copy.taperObj->items.get(), source.taperObj->items.get());
  EXPECT_NE(copy.tubingObj->items.get(), source.tubingObj->items.get());
  // The store is the copy's own: not copied, left as it was (none).
  EXPECT_FALSE(copy.intermediateCards.enabled);
  EXPECT_EQ(copy.intermediateCards.loads, nullptr);
  EXPECT_TRUE(source.intermediateCards.Holds(source.nodeCount, kPoints));
}

// The source is solved after the copy was taken, so the copy cannot have inherited finished
// results. It must reach them from its own inputs once the source is gone.
TEST(WaveConfigState, CopySolvesToTheSamePumpCardAndOutlivesItsSource) {
  auto source = std::make_unique<WaveConfig>("MEAS", true);
  prepare(*source);
  WaveConfig copy("MEAS", true);
  copy = *source;
  ASSERT_EQ(SolveDiagnostic(*source, {}), 1);
  // This snapshot has to be taken before the reset, since the source's arrays go with it.
  const Seen solved(*source);
  source.reset();  // the copy holds nothing of the source's
  ASSERT_EQ(SolveDiagnostic(copy, {}), 1);
  EXPECT_TRUE(Seen(copy) == solved);
}

TEST(WaveConfigState, TakingTheStateOverMovesTheArraysAndKeepsTheStore) {
  WaveConfig staged("MEAS", true), live("MEAS", true);
  prepare(staged);
  prepare(live);
  // Both configurations are prepared alike. The changed speed sets staged apart, so an unchanged
  // live would fail the comparison after the move.
  staged.SetSpm(12);
  const Seen before(staged);
  // The addresses are noted before the move, as staged no longer has them afterwards. Finding the
  // same ones in live shows that the arrays changed hands and were not copied.
  const double* card = staged.surfacePosition;
  const FiniteElementNode* nodes = staged.feaNodes.get();
  double** store = live.intermediateCards.loads;
  live = std::move(staged);  // the compiler's move
  EXPECT_TRUE(Seen(live) == before);
  EXPECT_EQ(live.surfacePosition, card);
  EXPECT_EQ(live.feaNodes.get(), nodes);
  EXPECT_EQ(live.intermediateCards.loads, store);
  EXPECT_TRUE(live.intermediateCards.enabled);
  EXPECT_EQ(staged.surfacePosition, nullptr);
  EXPECT_EQ(staged.feaNodes, nullptr);
  EXPECT_EQ(staged.taperObj, nullptr);
  EXPECT_NE(staged.intermediateCards.loads, nullptr);  // its own store, freed with it
}

// The samples hold a mean of 10, a first harmonic of 3 cos and a third harmonic of -1 sin. Five
// coefficients for position and eight for load both reach the third harmonic, and the different
// counts would reveal the two sets being mixed up.
TEST(FourierCopy, SameSeriesInArraysOfItsOwn) {
  std::vector<double> x(64);
  for (int j = 0; j < 64; ++j)
    x[j] = 10 + 3 * std::cos(2 * M_PI * j / 64) - std::sin(6 * M_PI * j / 64);
  auto source = std::make_unique<Fourier>();
  ASSERT_EQ(source->CalculateCoefficients(&source->positionCoeffs, x.data(), 64, 5), 1);
  ASSERT_EQ(source->CalculateCoefficients(&source->loadCoeffs, x.data(), 64, 8), 1);
  const Fourier copy(*source);
  EXPECT_NE(copy.positionCoeffs.A, source->positionCoeffs.A);
  EXPECT_EQ(copy.fitPointCount, 64);
  // The expected values are worked out while the source still exists. The copy runs the same
  // arithmetic on the same coefficients, hence the exact comparison below.
  std::vector<double> expected;
  for (int i = 0; i < 16; ++i)
    expected.push_back(source->CalculateValueFromTimeAndPointCountLoad(i, 16));
  source.reset();
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(copy.CalculateValueFromTimeAndPointCountLoad(i, 16), expected[i]) << i;
    // The fit of 64 samples is read back at 16 points and must return the original function. At i
    // = 4 the cosine is 0 and the sine is -1, giving 11.
    EXPECT_NEAR(copy.CalculateValueFromTimeAndPointCountPos(i, 16),
                10 + 3 * std::cos(2 * M_PI * i / 16) - std::sin(6 * M_PI * i / 16), 1e-9);
  }
  EXPECT_EQ(copy.loadCoeffs.count, 8);
}

}  // namespace
