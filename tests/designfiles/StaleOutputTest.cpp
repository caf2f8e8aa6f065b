// No output outlives the inputs it was run on.  After a good run of the
// reference well (intermediate cards kept), each action that puts other
// inputs in place of a configuration's clears every output of that
// configuration's last run, and leaves the others exactly as their last run
// of the inputs still in force left them; an action that is refused changes
// nothing.  Every output a host reads is checked: the cards, colours,
// velocities and chamber pressures, the rod-load tables, the intermediate
// cards and the result record's pump figures and events.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/JsonText.h"
#include "dalv/dalv.h"
#include "designfiles/DesignDocument.h"
#include "tests/designfiles/DesignFileTesting.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReferenceWell.h"

namespace {

enum Config { kMeas, kUpsc, kPred };
constexpr int kConfigs = 3;
const char* const kConfigNames[kConfigs] = {"MEAS", "UPSC", "PRED"};

using Count = int32_t (*)(dalv_opaque*);
using Card = int32_t (*)(dalv_opaque*, double*, double*);
using Colors = int32_t (*)(dalv_opaque*, int32_t*);
using Values = int32_t (*)(dalv_opaque*, double*);
using Loading = int32_t (*)(dalv_opaque*, double*, double*, double*, double*, double*);

// The getters of one configuration, as a host reaches them.
struct Getters {
  Count points;
  Card surface, pump;
  Colors colors;
  Values velocity, pressure;
  Count loadingRows;
  Loading loading;
  int32_t dynoType;
};
const Getters kGetters[kConfigs] = {
    {GetMeasuredDynoPointCount, GetMeasuredDyno, GetMeasuredPump, GetMeasuredPumpColors,
     GetMeasuredPumpVelocity, GetMeasuredPumpChamberPressure, GetMeasuredRodLoadingCount,
     GetMeasuredRodLoading, 1},
    {GetUpscaledDynoPointCount, GetUpscaledDyno, GetUpscaledPump, GetUpscaledPumpColors,
     GetUpscaledPumpVelocity, GetUpscaledPumpChamberPressure, GetUpscaledRodLoadingCount,
     GetUpscaledRodLoading, 2},
    {GetPredDynoPointCount, GetPredDyno, GetPredPump, GetPredPumpColors, GetPredPumpVelocity,
     GetPredPumpChamberPressure, GetPredRodLoadingCount, GetPredRodLoading, 3},
};

// Everything a host can read of one configuration's outputs.
struct Outputs {
  int32_t points = 0;
  std::vector<double> surfacePosition, surfaceLoad, pumpPosition, pumpLoad, velocity, pressure;
  std::vector<int32_t> colors;
  int32_t loadingAnswer = 0;
  std::vector<double> depth, maxLoad, minLoad, maxPercent, minPercent;
  // The intermediate cards at the surface and at the pump, and the slice of
  // the first step.
  int32_t surfaceCardAnswer = 0, pumpCardAnswer = 0, sliceAnswer = 0;
  std::vector<double> surfaceCard, pumpCard;

