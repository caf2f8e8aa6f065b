// The design object's life cycle through the C interface.
#include <benchmark/benchmark.h>

#include "dalv/dalv.h"

static void BM_CreateDeleteDesign(benchmark::State& state) {
  for (auto _ : state) {
    dalv_opaque* h = CreateDalvObj();
    benchmark::DoNotOptimize(h);
    DeleteDalvObj(h);
  }
}
BENCHMARK(BM_CreateDeleteDesign);

static void BM_SetTitle(benchmark::State& state) {
  dalv_opaque* h = CreateDalvObj();
  for (auto _ : state) benchmark::DoNotOptimize(SetDesignTitle(h, "Reference well 76-1.25-7000"));
  DeleteDalvObj(h);
}
BENCHMARK(BM_SetTitle);
