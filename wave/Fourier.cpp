#include "wave/Fourier.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "base/Log.h"
#include "wave/EngineKernels.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

void releaseArrays(FourierCoeffs_t& set) {
  set.A.reset();
  set.B.reset();
  set.count = 0;
}

// Replaces the set's arrays with n zeroed terms; false (set left empty) when
// the allocator refuses.
bool allocateZeroed(FourierCoeffs_t& set, int n) {
  // A refit with the same term count reuses its arrays.
  if (set.A && set.B && set.count == n) {
    std::fill(set.A.get(), set.A.get() + n, 0.0);
    std::fill(set.B.get(), set.B.get() + n, 0.0);
    return true;
  }
  releaseArrays(set);
  const auto terms = static_cast<std::size_t>(n);
  if (!set.A.Assign(terms, 0.0) || !set.B.Assign(terms, 0.0)) {
    releaseArrays(set);
    return false;
  }
  set.count = n;
  return true;
}

// The series at angle theta = 2 pi t.  cos(k theta) and sin(k theta) come
// from turning (cos theta, sin theta) k times: one sine/cosine pair per call,
// and the error grows by a few ulps over the at most 100 terms.
double seriesAtAngle(const FourierCoeffs_t& s, double theta) {
  if (s.count < 1 || !s.A || !s.B) return 0.0;
  double value = s.A[0] * 0.5;
  if (s.count == 1) return value;
  const double c1 = std::cos(theta);
  const double s1 = std::sin(theta);
  double ck = c1, sk = s1;
  for (int32_t k = 1; k < s.count; ++k) {
    value = value + s.A[k] * ck + s.B[k] * sk;
    const double next = ck * c1 - sk * s1;
    sk = sk * c1 + ck * s1;
    ck = next;
  }
  return value;
}

double pointFraction(int i, int N) {
  return N != 0 ? static_cast<double>(i) / N : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

bool AngleTable::Prepare(int N, int entries) {
  const std::size_t size = static_cast<std::size_t>(entries);
  if (N == N_ && cos_.size() == size) return true;
  try {
    cos_.resize(size);
    sin_.resize(size);
  } catch (const std::bad_alloc&) {
    N_ = 0;
    cos_ = {};
    sin_ = {};
    return false;
  }
  const double step = kTwoPi / N;
  for (std::size_t m = 0; m < size; ++m) {
    const double angle = step * static_cast<double>(m);
    cos_[m] = std::cos(angle);
    sin_[m] = std::sin(angle);
  }
  N_ = N;
  return true;
}

int Fourier::CalculateCoefficients(FourierCoeffs_t* set, const double* x, int N, int n) {
  if (set != &positionCoeffs && set != &loadCoeffs) {
    Logme("ERROR: Fourier fit: the coefficient set is not a series of this fit");
    return 0;
  }
  if (n <= 0) {
    Logme("Invalid Fourier coefficent value");
    return 0;
  }
  const bool haveSamples = N > 0 && x != nullptr;
  fitPointCount = haveSamples ? N : 0;
  fitAngleStep = haveSamples ? kTwoPi / N : 0.0;
  if (n > kMaxTerms) {
    Logme("Coefficient array too large");
    return 0;
  }

  // cos and sin of 2 pi m / N for every residue m: the angle of sample j and
  // term k is taken at m = j k mod N, exact in integers, rather than as a
  // product that grows to thousands of radians.
  if ((haveSamples && !fitTable_.Prepare(N, N)) || !allocateZeroed(*set, n)) {
    releaseArrays(*set);
    Logme("Coefficient memory error");
    return 0;
  }
  if (!haveSamples) {
    Logme("Warning: Fourier fit over no samples (%d points): %d terms set to 0", N, n);
    return 0;
  }

  const int fitted = std::min(n, N / 2 + N % 2);  // the terms with 2k < N
  if (fitted < n)
    Logme("Warning: %d samples carry %d Fourier terms: terms %d to %d set to 0", N, fitted, fitted,
          n - 1);

  // The sums run in arrays on the stack, where the stores of the kernel do
  // not depend on where the allocator put the series' own arrays, and are
  // divided out once.  A non-finite sample adds nothing; N stays the divisor.
  double A[kMaxTerms];
  double B[kMaxTerms];
  FitSeriesSums(x, N, fitted, fitTable_.Cos(), fitTable_.Sin(), A, B);
  const double half = N * 0.5;
  for (int k = 0; k < fitted; ++k) {
    set->A[k] = A[k] / half;
    set->B[k] = B[k] / half;
  }
  return 1;
}

int Fourier::SetTermCount(FourierCoeffs_t* set, int n) {
  if ((set != &positionCoeffs && set != &loadCoeffs) || n < 1 || n > kMaxTerms) {
    Logme("ERROR: Fourier term count %d refused (1..%d terms of a series of this fit)", n,
          kMaxTerms);
    return 0;
  }
  if (allocateZeroed(*set, n)) return 1;
  Logme("Coefficient memory error");
  return 0;
}

double Fourier::CalculateValueFromStrokeTimePercentPos(double t) const {
  return seriesAtAngle(positionCoeffs, t * kTwoPi);
}

double Fourier::CalculateValueFromStrokeTimePercentLoad(double t) const {
  return seriesAtAngle(loadCoeffs, t * kTwoPi);
}

double Fourier::CalculateValueFromTimeAndPointCountPos(int i, int N) const {
  return CalculateValueFromStrokeTimePercentPos(pointFraction(i, N));
}

double Fourier::CalculateValueFromTimeAndPointCountLoad(int i, int N) const {
  return CalculateValueFromStrokeTimePercentLoad(pointFraction(i, N));
}

double Fourier::CalculateValueFromTimePercentAndFourierCoefficients(const FourierCoeffs_t& set,
                                                                    double t) {
  return seriesAtAngle(set, t * kTwoPi);
}

int Fourier::EvaluateCard(int N, double* positions, double* loads) {
  if (N == 0) return 1;
  if (N < 0 || !positions || !loads) {
    Logme("ERROR: Fourier card of %d points refused: %s", N,
          N < 0 ? "a negative point count" : "no array for the points");
    return 0;
  }
  if (!cardTable_.Prepare(N, CardTableEntries(N))) {
    Logme("ERROR: Fourier card of %d points: no memory for its angle table", N);
    return 0;
  }
  const auto terms = [](const FourierCoeffs_t& s) { return SeriesTerms{s.count, s.A, s.B}; };
  EvaluateSeriesCard(terms(positionCoeffs), terms(loadCoeffs), cardTable_.Cos(), cardTable_.Sin(),
                     N, positions, loads);
  return 1;
}

void Fourier::DumpCoeffs(const FourierCoeffs_t& set) {
  if (!set.A || !set.B) return;
  for (int32_t k = 0; k < set.count; ++k) Logme("\tA[%i]:%lf\tB[%i]:%lf", k, set.A[k], k, set.B[k]);
}

void Fourier::DumpPositionsMeasured() const { Logme("\n\n\n\nMeasured Position:"); }

void Fourier::DumpPositionsCalculated(int count) const {
  Logme("\n\n\nEstimated Position:");
  for (int i = 0; i < count; ++i) Logme("%lf", seriesAtAngle(positionCoeffs, fitAngleStep * i));
  Logme("Done");
}
