// Card access of a design: loading the measured card, point counts, Fourier
// term counts and the upscaled card, the card getters, normalisation and
// intermediate cards, with what each refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "tests/support/AddressSpaceCap.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NullHandleRefusal.h"
#include "tests/support/ReferenceWell.h"

namespace {

// Two pi written out to double precision. The harmonics below and the expected values of the tests
// both go through it, so loaded samples and expectations agree bit for bit where a test uses
// EXPECT_EQ.
constexpr double kTwoPi = 6.283185307179586;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The harmonic card: position 50 - 50 cos 2 pi t (in), load 12,000 +
// 3,000 sin 2 pi t + 800 cos 6 pi t (lb), t the stroke fraction.
double harmonicPosition(double t) { return 50.0 - 50.0 * std::cos(kTwoPi * t); }
// The highest harmonic is the third, far below the default term counts, so a fit of the sampled
// card can return this function itself and tests may compare against it closely. At t = 0 it gives
// 12,000 + 0 + 800 = 12,800 lb, at t = 0.25 it gives 12,000 + 3,000 + 0 = 15,000 lb.
double harmonicLoad(double t) {
  return 12000.0 + 3000.0 * std::sin(kTwoPi * t) + 800.0 * std::cos(3.0 * kTwoPi * t);
}

// The harmonic card sampled at n equal steps over one stroke. The closing point is not repeated:
// with n = 200 the samples run from t = 0 to 0.995, so sums over them treat the stroke as
// periodic.
struct Card {
  explicit Card(int n) : positions(n), loads(n) {
    for (int i = 0; i < n; ++i) {
      // The cast keeps the division in floating point; as integers i / n would be 0 for every
      // point.
      positions[i] = harmonicPosition(static_cast<double>(i) / n);
      loads[i] = harmonicLoad(static_cast<double>(i) / n);
    }
  }
  int size() const { return static_cast<int>(positions.size()); }
  std::vector<double> positions, loads;
};

// A new design (23 position and 50 load terms, 4000 upscaled points) and,
// when asked, the harmonic card loaded at 10 spm.
struct CardDesign {
  // Returns void because the ASSERT macros need it. A failed assertion leaves only this function,
  // not the test that called it, so the test body would go on with whatever card the design holds.
  void load(int n = 200) {
    Card c(n);
    ASSERT_EQ(LoadDyn(h, c.positions.data(), c.loads.data(), n, 10.0), 1);
  }
  // Solves MEAS of the reference well with intermediate cards kept.
  void solveMeasWithStore() {
    reference_well::SetOn(h);
    // The store must be switched on before the solve, since the run itself fills it. The second
    // flag leaves the predictive configuration without one.
    SetSaveIntermediateCards(h, 1, 0);
    load();
    dalv& d = Design(h);
    // Loading a card leaves the derived configuration out of date, so it is brought up to date
    // here before the wave equation is solved directly on the configuration.
    d.measConfig.UpdateCalcdConfig();
    ASSERT_EQ(d.CalcWaveDiag(&d.measConfig), 1);
  }
  DesignHandle h;
};

// GoogleTest builds a new fixture object for each test, so each test starts from its own new
// design and no card, count or flag carries over.
class Cards : public ::testing::Test, protected CardDesign {};

// ---------------------------------------------------------------------------
// The documented edge cases.

class CardEdgeCase : public Cards {};

TEST_F(CardEdgeCase, LoadAt6SpmKeepsThePointsAndRebuildsTheUpscaledCard) {
  // Set before the load, so that the load meets an existing upscaled card of 300 points and has to
  // replace its contents.
  ASSERT_EQ(SetUpscaledDynoPointCount(h, 300), 1);
  Card card(200);
  LogCapture log;
  ASSERT_EQ(LoadDyn(h, card.positions.data(), card.loads.data(), 200, 6.0), 1);
  EXPECT_EQ(log.count(), 0u) << log.text();
  const dalv& d = Design(h);
  // The period is 60 / spm: 60 / 6 = 10 s. Both configurations must take it, or the upscaled run
  // would be solved at another speed than the measured one.
  EXPECT_EQ(d.measConfig.period, 10.0);
  EXPECT_EQ(d.upscConfig.period, 10.0);
  EXPECT_EQ(GetMeasuredDynoPointCount(h), 200);
  // The local vector named load hides the fixture's load() from here on, here and in the tests
  // below that declare one.
  std::vector<double> pos(200), load(200);
  ASSERT_EQ(GetMeasuredDyno(h, pos.data(), load.data()), 1);
  EXPECT_EQ(pos, card.positions);
  EXPECT_EQ(load, card.loads);
  ASSERT_EQ(GetUpscaledDynoPointCount(h), 300);
  std::vector<double> upos(300), uload(300);
  ASSERT_EQ(GetUpscaledDyno(h, upos.data(), uload.data()), 1);
  // The 300 points fall between the 200 samples, so these values come from the series and not from
  // copying. The load tolerance is wider because loads are in the ten thousands while positions
  // stay within 0 to 100.
  for (int i = 0; i < 300; ++i) {
    EXPECT_NEAR(upos[i], harmonicPosition(i / 300.0), 1e-10) << i;
    EXPECT_NEAR(uload[i], harmonicLoad(i / 300.0), 1e-8) << i;
  }
  // All three runs depend on the card, the predictive one through the fit, so a load must mark
  // each of them for recalculation.
  EXPECT_TRUE(d.measDirty && d.upscDirty && d.predDirty);
  EXPECT_TRUE(d.measConfig.needsUpdateCDTs && d.upscConfig.needsBuildFeaNodes);
}

TEST_F(CardEdgeCase, LoadAtZeroSpmLeavesTheCard) {
  load();
  // Another point count than the loaded card's 200, so that even a partly accepted load would show
  // in the count as well as in the values.
  Card other(50);
  LogCapture log;
  EXPECT_EQ(LoadDyn(h, other.positions.data(), other.loads.data(), 50, 0.0), 0);
  EXPECT_EQ(log.count(), 1u);
  EXPECT_EQ(GetMeasuredDynoPointCount(h), 200);
  EXPECT_EQ(Design(h).measConfig.spm, 10.0);
  std::vector<double> pos(200), load(200);
  GetMeasuredDyno(h, pos.data(), load.data());
  EXPECT_EQ(load, Card(200).loads);
}

TEST_F(CardEdgeCase, UpscaledCardOf1000PointsIsTheClosedForm) {
  load();
  // The count changes after the load and no card is passed again, so the new points must come from
  // the fit the design kept.
  ASSERT_EQ(SetUpscaledDynoPointCount(h, 1000), 1);
  ASSERT_EQ(GetUpscaledDynoPointCount(h), 1000);
  std::vector<double> pos(1000), load(1000);
  ASSERT_EQ(GetUpscaledDyno(h, pos.data(), load.data()), 1);
  for (int i = 0; i < 1000; ++i) {
    EXPECT_NEAR(load[i], harmonicLoad(i / 1000.0), 1e-8) << i;
    EXPECT_NEAR(pos[i], harmonicPosition(i / 1000.0), 1e-10) << i;
  }
}

TEST_F(CardEdgeCase, UpscaledCardOfNoPointsIsNotCopied) {
  load();
  // Going through 1000 points first means there are arrays to drop. Zero is an accepted count and
  // answers 1, unlike a negative one, which is refused.
  ASSERT_EQ(SetUpscaledDynoPointCount(h, 1000), 1);
  ASSERT_EQ(SetUpscaledDynoPointCount(h, 0), 1);
  EXPECT_EQ(GetUpscaledDynoPointCount(h), 0);
  double pos[1] = {7.0}, load[1] = {7.0};
  EXPECT_EQ(GetUpscaledDyno(h, pos, load), 0);
  EXPECT_EQ(pos[0], 7.0);
}

TEST_F(CardEdgeCase, NormalizedGettersReadTheirOwnConfiguration) {
  // Four points give each measured array exactly the four values written below.
  load(4);
  SetPredDynoPointCount(h, 3);
  dalv& d = Design(h);
  // Negative and positive values are scaled apart, with 0 fixed at 50. The minimum -4 maps to 0
  // and the maximum 8 to 100; -1 gives 50 - 50 * 1/4 = 37.5.
  const double meas[4] = {-4, -1, 0, 8};
  // Written straight into the arrays, after the load and the point count call, because a load sets
  // the pump arrays to 0.
  std::copy(meas, meas + 4, d.measConfig.pumpChamberPressure.get());
  std::copy(meas, meas + 4, d.measConfig.pumpVelocity.get());
  // Only the first of the three predictive values is set, so the card is 5, 0, 0 and normalises to
  // 100, 50, 50. The fourth element of out keeps the 100 left by the previous getter.
  d.predConfig.pumpChamberPressure[0] = 5;
  std::vector<double> out(4);
  ASSERT_EQ(GetMeasuredPumpChamberPressureNormalized(h, out.data()), 1);
  EXPECT_EQ(out, (std::vector<double>{0, 37.5, 50, 100}));
  ASSERT_EQ(GetMeasuredPumpVelocityNormalized(h, out.data()), 1);
  EXPECT_EQ(out, (std::vector<double>{0, 37.5, 50, 100}));
  ASSERT_EQ(GetPredPumpChamberPressureNormalized(h, out.data()), 1);
  EXPECT_EQ(out, (std::vector<double>{100, 50, 50, 100}));  // three points written
}

TEST_F(CardEdgeCase, IntermediateCardOfDynoType4) {
  solveMeasWithStore();
  // The marker value 7 tells a refusal from a zero fill: an unknown dyno type is refused before
  // the buffers are touched, whereas a missing row of a known type clears them.
  std::vector<double> pos(200, 7.0), load(200, 7.0);
  LogCapture log;
  EXPECT_EQ(GetIntermediateCard(h, 0, 4, pos.data(), load.data()), 0);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"Invalid dyno type"});
  EXPECT_EQ(pos[0], 7.0);
}