  bool operator==(const Outputs& o) const {
    return points == o.points && surfacePosition == o.surfacePosition &&
           surfaceLoad == o.surfaceLoad && pumpPosition == o.pumpPosition &&
           pumpLoad == o.pumpLoad && velocity == o.velocity && pressure == o.pressure &&
           colors == o.colors && loadingAnswer == o.loadingAnswer && depth == o.depth &&
           maxLoad == o.maxLoad && minLoad == o.minLoad && maxPercent == o.maxPercent &&
           minPercent == o.minPercent && surfaceCardAnswer == o.surfaceCardAnswer &&
           pumpCardAnswer == o.pumpCardAnswer && sliceAnswer == o.sliceAnswer &&
           surfaceCard == o.surfaceCard && pumpCard == o.pumpCard;
  }
};

Outputs Read(dalv_opaque* h, Config c) {
  const Getters& g = kGetters[c];
  Outputs o;
  o.points = g.points(h);
  const std::size_t n = static_cast<std::size_t>(std::max(o.points, 0));
  for (std::vector<double>* v :
       {&o.surfacePosition, &o.surfaceLoad, &o.pumpPosition, &o.pumpLoad, &o.velocity, &o.pressure})
    v->assign(n, 7.0);
  o.colors.assign(n, 7);
  // Without points the upscaled card getters answer 0, the others 1.
  const int32_t cardAnswer = c == kUpsc && o.points <= 0 ? 0 : 1;
  EXPECT_EQ(g.surface(h, o.surfacePosition.data(), o.surfaceLoad.data()), cardAnswer);
  EXPECT_EQ(g.pump(h, o.pumpPosition.data(), o.pumpLoad.data()), cardAnswer);
  EXPECT_EQ(g.colors(h, o.colors.data()), cardAnswer);
  EXPECT_EQ(g.velocity(h, o.velocity.data()), 1);
  EXPECT_EQ(g.pressure(h, o.pressure.data()), 1);

  const std::size_t rows = static_cast<std::size_t>(std::max(g.loadingRows(h), 0));
  for (std::vector<double>* v : {&o.depth, &o.maxLoad, &o.minLoad, &o.maxPercent, &o.minPercent})
    v->assign(rows, 7.0);
  o.loadingAnswer = g.loading(h, o.depth.data(), o.maxLoad.data(), o.minLoad.data(),
                              o.maxPercent.data(), o.minPercent.data());

  // Positions and loads one after the other.
  const auto card = [&](int32_t node, std::vector<double>& out) {
    std::vector<double> pos(n, 7.0), load(n, 7.0);
    const int32_t answer = GetIntermediateCard(h, node, g.dynoType, pos.data(), load.data());
    out = pos;
    out.insert(out.end(), load.begin(), load.end());
    return answer;
  };
  const int32_t M = static_cast<int32_t>(rows) - 1;
  o.surfaceCardAnswer = card(0, o.surfaceCard);
  o.pumpCardAnswer = card(M, o.pumpCard);
  std::vector<double> slice(rows, 7.0), sliceLoads(rows, 7.0);
  o.sliceAnswer = GetIntermediateTimeSlice(h, 0, g.dynoType, slice.data(), sliceLoads.data());
  return o;
}

// The record's figures of a pump card and the events, which a clear resets.
struct PumpFigures {
  double posMin, posMax, stroke, production, gallons;
  bool operator==(const PumpFigures& o) const {
    return posMin == o.posMin && posMax == o.posMax && stroke == o.stroke &&
           production == o.production && gallons == o.gallons;
  }
};
PumpFigures FiguresOf(const WaveResultBlock_t& b) {
  return {b.pumpPosMin, b.pumpPosMax, b.pumpStroke, b.productionBblPerDay, b.gallonsPerStroke};
}
const PumpFigures kNoPumpCard = {DBL_MAX, -DBL_MAX, 0, 0, 0};

std::vector<int32_t> Events(const WaveResult_t& r) {
  return std::vector<int32_t>(r.pumpEventStep, r.pumpEventStep + 4);
}

// Which configurations an action clears, by configuration.
using Clears = std::array<bool, kConfigs>;
constexpr Clears kAllThree = {true, true, true};
constexpr Clears kUpscaledOnly = {false, true, false};
constexpr Clears kPredictiveOnly = {false, false, true};
constexpr Clears kNone = {false, false, false};

// An action on the design after its run: what it answers and which
// configurations it clears.
struct Action {
  const char* name;
  std::function<int32_t(dalv_opaque*)> act;
  int32_t answer;
  Clears clears;
};
void PrintTo(const Action& a, std::ostream* os) { *os << a.name; }

std::vector<double> MeasuredCard(dalv_opaque* h, bool positions) {
  std::vector<double> pos(static_cast<std::size_t>(GetMeasuredDynoPointCount(h))), load(pos.size());
  GetMeasuredDyno(h, pos.data(), load.data());
  return positions ? pos : load;
}

int32_t ReadFile(dalv_opaque* h, const char* fixture) {
  return ParseDesignFile(h, FixturePath(fixture).c_str());
}

const Action kActions[] = {
    // The same card again: the outputs belong to that load's inputs, made
    // afresh by the next run.
    {"LoadDynOfTheSameCard",
     [](dalv_opaque* h) {
       std::vector<double> pos = MeasuredCard(h, true), load = MeasuredCard(h, false);
       return LoadDyn(h, pos.data(), load.data(), static_cast<int32_t>(pos.size()),
                      reference_well::kSpm);
     },
     1, kAllThree},
    {"LoadDynOfAnotherCardOfTheSameCount",
     [](dalv_opaque* h) {
       std::vector<double> pos = MeasuredCard(h, true), load = MeasuredCard(h, false);
       for (double& l : load) l += 500.0;
       return LoadDyn(h, pos.data(), load.data(), static_cast<int32_t>(pos.size()),
                      reference_well::kSpm);
     },
     1, kAllThree},
    {"CardText",
     [](dalv_opaque* h) { return LoadDynFromFileContents(h, Fixture("title.txt").c_str()); }, 1,
     kAllThree},
    {"CardFile",
     [](dalv_opaque* h) { return LoadDynFromFile(h, FixturePath("speed_line1.txt").c_str()); }, 1,
     kAllThree},
    // The design's own document read back: the same values, read over them.
    {"DesignDocument",
     [](dalv_opaque* h) {
       const std::string text = DumpJson(BuildDesignJson(Design(h)));
       return ParseDesignFileContents(h, text.c_str(), 'Z');
     },
     1, kAllThree},
    {"Rodstar", [](dalv_opaque* h) { return ReadFile(h, "well.rsdx"); }, 1, kAllThree},
    {"Srod", [](dalv_opaque* h) { return ReadFile(h, "imperial.inp6"); }, 1, kAllThree},
    {"Qrod", [](dalv_opaque* h) { return ReadFile(h, "well.qrd"); }, 1, kAllThree},
    {"UpscaledPointCount", [](dalv_opaque* h) { return SetUpscaledDynoPointCount(h, 500); }, 1,
     kUpscaledOnly},
    {"SameUpscaledPointCount",
     [](dalv_opaque* h) { return SetUpscaledDynoPointCount(h, reference_well::kUpscaledPoints); },
     1, kUpscaledOnly},
    {"NoUpscaledPoints", [](dalv_opaque* h) { return SetUpscaledDynoPointCount(h, 0); }, 1,
     kUpscaledOnly},
    {"PredictivePointCount", [](dalv_opaque* h) { return SetPredDynoPointCount(h, 300); }, 1,
     kPredictiveOnly},
    // The fit refitted: the upscaled card is rebuilt.  The predictive run of
    // the reference well follows the unit, not the fit.
    {"PositionTerms", [](dalv_opaque* h) { return SetFourierCoeffCountPos(h, 10); }, 1,
     kUpscaledOnly},
    {"LoadTerms", [](dalv_opaque* h) { return SetFourierCoeffCountLoad(h, 30); }, 1, kUpscaledOnly},
};

// Refused: nothing changes, nothing is cleared.
const Action kRefused[] = {
    {"RefusedLoadDyn",
     [](dalv_opaque* h) {
       std::vector<double> pos = MeasuredCard(h, true), load = MeasuredCard(h, false);
       return LoadDyn(h, pos.data(), load.data(), static_cast<int32_t>(pos.size()), 0.0);
     },
     0, kNone},
    {"RefusedRodstarRead",
     [](dalv_opaque* h) { return ParseDesignFileContents(h, "<r:design><r:input>", 'R'); }, 0,
     kNone},
    {"RefusedDocument",
     [](dalv_opaque* h) { return ParseDesignFileContents(h, "{\"lib\":[1,0,1,10]}", 'Z'); }, 0,
     kNone},
    {"RefusedCardText", [](dalv_opaque* h) { return LoadDynFromFileContents(h, "0\n"); }, 0, kNone},
    {"RefusedUpscaledPointCount",
     [](dalv_opaque* h) { return SetUpscaledDynoPointCount(h, kMaxCardPoints + 1); }, 0, kNone},
    {"RefusedPositionTerms", [](dalv_opaque* h) { return SetFourierCoeffCountPos(h, 0); }, 0,
     kNone},
};

// The reference well after a good run of all three configurations, with
// what a host reads of it.
class RanWell : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(reference_well::Build(h));
    ASSERT_EQ(SetSaveIntermediateCards(h, 1, 1), 1);
    ASSERT_EQ(RunDesign(h), 1);
    for (int c = 0; c < kConfigs; ++c) before[c] = Read(h, static_cast<Config>(c));
    record = GetWaveResults(h);
    // The run left outputs to go stale: pump cards, kept intermediate cards
    // (none for the upscaled run), loaded rods, pump strokes.
    for (Config c : {kMeas, kUpsc, kPred}) {
      const Outputs& o = before[c];
      ASSERT_GT(*std::max_element(o.pumpLoad.begin(), o.pumpLoad.end()), 1000.0) << c;
      ASSERT_EQ(o.loadingAnswer, 1) << c;
      ASSERT_GT(o.maxLoad[0], 1000.0) << c;
      ASSERT_EQ(o.surfaceCardAnswer, c == kUpsc ? 0 : 1) << c;
    }
    ASSERT_GT(record.diag.pumpStroke, 10.0);
    ASSERT_GT(record.pred.pumpStroke, 10.0);
    ASSERT_NE(Events(record), std::vector<int32_t>(4, 0));
  }

  DesignHandle h;
  Outputs before[kConfigs];
  WaveResult_t record{};
};

