// The deviation survey of a design.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ReferenceWell.h"

namespace {

// Stores deviation surveys through the exported handle functions and directly on a dalv, then
// checks what was kept, whether wellDepth moved, which input is refused and whether a run is
// affected. Arrays makes input of a chosen length, and survey() reads the stored points back
// through the count and then the fill. The refusal tests store a good survey first, so that its
// survival can be seen. A LogCapture is made only after that setup, so its counts cover just the
// calls being tested.
std::vector<DeviationSurveyPoint_t> survey(dalv_opaque* h) {
  // GetDeviationSurvey is given no buffer length, so the count must be asked first and the buffer
  // sized from it.
  std::vector<DeviationSurveyPoint_t> out(static_cast<std::size_t>(GetDeviationSurveyCount(h)));
  GetDeviationSurvey(h, out.data());
  return out;
}

// A survey of n points, md 100 i, inclination i / 100, azimuth 45.
struct Arrays {
  // Arrays(3) gives md 0, 100, 200 and inclination 0, 0.01, 0.02. At 20000 points the last
  // inclination is 199.99, which the setter accepts.
  explicit Arrays(int n) {
    for (int i = 0; i < n; ++i) {
      md.push_back(100.0 * i);
      inc.push_back(i / 100.0);
      azi.push_back(45);
    }
  }
  std::vector<double> md, inc, azi;
};

TEST(Survey, ThreeArraysKeepTheWellDepth) {
  DesignHandle h;
  double md[] = {0, 8000}, inc[] = {0, 12}, azi[] = {0, 45};
  EXPECT_EQ(SetDeviationSurvey(h, 2, md, inc, azi), 1);
  const std::vector<DeviationSurveyPoint_t> s = survey(h);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1].index, 1);
  EXPECT_EQ(s[1].md, 8000.0);
  EXPECT_EQ(s[1].inclination, 12.0);
  EXPECT_EQ(s[1].azimuth, 45.0);
  for (const DeviationSurveyPoint_t& p : s) {
    EXPECT_EQ(p.reservedInt, 0);
    for (double r : p.reservedValues) EXPECT_EQ(r, 0.0);
  }
  // 10000 is the depth a new design starts with; the survey's last md of 8000 does not replace it
  // here.
  EXPECT_EQ(Design(h).wellDepth, 10000.0);
}

TEST(Survey, TriplesSetTheWellDepth) {
  DesignHandle h;
  // One flat array, three values a point: md, inclination, azimuth.
  double mia[] = {0, 0, 0, 8000, 12, 45};
  EXPECT_EQ(SetDeviationSurveyWithMIA(h, 2, mia), 1);
  const std::vector<DeviationSurveyPoint_t> s = survey(h);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].index, 0);
  EXPECT_EQ(s[1].index, 1);
  EXPECT_EQ(s[1].azimuth, 45.0);
  // Unlike the three-array setter, this one takes the last point's md as the well depth.
  EXPECT_EQ(Design(h).wellDepth, 8000.0);
}