TEST_F(CardEdgeCase, IntermediateCardBelowThePumpIsZeroFilled) {
  solveMeasWithStore();
  // Stored rows run from 0 at the surface to nodeCount at the pump, so nodeCount + 1 is the first
  // row that does not exist.
  const int M = Design(h).measConfig.nodeCount;
  // One element more than the card has points, as a guard: the zero fill must stop at 200 and
  // leave the last 7.
  std::vector<double> pos(201, 7.0), load(201, 7.0);
  LogCapture log;
  EXPECT_EQ(GetIntermediateCard(h, M + 1, 1, pos.data(), load.data()), 0);
  EXPECT_EQ(log.count(), 1u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(pos[i] + load[i], 0.0) << i;
  EXPECT_EQ(pos[200], 7.0);  // pointCount values, no more
}

TEST_F(CardEdgeCase, IntermediateCardAtTheSurfaceIsTheLastRunsCard) {
  solveMeasWithStore();
  const WaveConfig& m = Design(h).measConfig;
  std::vector<double> pos(200), load(200);
  ASSERT_EQ(GetIntermediateCard(h, 0, 1, pos.data(), load.data()), 1);
  // Exact equality, because row 0 is the solver's input card itself and not a computed result.
  EXPECT_EQ(pos, std::vector<double>(m.surfacePosition.get(), m.surfacePosition + 200));
  EXPECT_EQ(load, std::vector<double>(m.surfaceLoad.get(), m.surfaceLoad + 200));
}

TEST_F(CardEdgeCase, TimeSliceAtThePointCountWritesNothing) {
  solveMeasWithStore();
  const int M = Design(h).measConfig.nodeCount;
  // A slice holds one value per node from surface to pump, hence nodeCount + 1. One buffer serves
  // for both outputs since nothing may be written to it.
  std::vector<double> slice(M + 1, 7.0);
  LogCapture log;
  // Steps run from 0 to 199 for a 200-point card, so 200 is the first one out of range. Unlike the
  // card getter, the slice getter leaves the buffers as they were when it refuses.
  EXPECT_EQ(GetIntermediateTimeSlice(h, 200, 1, slice.data(), slice.data()), 0);
  EXPECT_EQ(log.count(), 1u);
  EXPECT_EQ(slice, std::vector<double>(M + 1, 7.0));
}

// ---------------------------------------------------------------------------
// Loading and counts.

// Every output of the upscaled run goes with the card it was run on: the
// velocity and chamber pressure too, not only the pump card and colours.
TEST_F(Cards, UpscaledPumpCardIsClearedByTheRebuild) {
  load();
  SetUpscaledDynoPointCount(h, 10);
  dalv& d = Design(h);
  d.upscConfig.pumpLoad[3] = 5.0;
  d.upscConfig.pumpColor[3] = 7;
  d.upscConfig.pumpVelocity[3] = 9.0;
  d.upscConfig.pumpChamberPressure[3] = 11.0;
  // Both flags are lowered so that the check below can only pass if the recalculation raises them
  // itself.
  d.upscDirty = d.predDirty = false;
  ASSERT_EQ(d.RecalculateUpscaledPoints(), 1);
  EXPECT_TRUE(d.upscDirty && d.predDirty);
  // The rebuild is made when the card is read.
  std::vector<double> positions(10), loads(10), velocity(10, 7.0), pressure(10, 7.0);
  std::vector<int32_t> colors(10);
  ASSERT_EQ(GetUpscaledPump(h, positions.data(), loads.data()), 1);
  ASSERT_EQ(GetUpscaledPumpColors(h, colors.data()), 1);
  ASSERT_EQ(GetUpscaledPumpVelocity(h, velocity.data()), 1);
  ASSERT_EQ(GetUpscaledPumpChamberPressure(h, pressure.data()), 1);
  EXPECT_EQ(loads[3], 0.0);
  EXPECT_EQ(colors[3], 0);
  EXPECT_EQ(velocity[3], 0.0);
  EXPECT_EQ(pressure[3], 0.0);
}

// 50 load terms over 40 points: the terms the samples cannot carry are 0, so
// the upscaled card holds the card's 12,800 lb at t = 0, not 38,400.
TEST_F(Cards, TermsBeyondHalfTheSamplesLeaveTheCardAlone) {
  // Without the cut, harmonic 40 would alias to the mean and add 24,000, and harmonics 37 and 43
  // would alias to the third and add 800 each. At t = 0 that makes 12,000 + 24,000 + 3 * 800 =
  // 38,400. Harmonics above 20, half of the 40 samples, therefore have to be 0.
  load(40);
  SetUpscaledDynoPointCount(h, 400);
  std::vector<double> pos(400), load(400);
  ASSERT_EQ(GetUpscaledDyno(h, pos.data(), load.data()), 1);
  EXPECT_NEAR(load[0], 12800.0, 1e-8);
  // The terms are zeroed, not removed: the count asked for stays, so a later card with more
  // samples can use all 50.
  EXPECT_EQ(Design(h).fourier->loadCoeffs.count, 50);
}

// Term counts set before any card: a fit over no samples leaves zero terms,
// so the upscaled card and the predictive motion read 0, never NaN.
TEST(CardsWithoutMeasuredCard, TermCountsGiveZeroSeries) {
  DesignHandle h;
  SetUpscaledDynoPointCount(h, 50);
  LogCapture log;
  // The answer is 0 and one line is logged because there is nothing to fit, yet the requested
  // count is kept for the card to come.
  EXPECT_EQ(SetFourierCoeffCountLoad(h, 50), 0);
  EXPECT_EQ(log.count(), 1u) << log.text();
  const Fourier& f = *Design(h).fourier;
  EXPECT_EQ(f.loadCoeffs.count, 50);
  EXPECT_EQ(f.fitPointCount, 0);
  EXPECT_EQ(f.CalculateValueFromStrokeTimePercentLoad(0.3), 0.0);
  // Loads start as NaN, so the zeros checked below must have been written by the getter.
  std::vector<double> pos(50), load(50, kNaN);
  ASSERT_EQ(GetUpscaledDyno(h, pos.data(), load.data()), 1);
  for (double v : load) EXPECT_EQ(v, 0.0);
}

TEST_F(Cards, LoadWithoutAnUpscaledCardStillMarksThePredictiveRun) {
  ASSERT_EQ(SetUpscaledDynoPointCount(h, 0), 1);
  dalv& d = Design(h);
  // Lowered first so that only the load can raise it. The predictive run reads the fit, which
  // changes with the card even when there is no upscaled card to rebuild.
  d.predDirty = false;
  load();
  EXPECT_EQ(GetUpscaledDynoPointCount(h), 0);
  EXPECT_TRUE(d.predDirty);
}

TEST_F(Cards, LoadClearsTheOtherCards) {
  SetUpscaledDynoPointCount(h, 20);
  SetPredDynoPointCount(h, 30);
  dalv& d = Design(h);
  d.predConfig.pumpLoad[4] = 1.0;
  d.upscConfig.pumpChamberPressure[4] = 2.0;
  load();
  // A load clears the results of the other configurations but keeps their point counts, which
  // belong to the caller.
  EXPECT_EQ(d.predConfig.pointCount, 30);
  EXPECT_EQ(d.predConfig.pumpLoad[4], 0.0);
  EXPECT_EQ(d.upscConfig.pumpChamberPressure[4], 0.0);
}

// After a load every card array of every configuration holds what the new
// card gives it, whatever it held before: the measured surface card the
// card loaded, every other array 0 at its point count.  The arrays are
// marked first, then loaded over at the same point count (arrays kept in
// place) and at a larger one (the measured arrays grow).
struct LoadedArray {
  const char* name;
  WaveConfig DesignState::*config;
  OwnedArray<double> CardArrays::*values;  // null: the colours
  // The measured card's own position or load: the loaded card's values.
  const std::vector<double> Card::*loaded;
};

// Seven arrays for each of three configurations. The upscaled surface rows expect 0 although a
// card was loaded, because the test reads the arrays directly and the upscaled card is only
// computed when a getter asks for it.
const LoadedArray kLoadedArrays[] = {
    {"MeasSurfacePosition", &DesignState::measConfig, &CardArrays::surfacePosition,
     &Card::positions},
    {"MeasSurfaceLoad", &DesignState::measConfig, &CardArrays::surfaceLoad, &Card::loads},
    {"MeasPumpPosition", &DesignState::measConfig, &CardArrays::pumpPosition, nullptr},
    {"MeasPumpLoad", &DesignState::measConfig, &CardArrays::pumpLoad, nullptr},
    {"MeasPumpColor", &DesignState::measConfig, nullptr, nullptr},
    {"MeasPumpVelocity", &DesignState::measConfig, &CardArrays::pumpVelocity, nullptr},
    {"MeasChamberPressure", &DesignState::measConfig, &CardArrays::pumpChamberPressure, nullptr},
    {"UpscSurfacePosition", &DesignState::upscConfig, &CardArrays::surfacePosition, nullptr},
    {"UpscSurfaceLoad", &DesignState::upscConfig, &CardArrays::surfaceLoad, nullptr},
    {"UpscPumpPosition", &DesignState::upscConfig, &CardArrays::pumpPosition, nullptr},
    {"UpscPumpLoad", &DesignState::upscConfig, &CardArrays::pumpLoad, nullptr},
    {"UpscPumpColor", &DesignState::upscConfig, nullptr, nullptr},
    {"UpscPumpVelocity", &DesignState::upscConfig, &CardArrays::pumpVelocity, nullptr},
    {"UpscChamberPressure", &DesignState::upscConfig, &CardArrays::pumpChamberPressure, nullptr},
    {"PredSurfacePosition", &DesignState::predConfig, &CardArrays::surfacePosition, nullptr},
    {"PredSurfaceLoad", &DesignState::predConfig, &CardArrays::surfaceLoad, nullptr},
    {"PredPumpPosition", &DesignState::predConfig, &CardArrays::pumpPosition, nullptr},
    {"PredPumpLoad", &DesignState::predConfig, &CardArrays::pumpLoad, nullptr},
    {"PredPumpColor", &DesignState::predConfig, nullptr, nullptr},
    {"PredPumpVelocity", &DesignState::predConfig, &CardArrays::pumpVelocity, nullptr},
    {"PredChamberPressure", &DesignState::predConfig, &CardArrays::pumpChamberPressure, nullptr},
};

class LoadedArrays : public ::testing::TestWithParam<LoadedArray>, protected CardDesign {};

TEST_P(LoadedArrays, HoldTheNewCardOrZero) {
  const LoadedArray& row = GetParam();
  SetUpscaledDynoPointCount(h, 20);
  SetPredDynoPointCount(h, 30);
  load(200);
  dalv& d = Design(h);
  WaveConfig& c = d.*row.config;
  // The design already holds 200 points, so the first pass reuses the arrays and the second needs
  // larger ones. An implementation that clears only new arrays fails the first pass.
  for (const int n : {200, 300}) {
    SCOPED_TRACE(n);
    // Checked before the arrays are indexed, and again after the load, so that a missing array
    // ends the test instead of being read through null.
    ASSERT_TRUE(c.HasValidArrays());
    // All three configurations are marked, not only the one the row names, so each row starts from
    // the same fully stale design.
    for (WaveConfig* each : {&d.measConfig, &d.upscConfig, &d.predConfig}) {
      // The lambda takes its argument as auto because the colour array has another element type
      // than the arrays of doubles.
      each->ForEachCard([&](auto& a) {
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = 7;
      });
    }
    load(n);
    ASSERT_TRUE(c.HasValidArrays());
    const Card card(n);
    // The bound is the configuration's own count: n for the measured card, 20 for the upscaled and
    // 30 for the predictive one.
    for (int i = 0; i < c.pointCount; ++i) {
      const double want = row.loaded ? (card.*row.loaded)[static_cast<std::size_t>(i)] : 0.0;
      // Colours have no values pointer, so they are read by name and converted to double to share
      // the comparison.
      const double got = row.values ? (c.*row.values)[i] : static_cast<double>(c.pumpColor[i]);
      ASSERT_EQ(got, want) << "point " << i;
    }
  }
}
INSTANTIATE_TEST_SUITE_P(EveryConfiguration, LoadedArrays, ::testing::ValuesIn(kLoadedArrays),
                         [](const auto& i) { return std::string(i.param.name); });

// A card holding NaN is loaded (the fit skips the point); the measured run
// refuses it, the upscaled one runs.
TEST_F(Cards, NaNPointsAreLoadedAndSkippedByTheFit) {
  Card c(200);
  c.loads[7] = kNaN;
  ASSERT_EQ(LoadDyn(h, c.positions.data(), c.loads.data(), 200, 10.0), 1);
  std::vector<double> pos(200), load(200);
  GetMeasuredDyno(h, pos.data(), load.data());
  EXPECT_TRUE(std::isnan(load[7]));
  SetUpscaledDynoPointCount(h, 200);
  GetUpscaledDyno(h, pos.data(), load.data());
  // Each coefficient is a sum over the samples, so a single NaN taken into the sums would turn the
  // whole series into NaN. Finite values everywhere show that point 7 was left out.
  for (double v : load) EXPECT_TRUE(std::isfinite(v));
}

// LoadDyn and the two count setters hold the design mutex while they work
// and release it on every way out.
TEST_F(Cards, CardChangesHoldTheDesignMutex) {
  dalv& d = Design(h);
  Card c(200);
  // Each function appears with arguments it accepts and with arguments it refuses, so both the
  // normal return and the early one must release the mutex.
  const std::vector<std::function<int32_t()>> calls = {
      [&] { return LoadDyn(h, c.positions.data(), c.loads.data(), 200, 10.0); },
      [&] { return LoadDyn(h, c.positions.data(), c.loads.data(), 200, 0.0); },
      [&] { return SetUpscaledDynoPointCount(h, 100); },
      [&] { return SetUpscaledDynoPointCount(h, -1); },
      [&] { return SetPredDynoPointCount(h, 100); },
      [&] { return SetPredDynoPointCount(h, INT_MAX); },
  };
  LogCapture log;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    d.designMutex.lock();
    // The async policy matters: a deferred call would not start until get(), and wait_for would
    // report deferred instead of timeout.
    std::future<int32_t> result = std::async(std::launch::async, calls[i]);
    // The test holds the mutex, so a call that takes it cannot finish. A call that finished within
    // the 50 ms did its work without the lock.
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << i;
    // Unlocked before get(), which would otherwise wait for ever on a call that waits for this
    // thread.
    d.designMutex.unlock();
    result.get();
    // The call has ended by now, so try_lock succeeds only if it gave the mutex back. The unlock
    // after it readies the next round.
    ASSERT_TRUE(d.designMutex.try_lock()) << i;
    d.designMutex.unlock();
  }
}

