// The diagnostic solver on the reference well, per node update, against a
// bare loop of the same recurrence; and the upscaled-card rebuild.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "catalog/ApiTaperTable.h"
#include "core/DalvObject.h"
#include "tests/support/ReferenceWell.h"
#include "wave/DiagnosticSolver.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

void discardLine(const char*) {}

// The reference design's rods cut to `length` ft (API rod 76, 1.25 in
// plunger), 10 spm, damping 0.2, the harmonic card loaded at `points`
// points and MEAS prepared.
struct PreparedDesign {
  PreparedDesign(double length, int points) {
    SetLoggingCallback(discardLine);  // refinement warnings of fine cards
    std::vector<TaperBase_t> t(kApiTaperColumns);
    t.resize(static_cast<std::size_t>(BuildApiTaper(
        t.data(), GetApiTaperByNumber(reference_well::kRodNumber, reference_well::kPlunger),
        length)));
    WaveConfig& m = d.measConfig;
    m.SetTaper(t.data(), static_cast<int>(t.size()), 1.0);
    reference_well::RunAt10Spm(m, points);
    std::vector<double> pos(points), load(points);
    for (int i = 0; i < points; ++i) {
      const double x = kTwoPi * i / points;
      pos[i] = 50.0 - 50.0 * std::cos(x);
      load[i] = 12000.0 + 3000.0 * std::sin(x) + 800.0 * std::cos(3.0 * x);
    }
    d.LoadDyn(10.0, pos.data(), load.data(), points);
    m.UpdateCalcdConfig();
    SetLoggingCallback(nullptr);
  }
  // Node updates of one solve: M - 1 levels of N + 2M - 2 - 2j points.
  double updates() const {
    const double M = d.measConfig.nodeCount, N = d.measConfig.pointCount;
    return (M - 1) * (N + M - 2);
  }
  dalv d;
};

void countUpdates(benchmark::State& state, const PreparedDesign& p) {
  state.counters["nodes"] = p.d.measConfig.nodeCount;
  state.counters["node_update"] = benchmark::Counter(
      p.updates(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// range(0): string length ft, range(1): points a stroke.
void BM_CalcWaveDiag(benchmark::State& state) {
  PreparedDesign p(static_cast<double>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.d.CalcWaveDiag(&p.d.measConfig));
    benchmark::ClobberMemory();
  }
  countUpdates(state, p);
}

// The same recurrence over three rolling arrays with the same coefficients
// and ranges, with the surface levels and the pump card, but no checks, no
// load extremes and no store.
void BM_BareDiagnosticLoop(benchmark::State& state) {
  PreparedDesign p(static_cast<double>(state.range(0)), static_cast<int>(state.range(1)));
  const WaveConfig& c = p.d.measConfig;
  const int N = c.pointCount, M = c.nodeCount, T = N + 2 * M - 1;
  struct Step {
    double now, later, earlier, above;
  };
  std::vector<Step> up(M), down(M);
  for (int j = 0; j < M; ++j) {
    const FiniteElementNode& n = c.feaNodes[j];
    up[j] = {n.diagUpNow / n.stiffBelow, n.diagUpLater / n.stiffBelow, n.diagEarlier / n.stiffBelow,
             n.diagAbove / n.stiffBelow};
    down[j] = {n.diagDownNow / n.stiffBelow, n.diagDownLater / n.stiffBelow,
               n.diagEarlier / n.stiffBelow, n.diagAbove / n.stiffBelow};
  }
  std::vector<double> a(T), b(T), e(T), position(N), load(N);
  const FiniteElementNode& first = c.feaNodes[0];
  const FiniteElementNode& last = c.feaNodes[M - 1];
  for (auto _ : state) {
    double* upper = a.data();
    double* current = b.data();
    double* next = e.data();
    for (int k = 0, i = 0; k < T; ++k) {
      upper[k] = c.surfacePosition[i] / -12.0;
      current[k] = upper[k] + (c.surfaceLoad[i] - c.taperObj->rwf) * first.DX / first.EAprev;
      if (++i == N) i = 0;
    }
    for (int j = 1; j < M; ++j) {
      ForEachStrokeHalf(j, T - 1 - j, N, [&](int begin, int end, bool upstroke, int) {
        const Step s = upstroke ? up[j] : down[j];
        double* __restrict out = next;
        const double* __restrict u = current;
        const double* __restrict uAbove = upper;
        for (int k = begin; k < end; ++k)
          out[k] = s.now * u[k] + s.later * u[k + 1] + s.earlier * u[k - 1] + s.above * uAbove[k];
      });
      double* spare = upper;
      upper = current;
      current = next;
      next = spare;
    }
    const double stiffness = last.EAnext / last.DX;
    ForEachStrokeHalf(M - 1, M - 1 + N, N, [&](int begin, int end, bool upstroke, int column) {
      const double damp = upstroke ? c.dampCoefUpDt : c.dampCoefDownDt;
      for (int k = begin, i = column; k < end; ++k, ++i) {
        position[i] =
            -12.0 * (upper[k - 1] + (1.0 + damp) * upper[k + 1] - damp * upper[k] - next[k]);
        load[i] = stiffness * (1.5 * current[k] - 2.0 * upper[k] + 0.5 * next[k]);
      }
    });
    benchmark::DoNotOptimize(position.data());
    benchmark::DoNotOptimize(load.data());
    benchmark::ClobberMemory();
  }
  countUpdates(state, p);
}

// MEAS of 200 points and UPSC-like 1,000 and 4,000 points on 7,000 ft
// (M 280); 200 points on 3,500 and 14,000 ft (M 140 and 560).
void DiagnosticSizes(benchmark::internal::Benchmark* b) {
  b->Args({7000, 200})->Args({7000, 1000})->Args({7000, 4000});
  b->Args({3500, 200})->Args({14000, 200});
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_CalcWaveDiag)->Apply(DiagnosticSizes);
BENCHMARK(BM_BareDiagnosticLoop)->Apply(DiagnosticSizes);

// The upscaled card of range(0) points rebuilt from the 23/50-term fit of
// a 200-point card.
void BM_RecalculateUpscaledPoints(benchmark::State& state) {
  PreparedDesign p(7000, 200);
  p.d.SetFourierCoeffCountPos(23);
  p.d.SetFourierCoeffCountLoad(50);
  p.d.SetUpscaledDynoPointCount(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.d.RecalculateUpscaledPoints());
    benchmark::ClobberMemory();
  }
  state.counters["point"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecalculateUpscaledPoints)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
