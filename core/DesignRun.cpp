// The run driver: brings MEAS, UPSC and PRED up to date in this order, each
// only when a setter marked it, the settings do not skip it and it has
// something to solve.
#include <chrono>
#include <cstdint>
#include <mutex>

#include "core/DalvObject.h"

namespace {

// One configuration's turn: prepare and solve it when it is due, then take
// the extremes of the cards it wrote.  It is due when a setter marked it,
// the settings do not skip it and it has something to solve.  A
// configuration that could not be prepared or solved keeps its last good
// outputs, the extremes as they were, and stays due.  False only for a due
// configuration that did not run.
template <class Solve, class Extremes>
bool runIfDue(bool& dirty, bool skip, bool somethingToSolve, WaveConfig& config, Solve solve,
              Extremes extremes) {
  if (!dirty || skip || !somethingToSolve) return true;
  bool ran = false;
  {
    WaveConfig::RunScope run(config);
    ran = run.begun() && config.PrepareForRun() && solve() == 1;
    if (ran) run.Keep();
  }
  if (ran) extremes();
  dirty = !ran;
  return ran;
}

int32_t elapsedMs(std::chrono::steady_clock::time_point start) {
  const auto ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count();
  const auto ms = ns / 1000000;
  return ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
}

}  // namespace

int dalv::RunDesign() {
  std::lock_guard<std::mutex> lock(designMutex);
  const auto start = std::chrono::steady_clock::now();
  // A diagnostic configuration solves a card: none without points (the
  // upscaled card is rebuilt from the measured one).
  const bool measuredCard = measConfig.pointCount > 0;
  const bool upscaledCard = measuredCard && upscConfig.pointCount > 0;
  bool allRan = true;
  allRan &= runIfDue(
      measDirty, settings.skipMeas, measuredCard, measConfig,
      [&] { return CalcWaveDiag(&measConfig); }, [&] { UpdateMeasDynoMaxMin(); });
  // A due rebuild of the upscaled card is made before its run begins, into
  // the outputs a failed run keeps, so that no failure leaves it stale.
  if (upscDirty && !settings.skipUpsc && upscaledCard) BuildUpscaledCardIfDue();
  allRan &= runIfDue(
      upscDirty, settings.skipUpsc, upscaledCard, upscConfig,
      [&] { return CalcWaveDiag(&upscConfig); }, [] {});
  allRan &= runIfDue(
      predDirty, settings.skipPred, true, predConfig, [&] { return SolvePredKeepingPumpMemory(); },
      [&] { UpdatePredDynoMaxMin(); });
  lastRunMs = elapsedMs(start);
  return allRan ? 1 : 0;
}
