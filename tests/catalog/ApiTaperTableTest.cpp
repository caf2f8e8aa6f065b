// The API rod-taper table, the cut of a length into sections and the steel
// rod weights.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catalog/ApiTaperTable.h"
#include "tests/support/LogCapture.h"
#include "wave/TaperItem.h"

namespace {

// Checks the taper table row by row, then follows a row from GetApiTaperByNumber into
// BuildApiTaper, which cuts a total length into sections and returns how many it filled. The
// sections' weights are compared with TaperItem::GetRodWeight, which has its own test at the end.
// LogCapture runs beside the lookups because a successful one must log nothing and a failed one
// exactly one line.
TEST(ApiTaperTable, RowsAscendAndSumToOne) {
  for (int i = 0; i < kApiTaperRowCount; ++i) {
    const ApiTaperData_t& r = apiTaperTable[i];
    double sum = 0;
    for (double f : r.fractions) sum += f;
    // The fractions are decimals that binary doubles only approximate, so their sum may miss 1 by
    // a few last bits.
    EXPECT_NEAR(sum, 1.0, 1e-12) << "row " << i << " rod " << r.rodNumber;
    if (i > 0) {
      const ApiTaperData_t& p = apiTaperTable[i - 1];
      // Strictly ascending by rod number and then plunger, which also rules out two rows for the
      // same pair.
      EXPECT_TRUE(p.rodNumber < r.rodNumber ||
                  (p.rodNumber == r.rodNumber && p.plungerDia < r.plungerDia))
          << "row " << i;
    }
  }
}

TEST(ApiTaperTable, HoldsTheEighteenRodNumbers) {
  std::vector<int> numbers;
  // Only neighbours are compared, so a rod number that came back after another one would be listed
  // twice and fail the check below.
  for (const ApiTaperData_t& r : apiTaperTable)
    if (numbers.empty() || numbers.back() != r.rodNumber) numbers.push_back(r.rodNumber);
  EXPECT_EQ(numbers, (std::vector<int>{55, 65, 66, 75, 76, 77, 85, 86, 87, 88, 96, 97, 98, 99, 107,
                                       108, 109, 1010}));
}

// The sections below the first are rounded to 25 ft and the first takes what is left. Rod 97 over
// 10000 ft: 0.419 gives 4190, rounded to 4200; 0.152 gives 1520, rounded to 1525; the first gets
// 10000 - 5725 = 4275, not its own share of 4290.
struct BuildCase {
  const char* name;
  int rodNumber;
  double plunger;
  double total;
  std::vector<double> lengths;
  std::vector<double> diameters;
};
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

class BuildApiTaperCases : public ::testing::TestWithParam<BuildCase> {};

TEST_P(BuildApiTaperCases, CutsTheRowInto25FtSections) {
  const BuildCase& c = GetParam();
  LogCapture log;
  const ApiTaperData_t row = GetApiTaperByNumber(c.rodNumber, c.plunger);
  // A failed lookup still returns a usable row, with rod number -1, so it has to be caught before
  // the row is cut.
  ASSERT_EQ(row.rodNumber, c.rodNumber);
  // One entry for each fraction column, the most sections a row can describe.
  TaperBase_t out[kApiTaperColumns];
  const int n = BuildApiTaper(out, row, c.total);
  // Must hold before the loop, which indexes the expected lists by n.
  ASSERT_EQ(n, static_cast<int>(c.lengths.size()));
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    // Exact comparison is fair: the lengths are whole feet, which doubles hold without error, and
    // so is their sum.
    EXPECT_EQ(out[i].L, c.lengths[i]) << "section " << i;
    EXPECT_EQ(out[i].D, c.diameters[i]) << "section " << i;
    EXPECT_EQ(out[i].W, TaperItem::GetRodWeight(out[i].D));
    EXPECT_EQ(out[i].E, 30500000.0);
    EXPECT_EQ(out[i].R, 492.0);
    EXPECT_EQ(out[i].T, 0.0);
    EXPECT_EQ(out[i].RL, 0.0);
    EXPECT_EQ(out[i].tensileSlope, 0.0);
    EXPECT_EQ(out[i].stressAllowableSlope, 0.0);
    EXPECT_STREQ(out[i].id, "");
    sum += out[i].L;
  }
  EXPECT_EQ(sum, c.total);
  EXPECT_EQ(log.count(), 0u) << log.text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildApiTaperCases,
    ::testing::Values(
        BuildCase{"Rod55Single", 55, 1.06, 3000, {3000}, {0.625}},
        BuildCase{"Rod76RemainderToTop", 76, 1.5, 4010, {1360, 2650}, {0.875, 0.75}},
        BuildCase{"Rod107HalvesAwayFromZero",
                  107,
                  2.25,
                  5050,
                  {1225, 1275, 1275, 1275},
                  {1.125, 1.0, 0.875, 0.75}},
        BuildCase{
            "Rod85FourSizes", 85, 1.06, 7000, {1550, 1575, 1575, 2300}, {1.0, 0.875, 0.75, 0.625}},
        BuildCase{"ReferenceWell", 76, 1.25, 7000, {2150, 4850}, {0.875, 0.75}},
        BuildCase{"Rod97LargePlunger", 97, 4.75, 10000, {4275, 4200, 1525}, {1.125, 1.0, 0.875}},
        BuildCase{"ZeroLength", 76, 1.25, 0, {0, 0}, {0.875, 0.75}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(ApiTaperTable, Rod97SharesItsLastThreeRows) {
  const ApiTaperData_t a = GetApiTaperByNumber(97, 3.25);
  for (double plunger : {3.75, 4.75}) {
    const ApiTaperData_t b = GetApiTaperByNumber(97, plunger);
    for (int c = 0; c < kApiTaperColumns; ++c) EXPECT_EQ(a.fractions[c], b.fractions[c]);
  }
  // The literals fix the shared values themselves; the loop above would also pass if all three
  // rows were wrong in the same way.
  EXPECT_EQ(a.fractions[0], 0.429);
  EXPECT_EQ(a.fractions[1], 0.419);
  EXPECT_EQ(a.fractions[2], 0.152);
}

struct MissingCase {
  const char* name;
  int rodNumber;
  double plunger;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class ApiTaperNotFound : public ::testing::TestWithParam<MissingCase> {};

TEST_P(ApiTaperNotFound, AnswersMinusOneWithOneLine) {
  LogCapture log;
  const ApiTaperData_t r = GetApiTaperByNumber(GetParam().rodNumber, GetParam().plunger);
  EXPECT_EQ(r.rodNumber, -1);
  EXPECT_EQ(r.plungerDia, 0.0);
  // The fallback row puts the whole length in the first column and its fractions still sum to 1,
  // so only the rod number tells a caller that nothing was found.
  EXPECT_EQ(std::vector<double>(r.fractions, r.fractions + 5),
            (std::vector<double>{1, 0, 0, 0, 0}));
  EXPECT_EQ(log.count(), 1u) << log.text();
}

// The plunger has to match exactly: 1.0625 does not find the row stored as 1.06. Asking for -1,
// the number that marks a failure, must count as a failed lookup too and log its line.
INSTANTIATE_TEST_SUITE_P(Cases, ApiTaperNotFound,
                         ::testing::Values(MissingCase{"PlungerNotExact", 55, 1.0625},
                                           MissingCase{"UnknownRodNumber", 44, 1.5},
                                           MissingCase{"MinusOne", -1, 1.25}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(SteelRodWeights, KnownAndUnknownDiameters) {
  LogCapture log;
  EXPECT_EQ(TaperItem::GetRodWeight(1.287), 1.552);
  EXPECT_EQ(TaperItem::GetRodWeight(0.875), 2.224);
  EXPECT_EQ(TaperItem::GetRodWeight(2.0), 10.7);
  // Nothing logged so far, so the single line counted below belongs to the unknown diameter.
  EXPECT_EQ(log.count(), 0u);
  // An unknown diameter answers with a huge weight instead of 0 and logs the value with six
  // decimals.
  EXPECT_EQ(TaperItem::GetRodWeight(1.0625), 999999.0);
  ASSERT_EQ(log.count(), 1u);
  EXPECT_EQ(log.lines()[0], "Unsupported Rod Diameter: 1.062500");
}

}  // namespace
