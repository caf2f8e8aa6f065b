// Fourier series of a card: the fit against the harmonics of closed-form
// cards, the evaluators, the refusals and their state, the dumps, and the
// design object's fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/DalvObject.h"
#include "tests/support/Bits.h"
#include "tests/support/LogCapture.h"
#include "wave/EngineKernels.h"
#include "wave/Fourier.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kCoeffTol = 1e-9;
constexpr double kValueTol = 1e-8;

// The reference card: load 12,000 + 3,000 sin 2 pi t + 800 cos 6 pi t (lb),
// position 50 - 50 cos 2 pi t (in).
double harmonicLoad(double t) {
  return 12000.0 + 3000.0 * std::sin(kTwoPi * t) + 800.0 * std::cos(3.0 * kTwoPi * t);
}
double harmonicPosition(double t) { return 50.0 - 50.0 * std::cos(kTwoPi * t); }

std::vector<double> sampled(const std::function<double(double)>& card, int N) {
  std::vector<double> x(N);
  for (int j = 0; j < N; ++j) x[j] = card(static_cast<double>(j) / N);
  return x;
}

// Expected A_k and B_k of a series.
using Coeffs = std::function<std::pair<double, double>(int k)>;

std::pair<double, double> harmonicLoadCoeffs(int k) {
  if (k == 0) return {24000.0, 0.0};
  if (k == 1) return {0.0, 3000.0};
  if (k == 3) return {800.0, 0.0};
  return {0.0, 0.0};
}

std::pair<double, double> harmonicPositionCoeffs(int k) {
  if (k == 0) return {100.0, 0.0};
  if (k == 1) return {-50.0, 0.0};
  return {0.0, 0.0};
}

void expectCoeffs(const FourierCoeffs_t& set, const Coeffs& expected, const char* what) {
  ASSERT_NE(set.A, nullptr) << what;
  ASSERT_NE(set.B, nullptr) << what;
  EXPECT_EQ(set.B[0], 0.0) << what;
  for (int k = 0; k < set.count; ++k) {
    const auto [a, b] = expected(k);
    EXPECT_NEAR(set.A[k], a, kCoeffTol) << what << " A[" << k << "]";
    EXPECT_NEAR(set.B[k], b, kCoeffTol) << what << " B[" << k << "]";
  }
}

// The reference card at 200 points, fitted with the design documents' term
// counts: 23 for position, 50 for load.
class HarmonicCard : public ::testing::Test {
 protected:
  void SetUp() override {
    LogCapture log;
    ASSERT_EQ(f.CalculateCoefficients(&f.positionCoeffs, position.data(), kN, 23), 1);
    ASSERT_EQ(f.CalculateCoefficients(&f.loadCoeffs, load.data(), kN, 50), 1);
    ASSERT_EQ(log.count(), 0u) << log.text();
  }

  static constexpr int kN = 200;
  const std::vector<double> position = sampled(harmonicPosition, kN);
  const std::vector<double> load = sampled(harmonicLoad, kN);
  Fourier f;
};

TEST_F(HarmonicCard, CoefficientsAreTheCardsHarmonics) {
  EXPECT_EQ(f.positionCoeffs.count, 23);
  EXPECT_EQ(f.loadCoeffs.count, 50);
  EXPECT_EQ(f.fitPointCount, kN);
  EXPECT_EQ(f.fitAngleStep, kTwoPi / kN);
  expectCoeffs(f.positionCoeffs, harmonicPositionCoeffs, "position");
  expectCoeffs(f.loadCoeffs, harmonicLoadCoeffs, "load");
}

TEST_F(HarmonicCard, LoadSeriesAtAnInstant) {
  EXPECT_NEAR(f.CalculateValueFromStrokeTimePercentLoad(0.1234), 13551.51757887, kValueTol);
}

// The 1,000-point upscaled card rebuilt from the fit is the closed form.
TEST_F(HarmonicCard, UpscaledInstantsFollowTheClosedForm) {
  constexpr int kUpscaled = 1000;
  for (int i = 0; i < kUpscaled; ++i) {
    const double t = static_cast<double>(i) / kUpscaled;
    EXPECT_NEAR(f.CalculateValueFromTimeAndPointCountLoad(i, kUpscaled), harmonicLoad(t), kValueTol)
        << "point " << i;
    EXPECT_NEAR(f.CalculateValueFromTimeAndPointCountPos(i, kUpscaled), harmonicPosition(t), 1e-10)
        << "point " << i;
  }
}