TEST_F(Cards, SaveIntermediateCardsEnablesMeasAndPred) {
  dalv& d = Design(h);
  // The flags are measured first, predictive second, and any nonzero value counts as on, here 2.
  // Each call sets both: the next one turns the measured store off again.
  EXPECT_EQ(SetSaveIntermediateCards(h, 2, 0), 1);
  EXPECT_TRUE(d.measConfig.intermediateCards.enabled);
  EXPECT_FALSE(d.predConfig.intermediateCards.enabled);
  EXPECT_EQ(SetSaveIntermediateCards(h, 0, 1), 1);
  EXPECT_FALSE(d.measConfig.intermediateCards.enabled);
  EXPECT_TRUE(d.predConfig.intermediateCards.enabled);
  EXPECT_FALSE(d.upscConfig.intermediateCards.enabled);
}

TEST_F(Cards, RefitsFollowTheCard) {
  load();
  dalv& d = Design(h);
  SetUpscaledDynoPointCount(h, 100);
  std::vector<double> positions(100), loads(100);
  ASSERT_EQ(SetFourierCoeffCountPos(h, 1), 1);  // the mean alone
  ASSERT_EQ(GetUpscaledDyno(h, positions.data(), loads.data()), 1);
  EXPECT_NEAR(positions[10], 50.0, 1e-10);
  // Refitting with more terms works from the card the design still holds. Position 10 of 100 is t
  // = 0.1 and moves from the mean 50 back to 50 - 50 cos 36 degrees, about 9.55.
  ASSERT_EQ(SetFourierCoeffCountPos(h, 23), 1);
  ASSERT_EQ(GetUpscaledDyno(h, positions.data(), loads.data()), 1);
  EXPECT_NEAR(positions[10], harmonicPosition(0.1), 1e-10);
  // Writing to the array does not touch the fit, so the recalculation has to be asked for
  // explicitly.
  d.measConfig.surfaceLoad[0] += 2000.0;  // as a reader would change the card
  ASSERT_EQ(d.RecalculateFourierCoeffs(), 1);
  // A[0] is twice the mean. The card's mean is 12,000, giving 24,000, and 2,000 lb more on one of
  // 200 points raises the mean by 10, so A[0] becomes 24,020.
  EXPECT_NEAR(d.fourier->loadCoeffs.A[0], 24000.0 + 2 * 2000.0 / 200, 1e-9);
  const std::vector<std::pair<double, double>> card = d.GetDynoVec();
  ASSERT_EQ(card.size(), 200u);
  EXPECT_EQ(card[0].second, harmonicLoad(0) + 2000.0);
  // Pairs are position first, load second. Point 50 of 200 is t = 0.25, where the position is 50.
  EXPECT_EQ(card[50].first, harmonicPosition(0.25));
  EXPECT_TRUE(dalv().GetDynoVec().empty());
}

