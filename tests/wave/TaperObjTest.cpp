// The rod-string model: defaults of a taper, string totals, lookups along
// the string, and the handling of tapers without length.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "base/Text.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"
#include "tests/support/ReferenceWell.h"
#include "wave/TaperObj.h"

namespace {

// Half a unit of the last digit of a figure given with `decimals` decimals.
double half(int decimals) { return 0.5 * std::pow(10.0, -decimals); }

// SetUp builds a new string for every test. That matters because CalculateKrToDepth overwrites kr,
// which would otherwise leak into the next test.
class ReferenceString : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<TaperBase_t> t = reference_well::Tapers();
    rods = std::make_unique<TaperObj>(t.data(), static_cast<int>(t.size()));
    // The totals and depths that the tests read are checked after this call, which takes the
    // specific gravity of the fluid for the buoyant weight.
    rods->finalizeTapers(reference_well::kSg);
  }
  std::unique_ptr<TaperObj> rods;
};

TEST_F(ReferenceString, WaveVelocityAndTravelTimes) {
  EXPECT_NEAR(rods->items[0].waveVelocity, 16947.30, half(2));
  EXPECT_NEAR(rods->items[1].waveVelocity, 16947.30, half(2));
  // Travel time is length over wave velocity: 2150 / 16947.30 = 0.126864 s and 4850 / 16947.30 =
  // 0.286181 s. They add up to the one-way time of 0.413045 s, and twice that is the round trip.
  EXPECT_NEAR(2150 / rods->items[0].waveVelocity, 0.126864, half(6));
  EXPECT_NEAR(4850 / rods->items[1].waveVelocity, 0.286181, half(6));
  EXPECT_NEAR(rods->GetOneWayTravelTime(), 0.413045, half(6));
  EXPECT_NEAR(rods->GetRoundTripTime(), 0.826090, half(6));
  EXPECT_NEAR(rods->meanWaveVelocity, 16947.30, half(2));
}

TEST_F(ReferenceString, WeightsAndSpringConstant) {
  // 2150 x 2.224 + 4850 x 1.63 = 12687.10 lb. Buoyancy leaves 1 - 62.4/492 = 0.873171 of it, which
  // is the rwf of 11078.00 lb.
  EXPECT_NEAR(rods->weightInAir, 12687.10, half(2));
  EXPECT_NEAR(rods->rwf, 11078.00, half(2));
  // The tapers act as springs in series, so their stretches add: 0.00140674 + 0.00431928 in/lb,
  // and the inverse is 174.64 lb/in.
  EXPECT_NEAR(rods->kr, 174.64, half(2));
  EXPECT_EQ(rods->totalLength, 7000.0);
  EXPECT_NEAR(rods->piOver2L, M_PI / 14000.0, 1e-18);
  // Against the row's fractions: 0.306 x 2.224 + 0.694 x 1.63 lb/ft, the
  // 25 ft rounding of the sections aside.
  const double rowWeight = 0.306 * 2.224 + 0.694 * 1.63;
  EXPECT_NEAR(rods->weightInAir / 7000.0, 1.81244, half(5));
  // The row's fractions give 1.81176 lb/ft against 1.81244 for the rounded sections, a ratio of
  // about 1.0004, so 1e-3 leaves room for the rounding alone.
  EXPECT_NEAR(rods->weightInAir / 7000.0 / rowWeight, 1.0, 1e-3);
}

TEST_F(ReferenceString, SpringConstantToADepth) {
  // The upper taper counts in full and the lower one for 2850 ft: 0.00140674 + 0.00253813 in/lb,
  // inverted, is 253.49 lb/in.
  EXPECT_NEAR(rods->CalculateKrToDepth(5000), 253.49, half(2));
  // This check must come before the next call, which works out another depth.
  EXPECT_NEAR(rods->kr, 253.49, half(2));  // the whole string's Kr is overwritten
  // A depth below the bottom gives the value of the whole string. Zero, negative and NaN depths
  // give 0 and not a division by zero.
  EXPECT_NEAR(rods->CalculateKrToDepth(9000), 174.64, half(2));
  EXPECT_EQ(rods->CalculateKrToDepth(0), 0.0);
  EXPECT_EQ(rods->CalculateKrToDepth(-10), 0.0);
  EXPECT_EQ(rods->CalculateKrToDepth(NAN), 0.0);
}

// One depth with the buoyant weight hanging below it and the index of the taper that contains it.
struct DepthCase {
  const char* name;
  double depth;
  double rwfBelow;
  int index;
};
// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class ReferenceDepths : public ReferenceString, public ::testing::WithParamInterface<DepthCase> {};