TEST(Survey, CountZeroEmptiesWithoutArrays) {
  DesignHandle h;
  Arrays a(3);
  SetDeviationSurvey(h, 3, a.md.data(), a.inc.data(), a.azi.data());
  LogCapture log;
  EXPECT_EQ(SetDeviationSurvey(h, 0, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(GetDeviationSurveyCount(h), 0);
  // Filled again so that the second emptying call has points to remove.
  SetDeviationSurvey(h, 3, a.md.data(), a.inc.data(), a.azi.data());
  EXPECT_EQ(SetDeviationSurveyWithMIA(h, 0, nullptr), 1);
  EXPECT_EQ(GetDeviationSurveyCount(h), 0);
  EXPECT_EQ(log.count(), 0u);
}

TEST(Survey, TwentyThousandPointsFit) {
  DesignHandle h;
  Arrays a(20000);
  EXPECT_EQ(SetDeviationSurvey(h, 20000, a.md.data(), a.inc.data(), a.azi.data()), 1);
  EXPECT_EQ(GetDeviationSurveyCount(h), 20000);
  EXPECT_EQ(survey(h)[19999].md, 1999900.0);
}

struct Refusal {
  const char* name;
  int count;
  bool nullAzimuth;
  double badValue;  // put into point 1's inclination; 0 for none
  // Expected start of the logged line; a row may give only part of it.
  const char* line;
};
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class SurveyRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(SurveyRefused, ZeroOneLineOldSurveyKept) {
  DesignHandle h;
  // Two points, so that a count of 2 afterwards tells the old survey from the refused three-point
  // input.
  Arrays old(2);
  SetDeviationSurvey(h, 2, old.md.data(), old.inc.data(), old.azi.data());
  const Refusal& c = GetParam();
  // Long enough for the largest count in the table, so the Count20001 row claims no more points
  // than the arrays hold.
  Arrays a(20001);
  // NAN compares unequal to 0, so the NaN row does reach the array.
  if (c.badValue != 0) a.inc[1] = c.badValue;
  LogCapture log;
  EXPECT_EQ(SetDeviationSurvey(h, c.count, a.md.data(), a.inc.data(),
                               c.nullAzimuth ? nullptr : a.azi.data()),
            0);
  ASSERT_EQ(log.count(), 1u);
  EXPECT_EQ(log.lines()[0].find(c.line), 0u) << log.lines()[0];
  EXPECT_EQ(GetDeviationSurveyCount(h), 2);
  EXPECT_EQ(survey(h)[1].md, 100.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SurveyRefused,
    ::testing::Values(
        Refusal{"Count20001", 20001, false, 0,
                "ERROR: Invalid deviation survey count: 20001 (max 20000)"},
        Refusal{"CountMinusOne", -1, false, 0,
                "ERROR: Invalid deviation survey count: -1 (max 20000)"},
        Refusal{"NullAzimuth", 3, true, 0, "ERROR: Null pointer passed to SetDeviationSurvey"},
        Refusal{"NanInclination", 3, false, NAN,
                "ERROR: SetDeviationSurvey: point 1: inclination is not a finite number"},
        Refusal{"InfiniteInclination", 3, false, INFINITY,
                "ERROR: SetDeviationSurvey: point 1: inclination"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Survey, TriplesRefused) {
  DesignHandle h;
  double mia[] = {0, 0, 0, 8000, 12, 45};
  SetDeviationSurveyWithMIA(h, 2, mia);
  LogCapture log;
  EXPECT_EQ(SetDeviationSurveyWithMIA(h, 2, nullptr), 0);
  EXPECT_EQ(log.lines().back(), "ERROR: Null pointer passed to SetDeviationSurveyWithMIA");
  // The last md is 9000, so a refused call that still moved the depth would show up against the
  // 8000 expected below.
  double bad[] = {0, 0, 0, 9000, 12, NAN};
  EXPECT_EQ(SetDeviationSurveyWithMIA(h, 2, bad), 0);
  // The array holds only two triples, so the count has to be refused before any point is read.
  EXPECT_EQ(SetDeviationSurveyWithMIA(h, 20001, bad), 0);
  EXPECT_EQ(log.count(), 3u) << log.text();
  EXPECT_EQ(Design(h).wellDepth, 8000.0);
  EXPECT_EQ(survey(h)[1].azimuth, 45.0);
}

TEST(Survey, FromItsOwnTriples) {
  dalv d;
  double mia[] = {0, 0, 0, 4000, 5, 90, 6500, 20, 95};
  ASSERT_EQ(d.SetDeviationSurveyWithMIA(3, mia), 1);
  // A depth that no survey here would give, so that the 6500 below can only come from the next
  // call.
  d.wellDepth = 1;
  EXPECT_EQ(d.SetDeviationSurveyWithVec(d.GetDeviationSurveyVec()), 1);
  EXPECT_EQ(d.wellDepth, 6500.0);
  ASSERT_EQ(d.GetDeviationSurveyVec().size(), 3u);
  EXPECT_EQ(d.GetDeviationSurveyVec()[2], (dalv::SurveyTriple{6500, 20, 95}));
  // An empty list has no last point to take a depth from: it clears the survey and leaves this 1
  // alone.
  d.wellDepth = 1;
  EXPECT_EQ(d.SetDeviationSurveyWithVec({}), 1);
  EXPECT_EQ(d.GetDeviationSurveyCount(), 0);
  EXPECT_EQ(d.wellDepth, 1.0);
  LogCapture log;
  EXPECT_EQ(d.SetDeviationSurveyWithVec(std::vector<dalv::SurveyTriple>(20001)), 0);
  // The first triple is valid and the second has a NaN md; one bad point refuses the whole list.
  EXPECT_EQ(d.SetDeviationSurveyWithVec({{1, 2, 3}, {NAN, 2, 3}}), 0);
  EXPECT_EQ(log.count(), 2u);
  EXPECT_EQ(d.SetDeviationSurveyWithVec(std::vector<dalv::SurveyTriple>(20000)), 1);
}

// No solver reads the survey: the reference well run with a survey that
// leans to 60 degrees gives the cards it gives without one.
TEST(Survey, ARunIgnoresIt) {
  DesignHandle vertical, deviated;
  double md[] = {0, 2000, 4500, 7000}, inc[] = {0, 15, 45, 60}, azi[] = {0, 90, 90, 120};
  ASSERT_EQ(SetDeviationSurvey(deviated, 4, md, inc, azi), 1);
  for (dalv_opaque* h : {vertical.h, deviated.h}) {
    ASSERT_TRUE(reference_well::Build(h));
    ASSERT_EQ(RunDesign(h), 1);
  }
  // Building and running must have left the survey in place, or the comparison below would be
  // between two designs without one.
  ASSERT_EQ(GetDeviationSurveyCount(deviated), 4);
  const std::vector<double> expected = reference_well::Cards(vertical);
  // Guards against two empty card lists comparing equal.
  EXPECT_GT(expected.size(), 1000u);
  EXPECT_EQ(reference_well::Cards(deviated), expected);
}

}  // namespace
