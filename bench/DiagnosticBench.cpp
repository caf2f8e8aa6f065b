// The diagnostic solver on the reference well, per node update, against a
// bare loop of the same recurrence; and the upscaled-card rebuild.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/KernelSets.h"
#include "catalog/ApiTaperTable.h"
#include "core/DalvObject.h"
#include "tests/support/ReferenceWell.h"
#include "wave/DiagnosticSolver.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

void discardLine(const char*) {}

// The reference design's rods cut to `length` ft (API rod 76, 1.25 in
// plunger), 10 spm, damping 0.2 on the upstroke and `dampingDown` on the
// downstroke, the harmonic card loaded at `points` points and MEAS
// prepared.
struct PreparedDesign {
  PreparedDesign(double length, int points, double dampingDown = 0.2) {
    SetLoggingCallback(discardLine);  // refinement warnings of fine cards
    std::vector<TaperBase_t> t(kApiTaperColumns);
    t.resize(static_cast<std::size_t>(BuildApiTaper(
        t.data(), GetApiTaperByNumber(reference_well::kRodNumber, reference_well::kPlunger),
        length)));
    WaveConfig& m = d.measConfig;
    m.SetTaper(t.data(), static_cast<int>(t.size()), 1.0);
    reference_well::RunAt10Spm(m, points);
    m.SetDampingFactors(0.2, dampingDown);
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
  bench_kernels::Label(state);
}

// range(0): string length ft, range(1): points a stroke, range(2): kernel set.
void solveDiagnostic(benchmark::State& state, double dampingDown) {
  const bench_kernels::Pin pin(state, state.range(2));
  PreparedDesign p(static_cast<double>(state.range(0)), static_cast<int>(state.range(1)),
                   dampingDown);
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.d.CalcWaveDiag(&p.d.measConfig));
    benchmark::ClobberMemory();
  }
  countUpdates(state, p);
}

void BM_CalcWaveDiag(benchmark::State& state) { solveDiagnostic(state, 0.2); }

// Damping 0.4 on the downstroke: the two stroke halves' coefficients differ,
// and each point takes its own half's.
void BM_CalcWaveDiagUnevenDamping(benchmark::State& state) { solveDiagnostic(state, 0.4); }

// The bare recurrence of one level over three rolling arrays, compiled for
// each kernel set as the engine's kernels are: one function a line of
// wave/KernelSets.def.
struct Step {
  double now, later, earlier, above;
};

#define BARE_DIAGNOSTIC_LEVEL(NAME, TARGET)                                                     \
  TARGET void NAME(const Step* up, const Step* down, int j, int lo, int hi, int N,              \
                   const double* __restrict u, const double* __restrict uAbove,                 \
                   double* __restrict out) {                                                    \
    ForEachStrokeHalf(                                                                          \
        lo, hi, N, [&](int begin, int end, bool upstroke, int) __attribute__((always_inline)) { \
          const Step s = upstroke ? up[j] : down[j];                                            \
          for (int k = begin; k < end; ++k)                                                     \
            out[k] =                                                                            \
                s.now * u[k] + s.later * u[k + 1] + s.earlier * u[k - 1] + s.above * uAbove[k]; \
        });                                                                                     \
  }
