// The upscaled card is rebuilt when it is first read, not when its inputs
// change.  Each sequence of loads, term-count and point-count changes runs
// on two designs: one reads the card after every step (an immediate
// rebuild), the other only at the end.  Every reader must then see the same
// card, the same run results and the same document; and the card must be
// the fit's own series at its points.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/DalvObject.h"
#include "designfiles/DesignDocument.h"
#include "tests/support/AddressSpaceCap.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/ReferenceWell.h"

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

// Two measured cards of different shapes: a sine-like stroke and the same
// with a sharper load step, at 200 and 150 points.
std::vector<double> cardPositions(int n, double stroke) {
  std::vector<double> p(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) p[i] = stroke * 0.5 * (1.0 - std::cos(kTwoPi * i / n));
  return p;
}
std::vector<double> cardLoads(int n, double sharpness) {
  std::vector<double> l(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    l[i] = 12000.0 + 4000.0 * std::tanh(sharpness * std::sin(kTwoPi * t)) +
           300.0 * std::sin(6 * kTwoPi * t);
  }
  return l;
}

int loadCard(dalv_opaque* h, int n, double stroke, double sharpness) {
  std::vector<double> p = cardPositions(n, stroke), l = cardLoads(n, sharpness);
  return LoadDyn(h, p.data(), l.data(), n, reference_well::kSpm);
}

// One step: what it does to a design, and its answer.
using Step = std::function<int(dalv_opaque*)>;

Step load(int n, double stroke, double sharpness) {
  return [=](dalv_opaque* h) { return loadCard(h, n, stroke, sharpness); };
}
Step positionTerms(int n) {
  return [=](dalv_opaque* h) { return SetFourierCoeffCountPos(h, n); };
}
Step loadTerms(int n) {
  return [=](dalv_opaque* h) { return SetFourierCoeffCountLoad(h, n); };
}
Step upscaledPoints(int n) {
  return [=](dalv_opaque* h) { return SetUpscaledDynoPointCount(h, n); };
}
Step refit() {
  return [](dalv_opaque* h) { return Design(h).RecalculateFourierCoeffs(); };
}
// The design's own document read back, with the upscaled point count set
// to `points` (a read works on a copy of the design and takes it over).
Step readDocument(int points) {
  return [=](dalv_opaque* h) {
    nlohmann::json doc = BuildDesignJson(Design(h));
    doc["pred"]["upsc_count"] = points;
    const int read = ParseDesignFileContents(h, doc.dump().c_str(), 'Z');
    EXPECT_EQ(read, 1) << "the document read";
    EXPECT_EQ(GetUpscaledDynoPointCount(h), points);
    return read;
  };
}
// A run with the upscaled configuration skipped (its card is not needed)
// or due.
Step run(bool upsc) {
  return [=](dalv_opaque* h) {
    WaveSettings_t s = GetWaveSettings(h);
    s.skipUpsc = upsc ? 0 : 1;
    SetWaveSettings(h, s);
    const int ran = RunDesign(h);
    s.skipUpsc = 0;
    SetWaveSettings(h, s);
    return ran;
  };
}

// Everything a host can read that the upscaled card reaches.
struct Seen {
  int points = 0;
  int answers[3] = {};
  std::vector<double> dyno, pump, rodLoading, predPump;
  std::vector<int32_t> colors;
  std::string document;
};