// A joint belongs to the taper below it: 2149.9 ft gives index 0 and 2150 ft gives index 1. Depths
// outside the string are held to its ends and must not log anything. At 3000 ft, 4000 ft of lower
// rod remain: 4000 x 1.63 x 0.873171 = 5693.07 lb.
TEST_P(ReferenceDepths, BuoyantWeightBelowAndSectionIndex) {
  const DepthCase& c = GetParam();
  LogCapture log;
  EXPECT_NEAR(rods->GetRwfBelowDepth(c.depth), c.rwfBelow, half(2));
  EXPECT_EQ(rods->GetRodSectionIndex(c.depth), c.index);
  EXPECT_EQ(log.count(), 0u) << log.text();
}

// Just above the joint: 6902.85 lb plus 0.1 ft of 7/8 in rod at
// 2.224 x (1 - 62.4/492) lb/ft, 6903.05 lb.
INSTANTIATE_TEST_SUITE_P(Cases, ReferenceDepths,
                         ::testing::Values(DepthCase{"Surface", 0, 11078.00, 0},
                                           DepthCase{"JustAboveJoint", 2149.9, 6903.05, 0},
                                           DepthCase{"AtJoint", 2150, 6902.85, 1},
                                           DepthCase{"InLowerTaper", 3000, 5693.07, 1},
                                           DepthCase{"Bottom", 7000, 0, 1},
                                           DepthCase{"BelowBottom", 7500, 0, 1},
                                           DepthCase{"AboveSurface", -5, 11078.00, 0}),
                         [](const auto& i) { return std::string(i.param.name); });

// The first item takes everything beyond length and diameter from the defaults. The second shows
// that given values win, and that a negative R counts as not given.
TEST(TaperItem, DefaultsForValuesNotGiven) {
  TaperBase_t b = MakeTaper(1000, 0.875);
  TaperItem all(b);
  EXPECT_EQ(all.W, 2.224);
  EXPECT_EQ(all.E, 30.5e6);
  EXPECT_EQ(all.R, 492.0);
  EXPECT_EQ(all.RL, 25.0);
  EXPECT_EQ(all.tensileSlope, 2.8);
  EXPECT_EQ(all.stressAllowableSlope, 0.375);
  b.E = 28e6;
  b.R = -1;
  b.W = 2.5;
  TaperItem some(b);
  EXPECT_EQ(some.E, 28e6);
  EXPECT_EQ(some.R, 492.0);
  EXPECT_EQ(some.W, 2.5);
  EXPECT_DOUBLE_EQ(some.area, M_PI / 4 * 0.875 * 0.875);
  // Compliance is the stretch in inches per pound for one foot of rod; the 12 turns the foot into
  // inches. It must follow the given E, not the default one.
  EXPECT_DOUBLE_EQ(some.compliance, 12.0 / (some.area * 28e6));
}

// The copy holds at most 31 characters and its terminator. A record filled to its last byte must
// not be read past the end, and one that ends exactly at index 31 must lose nothing.
TEST(TaperItem, KeepsAFullLengthNameAndCutsAnUnterminatedOne) {
  TaperBase_t b = MakeTaper(100, 0.75);
  std::memset(b.id, 'k', sizeof b.id);  // no terminator
  EXPECT_EQ(std::string(TaperItem(b).id), std::string(31, 'k'));
  b.id[31] = '\0';
  EXPECT_EQ(std::string(TaperItem(b).id), std::string(31, 'k'));
}

// The constructor does not refuse a diameter it has no weight for: it logs one line and stores the
// sentinel. CheckRecords is what turns such a record away.
TEST(TaperItem, UnknownDiameterGetsTheSentinelWeight) {
  LogCapture log;
  TaperItem t(MakeTaper(100, 0.8));
  EXPECT_EQ(t.W, 999999.0);
  EXPECT_EQ(log.countContaining("Unsupported Rod Diameter: 0.800000"), 1u);
}

