// The tubing model: section areas and stretch, and the spring constants
// between anchor and pump and from the surface to the pump.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"
#include "wave/TubingObj.h"

namespace {

// 2-7/8 in tubing: OD 2.875 in, ID 2.441 in, steel.
const TubingBase_t kTubing2875 = MakeTubing(10000, 2.875, 2.441, 30e6);
// The metal ring between the two diameters: M_PI / 4 x 2.307144 = 1.81203 sq in.
const double kArea2875 = M_PI / 4 * (2.875 * 2.875 - 2.441 * 2.441);
// Stretch in inches per pound for one foot of tubing, 2.2075e-7 here. The spring constant of a
// length L in feet is 1 / (stretch x L).
const double kStretch2875 = 12.0 / (30e6 * kArea2875);

// Both depths are set before finalizeTubings, which derives the spring constants from them. The
// sections vector ends with this function, so the tests rely on TubingObj not pointing into it.
std::unique_ptr<TubingObj> finalized(std::vector<TubingBase_t> sections, double anchor,
                                     double pump) {
  auto t = std::make_unique<TubingObj>(sections.data(), static_cast<int>(sections.size()));
  t->SetAnchorDepth(anchor);
  t->SetPumpDepth(pump);
  t->finalizeTubings();
  return t;
}

TEST(TubingObj, AreaAndStretchOfOneSection) {
  const auto owned = finalized({kTubing2875}, 5000, 8000);
  const TubingObj& t = *owned;
  // The rounded figures check the formulas above from outside; the exact comparisons after them
  // would also pass if both sides shared a mistake.
  EXPECT_NEAR(t.items[0].area, 1.81203, 0.000005);
  EXPECT_NEAR(t.items[0].k, 2.2075e-7, 0.00005e-7);
  EXPECT_DOUBLE_EQ(t.items[0].area, kArea2875);
  EXPECT_DOUBLE_EQ(t.items[0].k, kStretch2875);
  EXPECT_EQ(t.totalLength, 10000.0);
  EXPECT_EQ(t.validCount, 1);
}

// Kt covers the tubing between anchor and pump, kToPump all of it from the surface down to the
// pump. A negative anchor depth means that there is no anchor.
struct SpringCase {
  const char* name;
  std::vector<TubingBase_t> sections;
  double anchor, pump;
  double kt, kToPump;  // lb/in
};
void PrintTo(const SpringCase& c, std::ostream* os) { *os << c.name; }

class TubingSprings : public ::testing::TestWithParam<SpringCase> {};

TEST_P(TubingSprings, KtAndKToPump) {
  const SpringCase& c = GetParam();
  const auto owned = finalized(c.sections, c.anchor, c.pump);
  const TubingObj& t = *owned;
  EXPECT_NEAR(t.Kt, c.kt, 0.005);
  EXPECT_NEAR(t.kToPump, c.kToPump, 0.005);
  // The tolerance above would let a slightly negative result pass where 0 is expected, so the sign
  // is checked separately.
  EXPECT_GE(t.Kt, 0.0);
  EXPECT_GE(t.kToPump, 0.0);
}

const TubingBase_t kNoLength = MakeTubing(0, 2.875, 2.441, 30e6);
// Where the tail lies depends on the sections listed before it: from 8000 ft in the spring cases,
// from 3000 ft in the test of zeroes.
const TubingBase_t kTail = MakeTubing(2000, 2.875, 2.441, 30e6);
// OD below ID: no metal, no stiffness.
const TubingBase_t kInsideOut = MakeTubing(1000, 2.441, 2.875, 30e6);
// With a modulus of 0 the stretch would be a division by zero, so the section counts as having no
// stiffness.
const TubingBase_t kNoModulus = MakeTubing(1000, 2.875, 2.441, 0);

// From 5000 to 8000 ft: 1 / (2.2075e-7 x 3000) = 1510.02 lb/in; from the surface: 1 / (2.2075e-7 x
// 8000) = 566.26. An anchor at or below the pump leaves no free tubing and gives Kt 0. A bad
// section zeroes just the constants whose span crosses it: one in the top 1000 ft spoils kToPump
// but not Kt below an anchor at 5000 ft.
INSTANTIATE_TEST_SUITE_P(
    Cases, TubingSprings,
    ::testing::Values(SpringCase{"AnchorToPump", {kTubing2875}, 5000, 8000, 1510.02, 566.26},
                      SpringCase{"NoAnchor", {kTubing2875}, -1, 8000, 566.26, 566.26},
                      SpringCase{"AnchorAtPump", {kTubing2875}, 8000, 8000, 0, 566.26},
                      SpringCase{"AnchorBelowPump", {kTubing2875}, 9000, 8000, 0, 566.26},
                      SpringCase{"TailBelowPumpChangesNothing",
                                 {MakeTubing(8000, 2.875, 2.441, 30e6), kTail},
                                 5000,
                                 8000,
                                 1510.02,
                                 566.26},
                      SpringCase{"SectionWithoutLengthSkipped",
                                 {MakeTubing(5000, 2.875, 2.441, 30e6), kNoLength,
                                  MakeTubing(5000, 2.875, 2.441, 30e6)},
                                 5000,
                                 8000,
                                 1510.02,
                                 566.26},
                      SpringCase{"InsideOutSectionAbovePump",
                                 {kInsideOut, MakeTubing(9000, 2.875, 2.441, 30e6)},
                                 -1,
                                 8000,
                                 0,
                                 0},
                      SpringCase{"NoModulusAboveAnchor",
                                 {kNoModulus, MakeTubing(9000, 2.875, 2.441, 30e6)},
                                 5000,
                                 8000,
                                 1510.02,
                                 0},
                      SpringCase{"BadSectionBelowPump",
                                 {MakeTubing(8000, 2.875, 2.441, 30e6), kInsideOut},
                                 5000,
                                 8000,
                                 1510.02,
                                 566.26}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(TubingObj, SectionWithoutLengthKeepsZeroes) {
  const auto owned = finalized({MakeTubing(3000, 2.875, 2.441, 30e6), kNoLength, kTail}, -1, 4000);
  const TubingObj& t = *owned;
  EXPECT_EQ(t.count, 3);
  EXPECT_EQ(t.validCount, 2);
  // The skipped section keeps a top depth of 0, not the 3000 ft at which it stands in the list.
  // The section after it starts at 3000 ft as if nothing lay between.
  EXPECT_EQ(t.items[1].topDepth, 0.0);
  EXPECT_EQ(t.items[1].k, 0.0);
  EXPECT_EQ(t.items[2].topDepth, 3000.0);
}

TEST(TubingObj, NonFiniteRecordIsNamed) {
  TubingBase_t bad = kTubing2875;
  // The weight plays no part in the spring constants checked above, yet a value that is not finite
  // is refused there too.
  bad.weight = NAN;
  LogCapture log;
  EXPECT_FALSE(TubingObj::CheckRecords(&bad, 1, "TEST"));
  ASSERT_EQ(log.count(), 1u);
  EXPECT_NE(log.lines()[0].find("weight"), std::string::npos);
  EXPECT_TRUE(TubingObj::CheckRecords(&kTubing2875, 1, "TEST"));
}

TEST(TubingObj, DumpEndsWithDepthsAndKt) {
  const auto owned = finalized({kTubing2875, kNoLength}, 5000, 8000);
  const TubingObj& t = *owned;
  LogCapture log;
  t.DumpTubingInfo();
  // One line for the total, one for each of the two sections and three closing lines, of which Kt
  // is the last.
  ASSERT_EQ(log.count(), 6u);
  EXPECT_EQ(log.lines()[0], "Total Tubing Length: 10000.00");
  EXPECT_EQ(log.lines()[2], "\tTubing[1] Invalid Tubing Length");
  // Searching backwards from position 0 can match only at the start of the line, so this is a
  // prefix check that leaves the remaining digits open.
  EXPECT_EQ(log.lines()[5].rfind("\tKt: 1510.0", 0), 0u);
}

}  // namespace
