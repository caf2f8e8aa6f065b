// One all-three load and run of the reference well (200 measured points,
// range(0) upscaled) split into its steps, timed around each with the
// library's internals: the card load (its Fourier fit timed again on its
// own, the rest its arrays and bookkeeping), the upscaled rebuild, and for
// each configuration the start of its run (the second set of outputs), its
// preparation, its solve and the end of its run with the extremes taken.
// Each iteration loads the card and goes through the run's steps one by one
// as the run driver takes them, then loads the card and runs the design
// again whole, timed as a host sees it; the driver's bookkeeping is that run
// less the sum of its steps.  Counters are microseconds an iteration; the
// benchmark's own time is the whole load and run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/DalvObject.h"
#include "dalv/dalv.h"
#include "tests/support/DesignObject.h"
#include "tests/support/ReferenceWell.h"

namespace {

using Clock = std::chrono::steady_clock;

// Adds the microseconds since the last lap to one step's total.
class Laps {
 public:
  void Start() { last_ = Clock::now(); }
  double Lap() {
    const Clock::time_point now = Clock::now();
    const double us = std::chrono::duration<double, std::micro>(now - last_).count();
    last_ = now;
    return us;
  }

 private:
  Clock::time_point last_;
};

// Totals over the iterations, in microseconds.
struct StepTotals {
  double load = 0, loadFit = 0;
  double rebuild = 0;
  struct Config {
    double begin = 0, prepare = 0, solve = 0, end = 0;
    double sum() const { return begin + prepare + solve + end; }
  } meas, upsc, pred;
  double wholeLoad = 0, wholeRun = 0;
};

// One configuration's turn as the run driver takes it: the run begun, the
// preparation, the solve, the run ended (kept) and the extremes taken.
template <class Solve, class Extremes>
void timeTurn(Laps& laps, StepTotals::Config& t, bool& dirty, WaveConfig& config, Solve solve,
              Extremes extremes) {
  laps.Start();
  std::optional<WaveConfig::RunScope> run(std::in_place, config);
  t.begin += laps.Lap();
  const bool prepared = run->begun() && config.PrepareForRun();
  t.prepare += laps.Lap();
  const bool ran = prepared && solve() == 1;
  t.solve += laps.Lap();
  if (ran) run->Keep();
  run.reset();
  if (ran) extremes();
  dirty = !ran;
  t.end += laps.Lap();
}

// range(0): upscaled points.
void BM_RunSteps(benchmark::State& state) {
  dalv_opaque* h = CreateDalvObj();
  if (!reference_well::Build(h) ||
      SetUpscaledDynoPointCount(h, static_cast<int32_t>(state.range(0))) != 1 ||
      RunDesign(h) != 1) {
    state.SkipWithError("the reference well could not be built");
    DeleteDalvObj(h);
    return;
  }
  dalv& d = Design(h);
  const int n = d.GetMeasuredDynoPointCount();
  std::vector<double> pos(static_cast<std::size_t>(n)), load(pos.size());
  d.GetMeasuredDyno(pos.data(), load.data());
  const double spm = reference_well::kSpm;
  StepTotals t;
  Laps laps;
  for (auto _ : state) {
    // The card load, and the fit it makes timed again on its own (the same
    // card, so the same series).
    laps.Start();
    d.LoadDyn(spm, pos.data(), load.data(), n);
    t.load += laps.Lap();
    Fourier& f = *d.fourier;
    f.CalculateCoefficients(&f.positionCoeffs, d.measConfig.surfacePosition, n,
                            f.positionCoeffs.count);
    f.CalculateCoefficients(&f.loadCoeffs, d.measConfig.surfaceLoad, n, f.loadCoeffs.count);
    t.loadFit += laps.Lap();

    // The run, step by step as dalv::RunDesign takes it.
    timeTurn(
        laps, t.meas, d.measDirty, d.measConfig, [&] { return d.CalcWaveDiag(&d.measConfig); },
        [&] { d.UpdateMeasDynoMaxMin(); });
    laps.Start();
    d.BuildUpscaledCardIfDue();
    t.rebuild += laps.Lap();
    timeTurn(
        laps, t.upsc, d.upscDirty, d.upscConfig, [&] { return d.CalcWaveDiag(&d.upscConfig); },
        [] {});
    timeTurn(
        laps, t.pred, d.predDirty, d.predConfig, [&] { return d.SolvePredKeepingPumpMemory(); },
        [&] { d.UpdatePredDynoMaxMin(); });

    // The same load and run whole.
    laps.Start();
    d.LoadDyn(spm, pos.data(), load.data(), n);
    const double wholeLoad = laps.Lap();
    benchmark::DoNotOptimize(d.RunDesign());
    const double wholeRun = laps.Lap();
    t.wholeLoad += wholeLoad;
    t.wholeRun += wholeRun;
    state.SetIterationTime((wholeLoad + wholeRun) * 1e-6);
  }
  const auto perRun = [](double us) {
    return benchmark::Counter(us, benchmark::Counter::kAvgIterations);
  };
  state.counters["load"] = perRun(t.load);
  state.counters["load_fit"] = perRun(t.loadFit);
  state.counters["load_rest"] = perRun(t.load - t.loadFit);
  state.counters["load_whole"] = perRun(t.wholeLoad);
  state.counters["rebuild"] = perRun(t.rebuild);
  for (const auto& [name, c] : {std::pair<const char*, const StepTotals::Config&>{"meas", t.meas},
                                {"upsc", t.upsc},
                                {"pred", t.pred}}) {
    const std::string prefix(name);
    state.counters[prefix + "_begin"] = perRun(c.begin);
    state.counters[prefix + "_prepare"] = perRun(c.prepare);
    state.counters[prefix + "_solve"] = perRun(c.solve);
    state.counters[prefix + "_end"] = perRun(c.end);
    state.counters[prefix] = perRun(c.sum());
  }
  state.counters["run_whole"] = perRun(t.wholeRun);
  state.counters["driver"] =
      perRun(t.wholeRun - t.rebuild - t.meas.sum() - t.upsc.sum() - t.pred.sum());
  DeleteDalvObj(h);
}
BENCHMARK(BM_RunSteps)
    ->ArgName("upsc_points")
    ->Arg(1000)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
