// Preparation of a diagnostic configuration (time step, damping and nodes)
// on the reference well and on the longest string the engine builds.
#include <benchmark/benchmark.h>

#include "tests/support/Records.h"
#include "tests/support/ReferenceWell.h"
#include "wave/WaveConfig.h"

namespace {

void discardLine(const char*) {}

// The refinement warnings of a fine card are part of the work; their lines
// go to a callback that drops them rather than to the terminal.
void prepareLoop(benchmark::State& state, WaveConfig& c) {
  SetLoggingCallback(discardLine);
  for (auto _ : state) {
    c.needsUpdateCDTs = c.needsBuildFeaNodes = true;
    c.UpdateCalcdConfig();
    benchmark::DoNotOptimize(c.feaNodes.get());
  }
  SetLoggingCallback(nullptr);
  state.counters["nodes"] = c.nodeCount;
  state.counters["per_node"] = benchmark::Counter(
      c.nodeCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_UpdateCalcdConfigReferenceWell(benchmark::State& state) {
  WaveConfig c("MEAS", true);
  reference_well::SetOn(c);
  reference_well::RunAt10Spm(c, static_cast<int>(state.range(0)));
  prepareLoop(state, c);
}
BENCHMARK(BM_UpdateCalcdConfigReferenceWell)->Arg(200)->Arg(5000)->Unit(benchmark::kMicrosecond);

// One 2,500,000 ft taper of 25 ft nodes: 100000 nodes, the limit.
void BM_UpdateCalcdConfigLongestString(benchmark::State& state) {
  WaveConfig c("MEAS", true);
  const TaperBase_t t = MakeTaper(2500000, 0.75);
  c.SetTaper(&t, 1, 1.0);
  reference_well::RunAt10Spm(c, 200);
  prepareLoop(state, c);
}
BENCHMARK(BM_UpdateCalcdConfigLongestString)->Unit(benchmark::kMillisecond);

}  // namespace