class StaleOutputs : public RanWell, public ::testing::WithParamInterface<Action> {};

// What a cleared configuration reads as: as one never solved.
void ExpectCleared(const Outputs& o, Config c) {
  SCOPED_TRACE(kConfigNames[c]);
  const std::size_t n = static_cast<std::size_t>(std::max(o.points, 0));
  const std::vector<double> zeros(n, 0.0);
  EXPECT_EQ(o.pumpPosition, zeros);
  EXPECT_EQ(o.pumpLoad, zeros);
  EXPECT_EQ(o.colors, std::vector<int32_t>(n, 0));
  EXPECT_EQ(o.velocity, zeros);
  EXPECT_EQ(o.pressure, zeros);
  if (c == kPred) {  // the surface card it simulated
    EXPECT_EQ(o.surfacePosition, zeros);
    EXPECT_EQ(o.surfaceLoad, zeros);
  }
  // The rod-load table of a configuration built but never solved.
  const std::size_t rows = o.depth.size();
  EXPECT_EQ(o.loadingAnswer, 1);
  EXPECT_EQ(o.maxLoad, std::vector<double>(rows, -DBL_MAX));
  EXPECT_EQ(o.minLoad, std::vector<double>(rows, DBL_MAX));
  EXPECT_EQ(o.maxPercent, std::vector<double>(rows, 0.0));
  EXPECT_EQ(o.minPercent, std::vector<double>(rows, 0.0));
  // No intermediate cards: both outputs zero-filled, 0; no slice.  (Without
  // points there is nothing to copy, and the card getter answers 1.)
  const int32_t noCard = n > 0 ? 0 : 1;
  EXPECT_EQ(o.surfaceCardAnswer, noCard);
  EXPECT_EQ(o.pumpCardAnswer, noCard);
  EXPECT_EQ(o.sliceAnswer, 0);
  EXPECT_EQ(o.surfaceCard, std::vector<double>(2 * n, 0.0));
  EXPECT_EQ(o.pumpCard, std::vector<double>(2 * n, 0.0));
}

