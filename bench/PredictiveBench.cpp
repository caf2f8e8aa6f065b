// The predictive solvers on the reference well at 9.54 spm, 5 strokes, moved
// by the default conventional unit: the solve alone, PRED prepared once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/KernelSets.h"
#include "core/DalvObject.h"
#include "tests/support/ReferenceWell.h"
#include "wave/PumpModel.h"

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

// The standard run pinned to the kernel set range(0).
void BM_PredictiveStandardReferenceWellInSet(benchmark::State& state) {
  const bench_kernels::Pin pin(state, state.range(0));
  if (pin.skipped(state)) return;
  solveLoop(state, 0);
  bench_kernels::Label(state);
}
void EverySet(benchmark::internal::Benchmark* b) {
  for (const int64_t set : bench_kernels::RunnableSets()) b->Arg(set);
  b->ArgName("set");
  b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_PredictiveStandardReferenceWellInSet)->Apply(EverySet);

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
  const auto nodes = ActivePredictiveKernels().nodes;  // taken once, as a run takes it
  for (auto _ : state) {
    double* previous = s.levels.data();
    double* current = previous + M + 1;
    double* next = current + M + 1;
    for (int j = 0; j < steps; ++j) {
      nodes(up, M, previous, current, next);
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

namespace {

// The standard pump state machine alone, step by step through one stroke of
// the reference well: the two nodes above the pump as the last stroke of a
// run leaves them (its intermediate cards), the pump node of the level
// before the machine's own last answer, as in the run.  Beside it, the bare
// arithmetic of the same machine (the springs alone, as the reference well
// has no gas): the state in a local, the constants in registers.  Per step.
struct PumpInputs {
  PumpInputs() {
    reference_well::SetPredOn(d, 9.54);
    d.PreparePredForAlgorithm(0);
    d.predConfig.intermediateCards.enabled = true;
    d.SolvePred();
    const WaveConfig& c = d.predConfig;
    M = c.nodeCount;
    for (int j = 0; j < c.pointCount; ++j) {
      above1.push_back(c.intermediateCards.positions[M - 1][j] / -kInchesPerFoot);
      above2.push_back(c.intermediateCards.positions[M - 2][j] / -kInchesPerFoot);
    }
  }
  int steps() const { return static_cast<int>(above1.size()); }
  dalv d;
  int M = 0;
  std::vector<double> above1, above2;  // u_{M-1}, u_{M-2} of each step, ft
};

void stepCounter(benchmark::State& state, int steps) {
  state.counters["step"] = benchmark::Counter(
      steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PumpStateMachineStep(benchmark::State& state) {
  PumpInputs in;
  const int M = in.M, steps = in.steps();
  std::vector<double> next(M + 1, 0.0), current(M + 1, 0.0);
  PumpMemory memory;
  PumpStateMachine pump(in.d.predConfig, in.d.pumpFluid(), memory, false);
  for (auto _ : state) {
    for (int j = 0; j < steps; ++j) {
      next[M - 1] = in.above1[j];
      next[M - 2] = in.above2[j];
      current[M] = pump.Next(j, next.data(), current.data());
    }
    benchmark::DoNotOptimize(current[M]);
  }
  stepCounter(state, steps);
}
BENCHMARK(BM_PumpStateMachineStep)->Unit(benchmark::kMicrosecond);

void BM_BarePumpStep(benchmark::State& state) {
  PumpInputs in;
  const int steps = in.steps();
  const FiniteElementNode& n = *in.d.predConfig.GetFeaNodePump();
  const double A = n.areaFt2, E = n.modulusPsf, dx = n.DX, F = in.d.fo;
  const double s = 0.01;  // no tubing: the least stretch
  const double k = F / (s * A * E), kDx = k * dx, denominator = k * dx + 1.5;
  const double fullLoadStrain = dx * F / (A * E), fullLoadStress = F / A;
  int32_t st = 0;
  int32_t eventStep[4] = {};
  double eventPosition[4] = {};
  double noLoad = 0, pickup = 0, fullLoad = 0, unloading = 0, uk = 0;
  const auto enter = [&](int32_t to, int step, double u) {
    st = to;
    eventStep[to - 1] = step;
    eventPosition[to - 1] = u;
  };
  for (auto _ : state) {
    for (int j = 0; j < steps; ++j) {
      const double base = 2.0 * in.above1[j] - 0.5 * in.above2[j];
      double u = 0;
      switch (st) {
        case 0:
        case 4:
          u = base / 1.5;
          st = 4;
          noLoad = uk;
          if (u < unloading)
            enter(3, j, u);
          else if (u <= uk)
            enter(1, j, u);
          break;
        case 1:
          u = (base + kDx * noLoad) / denominator;
          pickup = uk;
          if (u > noLoad)
            enter(4, j, u);
          else if (E * (1.5 * u - base) / dx >= fullLoadStress)
            enter(2, j, u);
          break;
        case 2:
          u = (base + fullLoadStrain) / 1.5;
          if (u > pickup) {
            enter(1, j, u);
          } else {
            fullLoad = uk;
            if (u > uk) enter(3, j, u);
          }
          break;
        case 3:
          u = (base + kDx * (fullLoad + s)) / denominator;
          unloading = uk;
          if (u < fullLoad)
            st = 2;
          else if (E * (1.5 * u - base) / dx <= 0)
            enter(4, j, u);
          break;
      }
      uk = u;
    }
    benchmark::DoNotOptimize(uk);
    benchmark::DoNotOptimize(eventStep);
    benchmark::DoNotOptimize(eventPosition);
  }
  stepCounter(state, steps);
}
BENCHMARK(BM_BarePumpStep)->Unit(benchmark::kMicrosecond);

// The rod loads of one stored step with their extremes, the engine's kernel
// in the set range(0) against the bare loop of the same operations: the
// reference well's 20 nodes, one stroke of its levels.  Per stored step.
void BM_PredictiveRodLoads(benchmark::State& state) {
  const bench_kernels::Pin pin(state, state.range(0));
  if (pin.skipped(state)) return;
  NodeUpdateSetup s(1000);
  const int M = s.M;
  const PredictiveWork& w = s.d.predConfig.predictiveWork;
  const PredictiveLoadTerms terms{w.loadGain.data(), w.loadOffset.data(), w.loadDir.data()};
  std::vector<double> loads(M + 1, 0.0), loadMax(M + 1, -1e300), loadMin(M + 1, 1e300);
  const int steps = 496;
  const auto rodLoads = ActivePredictiveKernels().rodLoads;  // taken once, as a run takes it
  for (auto _ : state) {
    for (int j = 0; j < steps; ++j) {
      const double* u = s.levels.data() + (j % 2) * (M + 1);
      rodLoads(terms, M, u, loads.data(), loadMax.data(), loadMin.data());
    }
    benchmark::DoNotOptimize(loadMax.data());
    benchmark::DoNotOptimize(loadMin.data());
  }
  stepCounter(state, steps);
  bench_kernels::Label(state);
}
BENCHMARK(BM_PredictiveRodLoads)->Apply(EverySet);

void BM_BarePredictiveRodLoads(benchmark::State& state) {
  NodeUpdateSetup s(1000);
  const int M = s.M;
  const PredictiveWork& w = s.d.predConfig.predictiveWork;
  const double* __restrict gain = w.loadGain.data();
  const double* __restrict offset = w.loadOffset.data();
  const double* __restrict direction = w.loadDir.data();
  std::vector<double> loads(M + 1, 0.0), loadMax(M + 1, -1e300), loadMin(M + 1, 1e300);
  double* __restrict out = loads.data();
  double* __restrict high = loadMax.data();
  double* __restrict low = loadMin.data();
  const int steps = 496;
  for (auto _ : state) {
    for (int j = 0; j < steps; ++j) {
      const double* u = s.levels.data() + (j % 2) * (M + 1);
      for (int r = 1; r < M; ++r) {
        const int d = direction[r] < 0 ? -1 : 1;
        out[r] = gain[r] * (1.5 * u[r] - 2.0 * u[r + d] + 0.5 * u[r + 2 * d]) + offset[r];
      }
      for (int r = 0; r <= M; ++r) {
        high[r] = out[r] > high[r] ? out[r] : high[r];
        low[r] = out[r] < low[r] ? out[r] : low[r];
      }
    }
    benchmark::DoNotOptimize(loadMax.data());
    benchmark::DoNotOptimize(loadMin.data());
  }
  stepCounter(state, steps);
}
BENCHMARK(BM_BarePredictiveRodLoads)->Unit(benchmark::kMicrosecond);

}  // namespace
