// The pumping-unit model: the polished-rod motion the predictive solvers ask
// for at every time step, and the beam permissible-load curve.
#include <benchmark/benchmark.h>

#include <vector>

#include "wave/PuObj.h"

// One stroke of the default conventional unit, step by step as a predictive
// run asks for it (496 steps is the usual point count of a 9.54 spm run).
static void BM_SurfacePositionOneStroke(benchmark::State& state) {
  const PuObj pu;
  const int points = static_cast<int>(state.range(0));
  const double dt = 60.0 / 9.54 / points;
  for (auto _ : state) {
    double sum = 0.0;
    for (int step = 0; step < points; ++step)
      sum += pu.CalculateSurfacePositionFromTimeStep(step, points, dt);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["step"] = benchmark::Counter(
      points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SurfacePositionOneStroke)->Arg(496);

// The 72-point curve of the default unit.
static void BM_BeamPermissibleCurve(benchmark::State& state) {
  const PuObj pu;
  std::vector<double> positions(PuObj::kBeamCurvePoints), loads(PuObj::kBeamCurvePoints);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        pu.GetPermissibleLoads(9.54, positions.data(), loads.data(), PuObj::kBeamCurvePoints));
    benchmark::ClobberMemory();
  }
  state.counters["point"] =
      benchmark::Counter(PuObj::kBeamCurvePoints, benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_BeamPermissibleCurve);
