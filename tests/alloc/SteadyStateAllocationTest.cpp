// A host that loads card after card of one shape into one design and runs
// it allocates nothing once the first run has sized everything.  This
// program replaces the C allocator's entry points (which operator new and
// the library's card arrays both reach) with counting ones, and counts over
// the repeated LoadDyn + RunDesign of the reference well.
#include <execinfo.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dalv/dalv.h"
#include "tests/support/ReferenceWell.h"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {

std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
// Where the first allocations came from, for the failure message.
void* g_callers[64][12];
int g_depths[64];

void counted() {
  if (!g_counting.load(std::memory_order_relaxed)) return;
  const long n = g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (n < 64) {
    g_counting = false;  // backtrace must not count itself
    g_depths[n] = backtrace(g_callers[n], 12);
    g_counting = true;
  }
}

}  // namespace

extern "C" {
void* malloc(std::size_t n) {
  counted();
  return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) {
  counted();
  return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) {
  counted();
  return __libc_realloc(p, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
  counted();
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** p, std::size_t alignment, std::size_t n) {
  counted();
  *p = __libc_memalign(alignment, n);
  return *p ? 0 : 12;  // ENOMEM
}
void* memalign(std::size_t alignment, std::size_t n) {
  counted();
  return __libc_memalign(alignment, n);
}
}

namespace {

struct Due {
  const char* name;
  bool meas, upsc, pred, intermediate;
};

class SteadyState : public ::testing::TestWithParam<Due> {};

TEST_P(SteadyState, RepeatedLoadAndRunAllocateNothing) {
  const Due due = GetParam();
  dalv_opaque* h = CreateDalvObj();
  ASSERT_TRUE(reference_well::Build(h));
  WaveSettings_t s = GetWaveSettings(h);
  s.skipMeas = !due.meas;
  s.skipUpsc = !due.upsc;
  s.skipPred = !due.pred;
  SetWaveSettings(h, s);
  SetSaveIntermediateCards(h, due.intermediate, due.intermediate);
  const int n = GetMeasuredDynoPointCount(h);
  std::vector<double> positions(static_cast<std::size_t>(n)), loads(positions.size());
  GetMeasuredDyno(h, positions.data(), loads.data());
  // The first rounds size every array; the same card shape after them.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(LoadDyn(h, positions.data(), loads.data(), n, reference_well::kSpm), 1);
    ASSERT_EQ(RunDesign(h), 1);
  }
  void* warm[2];
  backtrace(warm, 2);  // loads what backtrace needs before counting
  g_allocations = 0;
  g_counting = true;
  int answers = 0;
  for (int round = 0; round < 3; ++round) {
    answers += LoadDyn(h, positions.data(), loads.data(), n, reference_well::kSpm);
    answers += RunDesign(h);
  }
  g_counting = false;
  const long allocations = g_allocations;
  EXPECT_EQ(answers, 6);
  EXPECT_EQ(allocations, 0);
  for (long a = 0; a < std::min(allocations, 64L); ++a) {
    char** names = backtrace_symbols(g_callers[a], g_depths[a]);
    std::string trace;
    for (int i = 1; names && i < g_depths[a]; ++i) trace += std::string("  ") + names[i] + "\n";
    std::free(names);
    ADD_FAILURE() << "allocation " << a << " from\n" << trace;
  }
  DeleteDalvObj(h);
}

// Without intermediate cards: a run that keeps them fills a fresh store
// while the last good one stays readable until the run succeeds (a design
// holds one store of up to 2^24 values a set between runs, not two).
const Due kDue[] = {
    {"MeasOnly", true, false, false, false},
    {"UpscaledOnly", false, true, false, false},
    {"PredictiveOnly", false, false, true, false},
    {"AllThree", true, true, true, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, SteadyState, ::testing::ValuesIn(kDue),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
