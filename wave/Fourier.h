// Truncated Fourier series of the two signals of a surface card, polished-rod
// position and polished-rod load.  A card is N equally spaced samples of one
// stroke; the series makes it readable at any stroke fraction t (t = 0 is the
// first sample, t = 1 one stroke later; period 1).
#pragma once

#include <cstdint>
#include <vector>

#include "base/OwnedArray.h"

// One fitted signal:
//   value(t) = A[0] / 2 + sum over k = 1 .. count-1 of A[k] cos(2 pi k t) + B[k] sin(2 pi k t).
// The record holds its `count` terms by value: a copy of it (or of the
// Fourier holding it) has arrays of its own.
struct FourierCoeffs_t {
  int32_t count;         // terms n, 1..100 once fitted or set, else 0; a refit reuses it
  OwnedArray<double> A;  // cosine coefficients A_0 .. A_{n-1}
  OwnedArray<double> B;  // sine coefficients B_0 .. B_{n-1}; B_0 is always 0
};

// cos and sin of 2 pi m / N for m = 0 .. entries-1, kept while N and the
// entry count stay the same.
class AngleTable {
 public:
  // false, the table left empty, when the allocator refuses.
  bool Prepare(int N, int entries);
  const double* Cos() const { return cos_.data(); }
  const double* Sin() const { return sin_.data(); }

 private:
  int N_ = 0;
  std::vector<double> cos_, sin_;
};

class Fourier {
 public:
  static constexpr int32_t kMaxTerms = 100;

  // Copied, moved and assigned whole by the compiler: both series, the
  // last fit's N and the angle tables; a copy throws std::bad_alloc when
  // memory runs out.

  // Fits `set`, which must be positionCoeffs or loadCoeffs of this object,
  // with n terms to the N samples of x: A_k and B_k are (2/N) times the sums
  // of x_j cos(2 pi j k / N) and x_j sin(2 pi j k / N).  A non-finite sample
  // adds nothing but still counts in N.  Terms with 2k >= N would only repeat
  // lower bins (bin k of N samples is bin N - k), so they stay 0 (one log
  // line).  Returns 1 when fitted, else 0 with one log line:
  //   n <= 0 or a foreign set: nothing changes;
  //   otherwise fitPointCount and fitAngleStep take the new N first (0 and 0
  //   when there are no samples: N <= 0 or x null), then
  //   n > 100: the set is unchanged;
  //   no samples: the set holds n zero terms;
  //   no memory: the set is left empty (count 0, no arrays).
  int CalculateCoefficients(FourierCoeffs_t* set, const double* x, int N, int n);
  // Gives `set` (positionCoeffs or loadCoeffs) n zero terms, 1..100, for a
  // series not fitted yet: it evaluates to 0 and a refit takes n terms.
  // 1; 0 with one log line for a foreign set or a count out of range
  // (nothing changes) or without memory (the set is left empty).
  int SetTermCount(FourierCoeffs_t* set, int n);

  // The series at stroke fraction t; 0 for a series without terms.  A
  // non-finite t gives NaN when the series has more than the mean.
  double CalculateValueFromStrokeTimePercentPos(double t) const;
  double CalculateValueFromStrokeTimePercentLoad(double t) const;
  // The series at t = i / N, point i of an N-point card (NaN t for N = 0).
  double CalculateValueFromTimeAndPointCountPos(int i, int N) const;
  double CalculateValueFromTimeAndPointCountLoad(int i, int N) const;
  static double CalculateValueFromTimePercentAndFourierCoefficients(const FourierCoeffs_t& set,
                                                                    double t);
  // Both series at every point of an N-point card, t = i / N, into
  // positions[i] and loads[i]: the values of the point-by-point calls to
  // within a few ulps, at a fraction of their cost.  The angle table of N
  // points is kept for the next card of the same count.  Returns 1 (N = 0
  // writes nothing); 0 with one log line, nothing written, for N < 0, a null
  // output or no memory for the table.
  int EvaluateCard(int N, double* positions, double* loads);

  // Log dumps: one line per term; a header; the position series at the
  // first `count` sample instants of the last fit, then "Done".
  static void DumpCoeffs(const FourierCoeffs_t& set);
  void DumpPositionsMeasured() const;
  void DumpPositionsCalculated(int count) const;

  FourierCoeffs_t positionCoeffs{0, nullptr, nullptr};
  FourierCoeffs_t loadCoeffs{0, nullptr, nullptr};
  int32_t fitPointCount = 0;  // N of the most recent fit, either series
  double fitAngleStep = 0.0;  // 2 pi / N of the most recent fit

 private:
  AngleTable fitTable_;   // N of the most recent fit, every residue
  AngleTable cardTable_;  // N of the most recent card, the first half
};
