// RunDesign on the reference well: 200 measured points, 1000 upscaled, 5
// predictive strokes.  Each iteration loads the measured card again (outside
// the timing), which makes all three configurations due, and times the run:
// MEAS and UPSC rebuild their time step and nodes and solve, PRED solves.
// The variants skip two of the three to give the split.
#include <benchmark/benchmark.h>

#include <vector>

#include "dalv/dalv.h"
#include "tests/support/ReferenceWell.h"

namespace {

void runLoop(benchmark::State& state, bool meas, bool upsc, bool pred) {
  dalv_opaque* h = CreateDalvObj();
  if (!reference_well::Build(h)) {
    state.SkipWithError("the reference well could not be built");
    DeleteDalvObj(h);
    return;
  }
  RunDesign(h);  // every configuration built once, so the counters hold
  WaveSettings_t s = GetWaveSettings(h);
  s.skipMeas = !meas;
  s.skipUpsc = !upsc;
  s.skipPred = !pred;
  SetWaveSettings(h, s);
  const int n = GetMeasuredDynoPointCount(h);
  std::vector<double> pos(n), load(n);
  GetMeasuredDyno(h, pos.data(), load.data());
  for (auto _ : state) {
    state.PauseTiming();
    LoadDyn(h, pos.data(), load.data(), n, reference_well::kSpm);
    state.ResumeTiming();
    benchmark::DoNotOptimize(RunDesign(h));
  }
  const WaveParamsReadOnly_t ro = GetWaveParamsReadOnly(h);
  state.counters["meas_nodes"] = ro.nodeCountMeas;
  state.counters["upsc_nodes"] = ro.nodeCountUpsc;
  state.counters["pred_nodes"] = ro.nodeCountPred;
  state.counters["meas_points"] = ro.pointCountMeas;
  state.counters["upsc_points"] = ro.pointCountUpsc;
  state.counters["pred_points"] = ro.pointCountPred;
  DeleteDalvObj(h);
}

void BM_RunDesignReferenceWell(benchmark::State& state) { runLoop(state, true, true, true); }
BENCHMARK(BM_RunDesignReferenceWell)->Unit(benchmark::kMicrosecond);

void BM_RunDesignMeasOnly(benchmark::State& state) { runLoop(state, true, false, false); }
BENCHMARK(BM_RunDesignMeasOnly)->Unit(benchmark::kMicrosecond);

void BM_RunDesignUpscOnly(benchmark::State& state) { runLoop(state, false, true, false); }
BENCHMARK(BM_RunDesignUpscOnly)->Unit(benchmark::kMicrosecond);

void BM_RunDesignPredOnly(benchmark::State& state) { runLoop(state, false, false, true); }
BENCHMARK(BM_RunDesignPredOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