// Tapers of length 0 or less stay in the list and are skipped everywhere.
TEST(TaperObj, TapersWithoutLengthAreKeptAndSkipped) {
  // The two tapers without length sit between the valid ones, so an error in skipping them would
  // shift the joint. The last taper must still start at 2150 ft, not 300 ft higher.
  const TaperBase_t in[] = {MakeTaper(2150, 0.875), MakeTaper(0, 1.0), MakeTaper(-300, 1.125),
                            MakeTaper(4850, 0.75)};
  TaperObj rods(in, 4);
  rods.finalizeTapers(1.0);
  EXPECT_EQ(rods.count, 4);
  EXPECT_EQ(rods.validCount, 2);
  EXPECT_EQ(rods.items[3].topDepth, 2150.0);
  EXPECT_EQ(rods.totalLength, 7000.0);
  EXPECT_NEAR(rods.rwf, 11078.00, half(2));
  EXPECT_EQ(rods.GetShortestTaperLength(), 2150.0);
  // The index refers to the whole list including skipped tapers, hence 3 and not 1.
  EXPECT_EQ(rods.GetRodSectionIndex(2150), 3);
  EXPECT_EQ(rods.GetRodSectionIndex(100), 0);
  EXPECT_NEAR(rods.GetRwfBelowDepth(2150), 6902.85, half(2));
  // Here the count runs over valid tapers and starts at 1, so the second valid taper is items[3].
  // Zero, negative numbers and numbers above validCount give null.
  EXPECT_EQ(rods.GetNthValidTaper(2), &rods.items[3]);
  EXPECT_EQ(rods.GetLastValidTaper(), &rods.items[3]);
  EXPECT_EQ(rods.GetNthValidTaper(0), nullptr);
  EXPECT_EQ(rods.GetNthValidTaper(3), nullptr);
  EXPECT_EQ(rods.GetNthValidTaper(-1), nullptr);
}

// A depth above the surface falls back to the first taper that has length, which need not be the
// first in the list.
TEST(TaperObj, LeadingTaperWithoutLengthIsNotTheSurfaceTaper) {
  const TaperBase_t in[] = {MakeTaper(-50, 1.0), MakeTaper(3000, 0.75)};
  TaperObj rods(in, 2);
  rods.finalizeTapers(1.0);
  EXPECT_EQ(rods.GetRodSectionIndex(-5), 1);
  EXPECT_EQ(rods.GetRodSectionIndex(0), 1);
  EXPECT_EQ(rods.GetFirstValidTaper(), &rods.items[1]);
}

// With a total length of 0, the spring constant, piOver2L and the mean velocity must be 0 and not
// the result of dividing by zero.
TEST(TaperObj, NoValidTaper) {
  const TaperBase_t in[] = {MakeTaper(0, 0.75), MakeTaper(-10, 0.875)};
  TaperObj rods(in, 2);
  rods.finalizeTapers(1.0);
  EXPECT_EQ(rods.validCount, 0);
  EXPECT_EQ(rods.totalLength, 0.0);
  EXPECT_EQ(rods.kr, 0.0);
  EXPECT_EQ(rods.piOver2L, 0.0);
  EXPECT_EQ(rods.meanWaveVelocity, 0.0);
  // The searches for a smallest value return DBL_MAX and the one for a largest returns DBL_MIN,
  // the smallest positive normal double. A caller has to check validCount before using them.
  EXPECT_EQ(rods.GetShortestTaperLength(), DBL_MAX);
  EXPECT_EQ(rods.GetSlowestWaveVelocity(), DBL_MAX);
  EXPECT_EQ(rods.GetFastestWaveVelocity(), DBL_MIN);
  EXPECT_EQ(rods.GetFirstValidTaper(), nullptr);
  LogCapture log;
  EXPECT_EQ(rods.GetRodSectionIndex(10), -1);
  EXPECT_EQ(log.countContaining("GetRodSectionIndex(10.000000) had an invalid result"), 1u);
  // The array starts at 9 to show that zeroes are actually written and the buffer is not just left
  // alone.
  double d[3] = {9, 9, 9};
  rods.GetDiametersArray(3, d);
  EXPECT_EQ(std::vector<double>(d, d + 3), (std::vector<double>{0, 0, 0}));
}

TEST_F(ReferenceString, PlotArrays) {
  double d[4], v[4], loads[3];
  rods->GetDiametersArray(4, d);  // samples at 0, 1750, 3500, 5250 ft
  EXPECT_EQ(std::vector<double>(d, d + 4), (std::vector<double>{0.875, 0.875, 0.75, 0.75}));
  LogCapture log;
  rods->GetSectionWaveVelocityArray(4, v);
  EXPECT_NEAR(v[3], 16947.30, half(2));
  // The second argument is the spacing, so the three loads belong to 0, 1000 and 2000 ft. The last
  // is 6902.85 lb plus 150 ft of upper rod, about 7194.14 lb.
  rods->GetStaticLoadsArray(3, 1000, loads);
  EXPECT_NEAR(loads[0], 11078.00, half(2));
  EXPECT_NEAR(loads[2], rods->GetRwfBelowDepth(2000), 1e-9);
  EXPECT_EQ(log.countContaining("TODO: GetVelocityArray fix DX"), 1u);
  EXPECT_EQ(log.countContaining("TODO: GetStaticLoadsArray fix DX"), 1u);
}

