// The Fourier fit of a measured card and the upscaled card evaluated from it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "bench/KernelSets.h"
#include "wave/EngineKernels.h"
#include "wave/Fourier.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A measured-card-like pair: position 50 - 50 cos 2 pi t (in), load
// 12,000 + 3,000 sin 2 pi t + 800 cos 6 pi t (lb).
void fitHarmonicCard(Fourier& f, int N, int positionTerms, int loadTerms) {
  std::vector<double> pos(N), load(N);
  for (int j = 0; j < N; ++j) {
    const double t = static_cast<double>(j) / N;
    pos[j] = 50.0 - 50.0 * std::cos(kTwoPi * t);
    load[j] = 12000.0 + 3000.0 * std::sin(kTwoPi * t) + 800.0 * std::cos(3.0 * kTwoPi * t);
  }
  f.CalculateCoefficients(&f.positionCoeffs, pos.data(), N, positionTerms);
  f.CalculateCoefficients(&f.loadCoeffs, load.data(), N, loadTerms);
}

// One fit of the load series: N samples (range 0) by n terms (range 1).
void BM_FourierFit(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  std::vector<double> load(N);
  for (int j = 0; j < N; ++j) load[j] = 12000.0 + 3000.0 * std::sin(kTwoPi * j / N);
  Fourier f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.CalculateCoefficients(&f.loadCoeffs, load.data(), N, n));
    benchmark::ClobberMemory();
  }
  state.counters["sample_term"] = benchmark::Counter(
      double(N) * n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FourierFit)->Args({200, 50})->Args({200, 23})->Args({4000, 100});

// The sums of the fit alone, the engine's kernel against the bare loop of the
// same operations (the scalar loop, terms inner, with one index chain a
// sample): N samples (range 0) of a load card by n terms (range 1), with the
// kernel in the set range(2).  Per term and sample.
struct FitSums {
  explicit FitSums(benchmark::State& state)
      : N(static_cast<int>(state.range(0))),
        n(static_cast<int>(state.range(1))),
        x(N),
        cosTable(N),
        sinTable(N) {
    for (int j = 0; j < N; ++j) {
      x[j] = 12000.0 + 3000.0 * std::sin(kTwoPi * j / N) + 800.0 * std::cos(3.0 * kTwoPi * j / N);
      cosTable[j] = std::cos(kTwoPi / N * j);
      sinTable[j] = std::sin(kTwoPi / N * j);
    }
  }
  void Count(benchmark::State& state) const {
    state.counters["term_sample"] = benchmark::Counter(
        double(N) * n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }
  int N, n;
  std::vector<double> x, cosTable, sinTable;
  double A[Fourier::kMaxTerms], B[Fourier::kMaxTerms];
};

void BM_FourierFitSums(benchmark::State& state) {
  const bench_kernels::Pin pin(state, state.range(2));
  if (pin.skipped(state)) return;
  FitSums f(state);
  for (auto _ : state) {
    FitSeriesSums(f.x.data(), f.N, f.n, f.cosTable.data(), f.sinTable.data(), f.A, f.B);
    benchmark::DoNotOptimize(f.A);
    benchmark::ClobberMemory();
  }
  f.Count(state);
  bench_kernels::Label(state);
}

void BM_BareFourierFitSums(benchmark::State& state) {
  FitSums f(state);
  const int N = f.N, n = f.n;
  const double* const x = f.x.data();
  const double* const cosTable = f.cosTable.data();
  const double* const sinTable = f.sinTable.data();
  for (auto _ : state) {
    double A[Fourier::kMaxTerms] = {0};
    double B[Fourier::kMaxTerms] = {0};
    for (int j = 0; j < N; ++j) {
      const double xj = x[j];
      if (!std::isfinite(xj)) continue;
      std::int64_t m = 0;  // j k mod N
      for (int k = 0; k < n; ++k) {
        A[k] += xj * cosTable[m];
        B[k] += xj * sinTable[m];
        m += j;
        if (m >= N) m -= N;
      }
    }
    benchmark::DoNotOptimize(A);
    benchmark::DoNotOptimize(B);
    benchmark::ClobberMemory();
  }
  f.Count(state);
}

void FitSizes(benchmark::internal::Benchmark* b) {
  for (const auto& [N, n] : {std::pair<int64_t, int64_t>{200, 50}, {200, 23}, {4000, 100}}) {
    b->Args({N, n, bench_kernels::kDetected});
    for (const int64_t set : bench_kernels::RunnableSets()) b->Args({N, n, set});
  }
  b->ArgNames({"N", "n", "set"});
}
BENCHMARK(BM_FourierFitSums)->Apply(FitSizes);
BENCHMARK(BM_BareFourierFitSums)
    ->Args({200, 50})
    ->Args({200, 23})
    ->Args({4000, 100})
    ->ArgNames({"N", "n"});

// Both series at every point of an upscaled card of range(0) points, fitted
// on 200 points with 23 position and 50 load terms.
void BM_UpscaledCard(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  Fourier f;
  fitHarmonicCard(f, 200, 23, 50);
  std::vector<double> pos(points), load(points);
  for (auto _ : state) {
    for (int i = 0; i < points; ++i) {
      pos[i] = f.CalculateValueFromTimeAndPointCountPos(i, points);
      load[i] = f.CalculateValueFromTimeAndPointCountLoad(i, points);
    }
    benchmark::ClobberMemory();
  }
  state.counters["point"] = benchmark::Counter(
      points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpscaledCard)->Arg(1000)->Arg(4000);

// The same card in one call, through the kept angle table.
void BM_UpscaledCardWhole(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  Fourier f;
  fitHarmonicCard(f, 200, 23, 50);
  std::vector<double> pos(points), load(points);
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.EvaluateCard(points, pos.data(), load.data()));
    benchmark::ClobberMemory();
  }
  state.counters["point"] = benchmark::Counter(
      points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpscaledCardWhole)->Arg(200)->Arg(1000)->Arg(4000);

}  // namespace