TEST_F(HarmonicCard, PointInstantsAreStrokeFractions) {
  for (const int N : {1, 7, 200, 1000, 4000, -40}) {
    for (const int i : {0, 1, 3, 6, 199, 999, 4001, -3}) {
      const double t = static_cast<double>(i) / N;
      EXPECT_EQ(f.CalculateValueFromTimeAndPointCountPos(i, N),
                f.CalculateValueFromStrokeTimePercentPos(t))
          << i << "/" << N;
      EXPECT_EQ(f.CalculateValueFromTimeAndPointCountLoad(i, N),
                f.CalculateValueFromStrokeTimePercentLoad(t))
          << i << "/" << N;
      EXPECT_EQ(Fourier::CalculateValueFromTimePercentAndFourierCoefficients(f.loadCoeffs, t),
                f.CalculateValueFromStrokeTimePercentLoad(t))
          << i << "/" << N;
    }
  }
}

// Later strokes repeat the first: the predictive run reads t = j / N over
// several strokes.
TEST_F(HarmonicCard, SeriesRepeatsEveryStroke) {
  for (const double t : {0.0, 0.1234, 0.5, 0.9}) {
    for (const int stroke : {1, 4, 25}) {
      EXPECT_NEAR(f.CalculateValueFromStrokeTimePercentLoad(t + stroke),
                  f.CalculateValueFromStrokeTimePercentLoad(t), 1e-9);
      EXPECT_NEAR(f.CalculateValueFromStrokeTimePercentPos(t + stroke),
                  f.CalculateValueFromStrokeTimePercentPos(t), 1e-10);
    }
  }
}

// With 50 terms over 40 samples, bins 20..49 would repeat bins 20..1 and bin
// 40 the mean: the series would read 38,400 lb at t = 0 where the card holds
// 12,800.
TEST(FourierFit, TermsBeyondHalfTheSamplesAreLeftOut) {
  constexpr int kN = 40;
  const std::vector<double> load = sampled(harmonicLoad, kN);
  Fourier f;
  LogCapture log;
  EXPECT_EQ(f.CalculateCoefficients(&f.loadCoeffs, load.data(), kN, 50), 1);
  EXPECT_EQ(log.count(), 1u) << log.text();
  EXPECT_EQ(f.loadCoeffs.count, 50);
  for (int k = 20; k < 50; ++k) {
    EXPECT_EQ(f.loadCoeffs.A[k], 0.0) << k;
    EXPECT_EQ(f.loadCoeffs.B[k], 0.0) << k;
  }
  EXPECT_NEAR(f.CalculateValueFromStrokeTimePercentLoad(0.0), 12800.0, kValueTol);
  for (int j = 0; j < kN; ++j)
    EXPECT_NEAR(f.CalculateValueFromTimeAndPointCountLoad(j, kN), load[j], kValueTol) << j;
}

// One fit call on a design whose fit already holds a 10-point card (position
// 4 terms, load 5 terms), as every refit finds it: the load series is refitted
// and compared with what the call should leave.
struct FitCase {
  const char* name;
  std::function<double(double)> card;  // null: the fit gets no sample array
  int N;
  int n;
  int result;
  const char* line;                     // part of the one log line expected; null: no line
  int fitPointCount;                    // afterwards
  int count;                            // load term count afterwards
  Coeffs coeffs;                        // expected load coefficients; null: the series is as before
  std::function<double(double)> value;  // expected load series; null: not checked
};

constexpr int kPriorN = 10;
constexpr int kPriorTerms = 5;
constexpr double kConstant = 1234.5;
constexpr int kMissing = 7;  // the sample left out of the constant card
const double kInstants[] = {0.0, 0.1234, 0.25, 0.5, 0.77, 1.3};

double constantCard(double) { return kConstant; }
std::pair<double, double> constantCoeffs(int k) { return {k == 0 ? 2.0 * kConstant : 0.0, 0.0}; }
std::pair<double, double> noCoeffs(int) { return {0.0, 0.0}; }