TEST_F(ReferenceString, DumpListsEveryTaper) {
  LogCapture log;
  rods->DumpTaperInfo();
  // One line for the total and one for each of the two tapers, which puts Taper[1] in the third
  // line.
  ASSERT_EQ(log.count(), 3u);
  EXPECT_EQ(log.lines()[0], "Total Rod Length: 7000.00");
  EXPECT_EQ(log.lines()[2],
            "\tTaper[1] L: 4850.00 D: 0.7500 Start:  2150.00 End:  7000.00 (E:  30500000.00 R: "
            "492.00)");
}

// The field member is text expected in the log line. Mostly it is the name of the refused value,
// but it can be any part of the message.
struct BadTaper {
  const char* name;
  TaperBase_t record;
  const char* field;
};
void PrintTo(const BadTaper& c, std::ostream* os) { *os << c.name; }

// The record comes in by value, so kGood stays as it is and calls can be nested to spoil two
// fields.
TaperBase_t with(TaperBase_t t, double TaperBase_t::*field, double value) {
  t.*field = value;
  return t;
}

class TaperRecordChecks : public ::testing::TestWithParam<BadTaper> {};

TEST_P(TaperRecordChecks, RefusedWithOneLineNamingTheField) {
  // A good taper goes first, so the message has to find the right index, 1, and not simply name
  // the first record.
  const TaperBase_t in[] = {MakeTaper(1000, 0.875), GetParam().record};
  LogCapture log;
  EXPECT_FALSE(TaperObj::CheckRecords(in, 2, "TEST"));
  ASSERT_EQ(log.count(), 1u);
  EXPECT_NE(log.lines()[0].find(GetParam().field), std::string::npos) << log.lines()[0];
  EXPECT_NE(log.lines()[0].find("taper 1"), std::string::npos) << log.lines()[0];
}

// Each case spoils this record in one field, except the one with both a negative length and no
// diameter. There a single line must still come out, and it must be the one about the length.
const TaperBase_t kGood = MakeTaper(500, 0.75);
INSTANTIATE_TEST_SUITE_P(
    Cases, TaperRecordChecks,
    ::testing::Values(
        BadTaper{"NanLength", with(kGood, &TaperBase_t::L, NAN), "L"},
        BadTaper{"InfiniteModulus", with(kGood, &TaperBase_t::E, INFINITY), "E"},
        BadTaper{"NanSlope", with(kGood, &TaperBase_t::stressAllowableSlope, NAN),
                 "stressAllowableSlope"},
        BadTaper{"NoDiameter", with(kGood, &TaperBase_t::D, 0), "D"},
        BadTaper{"NegativeDiameter", with(kGood, &TaperBase_t::D, -0.75), "D"},
        BadTaper{"NegativeLength", with(kGood, &TaperBase_t::L, -5), "L -5 ft"},
        BadTaper{"NegativeLengthWithoutDiameter",
                 with(with(kGood, &TaperBase_t::L, -5), &TaperBase_t::D, 0), "is below 0"},
        // No weight given, and no steel rod of 0.88 in to take one from.
        BadTaper{"SizeWithoutAWeight", with(kGood, &TaperBase_t::D, 0.88), "no weight W given"}),
    [](const auto& i) { return std::string(i.param.name); });

// A taper of 0 ft is no part of the string and needs no diameter or size;
// a weight given takes any diameter above 0; E and R of 0 take defaults.
TEST(TaperObj, CheckAcceptsTapersWithoutLengthOrDiameter) {
  // The same 0.88 in is refused above when no weight comes with it; the 2.3 lb/ft given here is
  // what makes it acceptable.
  TaperBase_t given = MakeTaper(500, 0.88);
  given.W = 2.3;
  const TaperBase_t in[] = {MakeTaper(1000, 0.875), MakeTaper(0, 0), MakeTaper(0, 0.88), given};
  LogCapture log;
  EXPECT_TRUE(TaperObj::CheckRecords(in, 4, "TEST"));
  EXPECT_EQ(log.count(), 0u);
}

// The line names the taper by its index and its id.
TEST(TaperObj, CheckNamesTheTaperById) {
  // A length of -1 ft is refused here although finalizeTapers skips such a taper without
  // complaint. Only a length of exactly 0 passes the check as a way to leave a taper out.
  TaperBase_t in[] = {MakeTaper(1000, 0.875), MakeTaper(-1, 0.75)};
  CopyText(in[1].id, "Lower string");
  LogCapture log;
  EXPECT_FALSE(TaperObj::CheckRecords(in, 2, "TEST"));
  ASSERT_EQ(log.count(), 1u);
  EXPECT_EQ(log.lines()[0],
            "ERROR: TEST: taper 1 (\"Lower string\"): L -1 ft is below 0 (a taper of 0 ft is left "
            "out of the string)");
}

}  // namespace
