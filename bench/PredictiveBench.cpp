// The predictive solvers on the reference well at 9.54 spm, 5 strokes, moved
// by the default conventional unit: the solve alone, PRED prepared once.
#include <benchmark/benchmark.h>

#include <vector>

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
  state.counters["node_update"] = benchmark::Counter(
      double(d.predStrokeCount) * c.pointCount * c.nodeCount,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PredictiveStandardReferenceWell(benchmark::State& state) { solveLoop(state, 0); }
BENCHMARK(BM_PredictiveStandardReferenceWell)->Unit(benchmark::kMicrosecond);

void BM_PredictiveOlderReferenceWell(benchmark::State& state) { solveLoop(state, 1); }
BENCHMARK(BM_PredictiveOlderReferenceWell)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The predictive node update alone, the engine's kernel against the bare
// loop of the same operations over the same arrays: the reference well's
// PRED coefficients (its string cut into range(0) ft nodes, so the node
// counts of the three string lengths), one stroke of range(1) steps, the
// levels rotated by pointer.  Per node update.
struct NodeUpdateSetup {
  explicit NodeUpdateSetup(double nodeLength) {
    reference_well::SetPredOn(d, 9.54);
    d.predConfig.desiredNodeLength = nodeLength;
    d.PreparePredForAlgorithm(0);
    d.SolvePred();  // sizes and fills the coefficient arrays
    M = d.predConfig.nodeCount;
    levels.assign(3 * static_cast<std::size_t>(M + 1), 0.0);
    for (int r = 0; r <= M; ++r) levels[r] = levels[M + 1 + r] = 1e-3 * (r % 7);
  }
  dalv d;
  int M = 0;
  std::vector<double> levels;
};

void nodeCounters(benchmark::State& state, int M, int steps) {
  state.counters["nodes"] = M;
  state.counters["node_update"] =
      benchmark::Counter(double(steps) * (M - 1), benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void BM_PredictiveNodeUpdate(benchmark::State& state) {
  NodeUpdateSetup s(static_cast<double>(state.range(0)));
  const int steps = static_cast<int>(state.range(1)), M = s.M;
  const PredictiveNodeTerms up = s.d.predConfig.predictiveWork.up.View();
  for (auto _ : state) {
    double* previous = s.levels.data();
    double* current = previous + M + 1;
    double* next = current + M + 1;
    for (int j = 0; j < steps; ++j) {
      UpdatePredictiveNodes(up, M, previous, current, next);
      double* oldest = previous;
      previous = current;
      current = next;
      next = oldest;
    }
    benchmark::DoNotOptimize(s.levels.data());
  }
  nodeCounters(state, M, steps);
}

void BM_BarePredictiveNodeUpdate(benchmark::State& state) {
  NodeUpdateSetup s(static_cast<double>(state.range(0)));
  const int steps = static_cast<int>(state.range(1)), M = s.M;
  const PredictiveWork::NodeTermArrays& t = s.d.predConfig.predictiveWork.up;
  const double* __restrict above = t.above.data();
  const double* __restrict below = t.below.data();
  const double* __restrict centre = t.centre.data();
  const double* __restrict prior = t.previous.data();
  for (auto _ : state) {
    double* previous = s.levels.data();
    double* current = previous + M + 1;
    double* next = current + M + 1;
    for (int j = 0; j < steps; ++j) {
      for (int r = 1; r < M; ++r)
        next[r] = above[r] * current[r - 1] + below[r] * current[r + 1] + centre[r] * current[r] -
                  prior[r] * previous[r];
      double* oldest = previous;
      previous = current;
      current = next;
      next = oldest;
    }
    benchmark::DoNotOptimize(s.levels.data());
  }
  nodeCounters(state, M, steps);
}

// Node lengths of 1,000 ft (the reference well's 20 nodes), 250 ft and
// 62.5 ft, by 200, 1,000 and 4,000 steps a stroke.
void NodeSizes(benchmark::internal::Benchmark* b) {
  for (const int64_t length : {1000, 250, 62})
    for (const int64_t steps : {200, 1000, 4000}) b->Args({length, steps});
  b->ArgNames({"node_ft", "steps"});
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_PredictiveNodeUpdate)->Apply(NodeSizes);
BENCHMARK(BM_BarePredictiveNodeUpdate)->Apply(NodeSizes);

}  // namespace