// A constant card missing sample j0 of N sums to the full card less that
// sample: A_0 = 2v (N - 1) / N, and for k > 0, where the full sums vanish,
// (A_k, B_k) = -(2v / N) (cos, sin)(2 pi j0 k / N).
Coeffs constantMissingOne(int N) {
  return [N](int k) -> std::pair<double, double> {
    if (k == 0) return {2.0 * kConstant * (N - 1) / N, 0.0};
    const double angle = kTwoPi * ((kMissing * k) % N) / N;
    const double scale = -2.0 * kConstant / N;
    return {scale * std::cos(angle), scale * std::sin(angle)};
  };
}

std::function<double(double)> withSample(double v) {
  return [v](double t) { return std::lround(t * 200.0) == kMissing ? v : kConstant; };
}

// The reference card at 6 points: 6 pi t is the alternating bin 3, which 6
// samples cannot tell from its own alias; it is left out.
std::pair<double, double> sixPointLoadCoeffs(int k) {
  return k == 3 ? std::pair<double, double>{0.0, 0.0} : harmonicLoadCoeffs(k);
}

double zero(double) { return 0.0; }
double mean(double) { return 12000.0; }

const FitCase kFitCases[] = {
    {"TooManyTerms", harmonicLoad, 40, 101, 0, "Coefficient array too large", 40, kPriorTerms,
     nullptr, nullptr},
    {"ZeroTerms", harmonicLoad, 40, 0, 0, "Invalid Fourier coefficent value", kPriorN, kPriorTerms,
     nullptr, nullptr},
    {"NegativeTerms", harmonicLoad, 40, -7, 0, "Invalid Fourier coefficent value", kPriorN,
     kPriorTerms, nullptr, nullptr},
    {"ConstantOneTerm", constantCard, 200, 1, 1, nullptr, 200, 1, constantCoeffs, constantCard},
    {"ConstantSomeTerms", constantCard, 200, 37, 1, nullptr, 200, 37, constantCoeffs, constantCard},
    {"ConstantHundredTerms", constantCard, 200, 100, 1, nullptr, 200, 100, constantCoeffs,
     constantCard},
    {"NaNSampleAddsNothing", withSample(kNaN), 200, 50, 1, nullptr, 200, 50,
     constantMissingOne(200), nullptr},
    {"InfiniteSampleAddsNothing", withSample(-HUGE_VAL), 200, 50, 1, nullptr, 200, 50,
     constantMissingOne(200), nullptr},
    {"OneTermIsTheMean", harmonicLoad, 200, 1, 1, nullptr, 200, 1, harmonicLoadCoeffs, mean},
    {"OddCardOverHalfTheSamples", harmonicLoad, 41, 50, 1, "set to 0", 41, 50, harmonicLoadCoeffs,
     harmonicLoad},
    {"AlternatingBinLeftOut", harmonicLoad, 6, 4, 1, "set to 0", 6, 4, sixPointLoadCoeffs, nullptr},
    {"NoSamples", harmonicLoad, 0, 23, 0, "no samples", 0, 23, noCoeffs, zero},
    {"NegativeSampleCount", harmonicLoad, -5, 50, 0, "no samples", 0, 50, noCoeffs, zero},
    {"NoSampleArray", nullptr, 200, 50, 0, "no samples", 0, 50, noCoeffs, zero},
    {"NoSamplesTooManyTerms", nullptr, 0, 101, 0, "Coefficient array too large", 0, kPriorTerms,
     nullptr, nullptr},
    {"NoSamplesZeroTerms", nullptr, 0, 0, 0, "Invalid Fourier coefficent value", kPriorN,
     kPriorTerms, nullptr, nullptr},
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitEdgeCase : public ::testing::TestWithParam<FitCase> {
 protected:
  void SetUp() override {
    const std::vector<double> pos = sampled(harmonicPosition, kPriorN);
    const std::vector<double> load = sampled(harmonicLoad, kPriorN);
    ASSERT_EQ(f.CalculateCoefficients(&f.positionCoeffs, pos.data(), kPriorN, 4), 1);
    ASSERT_EQ(f.CalculateCoefficients(&f.loadCoeffs, load.data(), kPriorN, kPriorTerms), 1);
    priorPosition = {f.positionCoeffs.count, f.positionCoeffs.A, f.positionCoeffs.B};
    for (const double t : kInstants) {
      priorLoadValues.push_back(f.CalculateValueFromStrokeTimePercentLoad(t));
      priorPositionValues.push_back(f.CalculateValueFromStrokeTimePercentPos(t));
    }
    for (int k = 0; k < kPriorTerms; ++k)
      priorLoad.emplace_back(f.loadCoeffs.A[k], f.loadCoeffs.B[k]);
  }

  Fourier f;
  // Where the position series stood: a refit of the load series leaves its
  // arrays where they are.
  struct {
    int32_t count;
    const double* A;
    const double* B;
  } priorPosition{};
  std::vector<std::pair<double, double>> priorLoad;
  std::vector<double> priorLoadValues, priorPositionValues;
};

TEST_P(FitEdgeCase, ResultStateAndOneLine) {
  const FitCase& c = GetParam();
  std::vector<double> x;
  if (c.card) x = sampled(c.card, c.N > 0 ? c.N : 1);
  LogCapture log;
  EXPECT_EQ(f.CalculateCoefficients(&f.loadCoeffs, c.card ? x.data() : nullptr, c.N, c.n),
            c.result);

  if (c.line) {
    ASSERT_EQ(log.count(), 1u) << log.text();
    EXPECT_NE(log.lines()[0].find(c.line), std::string::npos) << log.text();
  } else {
    EXPECT_EQ(log.count(), 0u) << log.text();
  }
  EXPECT_EQ(f.fitPointCount, c.fitPointCount);
  EXPECT_EQ(f.fitAngleStep, c.fitPointCount > 0 ? kTwoPi / c.fitPointCount : 0.0);
  EXPECT_EQ(f.loadCoeffs.count, c.count);

  if (c.coeffs) {
    expectCoeffs(f.loadCoeffs, c.coeffs, c.name);
  } else {
    for (int k = 0; k < kPriorTerms; ++k) {
      EXPECT_EQ(f.loadCoeffs.A[k], priorLoad[k].first) << k;
      EXPECT_EQ(f.loadCoeffs.B[k], priorLoad[k].second) << k;
    }
  }
  for (std::size_t i = 0; i < std::size(kInstants); ++i) {
    const double t = kInstants[i];
    const double expected = c.value ? c.value(t) : c.coeffs ? kNaN : priorLoadValues[i];
    if (!std::isnan(expected)) {
      EXPECT_NEAR(f.CalculateValueFromStrokeTimePercentLoad(t), expected, kValueTol) << t;
    }
    EXPECT_EQ(f.CalculateValueFromStrokeTimePercentPos(t), priorPositionValues[i]) << t;
  }
  // The other series is never touched.
  EXPECT_EQ(f.positionCoeffs.count, priorPosition.count);
  EXPECT_EQ(f.positionCoeffs.A, priorPosition.A);
  EXPECT_EQ(f.positionCoeffs.B, priorPosition.B);
}

INSTANTIATE_TEST_SUITE_P(Cases, FitEdgeCase, ::testing::ValuesIn(kFitCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(FourierFit, AnEmptyFitEvaluatesToZero) {
  Fourier f;
  EXPECT_EQ(f.positionCoeffs.count, 0);
  EXPECT_EQ(f.loadCoeffs.count, 0);
  EXPECT_EQ(f.positionCoeffs.A, nullptr);
  EXPECT_EQ(f.loadCoeffs.B, nullptr);
  EXPECT_EQ(f.fitPointCount, 0);
  EXPECT_EQ(f.fitAngleStep, 0.0);
  for (const double t : {0.0, 0.3, 1.7}) {
    EXPECT_EQ(f.CalculateValueFromStrokeTimePercentPos(t), 0.0);
    EXPECT_EQ(f.CalculateValueFromStrokeTimePercentLoad(t), 0.0);
    EXPECT_EQ(f.CalculateValueFromTimeAndPointCountPos(3, 10), 0.0);
    EXPECT_EQ(f.CalculateValueFromTimeAndPointCountLoad(3, 0), 0.0);
  }
  // A record claiming terms without arrays reads as no terms.
  EXPECT_EQ(
      Fourier::CalculateValueFromTimePercentAndFourierCoefficients({3, nullptr, nullptr}, 0.2),
      0.0);

  // Until a count is set, a refit with the stored count is refused.
  const std::vector<double> x = sampled(harmonicLoad, 20);
  LogCapture log;
  EXPECT_EQ(f.CalculateCoefficients(&f.loadCoeffs, x.data(), 20, f.loadCoeffs.count), 0);
  EXPECT_EQ(log.countContaining("Invalid Fourier coefficent value"), 1u) << log.text();
  EXPECT_EQ(f.fitPointCount, 0);
}

// The fit frees and replaces only the arrays of its own two series.
TEST(FourierFit, RefusesASetItDoesNotOwn) {
  Fourier f;
  Fourier other;
  const std::vector<double> x = sampled(harmonicLoad, 20);
  LogCapture log;
  EXPECT_EQ(f.CalculateCoefficients(nullptr, x.data(), 20, 5), 0);
  EXPECT_EQ(f.CalculateCoefficients(&other.loadCoeffs, x.data(), 20, 5), 0);
  EXPECT_EQ(log.count(), 2u) << log.text();
  EXPECT_EQ(other.loadCoeffs.count, 0);
  EXPECT_EQ(f.fitPointCount, 0);
}

TEST(FourierFit, RefitWithTheStoredCountReplacesTheSeries) {
  Fourier f;
  const std::vector<double> first = sampled(constantCard, 30);
  const std::vector<double> second = sampled(harmonicLoad, 200);
  ASSERT_EQ(f.CalculateCoefficients(&f.loadCoeffs, first.data(), 30, 12), 1);
  ASSERT_EQ(f.CalculateCoefficients(&f.loadCoeffs, second.data(), 200, f.loadCoeffs.count), 1);
  EXPECT_EQ(f.loadCoeffs.count, 12);
  expectCoeffs(f.loadCoeffs, harmonicLoadCoeffs, "refit");
}

TEST_F(HarmonicCard, DumpsLogTheirLines) {
  LogCapture log;
  Fourier::DumpCoeffs(f.positionCoeffs);
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines[0], "\tA[0]:100.000000\tB[0]:0.000000");
  EXPECT_EQ(lines[1].rfind("\tA[1]:-50.000000\tB[1]:", 0), 0u) << lines[1];

  log.clear();
  f.DumpPositionsMeasured();
  EXPECT_EQ(log.lines(), std::vector<std::string>{"\n\n\n\nMeasured Position:"});

  log.clear();
  f.DumpPositionsCalculated(101);
  lines = log.lines();
  ASSERT_EQ(lines.size(), 103u);
  EXPECT_EQ(lines.front(), "\n\n\nEstimated Position:");
  EXPECT_EQ(lines[1 + 50], "50.000000");  // a quarter stroke of 200 points
  EXPECT_EQ(lines[1 + 100], "100.000000");
  EXPECT_EQ(lines.back(), "Done");

  log.clear();
  Fourier empty;
  Fourier::DumpCoeffs(empty.loadCoeffs);
  empty.DumpPositionsCalculated(2);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"\n\n\nEstimated Position:", "0.000000",
                                                   "0.000000", "Done"}));
}

