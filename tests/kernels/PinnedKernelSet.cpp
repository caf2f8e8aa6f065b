// Runs a test program in the engine kernel set named by DALV_TEST_KERNEL_SET
// (a name of wave/KernelSets.def); unset or empty, in the engine's own
// choice.
// The build registers the engine's test programs once per set, so that
// every golden figure and oracle is checked on every path the processor
// runs.  A set this processor does not run skips the whole program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "wave/EngineKernels.h"

namespace {

class PinnedKernelSet : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* name = std::getenv("DALV_TEST_KERNEL_SET");
    if (!name || !*name) return;
    for (KernelSet set : kKernelSets) {
      if (std::strcmp(name, KernelSetName(set)) != 0) continue;
      if (!PinKernelSet(set)) GTEST_SKIP() << "this processor does not run " << name;
      return;
    }
    FAIL() << "DALV_TEST_KERNEL_SET names no kernel set: " << name;
  }
};

::testing::Environment* const kPinned = ::testing::AddGlobalTestEnvironment(new PinnedKernelSet);

}  // namespace
