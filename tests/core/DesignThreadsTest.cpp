// Separate designs used from separate threads at the same time.  Run under
// ThreadSanitizer in CI.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/support/DesignHandle.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReferenceWell.h"

namespace {

// The reference well built and run on a design of its own.
std::vector<double> BuildAndRun() {
  DesignHandle h;
  if (!reference_well::Build(h) || RunDesign(h) != 1) return {};
  return reference_well::Cards(h);
}

TEST(Threads, SeparateDesignsRunAtOnceAsOneRunsAlone) {
  LogCapture log;  // the lines of every thread
  const std::vector<double> alone = BuildAndRun();
  ASSERT_GT(alone.size(), 1000u);

  constexpr int kDesigns = 4;
  std::vector<std::vector<double>> cards(kDesigns);
  std::vector<std::thread> threads;
  for (int i = 0; i < kDesigns; ++i)
    threads.emplace_back([&cards, i] { cards[i] = BuildAndRun(); });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kDesigns; ++i) EXPECT_EQ(cards[i], alone) << "design " << i;
}

}  // namespace