// A new design's fit has not seen a card: 23 position and 50 load terms, all
// 0, which the first fit takes.
TEST(FourierFit, TheDesignOwnsAFreshUnfittedFit) {
  LogCapture log;
  dalv a;
  dalv b;
  EXPECT_EQ(log.countContaining("ERROR"), 0u) << log.text();
  ASSERT_NE(a.fourier, nullptr);
  ASSERT_NE(b.fourier, nullptr);
  EXPECT_NE(a.fourier.get(), b.fourier.get());
  for (const FourierCoeffs_t& set : {a.fourier->positionCoeffs, a.fourier->loadCoeffs}) {
    ASSERT_TRUE(set.A && set.B);
    for (int k = 0; k < set.count; ++k) EXPECT_EQ(set.A[k] + set.B[k], 0.0) << k;
  }
  EXPECT_EQ(a.fourier->positionCoeffs.count, 23);
  EXPECT_EQ(a.fourier->loadCoeffs.count, 50);
  EXPECT_EQ(a.fourier->fitPointCount, 0);
  EXPECT_EQ(a.fourier->CalculateValueFromStrokeTimePercentPos(0.3), 0.0);
  // A fitted design frees its arrays with it (the sanitizer build checks).
  const std::vector<double> x = sampled(harmonicLoad, 200);
  EXPECT_EQ(a.fourier->CalculateCoefficients(&a.fourier->loadCoeffs, x.data(), 200,
                                             a.fourier->loadCoeffs.count),
            1);
  EXPECT_NEAR(a.fourier->CalculateValueFromStrokeTimePercentLoad(0.25), harmonicLoad(0.25), 1e-8);
  EXPECT_EQ(b.fourier->loadCoeffs.count, 50);
  EXPECT_EQ(b.fourier->CalculateValueFromStrokeTimePercentLoad(0.25), 0.0);
}