// ---------------------------------------------------------------------------
// Refused input: 0, one line, nothing changed.

struct Refused {
  // A named call that the design must refuse. The name becomes the test's suffix, so it has to be
  // unique in the table and made of letters and digits.
  const char* name;
  std::function<int32_t(dalv_opaque*)> call;
};

// Found by GoogleTest through argument lookup, so a failing case is reported by its name and not
// as a dump of bytes.
void PrintTo(const Refused& r, std::ostream* os) { *os << r.name; }

// Shared scratch for the tables below, which need storage that captureless lambdas can reach. It
// holds 300 values, more than the 200-point card, but far fewer than the oversized counts, so
// those calls must be refused before a point is read.
double gBuffer[300];
int32_t gColors[300];

// What a refusal must leave as it was.
struct Snapshot {
  // A missing array is recorded as NaN, and NaN never equals itself, so two snapshots of a design
  // without cards compare unequal. The comparison is of use only once the measured and upscaled
  // cards exist, as the fixture below makes sure.
  explicit Snapshot(const dalv& d)
      : meas(d.measConfig.pointCount),
        upsc(d.upscConfig.pointCount),
        pred(d.predConfig.pointCount),
        spm(d.measConfig.spm),
        positionTerms(d.fourier->positionCoeffs.count),
        loadTerms(d.fourier->loadCoeffs.count),
        fitPoints(d.fourier->fitPointCount),
        angleStep(d.fourier->fitAngleStep),
        load0(d.measConfig.surfaceLoad ? d.measConfig.surfaceLoad[0] : kNaN),
        upscLoad0(d.upscConfig.surfaceLoad ? d.upscConfig.surfaceLoad[0] : kNaN) {}
  // Exact comparison on purpose: a refused call may not even recompute a value to within rounding.
  bool operator==(const Snapshot& o) const {
    return meas == o.meas && upsc == o.upsc && pred == o.pred && spm == o.spm &&
           positionTerms == o.positionTerms && loadTerms == o.loadTerms &&
           fitPoints == o.fitPoints && angleStep == o.angleStep && load0 == o.load0 &&
           upscLoad0 == o.upscLoad0;
  }
  int32_t meas, upsc, pred;
  double spm;
  int32_t positionTerms, loadTerms, fitPoints;
  double angleStep, load0, upscLoad0;
};