#define DALV_KERNEL_SET(SET, NAME, LANES, CARD_LANES, PROCESSORS) \
  BARE_DIAGNOSTIC_LEVEL(bareLevel##SET, DALV_KERNEL_TARGET(PROCESSORS))
#include "wave/KernelSets.def"
#undef DALV_KERNEL_SET

using BareLevel = decltype(&bareLevelBaseline);

// By the sets' values.
constexpr BareLevel kBareLevels[] = {
#define DALV_KERNEL_SET(SET, ...) bareLevel##SET,
#include "wave/KernelSets.def"
#undef DALV_KERNEL_SET
};

BareLevel bareLevelOfActiveSet() { return kBareLevels[static_cast<int>(ActiveKernelSet())]; }

// The same recurrence over three rolling arrays with the same coefficients
// and ranges, in the same kernel set, with the surface levels and the pump
// card, but no checks, no load extremes (the strain of every stroke point
// and its extremes, which the march takes at each level) and no store; each
// run of one stroke half takes its coefficients once, so no point chooses.
void BM_BareDiagnosticLoop(benchmark::State& state) {
  const bench_kernels::Pin pin(state, state.range(2));
  PreparedDesign p(static_cast<double>(state.range(0)), static_cast<int>(state.range(1)));
  const WaveConfig& c = p.d.measConfig;
  const int N = c.pointCount, M = c.nodeCount, T = N + 2 * M - 1;
  std::vector<Step> up(M), down(M);
  for (int j = 0; j < M; ++j) {
    const FiniteElementNode& n = c.feaNodes[j];
    up[j] = {n.diagUpNow / n.stiffBelow, n.diagUpLater / n.stiffBelow, n.diagEarlier / n.stiffBelow,
             n.diagAbove / n.stiffBelow};
    down[j] = {n.diagDownNow / n.stiffBelow, n.diagDownLater / n.stiffBelow,
               n.diagEarlier / n.stiffBelow, n.diagAbove / n.stiffBelow};
  }
  const BareLevel level = bareLevelOfActiveSet();
  // The rolling arrays aligned as the engine aligns its own.
  KernelArray a(T), b(T), e(T);
  std::vector<double> position(N), load(N);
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
      level(up.data(), down.data(), j, j, T - 1 - j, N, current, upper, next);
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

// Strings of 3,500, 7,000 and 14,000 ft (M 140, 280 and 560) by cards of
// 200, 1,000 and 4,000 points (MEAS, and UPSC at the old and the new
// default), in the set the engine picks; 7,000 ft by 1,000 points in every
// set this processor runs.
void DiagnosticSizes(benchmark::internal::Benchmark* b) {
  for (const int64_t length : {3500, 7000, 14000})
    for (const int64_t points : {200, 1000, 4000})
      b->Args({length, points, bench_kernels::kDetected});
  for (const int64_t set : bench_kernels::RunnableSets()) b->Args({7000, 1000, set});
  b->ArgNames({"ft", "points", "set"});
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_CalcWaveDiag)->Apply(DiagnosticSizes);
BENCHMARK(BM_CalcWaveDiagUnevenDamping)->Apply(DiagnosticSizes);
BENCHMARK(BM_BareDiagnosticLoop)->Apply(DiagnosticSizes);

// The upscaled card of range(0) points rebuilt from the 23/50-term fit of
// a 200-point card: marked for the rebuild, and the card read, which makes
// it (range(1) the kernel set).
void BM_RecalculateUpscaledPoints(benchmark::State& state) {
  const bench_kernels::Pin pin(state, state.range(1));
  PreparedDesign p(7000, 200);
  p.d.SetFourierCoeffCountPos(23);
  p.d.SetFourierCoeffCountLoad(50);
  p.d.SetUpscaledDynoPointCount(static_cast<int32_t>(state.range(0)));
  std::vector<double> positions(static_cast<std::size_t>(state.range(0))), loads(positions.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(p.d.RecalculateUpscaledPoints());
    benchmark::DoNotOptimize(p.d.GetUpscaledDyno(positions.data(), loads.data()));
    benchmark::ClobberMemory();
  }
  state.counters["point"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  bench_kernels::Label(state);
}
void RebuildSizes(benchmark::internal::Benchmark* b) {
  for (const int64_t points : {200, 1000, 4000}) b->Args({points, bench_kernels::kDetected});
  for (const int64_t set : bench_kernels::RunnableSets()) b->Args({1000, set});
  b->ArgNames({"points", "set"});
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_RecalculateUpscaledPoints)->Apply(RebuildSizes);

}  // namespace