// Term counts before any fit: zero terms that a fit takes, or refused.
struct TermCountCase {
  const char* name;
  bool position;  // the position series, else the load series
  int n;
  int result, count;  // the answer and the set's count after it
};

void PrintTo(const TermCountCase& c, std::ostream* os) { *os << c.name; }

class TermCount : public ::testing::TestWithParam<TermCountCase> {};

TEST_P(TermCount, ZeroTermsOrRefusedWithOneLine) {
  const TermCountCase& c = GetParam();
  Fourier f;
  FourierCoeffs_t& set = c.position ? f.positionCoeffs : f.loadCoeffs;
  ASSERT_EQ(f.SetTermCount(&set, 7), 1);
  LogCapture log;
  EXPECT_EQ(f.SetTermCount(&set, c.n), c.result);
  EXPECT_EQ(log.count(), c.result == 1 ? 0u : 1u) << log.text();
  EXPECT_EQ(set.count, c.count);
  for (int k = 0; k < set.count; ++k) EXPECT_EQ(set.A[k] + set.B[k], 0.0) << k;
  EXPECT_EQ(f.fitPointCount, 0);
  // A refit without a count takes the one set.
  const std::vector<double> x = sampled(harmonicLoad, 200);
  EXPECT_EQ(f.CalculateCoefficients(&set, x.data(), 200, set.count), 1);
  EXPECT_EQ(set.count, c.count);
}