// The null buffer rows depend on the fixture's nonzero point counts. With no points a getter has
// nothing to copy and accepts null, as GettersOfEmptyCards shows.
const Refused kRefused[] = {
    {"LoadNaNSpm", [](dalv_opaque* h) { return LoadDyn(h, gBuffer, gBuffer, 10, kNaN); }},
    {"LoadInfiniteSpm",
     [](dalv_opaque* h) {
       return LoadDyn(h, gBuffer, gBuffer, 10, std::numeric_limits<double>::infinity());
     }},
    {"LoadZeroSpm", [](dalv_opaque* h) { return LoadDyn(h, gBuffer, gBuffer, 10, 0.0); }},
    {"LoadNegativeSpm", [](dalv_opaque* h) { return LoadDyn(h, gBuffer, gBuffer, 10, -6.0); }},
    {"LoadNoPoints", [](dalv_opaque* h) { return LoadDyn(h, gBuffer, gBuffer, 0, 10.0); }},
    {"LoadMinusOnePoints", [](dalv_opaque* h) { return LoadDyn(h, gBuffer, gBuffer, -1, 10.0); }},
    {"LoadTooManyPoints",
     [](dalv_opaque* h) { return LoadDyn(h, gBuffer, gBuffer, 100001, 10.0); }},
    {"LoadNullPositions", [](dalv_opaque* h) { return LoadDyn(h, nullptr, gBuffer, 10, 10.0); }},
    {"LoadNullLoads", [](dalv_opaque* h) { return LoadDyn(h, gBuffer, nullptr, 10, 10.0); }},
    {"UpscaledMinusOnePoints", [](dalv_opaque* h) { return SetUpscaledDynoPointCount(h, -1); }},
    {"UpscaledMinusFivePoints", [](dalv_opaque* h) { return SetUpscaledDynoPointCount(h, -5); }},
    {"UpscaledTooManyPoints", [](dalv_opaque* h) { return SetUpscaledDynoPointCount(h, 100001); }},
    {"UpscaledIntMaxPoints", [](dalv_opaque* h) { return SetUpscaledDynoPointCount(h, INT_MAX); }},
    {"PredMinusOnePoints", [](dalv_opaque* h) { return SetPredDynoPointCount(h, -1); }},
    {"PredTooManyPoints", [](dalv_opaque* h) { return SetPredDynoPointCount(h, 100001); }},
    {"PositionTermsZero", [](dalv_opaque* h) { return SetFourierCoeffCountPos(h, 0); }},
    {"PositionTerms101", [](dalv_opaque* h) { return SetFourierCoeffCountPos(h, 101); }},
    {"LoadTermsNegative", [](dalv_opaque* h) { return SetFourierCoeffCountLoad(h, -3); }},
    {"LoadTerms101", [](dalv_opaque* h) { return SetFourierCoeffCountLoad(h, 101); }},
    {"MeasuredDynoNullPositions",
     [](dalv_opaque* h) { return GetMeasuredDyno(h, nullptr, gBuffer); }},
    {"MeasuredDynoNullLoads", [](dalv_opaque* h) { return GetMeasuredDyno(h, gBuffer, nullptr); }},
    {"MeasuredPumpNull", [](dalv_opaque* h) { return GetMeasuredPump(h, nullptr, nullptr); }},
    {"MeasuredColorsNull", [](dalv_opaque* h) { return GetMeasuredPumpColors(h, nullptr); }},
    {"MeasuredVelocityNull", [](dalv_opaque* h) { return GetMeasuredPumpVelocity(h, nullptr); }},
    {"MeasuredPressureNull",
     [](dalv_opaque* h) { return GetMeasuredPumpChamberPressure(h, nullptr); }},
    {"UpscaledDynoNull", [](dalv_opaque* h) { return GetUpscaledDyno(h, nullptr, gBuffer); }},
    {"UpscaledPumpNull", [](dalv_opaque* h) { return GetUpscaledPump(h, gBuffer, nullptr); }},
    {"UpscaledColorsNull", [](dalv_opaque* h) { return GetUpscaledPumpColors(h, nullptr); }},
    {"UpscaledVelocityNull", [](dalv_opaque* h) { return GetUpscaledPumpVelocity(h, nullptr); }},
    {"UpscaledPressureNull",
     [](dalv_opaque* h) { return GetUpscaledPumpChamberPressure(h, nullptr); }},
    {"PredDynoNull", [](dalv_opaque* h) { return GetPredDyno(h, nullptr, gBuffer); }},
    {"PredPumpNull", [](dalv_opaque* h) { return GetPredPump(h, gBuffer, nullptr); }},
    {"PredColorsNull", [](dalv_opaque* h) { return GetPredPumpColors(h, nullptr); }},
    {"PredVelocityNull", [](dalv_opaque* h) { return GetPredPumpVelocity(h, nullptr); }},
    {"PredPressureNull", [](dalv_opaque* h) { return GetPredPumpChamberPressure(h, nullptr); }},
    {"MeasuredVelocityNormalizedNull",
     [](dalv_opaque* h) { return GetMeasuredPumpVelocityNormalized(h, nullptr); }},
    {"UpscaledPressureNormalizedNull",
     [](dalv_opaque* h) { return GetUpscaledPumpChamberPressureNormalized(h, nullptr); }},
    {"PredVelocityNormalizedNull",
     [](dalv_opaque* h) { return GetPredPumpVelocityNormalized(h, nullptr); }},
    {"IntermediateCardNull",
     [](dalv_opaque* h) { return GetIntermediateCard(h, 0, 1, nullptr, gBuffer); }},
    {"IntermediateCardDynoType0",
     [](dalv_opaque* h) { return GetIntermediateCard(h, 0, 0, gBuffer, gBuffer); }},
    {"IntermediateSliceDynoType4",
     [](dalv_opaque* h) { return GetIntermediateTimeSlice(h, 0, 4, gBuffer, gBuffer); }},
    {"IntermediateSliceNegativeStep",
     [](dalv_opaque* h) { return GetIntermediateTimeSlice(h, -1, 1, gBuffer, gBuffer); }},
    {"IntermediateSliceNull",
     [](dalv_opaque* h) { return GetIntermediateTimeSlice(h, 0, 1, gBuffer, nullptr); }},
    {"IntermediateSliceWithoutStore",
     [](dalv_opaque* h) { return GetIntermediateTimeSlice(h, 0, 1, gBuffer, gBuffer); }},
};

