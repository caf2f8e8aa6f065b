// The work of one run bounded by nodes times card points: a short design
// that asks for a dense upscaled card at a high speed is refused in the
// preparation, before its nodes are allocated, while the other
// configurations run and real wells are never refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/AddressSpaceCap.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReferenceWell.h"
#include "wave/FiniteElementNode.h"

namespace {

using json = nlohmann::json;

constexpr double kFastSpm = 145;
constexpr int kCardPairs = 20;
constexpr int kDensest = 100000;

// A measured card of n points: 25 - 25 cos 2 pi t in, 12,000 + 3,000 sin 2 pi t lb.
struct Card {
  explicit Card(int n) {
    for (int i = 0; i < n; ++i) {
      const double t = 2 * M_PI * i / n;
      positions.push_back(25 - 25 * std::cos(t));
      loads.push_back(12000 + 3000 * std::sin(t));
    }
  }
  std::vector<double> positions, loads;
};

// Diagnostic nodes of the reference well's tapers at `points` a stroke of
// kFastSpm, worked out from the rule: a taper's 25 ft nodes are refined to
// ceil(L / (c dt)) when longer than c dt, c = sqrt(E 144 g / R).
int diagnosticNodes(int points) {
  const double dt = 60.0 / kFastSpm / points;
  int total = 0;
  for (const TaperBase_t& t : reference_well::Tapers()) {
    const double vdt = std::sqrt(t.E * 144.0 * 32.1739 / t.R) * dt;
    total += static_cast<int>(25.0 > vdt ? std::ceil(t.L / vdt) : std::floor(t.L / 25.0));
  }
  return total;
}

json taperSection() {
  json out = json::array();
  for (const TaperBase_t& t : reference_well::Tapers())
    out.push_back({{"id", t.id},
                   {"L", t.L},
                   {"D", t.D},
                   {"W", t.W},
                   {"T", t.T},
                   {"E", t.E},
                   {"R", t.R},
                   {"RL", t.RL}});
  return out;
}

// The design document of the fault: the reference well's rods on both
// sides, a measured card of 20 pairs taken at 145 spm, and an upscaled card
// of 100,000 points; the predictive side at 10 spm.
std::string fastDenseDocument() {
  const Card card(kCardPairs);
  json dyn = json::array();
  for (int i = 0; i < kCardPairs; ++i) dyn.push_back({card.positions[i], card.loads[i]});
  const json doc = {
      {"lib", {DALV_VERSION_MAJOR, DALV_VERSION_MINOR, DALV_VERSION_PATCH, DALV_VERSION_BUILD}},
      {"diag", {{"sg_fluid", 1.0}, {"spm", kFastSpm}, {"dyn", dyn}, {"taper", taperSection()}}},
      {"pred",
       {{"sg_fluid", 1.0}, {"spm", 10.0}, {"taper", taperSection()}, {"upsc_count", kDensest}}}};
  return doc.dump();
}

bool readFastDenseDocument(dalv_opaque* h) {
  const std::string text = fastDenseDocument();
  return text.size() < 2048 && ParseDesignFileContents(h, text.c_str(), 'Z') == 1;
}

// The reference well through the C interface, its measured card of 20
// points taken at 145 spm, then 100,000 upscaled points.
bool setFastDenseCount(dalv_opaque* h) {
  Card card(kCardPairs);
  return reference_well::SetWellOn(h) &&
         LoadDyn(h, card.positions.data(), card.loads.data(), kCardPairs, kFastSpm) == 1 &&
         SetUpscaledDynoPointCount(h, kDensest) == 1;
}

std::string refusalLine(int nodes) {
  char line[200];
  std::snprintf(line, sizeof line,
                "ERROR: UPSC BuildFeaNodes() needs %d nodes for a card of %d points, %.0f node "
                "updates a stroke, more than the 4000000000 allowed: no nodes",
                nodes, kDensest, static_cast<double>(nodes) * kDensest);
  return line;
}

TEST(NodeUpdateBound, TheFixtureNeedsNearlyTheNodeLimit) {
  EXPECT_EQ(diagnosticNodes(kDensest), 99820);  // the count the fault was found with
  EXPECT_LT(fastDenseDocument().size(), 2048u);
}

struct DenseCase {
  const char* name;
  std::function<bool(dalv_opaque*)> setUp;
};
void PrintTo(const DenseCase& c, std::ostream* os) { *os << c.name; }

class DenseUpscaledCard : public ::testing::TestWithParam<DenseCase> {};

// Refused with one line naming both counts; the upscaled configuration keeps
// what it had and stays due, also for a host that calls again at once; the
// measured and predictive ones run; a count a run can take then runs.
TEST_P(DenseUpscaledCard, RefusedWhileTheOthersRun) {
  DesignHandle h;
  ASSERT_TRUE(GetParam().setUp(h));
  const dalv& d = Design(h);
  const int32_t upscaledNodes = GetWaveParamsReadOnly(h).nodeCountUpsc;
  const int nodes = diagnosticNodes(kDensest);
  for (int call = 0; call < 2; ++call) {
    LogCapture log;
    EXPECT_EQ(RunDesign(h), 0) << call;
    EXPECT_EQ(log.countContaining(refusalLine(nodes)), 1u) << call << log.text();
    EXPECT_EQ(log.countContaining("node updates a stroke"), 1u) << call << log.text();
    EXPECT_EQ(log.countContaining("MALLOC ERROR"), 0u) << call << log.text();
    EXPECT_TRUE(d.upscDirty) << call;
    EXPECT_FALSE(d.measDirty) << call;
    EXPECT_FALSE(d.predDirty) << call;
    EXPECT_EQ(GetWaveParamsReadOnly(h).nodeCountUpsc, upscaledNodes) << call;
    EXPECT_EQ(GetUpscaledDynoPointCount(h), kDensest) << call;
  }
  EXPECT_EQ(GetWaveParamsReadOnly(h).nodeCountMeas, 280);  // 25 ft nodes at 20 points

  ASSERT_EQ(SetUpscaledDynoPointCount(h, 4000), 1);
  LogCapture log;
  EXPECT_EQ(RunDesign(h), 1) << log.text();
  EXPECT_FALSE(d.upscDirty);
  EXPECT_EQ(GetWaveParamsReadOnly(h).nodeCountUpsc, diagnosticNodes(4000));
}

INSTANTIATE_TEST_SUITE_P(Paths, DenseUpscaledCard,
                         ::testing::Values(DenseCase{"DesignDocument", readFastDenseDocument},
                                           DenseCase{"PointCountSetter", setFastDenseCount}),
                         [](const auto& i) { return std::string(i.param.name); });

// The refusal comes before the nodes are allocated: with far less memory
// left than they would take, the run says why it refused, not that memory
// ran out.
TEST(NodeUpdateBound, RefusedBeforeTheNodesAreAllocated) {
  if (!kAddressSpaceCapUsable) GTEST_SKIP() << "address-space cap not usable under the sanitizers";
  DesignHandle h;
  ASSERT_TRUE(setFastDenseCount(h));
  ASSERT_EQ(RunDesign(h), 0);  // the other two run, the second set of outputs is made
  const unsigned long long headroom = 4u << 20;
  ASSERT_GT(static_cast<unsigned long long>(diagnosticNodes(kDensest)) * sizeof(FiniteElementNode),
            4 * headroom);
  int32_t ran;
  LogCapture log;
  {
    AddressSpaceCap cap(headroom);
    ASSERT_TRUE(cap.ok());
    ran = RunDesign(h);
  }
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(log.countContaining(refusalLine(diagnosticNodes(kDensest))), 1u) << log.text();
  EXPECT_EQ(log.countContaining("MALLOC ERROR"), 0u) << log.text();
}

// The reference well with the design document's default upscaled card runs
// whole, far inside the bound.
TEST(NodeUpdateBound, ReferenceWellIsNotRefused) {
  DesignHandle h;
  ASSERT_TRUE(reference_well::Build(h));
  ASSERT_EQ(SetUpscaledDynoPointCount(h, 4000), 1);
  LogCapture log;
  EXPECT_EQ(RunDesign(h), 1) << log.text();
  EXPECT_EQ(log.countContaining("node updates a stroke"), 0u) << log.text();
  EXPECT_FALSE(Design(h).upscDirty);
  EXPECT_GT(GetWaveParamsReadOnly(h).nodeCountUpsc, 0);
}

}  // namespace
