// Benchmarks over the engine's kernel sets: an argument that names the set,
// pinned for the run of one benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "wave/EngineKernels.h"

namespace bench_kernels {

constexpr int64_t kDetected = -1;  // the set the engine picks for this processor

// Pins the set `arg` (kDetected: none) while it lives; a set this processor
// does not run skips the benchmark.
class Pin {
 public:
  Pin(benchmark::State& state, int64_t arg) {
    if (arg == kDetected) return;
    pinned_ = PinKernelSet(static_cast<KernelSet>(arg));
    if (!pinned_) state.SkipWithError("this processor does not run the kernel set");
  }
  ~Pin() {
    if (pinned_) UnpinKernelSet();
  }
  Pin(const Pin&) = delete;
  Pin& operator=(const Pin&) = delete;
  bool skipped(const benchmark::State& state) const { return state.error_occurred(); }

 private:
  bool pinned_ = false;
};

// The sets this processor runs, as arguments.
inline std::vector<int64_t> RunnableSets() {
  std::vector<int64_t> sets;
  for (KernelSet s : kKernelSets)
    if (KernelSetRuns(s)) sets.push_back(static_cast<int64_t>(s));
  return sets;
}

// Labels the run with the set it used.
inline void Label(benchmark::State& state) { state.SetLabel(KernelSetName(ActiveKernelSet())); }

}  // namespace bench_kernels