TEST_P(StaleOutputs, ClearedOrOfTheInputsInForce) {
  const Action& a = GetParam();
  ASSERT_EQ(a.act(h), a.answer);
  for (Config c : {kMeas, kUpsc, kPred}) {
    const Outputs now = Read(h, c);
    if (a.clears[c])
      ExpectCleared(now, c);
    else
      EXPECT_TRUE(now == before[c]) << kConfigNames[c] << " changed";
  }

  const WaveResult_t r = GetWaveResults(h);
  EXPECT_TRUE(FiguresOf(r.diag) == (a.clears[kMeas] ? kNoPumpCard : FiguresOf(record.diag)));
  EXPECT_TRUE(FiguresOf(r.pred) == (a.clears[kPred] ? kNoPumpCard : FiguresOf(record.pred)));
  EXPECT_EQ(Events(r), a.clears[kPred] ? std::vector<int32_t>(4, 0) : Events(record));
  // The surface stroke is the measured card's in force.
  const std::vector<double> pos = MeasuredCard(h, true);
  const auto [low, high] = std::minmax_element(pos.begin(), pos.end());
  EXPECT_EQ(r.diag.surfaceStroke, *high - *low);
}

// The next run makes every output again from the inputs in force, with
// nothing of the run before: the outputs are those of a design given the
// same inputs and the same action before its first run.  (A configuration
// without points has nothing to run: it stays cleared.)
class NextRun : public StaleOutputs {};

