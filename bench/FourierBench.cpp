// The Fourier fit of a measured card and the upscaled card evaluated from it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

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