// A design with a 200-point card and 20-point upscaled and predictive cards.
class CardsRefuse : public ::testing::TestWithParam<Refused> {
 protected:
  void SetUp() override {
    // Setting the load terms before there is a card logs a line. This capture takes it and ends
    // with SetUp, so the test's own capture counts only the refused call.
    LogCapture quiet;
    // The two answers are not asserted, because a term count set without a card is kept but
    // returns 0. The load that follows does the fit.
    SetFourierCoeffCountPos(h, 23);
    SetFourierCoeffCountLoad(h, 50);
    Card c(200);
    ASSERT_EQ(LoadDyn(h, c.positions.data(), c.loads.data(), 200, 10.0), 1);
    SetUpscaledDynoPointCount(h, 20);
    SetPredDynoPointCount(h, 20);
  }
  DesignHandle h;
};

TEST_P(CardsRefuse, ZeroOneLineNothingChanged) {
  // Taken after SetUp and before the call, so any difference comes from the refused call alone.
  const Snapshot before(Design(h));
  LogCapture log;
  EXPECT_EQ(GetParam().call(h), 0);
  EXPECT_EQ(log.count(), 1u) << log.text();
  EXPECT_TRUE(Snapshot(Design(h)) == before);
}

INSTANTIATE_TEST_SUITE_P(Cases, CardsRefuse, ::testing::ValuesIn(kRefused),
                         [](const auto& i) { return std::string(i.param.name); });

// Every export with a null handle: the neutral answer and one line.
const NullHandleCall kNullHandle[] = {
    {"LoadDyn", [](dalv_opaque* h) { return LoadDyn(h, gBuffer, gBuffer, 10, 10.0); }},
    {"GetMeasuredDynoPointCount", [](dalv_opaque* h) { return GetMeasuredDynoPointCount(h); }},
    {"GetUpscaledDynoPointCount", [](dalv_opaque* h) { return GetUpscaledDynoPointCount(h); }},
    {"GetPredDynoPointCount", [](dalv_opaque* h) { return GetPredDynoPointCount(h); }},
    {"SetUpscaledDynoPointCount", [](dalv_opaque* h) { return SetUpscaledDynoPointCount(h, 5); }},
    {"SetPredDynoPointCount", [](dalv_opaque* h) { return SetPredDynoPointCount(h, 5); }},
    {"SetFourierCoeffCountPos", [](dalv_opaque* h) { return SetFourierCoeffCountPos(h, 5); }},
    {"SetFourierCoeffCountLoad", [](dalv_opaque* h) { return SetFourierCoeffCountLoad(h, 5); }},
    {"SetSaveIntermediateCards", [](dalv_opaque* h) { return SetSaveIntermediateCards(h, 1, 1); }},
    {"GetMeasuredDyno", [](dalv_opaque* h) { return GetMeasuredDyno(h, gBuffer, gBuffer); }},
    {"GetMeasuredPump", [](dalv_opaque* h) { return GetMeasuredPump(h, gBuffer, gBuffer); }},
    {"GetMeasuredPumpColors", [](dalv_opaque* h) { return GetMeasuredPumpColors(h, gColors); }},
    {"GetMeasuredPumpVelocity", [](dalv_opaque* h) { return GetMeasuredPumpVelocity(h, gBuffer); }},
    {"GetMeasuredPumpChamberPressure",
     [](dalv_opaque* h) { return GetMeasuredPumpChamberPressure(h, gBuffer); }},
    {"GetUpscaledDyno", [](dalv_opaque* h) { return GetUpscaledDyno(h, gBuffer, gBuffer); }},
    {"GetUpscaledPump", [](dalv_opaque* h) { return GetUpscaledPump(h, gBuffer, gBuffer); }},
    {"GetUpscaledPumpColors", [](dalv_opaque* h) { return GetUpscaledPumpColors(h, gColors); }},
    {"GetUpscaledPumpVelocity", [](dalv_opaque* h) { return GetUpscaledPumpVelocity(h, gBuffer); }},
    {"GetUpscaledPumpChamberPressure",
     [](dalv_opaque* h) { return GetUpscaledPumpChamberPressure(h, gBuffer); }},
    {"GetPredDyno", [](dalv_opaque* h) { return GetPredDyno(h, gBuffer, gBuffer); }},
    {"GetPredPump", [](dalv_opaque* h) { return GetPredPump(h, gBuffer, gBuffer); }},
    {"GetPredPumpColors", [](dalv_opaque* h) { return GetPredPumpColors(h, gColors); }},
    {"GetPredPumpVelocity", [](dalv_opaque* h) { return GetPredPumpVelocity(h, gBuffer); }},
    {"GetPredPumpChamberPressure",
     [](dalv_opaque* h) { return GetPredPumpChamberPressure(h, gBuffer); }},
    {"GetMeasuredPumpVelocityNormalized",
     [](dalv_opaque* h) { return GetMeasuredPumpVelocityNormalized(h, gBuffer); }},
    {"GetUpscaledPumpVelocityNormalized",
     [](dalv_opaque* h) { return GetUpscaledPumpVelocityNormalized(h, gBuffer); }},
    {"GetPredPumpVelocityNormalized",
     [](dalv_opaque* h) { return GetPredPumpVelocityNormalized(h, gBuffer); }},
    {"GetMeasuredPumpChamberPressureNormalized",
     [](dalv_opaque* h) { return GetMeasuredPumpChamberPressureNormalized(h, gBuffer); }},
    {"GetUpscaledPumpChamberPressureNormalized",
     [](dalv_opaque* h) { return GetUpscaledPumpChamberPressureNormalized(h, gBuffer); }},
    {"GetPredPumpChamberPressureNormalized",
     [](dalv_opaque* h) { return GetPredPumpChamberPressureNormalized(h, gBuffer); }},
    {"GetIntermediateCard",
     [](dalv_opaque* h) { return GetIntermediateCard(h, 0, 1, gBuffer, gBuffer); }},
    {"GetIntermediateTimeSlice",
     [](dalv_opaque* h) { return GetIntermediateTimeSlice(h, 0, 1, gBuffer, gBuffer); }},
};