TEST_P(NextRun, MatchesADesignNeverRunBefore) {
  const Action& a = GetParam();
  DesignHandle fresh;
  ASSERT_TRUE(reference_well::Build(fresh));
  ASSERT_EQ(SetSaveIntermediateCards(fresh, 1, 1), 1);
  ASSERT_EQ(a.act(fresh), 1);
  const int32_t freshRan = RunDesign(fresh);

  ASSERT_EQ(a.act(h), 1);
  EXPECT_EQ(RunDesign(h), freshRan);
  for (Config c : {kMeas, kUpsc, kPred}) {
    if (kGetters[c].points(h) > 0) {
      EXPECT_TRUE(Read(h, c) == Read(fresh, c)) << kConfigNames[c] << " differs";
    }
  }
  const WaveResult_t r = GetWaveResults(h), f = GetWaveResults(fresh);
  EXPECT_TRUE(FiguresOf(r.diag) == FiguresOf(f.diag));
  EXPECT_TRUE(FiguresOf(r.pred) == FiguresOf(f.pred));
  EXPECT_EQ(Events(r), Events(f));
}

// Hurried hosts: a run right after a new card that cannot solve, or skips,
// the cleared measured configuration leaves it cleared (never with the
// outputs of the card before), while the others run on the inputs in force.
struct Hurry {
  const char* name;
  std::function<bool(dalv_opaque*)> load;
  bool skipMeasured;
  int32_t runAnswer;
};
void PrintTo(const Hurry& c, std::ostream* os) { *os << c.name; }

// The measured card again; with a point index, that point's load no number.
bool LoadCard(dalv_opaque* h, int nanAt = -1) {
  std::vector<double> pos = MeasuredCard(h, true), load = MeasuredCard(h, false);
  if (nanAt >= 0) load[static_cast<std::size_t>(nanAt)] = std::nan("");
  return LoadDyn(h, pos.data(), load.data(), static_cast<int32_t>(pos.size()),
                 reference_well::kSpm) == 1;
}

const Hurry kHurries[] = {
    // The measured run refuses a card with a point that is no number; the
    // upscaled fit skips it.
    {"MeasuredRunRefusesTheCard", [](dalv_opaque* h) { return LoadCard(h, 5); }, false, 0},
    {"MeasuredRunSkipped", [](dalv_opaque* h) { return LoadCard(h); }, true, 1},
    {"TwoLoadsThenARunSkippingTheMeasured",
     [](dalv_opaque* h) { return LoadCard(h) && LoadCard(h); }, true, 1},
};

class HurriedHost : public RanWell, public ::testing::WithParamInterface<Hurry> {};

TEST_P(HurriedHost, MeasuredStaysClearedTheOthersRun) {
  const Hurry& c = GetParam();
  ASSERT_TRUE(c.load(h));
  WaveSettings_t s = GetWaveSettings(h);
  s.skipMeas = c.skipMeasured;
  ASSERT_EQ(SetWaveSettings(h, s), 1);
  EXPECT_EQ(RunDesign(h), c.runAnswer);
  ExpectCleared(Read(h, kMeas), kMeas);
  for (Config ran : {kUpsc, kPred}) {
    const Outputs o = Read(h, ran);
    EXPECT_GT(*std::max_element(o.pumpLoad.begin(), o.pumpLoad.end()), 1000.0) << ran;
    EXPECT_GT(o.maxLoad[0], 1000.0) << ran;
  }
  EXPECT_EQ(Read(h, kPred).surfaceCardAnswer, 1);
  const WaveResult_t r = GetWaveResults(h);
  EXPECT_TRUE(FiguresOf(r.diag) == kNoPumpCard);
  EXPECT_TRUE(FiguresOf(r.pred) == FiguresOf(record.pred));  // the same inputs, run again
}

std::string NameOf(const ::testing::TestParamInfo<Action>& i) { return i.param.name; }
INSTANTIATE_TEST_SUITE_P(Actions, StaleOutputs, ::testing::ValuesIn(kActions), NameOf);
INSTANTIATE_TEST_SUITE_P(Refused, StaleOutputs, ::testing::ValuesIn(kRefused), NameOf);
INSTANTIATE_TEST_SUITE_P(Actions, NextRun, ::testing::ValuesIn(kActions), NameOf);
INSTANTIATE_TEST_SUITE_P(Sequences, HurriedHost, ::testing::ValuesIn(kHurries),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
