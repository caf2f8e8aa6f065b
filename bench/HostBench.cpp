// What a host pays, through the C interface alone (so that the same source
// measures any build of the library): loading a card and running the design
// on the reference well (200 measured points, 23 + 50 Fourier terms, 5
// predictive strokes), with MEAS alone due or with MEAS, UPSC and PRED due;
// loading alone; and the upscaled rebuild per point, at 200, 1,000 and 4,000
// upscaled points.
#include <benchmark/benchmark.h>

#include <vector>

#include "dalv/dalv.h"
#include "tests/support/ReferenceWell.h"

namespace {

// The reference well with `upscaled` points and its measured card, every
// configuration run once; the card to load again.
struct HostWell {
  explicit HostWell(benchmark::State& state, int upscaled) : h(CreateDalvObj()) {
    if (!reference_well::Build(h) || SetUpscaledDynoPointCount(h, upscaled) != 1 ||
        RunDesign(h) != 1) {
      state.SkipWithError("the reference well could not be built");
      return;
    }
    n = GetMeasuredDynoPointCount(h);
    positions.resize(static_cast<std::size_t>(n));
    loads.resize(static_cast<std::size_t>(n));
    GetMeasuredDyno(h, positions.data(), loads.data());
    ok = true;
  }
  ~HostWell() { DeleteDalvObj(h); }
  HostWell(const HostWell&) = delete;
  HostWell& operator=(const HostWell&) = delete;

  void Due(bool meas, bool upsc, bool pred) {
    WaveSettings_t s = GetWaveSettings(h);
    s.skipMeas = !meas;
    s.skipUpsc = !upsc;
    s.skipPred = !pred;
    SetWaveSettings(h, s);
  }
  int Load() { return LoadDyn(h, positions.data(), loads.data(), n, reference_well::kSpm); }
  void Count(benchmark::State& state) {
    const WaveParamsReadOnly_t ro = GetWaveParamsReadOnly(h);
    state.counters["meas_nodes"] = ro.nodeCountMeas;
    state.counters["upsc_nodes"] = ro.nodeCountUpsc;
    state.counters["upsc_points"] = ro.pointCountUpsc;
    state.counters["pred_nodes"] = ro.nodeCountPred;
  }

  dalv_opaque* h;
  int n = 0;
  bool ok = false;
  std::vector<double> positions, loads;
};

// range(0): upscaled points.
void BM_HostLoadDynRunDesignMeasDue(benchmark::State& state) {
  HostWell w(state, static_cast<int>(state.range(0)));
  if (!w.ok) return;
  w.Due(true, false, false);
  for (auto _ : state) {
    w.Load();
    benchmark::DoNotOptimize(RunDesign(w.h));
  }
  w.Count(state);
}

void BM_HostLoadDynRunDesignAllDue(benchmark::State& state) {
  HostWell w(state, static_cast<int>(state.range(0)));
  if (!w.ok) return;
  w.Due(true, true, true);
  for (auto _ : state) {
    w.Load();
    benchmark::DoNotOptimize(RunDesign(w.h));
  }
  w.Count(state);
}

void BM_HostLoadDynAlone(benchmark::State& state) {
  HostWell w(state, static_cast<int>(state.range(0)));
  if (!w.ok) return;
  for (auto _ : state) benchmark::DoNotOptimize(w.Load());
  w.Count(state);
}

// The upscaled card rebuilt from the fit and read: a new point count (the
// same), then the card.  Per point.
void BM_HostUpscaledRebuild(benchmark::State& state) {
  const int N = static_cast<int>(state.range(0));
  HostWell w(state, N);
  if (!w.ok) return;
  std::vector<double> p(static_cast<std::size_t>(N)), l(p.size());
  for (auto _ : state) {
    SetUpscaledDynoPointCount(w.h, N);
    benchmark::DoNotOptimize(GetUpscaledDyno(w.h, p.data(), l.data()));
  }
  state.counters["per_point"] = benchmark::Counter(
      N, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void UpscaledSizes(benchmark::internal::Benchmark* b) {
  b->ArgName("upsc_points")->Arg(200)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_HostLoadDynRunDesignMeasDue)->Apply(UpscaledSizes);
BENCHMARK(BM_HostLoadDynRunDesignAllDue)->Apply(UpscaledSizes);
BENCHMARK(BM_HostLoadDynAlone)->Apply(UpscaledSizes);
BENCHMARK(BM_HostUpscaledRebuild)->Apply(UpscaledSizes);

}  // namespace