DALV_NULL_HANDLE_REFUSALS(CardExportNullHandle, kNullHandle);

// Getters without points copy nothing and answer 1, the three upscaled card
// getters 0; none logs.  (A new design has 4000 upscaled points: none here.)
TEST(CardsWithoutMeasuredCard, GettersOfEmptyCards) {
  DesignHandle h;
  ASSERT_EQ(SetUpscaledDynoPointCount(h, 0), 1);
  LogCapture log;
  double out[2] = {7.0, 7.0};
  int32_t colors[2] = {7, 7};
  EXPECT_EQ(GetMeasuredDyno(h, out, out), 1);
  EXPECT_EQ(GetMeasuredPumpColors(h, colors), 1);
  // Null is accepted here because the empty count is seen before the buffer is looked at.
  EXPECT_EQ(GetPredPumpVelocity(h, nullptr), 1);
  EXPECT_EQ(GetUpscaledPumpChamberPressure(h, out), 1);
  EXPECT_EQ(GetUpscaledDyno(h, out, out), 0);
  EXPECT_EQ(GetUpscaledPump(h, out, out), 0);
  EXPECT_EQ(GetUpscaledPumpColors(h, colors), 0);
  // The normalised getters differ from the plain ones on an empty card: they answer 0, as
  // normalising no values does, but still log nothing.
  EXPECT_EQ(GetMeasuredPumpVelocityNormalized(h, out), 0);
  EXPECT_EQ(out[0], 7.0);
  EXPECT_EQ(colors[0], 7);
  EXPECT_EQ(log.count(), 0u) << log.text();
}

// A configuration whose count promises arrays it lacks (a predictive point
// count set after an allocation failure): nothing is copied.
TEST(CardsWithoutMeasuredCard, MissingArraysAreNeverRead) {
  DesignHandle h;
  // Only the count is set, directly on the object, which leaves the arrays null. The setter would
  // have allocated them.
  Design(h).predConfig.pointCount = 5;
  double out[5] = {7, 7, 7, 7, 7};
  int32_t colors[5] = {7, 7, 7, 7, 7};
  const std::vector<std::function<int32_t()>> getters = {
      [&] { return GetPredDyno(h, out, out); },
      [&] { return GetPredPump(h, out, out); },
      [&] { return GetPredPumpColors(h, colors); },
      [&] { return GetPredPumpVelocity(h, out); },
      [&] { return GetPredPumpChamberPressure(h, out); },
      [&] { return GetPredPumpVelocityNormalized(h, out); },
      [&] { return GetPredPumpChamberPressureNormalized(h, out); },
  };
  for (std::size_t i = 0; i < getters.size(); ++i) {
    // A new capture for each getter, so that each must log exactly one line and a silent one
    // cannot be covered by another that logs twice.
    LogCapture log;
    EXPECT_EQ(getters[i](), 0) << i;
    EXPECT_EQ(log.count(), 1u) << i << log.text();
  }
  EXPECT_EQ(out[0], 7.0);
  EXPECT_EQ(colors[4], 7);
}

// Allocation failures: the count follows the arrays, and a failed load
// leaves the fit alone.
TEST_F(Cards, OutOfMemoryLeavesNoPointsAndNoRefit) {
  if (!kAddressSpaceCapUsable) GTEST_SKIP() << "address-space cap not usable under the sanitizers";
  load();
  // Built before the cap is set, since its two vectors alone take 1.6 MB.
  Card big(kMaxCardPoints);
  const Fourier& f = *Design(h).fourier;
  const double a0 = f.loadCoeffs.A[0];
  // Declared outside the capped block and checked after it, because the assertions and their
  // messages may allocate memory themselves.
  int32_t loaded, upscaled;
  LogCapture log;
  {
    AddressSpaceCap cap(1 << 20);  // seven arrays of 800 kB do not fit
    ASSERT_TRUE(cap.ok());
    loaded = LoadDyn(h, big.positions.data(), big.loads.data(), kMaxCardPoints, 10.0);
    upscaled = SetUpscaledDynoPointCount(h, kMaxCardPoints);
  }
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(upscaled, 0);
  EXPECT_EQ(log.countContaining("MALLOC ERROR"), 2u) << log.text();
  // Out of memory differs from refused input: the old 200-point card is gone and the count drops
  // to 0, so no count promises arrays that are missing.
  EXPECT_EQ(GetMeasuredDynoPointCount(h), 0);
  EXPECT_EQ(GetUpscaledDynoPointCount(h), 0);
  // The fit still describes the earlier card, with its 200 samples and the same first coefficient,
  // so the failed load did not refit over nothing.
  EXPECT_EQ(f.fitPointCount, 200);
  EXPECT_EQ(f.loadCoeffs.A[0], a0);
  double out[1];
  EXPECT_EQ(GetMeasuredDyno(h, out, out), 1);  // no points, nothing copied
}

