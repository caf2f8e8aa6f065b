// The predictive solvers on the reference well at 9.54 spm, 5 strokes, moved
// by the default conventional unit: the solve alone, PRED prepared once.
#include <benchmark/benchmark.h>

#include "core/DalvObject.h"
#include "tests/support/ReferenceWell.h"

namespace {

void solveLoop(benchmark::State& state, int algorithm) {
  dalv d;
  reference_well::SetPredOn(d, 9.54);
  d.PreparePredForAlgorithm(algorithm);
  for (auto _ : state) benchmark::DoNotOptimize(d.SolvePred());
  const WaveConfig& c = d.predConfig;
  state.counters["points"] = c.pointCount;
  state.counters["nodes"] = c.nodeCount;
  // One update is one node at one time step.
  state.counters["node_update"] =
      benchmark::Counter(double(d.predStrokeCount) * c.pointCount * c.nodeCount,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PredictiveStandardReferenceWell(benchmark::State& state) { solveLoop(state, 0); }
BENCHMARK(BM_PredictiveStandardReferenceWell)->Unit(benchmark::kMicrosecond);

void BM_PredictiveOlderReferenceWell(benchmark::State& state) { solveLoop(state, 1); }
BENCHMARK(BM_PredictiveOlderReferenceWell)->Unit(benchmark::kMicrosecond);

}  // namespace