Seen see(dalv_opaque* h) {
  Seen s;
  const int n = s.points = GetUpscaledDynoPointCount(h);
  std::vector<double> a(static_cast<std::size_t>(std::max(n, 1))), b(a.size());
  s.colors.resize(a.size());
  s.answers[0] = GetUpscaledDyno(h, a.data(), b.data());
  s.dyno.insert(s.dyno.end(), a.begin(), a.begin() + n);
  s.dyno.insert(s.dyno.end(), b.begin(), b.begin() + n);
  s.answers[1] = GetUpscaledPump(h, a.data(), b.data());
  s.pump.insert(s.pump.end(), a.begin(), a.begin() + n);
  s.pump.insert(s.pump.end(), b.begin(), b.begin() + n);
  s.answers[2] = GetUpscaledPumpColors(h, s.colors.data());
  s.colors.resize(static_cast<std::size_t>(n));
  const int rows = GetUpscaledRodLoadingCount(h);
  std::vector<double> r(5 * static_cast<std::size_t>(rows));
  GetUpscaledRodLoading(h, r.data(), r.data() + rows, r.data() + 2 * rows, r.data() + 3 * rows,
                        r.data() + 4 * rows);
  s.rodLoading = r;
  const int np = GetPredDynoPointCount(h);
  std::vector<double> pp(static_cast<std::size_t>(np)), pl(pp.size());
  GetPredPump(h, pp.data(), pl.data());
  s.predPump = pp;
  s.predPump.insert(s.predPump.end(), pl.begin(), pl.end());
  s.document = BuildDesignJson(Design(h)).dump();
  return s;
}

struct Sequence {
  const char* name;
  std::vector<Step> steps;
};

// The reference well's rods, fluid and pump, without a measured card.
class UpscaledRebuild : public ::testing::TestWithParam<Sequence> {
 protected:
  void SetUp() override {
    for (dalv_opaque* h : {eager.h, lazy.h}) ASSERT_TRUE(reference_well::SetWellOn(h));
  }
  DesignHandle eager, lazy;
};

TEST_P(UpscaledRebuild, EveryReaderSeesTheCardOfAnImmediateRebuild) {
  std::vector<double> a(100000), b(100000);
  for (const Step& step : GetParam().steps) {
    const int answer = step(eager);
    GetUpscaledDyno(eager, a.data(), b.data());  // the rebuild made at once
    EXPECT_EQ(step(lazy), answer);
  }
  const Seen e = see(eager), l = see(lazy);
  EXPECT_EQ(l.points, e.points);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(l.answers[i], e.answers[i]) << "getter " << i;
  EXPECT_EQ(l.dyno, e.dyno);
  EXPECT_EQ(l.pump, e.pump);
  EXPECT_EQ(l.colors, e.colors);
  EXPECT_EQ(l.rodLoading, e.rodLoading);
  EXPECT_EQ(l.predPump, e.predPump);
  EXPECT_EQ(l.document, e.document);

  // And the card is the fit's series at t = i / N, to 1e-10 of its range.
  const int n = l.points;
  if (n <= 0 || l.answers[0] != 1) return;
  const Fourier& f = *Design(lazy).fourier;
  double range = 0;
  for (double v : l.dyno) range = std::max(range, std::abs(v));
  for (int i = 0; i < n; ++i) {
    ASSERT_NEAR(l.dyno[i], f.CalculateValueFromTimeAndPointCountPos(i, n), 1e-10 * range) << i;
    ASSERT_NEAR(l.dyno[n + i], f.CalculateValueFromTimeAndPointCountLoad(i, n), 1e-10 * range) << i;
  }
}

