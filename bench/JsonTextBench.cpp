// Bounded JSON parsing against the size of the text: one array of empty
// objects ("{}" elements, the most containers per byte) and one of number
// pairs (a card's points), 64 KiB to 16 MiB.  The "byte" counter is the time
// per byte of text; flat across sizes means the cost is linear.
#include <benchmark/benchmark.h>

#include <string>

#include "base/JsonText.h"

namespace {

// An array of copies of element, about `bytes` long.
std::string arrayOf(const std::string& element, std::size_t bytes) {
  std::string text = "[";
  text.reserve(bytes + element.size() + 2);
  while (text.size() + element.size() + 1 < bytes) {
    if (text.size() > 1) text += ',';
    text += element;
  }
  text += ']';
  return text;
}

void parse(benchmark::State& state, const std::string& element) {
  const std::string text = arrayOf(element, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    JsonParseFailure failure;
    nlohmann::json v = ParseJsonBounded(text.data(), text.data() + text.size(), 100, failure);
    if (failure.kind != JsonParseFailure::kNone) state.SkipWithError(failure.why.c_str());
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["byte"] = benchmark::Counter(
      static_cast<double>(text.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ParseEmptyObjects(benchmark::State& state) { parse(state, "{}"); }
void BM_ParseNumberPairs(benchmark::State& state) { parse(state, "[1234.5625,-17.25]"); }

BENCHMARK(BM_ParseEmptyObjects)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 16 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseNumberPairs)
    ->RangeMultiplier(4)
    ->Range(64 << 10, 16 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