INSTANTIATE_TEST_SUITE_P(Cases, TermCount,
                         ::testing::Values(TermCountCase{"PositionOne", true, 1, 1, 1},
                                           TermCountCase{"LoadHundred", false, 100, 1, 100},
                                           TermCountCase{"ZeroRefused", true, 0, 0, 7},
                                           TermCountCase{"HundredAndOneRefused", false, 101, 0, 7}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(TermCount, ForeignSetRefused) {
  Fourier f, other;
  LogCapture log;
  EXPECT_EQ(f.SetTermCount(&other.loadCoeffs, 5), 0);
  EXPECT_EQ(f.SetTermCount(nullptr, 5), 0);
  EXPECT_EQ(log.count(), 2u);
  EXPECT_EQ(other.loadCoeffs.count, 0);
}

// ---------------------------------------------------------------------------
// The whole card at once, against the series point by point: a fit of 23
// position and 50 load terms on a card rich in harmonics, at the upscaled
// point counts of a design (odd, even, tiny and large), in every kernel set
// the processor runs.

struct CardCase {
  int N;
  int positionTerms, loadTerms;
};

class SeriesCard : public ::testing::TestWithParam<CardCase> {};

TEST_P(SeriesCard, EqualsThePointByPointSeriesInEveryKernelSet) {
  const CardCase c = GetParam();
  constexpr int kSamples = 200;
  const auto rich = [](double t) {
    double v = 12000.0;
    for (int k = 1; k < 60; ++k) v += 4000.0 / (k * k) * std::sin(kTwoPi * k * t + 0.3 * k);
    return v;
  };
  Fourier f;
  const std::vector<double> p = sampled(harmonicPosition, kSamples), l = sampled(rich, kSamples);
  ASSERT_EQ(f.CalculateCoefficients(&f.positionCoeffs, p.data(), kSamples, c.positionTerms), 1);
  ASSERT_EQ(f.CalculateCoefficients(&f.loadCoeffs, l.data(), kSamples, c.loadTerms), 1);
  const KernelSet before = ActiveKernelSet();
  for (KernelSet set : kKernelSets) {
    if (!PinKernelSet(set)) continue;
    SCOPED_TRACE(KernelSetName(set));
    std::vector<double> positions(c.N, kNaN), loads(c.N, kNaN);
    const int answer = f.EvaluateCard(c.N, positions.data(), loads.data());
    PinKernelSet(before);
    ASSERT_EQ(answer, 1);
    for (int i = 0; i < c.N; ++i) {
      ASSERT_NEAR(positions[i], f.CalculateValueFromTimeAndPointCountPos(i, c.N), 1e-10 * 100.0)
          << i;
      ASSERT_NEAR(loads[i], f.CalculateValueFromTimeAndPointCountLoad(i, c.N), 1e-10 * 16000.0)
          << i;
    }
  }
}

const CardCase kCardCases[] = {{1, 23, 50},      {2, 23, 50},    {3, 23, 50},    {17, 23, 50},
                               {200, 23, 50},    {333, 23, 50},  {1000, 23, 50}, {4000, 23, 50},
                               {100000, 23, 50}, {1000, 1, 100}, {1000, 50, 23}};

INSTANTIATE_TEST_SUITE_P(Cases, SeriesCard, ::testing::ValuesIn(kCardCases), [](const auto& i) {
  return "N" + std::to_string(i.param.N) + "Terms" + std::to_string(i.param.positionTerms) + "x" +
         std::to_string(i.param.loadTerms);
});

// ---------------------------------------------------------------------------
// The sums of the fit in every kernel set against the scalar loop, bit for
// bit: a card rich in harmonics with non-finite samples, the sums of the
// kernel over every term asked for (also beyond half the samples) and the
// fitted series, whose terms from half the samples on stay 0.

// The scalar loop of the fit: for each sample in order, for each term, one
// product and one addition, the angle index j k mod N moved on by j.
void scalarFitSums(const std::vector<double>& x, int terms, const std::vector<double>& cosTable,
                   const std::vector<double>& sinTable, std::vector<double>& A,
                   std::vector<double>& B) {
  const int N = static_cast<int>(x.size());
  A.assign(static_cast<std::size_t>(terms), 0.0);
  B.assign(static_cast<std::size_t>(terms), 0.0);
  for (int j = 0; j < N; ++j) {
    const double xj = x[j];
    if (!std::isfinite(xj)) continue;
    std::int64_t m = 0;
    for (int k = 0; k < terms; ++k) {
      A[k] += xj * cosTable[m];
      B[k] += xj * sinTable[m];
      m += j;
      if (m >= N) m -= N;
    }
  }
}

struct FitSumsCase {
  const char* name;
  int N;                       // samples
  int n;                       // terms
  std::vector<int> nonFinite;  // samples set to NaN, +inf or -inf in turn
};

void PrintTo(const FitSumsCase& c, std::ostream* os) { *os << c.name; }

class FitSums : public ::testing::TestWithParam<FitSumsCase> {
 protected:
  // Samples of a card with harmonics up to 59 (every bin of interest sums
  // to something other than 0), and the angle table of the fit.
  void SetUp() override {
    const FitSumsCase& c = GetParam();
    const double special[] = {kNaN, HUGE_VAL, -HUGE_VAL};
    x.resize(static_cast<std::size_t>(c.N));
    for (int j = 0; j < c.N; ++j) {
      const double t = static_cast<double>(j) / c.N;
      double v = 12000.0 + 0.37 * j;
      for (int k = 1; k < 60; ++k) v += 4000.0 / (k * k) * std::sin(kTwoPi * k * t + 0.3 * k);
      x[j] = v;
    }
    for (std::size_t i = 0; i < c.nonFinite.size(); ++i) x[c.nonFinite[i]] = special[i % 3];
    const double step = kTwoPi / c.N;  // as the fit's table: cos and sin of step m
    for (int m = 0; m < c.N; ++m) {
      cosTable.push_back(std::cos(step * static_cast<double>(m)));
      sinTable.push_back(std::sin(step * static_cast<double>(m)));
    }
  }

  std::vector<double> x, cosTable, sinTable;
};

TEST_P(FitSums, EveryKernelSetGivesTheScalarLoopsBits) {
  const FitSumsCase& c = GetParam();
  std::vector<double> expectedA, expectedB;
  scalarFitSums(x, c.n, cosTable, sinTable, expectedA, expectedB);
  const KernelSet before = ActiveKernelSet();
  for (KernelSet set : kKernelSets) {
    if (!PinKernelSet(set)) continue;
    SCOPED_TRACE(KernelSetName(set));
    // One term past the asked-for ones shows the kernel writes no further.
    std::vector<double> A(static_cast<std::size_t>(c.n) + 1, 7.0), B(A);
    FitSeriesSums(x.data(), c.N, c.n, cosTable.data(), sinTable.data(), A.data(), B.data());
    PinKernelSet(before);
    for (int k = 0; k < c.n; ++k) {
      EXPECT_TRUE(SameBits(A[k], expectedA[k])) << "A[" << k << "] " << A[k] << " " << expectedA[k];
      EXPECT_TRUE(SameBits(B[k], expectedB[k])) << "B[" << k << "] " << B[k] << " " << expectedB[k];
    }
    EXPECT_EQ(A[c.n], 7.0);
    EXPECT_EQ(B[c.n], 7.0);
  }
}

TEST_P(FitSums, EveryKernelSetFitsTheScalarLoopsSeries) {
  const FitSumsCase& c = GetParam();
  const int fitted = std::min(c.n, c.N / 2 + c.N % 2);
  std::vector<double> sumsA, sumsB;
  scalarFitSums(x, fitted, cosTable, sinTable, sumsA, sumsB);
  const double half = c.N * 0.5;
  const KernelSet before = ActiveKernelSet();
  for (KernelSet set : kKernelSets) {
    if (!PinKernelSet(set)) continue;
    SCOPED_TRACE(KernelSetName(set));
    Fourier f;
    LogCapture log;
    const int answer = f.CalculateCoefficients(&f.loadCoeffs, x.data(), c.N, c.n);
    PinKernelSet(before);
    ASSERT_EQ(answer, 1);
    EXPECT_EQ(log.count(), fitted < c.n ? 1u : 0u) << log.text();
    ASSERT_EQ(f.loadCoeffs.count, c.n);
    for (int k = 0; k < c.n; ++k) {
      const double a = k < fitted ? sumsA[k] / half : 0.0;
      const double b = k < fitted ? sumsB[k] / half : 0.0;
      EXPECT_TRUE(SameBits(f.loadCoeffs.A[k], a)) << "A[" << k << "] " << f.loadCoeffs.A[k];
      EXPECT_TRUE(SameBits(f.loadCoeffs.B[k], b)) << "B[" << k << "] " << f.loadCoeffs.B[k];
    }
  }
}

const FitSumsCase kFitSumsCases[] = {
    {"Card200Terms50", 200, 50, {3, 77, 199}},
    {"Card200Terms23", 200, 23, {0, 100}},
    {"Card4000Terms100", 4000, 100, {1, 2, 2500, 3999}},
    {"Card7Terms5", 7, 5, {4}},
    {"Card1Terms1", 1, 1, {}},
    {"Card1Terms1NaN", 1, 1, {0}},
    {"Card3Terms100", 3, 100, {1}},
    {"Card41Terms9", 41, 9, {}},
    {"Card2Terms2", 2, 2, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, FitSums, ::testing::ValuesIn(kFitSumsCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(SeriesCardRefusals, ZeroPointsWriteNothingNegativeOrNullRefuse) {
  Fourier f;
  double out[2] = {7, 7};
  EXPECT_EQ(f.EvaluateCard(0, out, out), 1);
  EXPECT_EQ(out[0], 7);
  LogCapture log;
  EXPECT_EQ(f.EvaluateCard(-1, out, out), 0);
  EXPECT_EQ(f.EvaluateCard(2, nullptr, out), 0);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