// ---------------------------------------------------------------------------
// Normalisation.

struct NormalizeCase {
  const char* name;
  std::vector<double> in, out;
};

void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }

class Normalize : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(Normalize, MapsOntoZeroToHundred) {
  const NormalizeCase& c = GetParam();
  // Filled with -1, which lies outside the range of results, so an element that was skipped is
  // noticed.
  std::vector<double> out(c.in.size(), -1.0);
  ASSERT_EQ(dalv::NormalizePumpArray(c.in.data(), static_cast<int32_t>(c.in.size()), out.data()),
            1);
  // The table gives two decimals: 66.67 stands for 66.666..., which is off by 0.0033 and within
  // the tolerance.
  for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.out[i], 0.005) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Normalize,
    ::testing::Values(NormalizeCase{"BothSigns", {-2, -1, 0, 1, 4}, {0, 25, 50, 62.5, 100}},
                      NormalizeCase{"AllZero", {0, 0, 0}, {50, 50, 50}},
                      NormalizeCase{"PositiveOnly", {3, 1}, {100, 66.67}},
                      NormalizeCase{"NegativeOnly", {-4, -1}, {0, 37.5}},
                      NormalizeCase{"NaNFirstValue", {kNaN, 3, -2}, {50, 50, 50}},
                      NormalizeCase{"NaNLaterValue", {-2, kNaN, 4}, {0, 50, 100}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(NormalizeRefuses, NoValues) {
  double out[1] = {7.0};
  const double in[1] = {1.0};
  EXPECT_EQ(dalv::NormalizePumpArray(in, 0, out), 0);
  EXPECT_EQ(dalv::NormalizePumpArray(in, -3, out), 0);
  EXPECT_EQ(out[0], 7.0);
  // The capture starts after the two calls with bad counts, so the two lines counted belong to the
  // null pointers.
  LogCapture log;
  EXPECT_EQ(dalv::NormalizePumpArray(nullptr, 1, out), 0);
  EXPECT_EQ(dalv::NormalizePumpArray(in, 1, nullptr), 0);
  EXPECT_EQ(log.count(), 2u);
}

// ---------------------------------------------------------------------------
// Intermediate cards.

TEST_F(Cards, IntermediateCardsOfTheLastRun) {
  solveMeasWithStore();
  const dalv& d = Design(h);
  const int M = d.measConfig.nodeCount;
  // Pins the node count of the reference well, so a change of its rod string or node spacing is
  // noticed here first.
  ASSERT_EQ(M, 280);
  std::vector<double> pos(200), load(200);
  ASSERT_EQ(GetIntermediateCard(h, 0, 1, pos.data(), load.data()), 1);
  EXPECT_EQ(
      std::vector<double>(d.measConfig.surfacePosition.get(), d.measConfig.surfacePosition + 200),
      pos);
  EXPECT_EQ(std::vector<double>(d.measConfig.surfaceLoad.get(), d.measConfig.surfaceLoad + 200),
            load);
  ASSERT_EQ(GetIntermediateCard(h, M, 1, pos.data(), load.data()), 1);
  // The pump row is compared with a tolerance, whereas the surface row above has to match exactly.
  EXPECT_NEAR(pos[33], d.measConfig.pumpPosition[33], 1e-9);

  std::vector<double> slicePos(M + 1), sliceLoad(M + 1);
  // A slice reads the same store the other way: one time step over all nodes. Its first value is
  // the surface card's point 33 and its last is point 33 of the pump row read just before.
  ASSERT_EQ(GetIntermediateTimeSlice(h, 33, 1, slicePos.data(), sliceLoad.data()), 1);
  EXPECT_EQ(slicePos[0], d.measConfig.surfacePosition[33]);
  EXPECT_EQ(sliceLoad[M], load[33]);
  EXPECT_EQ(slicePos[M], pos[33]);
}

// UPSC keeps no store; PRED has not run.
TEST_F(Cards, IntermediateCardsOfConfigurationsWithoutAStore) {
  solveMeasWithStore();
  SetUpscaledDynoPointCount(h, 50);
  SetPredDynoPointCount(h, 50);
  std::vector<double> pos(50), load(50), slice(1000);
  // Dyno type 2 is the upscaled configuration and 3 the predictive one.
  for (const int32_t dynoType : {2, 3}) {
    LogCapture log;
    EXPECT_EQ(GetIntermediateCard(h, 0, dynoType, pos.data(), load.data()), 0) << dynoType;
    EXPECT_EQ(GetIntermediateTimeSlice(h, 0, dynoType, slice.data(), slice.data()), 0);
    EXPECT_EQ(log.count(), 2u) << log.text();
  }
}

// A new card of another point count makes the stored rows stale: they are
// not read, and nothing outside the caller's buffers is touched.
TEST_F(Cards, ChangedPointCountHidesTheStoredCards) {
  solveMeasWithStore();
  // Read before the new card is loaded, so the slice buffer below is sized by the run that filled
  // the store.
  const int M = Design(h).measConfig.nodeCount;
  Card wider(300);
  ASSERT_EQ(LoadDyn(h, wider.positions.data(), wider.loads.data(), 300, 10.0), 1);
  std::vector<double> pos(300, 7.0), load(300, 7.0);
  LogCapture log;
  // Row 3 was stored, but with 200 points while the card now has 300. The getter clears all 300
  // values and reads none of the old row.
  EXPECT_EQ(GetIntermediateCard(h, 3, 1, pos.data(), load.data()), 0);
  EXPECT_EQ(pos, std::vector<double>(300, 0.0));
  EXPECT_EQ(load, std::vector<double>(300, 0.0));
  std::vector<double> slice(M + 1, 7.0);
  // Step 250 is valid for the new card but lies beyond the 200 steps stored, so checking against
  // the current point count alone would read past the stored data.
  EXPECT_EQ(GetIntermediateTimeSlice(h, 250, 1, slice.data(), slice.data()), 0);
  EXPECT_EQ(slice, std::vector<double>(M + 1, 7.0));
  EXPECT_EQ(log.count(), 2u) << log.text();
}

TEST_F(Cards, DisabledStoreIsNotRead) {
  solveMeasWithStore();
  // Switched off after the run that filled the store. The flag decides at the time of reading, so
  // the card counts as missing and the buffers are cleared.
  SetSaveIntermediateCards(h, 0, 0);
  std::vector<double> pos(200, 7.0), load(200, 7.0);
  LogCapture log;
  EXPECT_EQ(GetIntermediateCard(h, 3, 1, pos.data(), load.data()), 0);
  EXPECT_EQ(pos[5], 0.0);
  EXPECT_EQ(log.count(), 1u);
}

}  // namespace