const Sequence kSequences[] = {
    {"LoadAlone", {load(200, 100, 3)}},
    {"LoadThenTerms", {load(200, 100, 3), positionTerms(23), loadTerms(50)}},
    {"TermsThenLoad", {positionTerms(23), loadTerms(50), load(200, 100, 3)}},
    {"PointsThenLoadThenPoints",
     {upscaledPoints(400), load(200, 100, 3), loadTerms(50), upscaledPoints(777)}},
    {"NoUpscaledCard", {load(200, 100, 3), loadTerms(50), upscaledPoints(0)}},
    {"CardBackAfterNone", {upscaledPoints(0), load(200, 100, 3), upscaledPoints(1000)}},
    {"TwoLoadsOfOtherShapes",
     {load(200, 100, 3), positionTerms(23), loadTerms(50), load(150, 80, 8)}},
    {"TermsCutBelowWhatTheCardCarries",
     {load(150, 80, 8), loadTerms(100), positionTerms(1), refit()}},
    {"RunWithoutUpscaledThenChange",
     {load(200, 100, 3), positionTerms(23), loadTerms(50), run(false), loadTerms(30)}},
    {"RunWithUpscaledDue",
     {load(200, 100, 3), positionTerms(23), loadTerms(50), upscaledPoints(1000), run(true)}},
    {"RunThenLoadAgain",
     {load(200, 100, 3), positionTerms(23), loadTerms(50), run(true), load(150, 80, 8),
      run(false)}},
    {"RefusedCountsBetween",
     {load(200, 100, 3), positionTerms(0), loadTerms(101), upscaledPoints(-1), loadTerms(50)}},
    {"OddPointCount", {upscaledPoints(333), load(150, 80, 8), positionTerms(23), loadTerms(50)}},
    {"OnePoint", {load(200, 100, 3), loadTerms(50), upscaledPoints(1)}},
    {"DocumentRead", {load(200, 100, 3), positionTerms(23), loadTerms(50), readDocument(640)}},
    {"DocumentReadAfterARun",
     {load(150, 80, 8), loadTerms(50), run(true), readDocument(1000), run(false)}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, UpscaledRebuild, ::testing::ValuesIn(kSequences),
                         [](const auto& i) { return std::string(i.param.name); });

// A rebuild that is due is made by the run that needs it: the upscaled run
// of a lazily built card equals the run after an immediate rebuild, and a
// later read does not rebuild the card again (the run's pump card stays).
TEST(UpscaledRebuildRun, TheRunBuildsTheCardAndKeepsItsPumpCard) {
  DesignHandle h;
  ASSERT_TRUE(reference_well::Build(h));
  ASSERT_EQ(RunDesign(h), 1);
  const int n = GetUpscaledDynoPointCount(h);
  ASSERT_GT(n, 0);
  std::vector<double> p(static_cast<std::size_t>(n)), l(p.size());
  ASSERT_EQ(GetUpscaledPump(h, p.data(), l.data()), 1);
  double largest = 0;
  for (double v : l) largest = std::max(largest, std::abs(v));
  EXPECT_GT(largest, 1000.0);  // a solved pump card, not the cleared one
}

// A run that fails keeps the outputs of the last good one: the rebuild due
// when it began is made into those, so the card read after the failure is
// still the fit's.  The upscaled run of 60,000 points gets its second set of
// outputs (3.4 MB) under the cap but not its march levels (1.5 MB more).
TEST(UpscaledRebuildRun, AFailedRunLeavesTheRebuiltCard) {
  if (!kAddressSpaceCapUsable) GTEST_SKIP() << "address-space cap not usable under the sanitizers";
  constexpr int kPoints = 60000;
  DesignHandle h;
  ASSERT_TRUE(reference_well::SetWellOn(h));
  ASSERT_EQ(loadCard(h, 200, 100, 3), 1);
  ASSERT_EQ(SetFourierCoeffCountLoad(h, 50), 1);
  ASSERT_EQ(SetUpscaledDynoPointCount(h, kPoints), 1);
  WaveSettings_t s = GetWaveSettings(h);
  s.skipMeas = s.skipPred = 1;
  SetWaveSettings(h, s);
  int ran = -1;
  {
    AddressSpaceCap cap(4500 << 10);
    ASSERT_TRUE(cap.ok());
    ran = RunDesign(h);
  }
  ASSERT_EQ(ran, 0) << "the upscaled run was to fail for memory";
  std::vector<double> p(kPoints), l(kPoints);
  ASSERT_EQ(GetUpscaledDyno(h, p.data(), l.data()), 1);
  const Fourier& f = *Design(h).fourier;
  for (int i = 0; i < kPoints; i += 997) {
    ASSERT_NEAR(p[i], f.CalculateValueFromTimeAndPointCountPos(i, kPoints), 1e-8) << i;
    ASSERT_NEAR(l[i], f.CalculateValueFromTimeAndPointCountLoad(i, kPoints), 1e-6) << i;
  }
}

}  // namespace
