// Catalogue lookups: rod grades by name and number, pumping-unit lists and
// texts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "catalog/RodData.h"
#include "dalv/dalv.h"

// The last grade: a full scan of the table, comparing both names of each.
static void BM_RodFromNameAndDia(benchmark::State& state) {
  const RodData rods;
  const char* name = specs[66].name;
  for (auto _ : state) benchmark::DoNotOptimize(rods.GetRodFromNameAndDia(name, 1.0));
}
BENCHMARK(BM_RodFromNameAndDia);

static void BM_RodFromID(benchmark::State& state) {
  const RodData rods;
  for (auto _ : state) benchmark::DoNotOptimize(rods.GetRodFromID(16, 1.0));
}
BENCHMARK(BM_RodFromID);

static void BM_RodByIndex(benchmark::State& state) {
  TaperBase_t rod;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RodData_GetRodByIndex(21, &rod, 1.5));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RodByIndex);

// Every manufacturer's whole list, one call each.
static void BM_UnitsForEveryManufacturer(benchmark::State& state) {
  std::vector<uint16_t> dst(PumpingUnit_GetCount());
  for (auto _ : state) {
    for (int m = 0; m < PumpingUnit_GetManufacturerCount(); ++m)
      benchmark::DoNotOptimize(PumpingUnit_GetUnitsForManufacturer(
          static_cast<uint8_t>(m), dst.data(), static_cast<uint16_t>(dst.size())));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_UnitsForEveryManufacturer);

// A unit and its four texts, as a host lists it.
static void BM_UnitWithTexts(benchmark::State& state) {
  uint16_t position = 0;
  for (auto _ : state) {
    const PumpingUnitRecord* u = PumpingUnit_GetByID(position);
    benchmark::DoNotOptimize(PumpingUnit_GetUnitID(PumpingUnit_GetUnitIDIdx(u)));
    benchmark::DoNotOptimize(PumpingUnit_GetAPIDesignation(PumpingUnit_GetAPIDesignationIdx(u)));
    benchmark::DoNotOptimize(PumpingUnit_GetUnitName(PumpingUnit_GetUnitNameIdx(u)));
    benchmark::DoNotOptimize(PumpingUnit_GetOtherInfo(PumpingUnit_GetOtherInfoIdx(u)));
    position = static_cast<uint16_t>((position + 1) % PumpingUnit_GetCount());
  }
}
BENCHMARK(BM_UnitWithTexts);
