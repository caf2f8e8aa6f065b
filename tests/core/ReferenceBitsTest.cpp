// The engine's results on the reference well, bit for bit, against those
// stored from the build before the kernels were rewritten for speed.  The
// speed work keeps every point's operations and their order, so nothing of
// a run may differ in any bit, in any kernel set: this program runs in each
// set the processor has.  The stored file was written by the same cases
// through the C interface, and that build's sets agreed with each other.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/support/ReferenceBits.h"

namespace {

// The stored lines of every case, by case name.
const std::map<std::string, std::vector<std::string>>& Stored() {
  static const auto kStored = [] {
    std::map<std::string, std::vector<std::string>> byCase;
    std::ifstream in(std::string(DALV_SOURCE_DIR) + "/tests/core/fixtures/reference_bits.txt");
    for (std::string line; std::getline(in, line);)
      byCase[line.substr(0, line.find(' '))].push_back(line);
    return byCase;
  }();
  return kStored;
}

class ReferenceBits : public ::testing::TestWithParam<reference_bits::Case> {};

TEST_P(ReferenceBits, EveryOutputOfTheRunKeepsItsBits) {
  const reference_bits::Case& c = GetParam();
  const auto stored = Stored().find(c.name);
  ASSERT_NE(stored, Stored().end()) << "no stored lines for " << c.name;
  std::vector<std::string> lines;
  {
    LogCapture quiet;
    lines = reference_bits::Run(c);
  }
  ASSERT_FALSE(lines.empty()) << "the reference well did not run";
  ASSERT_EQ(lines.size(), stored->second.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i], stored->second[i]) << "output " << i << " of " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceBits, ::testing::ValuesIn(reference_bits::Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
