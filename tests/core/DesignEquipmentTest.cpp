// Rod strings, tubings and casings of a design through the C interface.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/DalvObject.h"
#include "tests/support/DesignHandle.h"
#include "tests/support/DesignObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Records.h"
#include "tests/support/ReferenceWell.h"

namespace {

// Asks for the count first and sizes the buffer from it, because the getter takes no capacity and
// trusts the caller for room. The records start zeroed. The count getter can log a warning when no
// string is set, so the tests below check their log counts before calling this.
std::vector<TaperBase_t> diagTapers(dalv_opaque* h) {
  std::vector<TaperBase_t> out(static_cast<std::size_t>(GetDiagTaperCount(h)));
  GetDiagTapers(h, out.data());
  return out;
}

// Keeps the order of the string, so a comparison with {2150, 4850} also fails if the two sections
// are swapped.
std::vector<double> lengths(const std::vector<TaperBase_t>& t) {
  std::vector<double> l;
  for (const TaperBase_t& r : t) l.push_back(r.L);
  return l;
}

// One diagnostic call fills two configurations, measConfig and upscConfig, and raises both dirty
// flags, while the predictive side stays untouched. The total is summed from the tapers: 2000 +
// 2000 + 3000 = 7000.
TEST(Tapers, ThreeTapersOnTheDiagnosticSide) {
  DesignHandle h;
  TaperBase_t t[] = {MakeTaper(2000, 1.0), MakeTaper(2000, 0.875), MakeTaper(3000, 0.75)};
  EXPECT_EQ(SetDiagTapers(h, t, 3, 0.9), 1);
  EXPECT_EQ(GetDiagTaperCount(h), 3);
  // Starts after the setter, so the capture holds what the predictive getter logs. Asking an unset
  // side for its count answers 0 with a warning and is no failure.
  LogCapture log;
  EXPECT_EQ(GetPredTaperCount(h), 0);
  EXPECT_EQ(log.countContaining("Warning: PRED Trying to get a taper before it was set"), 1u);
  const dalv& d = Design(h);
  EXPECT_EQ(d.measConfig.sgFluid, 0.9);
  EXPECT_EQ(d.upscConfig.sgFluid, 0.9);
  EXPECT_EQ(d.upscConfig.taperObj->totalLength, 7000.0);
  EXPECT_TRUE(d.measDirty && d.upscDirty && !d.predDirty);
}

// The record goes in with a diameter but no weight, and comes back with 2.224, the weight used for
// a 0.875 rod. The two slopes are the exception to the copy: the getter leaves whatever the host
// had in its buffer.
TEST(Tapers, CopiesComeBackWithDefaultsAndKeepTheHostSlopes) {
  DesignHandle h;
  TaperBase_t in = MakeTaper(1000, 0.875);
  std::strcpy(in.id, "D grade");
  SetPredTapers(h, &in, 1, 1.0);
  TaperBase_t out;
  std::memset(&out, 0, sizeof out);
  // Odd values preset in the output buffer. If the getter copied the whole record over it, 7.5 and
  // -3 would be lost and the last two checks would fail.
  out.tensileSlope = 7.5;
  out.stressAllowableSlope = -3;
  EXPECT_EQ(GetPredTapers(h, &out), 1);
  EXPECT_STREQ(out.id, "D grade");
  EXPECT_EQ(out.W, 2.224);
  EXPECT_EQ(out.RL, 25.0);
  EXPECT_EQ(out.E, 30.5e6);
  EXPECT_EQ(out.R, 492.0);
  EXPECT_EQ(out.tensileSlope, 7.5);
  EXPECT_EQ(out.stressAllowableSlope, -3.0);
}

// A null list or a negative count is a request to clear: the call answers 1 and warns, unlike the
// refusals further down, which answer 0 and keep the old string.
TEST(Tapers, NoRecordsClearTheStringWithAWarning) {
  DesignHandle h;
  reference_well::SetOn(h);
  LogCapture log;
  EXPECT_EQ(SetDiagTapers(h, nullptr, 2, 1.0), 1);
  // Two warnings are expected from a single call; the diagnostic setter serves both measConfig and
  // upscConfig.
  EXPECT_EQ(log.countContaining("New taper cant be NULL"), 2u) << log.text();
  EXPECT_EQ(GetDiagTaperCount(h), 0);
  TaperBase_t t = MakeTaper(100, 0.75);
  EXPECT_EQ(SetPredTapers(h, &t, -4, 1.0), 1);
  EXPECT_EQ(log.countContaining("Warning: PRED New tapercount must be valid"), 1u);
  // Clearing leaves no taper object at all, not an empty one, so code that reads taperObj has to
  // test it first.
  EXPECT_FALSE(Design(h).predConfig.taperObj);
}

struct RefusedTapers {
  const char* name;
  std::vector<TaperBase_t> tapers;
  double sg;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const RefusedTapers& c, std::ostream* os) { *os << c.name; }

TaperBase_t withW(double w) {
  TaperBase_t t = MakeTaper(1000, 0.75);
  t.W = w;
  return t;
}

class TapersRefused : public ::testing::TestWithParam<RefusedTapers> {};

// A refusal is all or nothing. In the rows where a good taper precedes the bad one, storing tapers
// one by one would already have damaged the old string when the bad one turned up.
TEST_P(TapersRefused, ZeroOneLineOldStringKept) {
  DesignHandle h;
  reference_well::SetOn(h);
  // Setting up the reference well goes through setters that raise these flags. They are lowered
  // here so that the last check sees only what the refused call did.
  Design(h).measDirty = Design(h).upscDirty = false;
  std::vector<TaperBase_t> t = GetParam().tapers;
  LogCapture log;
  EXPECT_EQ(SetDiagTapers(h, t.data(), static_cast<int>(t.size()), GetParam().sg), 0);
  EXPECT_EQ(log.count(), 1u) << log.text();
  EXPECT_EQ(lengths(diagTapers(h)), (std::vector<double>{2150, 4850}));
  EXPECT_EQ(Design(h).upscConfig.taperObj->count, 2);
  // Has teeth in the two rows with a bad sg; the other rows pass 1.0, the value already stored.
  EXPECT_EQ(Design(h).measConfig.sgFluid, 1.0);
  EXPECT_FALSE(Design(h).measDirty || Design(h).upscDirty);
}

// Each first field becomes part of the test name, so it must be unique and made of letters and
// digits. A new row needs exactly one bad value, or it no longer shows which check refused it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TapersRefused,
    ::testing::Values(RefusedTapers{"NanWeight", {MakeTaper(500, 1.0), withW(NAN)}, 1.0},
                      RefusedTapers{"InfiniteWeight", {withW(INFINITY)}, 1.0},
                      RefusedTapers{"NoDiameter", {MakeTaper(500, 0)}, 1.0},
                      RefusedTapers{
                          "NegativeLength", {MakeTaper(500, 1.0), MakeTaper(-5, 0.75)}, 1.0},
                      // No weight, and no steel rod of 0.88 in to take one from.
                      RefusedTapers{"SizeWithoutAWeight", {MakeTaper(500, 0.88)}, 1.0},
                      RefusedTapers{"NanSg", {MakeTaper(500, 0.75)}, NAN},
                      RefusedTapers{"InfiniteSg", {MakeTaper(500, 0.75)}, INFINITY}),
    [](const auto& i) { return std::string(i.param.name); });

// Rod number 76 with a 1.25 plunger splits 7000 into 2150 of 0.875 rod and 4850 of the lighter
// rod, and the two sections add up to the requested total. The plunger is stored on both
// diagnostic configurations; the predictive one keeps its default of 1.5.
TEST(ApiTapers, ReferenceWellOnTheDiagnosticSide) {
  DesignHandle h;
  LogCapture log;
  EXPECT_EQ(SetDiagApiTaperByNumber(h, 76, 1.25, 7000), 1);
  EXPECT_EQ(log.count(), 0u) << log.text();
  const std::vector<TaperBase_t> t = diagTapers(h);
  EXPECT_EQ(lengths(t), (std::vector<double>{2150, 4850}));
  EXPECT_EQ(t[0].D, 0.875);
  EXPECT_EQ(t[0].W, 2.224);
  EXPECT_EQ(t[1].W, 1.63);
  const dalv& d = Design(h);
  EXPECT_EQ(d.measConfig.plungerDiameter, 1.25);
  EXPECT_EQ(d.upscConfig.plungerDiameter, 1.25);
  EXPECT_EQ(d.predConfig.plungerDiameter, 1.5);
  EXPECT_TRUE(d.measDirty && d.upscDirty && !d.predDirty);
}

// The call by rod number has no sg argument, so it must carry over the one already set. Each side
// keeps its own: 0.85 for the diagnostic side, 0.7 for the predictive one.
TEST(ApiTapers, SgStaysWhereItWas) {
  DesignHandle h;
  TaperBase_t t = MakeTaper(1000, 0.75);
  SetDiagTapers(h, &t, 1, 0.85);
  SetPredTapers(h, &t, 1, 0.7);
  Design(h).upscConfig.sgFluid = 0.5;  // UPSC takes MEAS's
  SetDiagApiTaperByNumber(h, 76, 1.25, 7000);
  SetPredApiTaperByNumber(h, 76, 1.25, 7000);
  EXPECT_EQ(Design(h).measConfig.sgFluid, 0.85);
  EXPECT_EQ(Design(h).upscConfig.sgFluid, 0.85);
  EXPECT_EQ(Design(h).predConfig.sgFluid, 0.7);
  // Weight in air is 2150 * 2.224 + 4850 * 1.63 = 12687.1; the sg of 0.7 scales it by about
  // 0.9112, giving roughly 11560.7. A wrong sg would show here even if the stored field looked
  // right. The tolerance allows for a different order of the floating-point steps.
  EXPECT_NEAR(Design(h).predConfig.GetRwf(), (2150 * 2.224 + 4850 * 1.63) * (1 - 0.7 * 62.4 / 492),
              1e-9);
}

// Minus one is a case of its own: the lookup misses and logs, yet the call succeeds with a single
// 1.125 rod over the full length. Other unknown numbers, such as 44, are refused.
TEST(ApiTapers, MinusOneBuildsOneLargestRod) {
  DesignHandle h;
  LogCapture log;
  EXPECT_EQ(SetPredApiTaperByNumber(h, -1, 1.25, 5000), 1);
  EXPECT_EQ(log.count(), 1u) << log.text();  // the lookup's not-found line
  ASSERT_EQ(GetPredTaperCount(h), 1);
  TaperBase_t t;
  GetPredTapers(h, &t);
  EXPECT_EQ(t.L, 5000.0);
  EXPECT_EQ(t.D, 1.125);
  EXPECT_EQ(t.W, 3.67);
}

// A rod number whose string has one size yields one record, not a second one of zero length. The
// size is asserted first because t[0] would be out of range on an empty list.
TEST(ApiTapers, Rod1010IsAllOneAndAnEighth) {
  DesignHandle h;
  EXPECT_EQ(SetDiagApiTaperByNumber(h, 1010, 2.0, 3000), 1);
  const std::vector<TaperBase_t> t = diagTapers(h);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].D, 1.125);
}

struct ApiRefusal {
  const char* name;
  int rodNumber;
  double plunger;
  double total;
};
void PrintTo(const ApiRefusal& c, std::ostream* os) { *os << c.name; }

class ApiRefused : public ::testing::TestWithParam<ApiRefusal> {};

// Both setters get the same bad input and must each log one line, hence two in total. The plunger
// is checked as well as the tapers, since a call that stored it before looking up the string would
// leave a half-changed design.
TEST_P(ApiRefused, ZeroOneLineDesignUnchanged) {
  DesignHandle h;
  reference_well::SetOn(h);
  Design(h).measDirty = Design(h).upscDirty = Design(h).predDirty = false;
  const ApiRefusal& c = GetParam();
  LogCapture log;
  EXPECT_EQ(SetDiagApiTaperByNumber(h, c.rodNumber, c.plunger, c.total), 0);
  EXPECT_EQ(SetPredApiTaperByNumber(h, c.rodNumber, c.plunger, c.total), 0);
  EXPECT_EQ(log.count(), 2u) << log.text();
  EXPECT_EQ(lengths(diagTapers(h)), (std::vector<double>{2150, 4850}));
  EXPECT_EQ(GetPredTaperCount(h), 2);
  EXPECT_EQ(Design(h).measConfig.plungerDiameter, 1.25);
  EXPECT_FALSE(Design(h).measDirty || Design(h).predDirty);
}

// The rows cover three stages: a rod number or plunger the lookup does not know, a total that is
// not finite and positive, and a valid total whose split goes wrong. In the last, 60 - 3 * 25 =
// -15 is left for the first section.
INSTANTIATE_TEST_SUITE_P(Cases, ApiRefused,
                         ::testing::Values(ApiRefusal{"UnknownPair", 55, 1.0625, 7000},
                                           ApiRefusal{"UnknownRodNumber", 44, 1.5, 7000},
                                           ApiRefusal{"NanLength", 76, 1.25, NAN},
                                           ApiRefusal{"InfiniteLength", 76, 1.25, INFINITY},
                                           ApiRefusal{"ZeroLength", 76, 1.25, 0},
                                           ApiRefusal{"NegativeLength", 76, 1.25, -7000},
                                           ApiRefusal{"NanPlunger", 76, NAN, 7000},
                                           // 1275 ft quarters of 60 ft: -15, 25, 25, 25 ft.
                                           ApiRefusal{"SectionBelowZero", 107, 2.25, 60}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Tubings, NoTubingMeansWarningAndZero) {
  DesignHandle h;
  LogCapture log;
  EXPECT_EQ(GetDiagTubingCount(h), 0);
  EXPECT_EQ(log.countContaining("Warning: MEAS Trying to get a Tubing before it was set"), 1u);
  TubingBase_t out{};
  // A marker value: with no tubing set the getter answers 1 and must leave the buffer alone.
  out.L = 42;
  EXPECT_EQ(GetPredTubings(h, &out), 1);
  EXPECT_EQ(out.L, 42.0);
  EXPECT_EQ(GetPredTubings(h, nullptr), 1);  // nothing to copy
}

// The values within a record all differ, so two swapped fields would show up in the byte
// comparison. The last check confirms that the diagnostic setter also filled upscConfig.
TEST(Tubings, RoundTripCarriesEveryValue) {
  DesignHandle h;
  TubingBase_t in[2] = {{5000, 2.441, 2.875, 6.5, 1, 2, 30e6, 490},
                        {3000, 1.995, 2.375, 4.7, 3, 4, 30e6, 491}};
  EXPECT_EQ(SetDiagTubings(h, in, 2), 1);
  EXPECT_TRUE(Design(h).measDirty && Design(h).upscDirty);
  ASSERT_EQ(GetDiagTubingCount(h), 2);
  TubingBase_t out[2];
  EXPECT_EQ(GetDiagTubings(h, out), 1);
  EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);
  EXPECT_EQ(Design(h).upscConfig.tubingObj->count, 2);
}

// The replacement differs from the good record in one field only, so the refusal can come from
// nothing but the NaN. Reading 2.875 back shows that the earlier tubing survived.
TEST(Tubings, NonFiniteSectionIsRefused) {
  DesignHandle h;
  TubingBase_t good = MakeTubing(10000, 2.875, 2.441, 30e6);
  SetPredTubings(h, &good, 1);
  TubingBase_t bad = good;
  bad.OD = NAN;
  LogCapture log;
  EXPECT_EQ(SetPredTubings(h, &bad, 1), 0);
  EXPECT_EQ(log.count(), 1u);
  TubingBase_t out;
  GetPredTubings(h, &out);
  EXPECT_EQ(out.OD, 2.875);
}

// The record is zeroed first, so the bytes after each short text are zero too. The whole-record
// memcmp below depends on that. Both texts must fit their arrays, as strcpy does not check.
CasingBase_t casing(double L, const char* type, const char* grade) {
  CasingBase_t c{};
  c.L = L;
  c.ID = 4.95;
  c.OD = 5.5;
  c.weight = 17;
  std::strcpy(c.type, type);
  std::strcpy(c.grade, grade);
  return c;
}

TEST(Casings, SetTwoThenNone) {
  DesignHandle h;
  CasingBase_t in[2] = {casing(3000, "LTC", "J-55"), casing(4000, "BTC", "N-80")};
  EXPECT_EQ(SetCasings(h, in, 2), 1);
  EXPECT_EQ(GetCasingCount(h), 2);
  CasingBase_t out[2];
  EXPECT_EQ(GetCasings(h, out), 1);
  // The output array starts uninitialised, so equality here means the getter writes the text
  // arrays to their last byte and not just up to the terminator.
  EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);
  // Casings, unlike tapers and tubings, do not mark a side as dirty.
  EXPECT_FALSE(Design(h).measDirty || Design(h).predDirty);
  EXPECT_EQ(SetCasings(h, in, 0), 1);
  EXPECT_EQ(GetCasingCount(h), 0);
  EXPECT_EQ(GetCasings(h, nullptr), 1);
}

// Fills both arrays to the last byte with no terminator. The stored text keeps 31 characters and
// gives the last place to the terminator, so the host can read it back as a C string.
TEST(Casings, UnterminatedTextsAreCut) {
  DesignHandle h;
  CasingBase_t in = casing(3000, "", "");
  std::memset(in.type, 't', sizeof in.type);
  std::memset(in.grade, 'g', sizeof in.grade);
  ASSERT_EQ(SetCasings(h, &in, 1), 1);
  CasingBase_t out;
  GetCasings(h, &out);
  EXPECT_EQ(std::string(out.type), std::string(31, 't'));
  EXPECT_EQ(std::string(out.grade), std::string(31, 'g'));
}

// A null list with a positive count is an error for casings, whereas for tapers it clears the
// string. To empty the casings, pass a count of 0.
TEST(Casings, RefusedInputKeepsTheList) {
  DesignHandle h;
  CasingBase_t in[2] = {casing(3000, "LTC", "J-55"), casing(4000, "BTC", "N-80")};
  SetCasings(h, in, 2);
  LogCapture log;
  EXPECT_EQ(SetCasings(h, nullptr, 3), 0);
  CasingBase_t bad[2] = {casing(1, "a", "b"), casing(INFINITY, "c", "d")};
  EXPECT_EQ(SetCasings(h, bad, 2), 0);
  EXPECT_EQ(log.count(), 2u) << log.text();
  // The message counts casings from zero: number 1 is the second record, the one with the infinite
  // length. The first was fine, yet the whole list is refused.
  EXPECT_NE(log.lines()[1].find("casing 1: L"), std::string::npos) << log.lines()[1];
  EXPECT_EQ(GetCasingCount(h), 2);
}

// An id of 40 characters is cut to 31, and a null id gives an empty text. The slopes are not among
// the arguments and come out as 0.
TEST(BuildTaperBase, FillsTheRecord) {
  const std::string id(40, 'r');
  const TaperBase_t t = BuildTaperBase_t(id.c_str(), 1000, 0.875, 2.224, 115000, 30e6, 490, 30);
  EXPECT_EQ(std::string(t.id), id.substr(0, 31));
  EXPECT_EQ(t.L, 1000.0);
  EXPECT_EQ(t.D, 0.875);
  EXPECT_EQ(t.W, 2.224);
  EXPECT_EQ(t.T, 115000.0);
  EXPECT_EQ(t.E, 30e6);
  EXPECT_EQ(t.R, 490.0);
  EXPECT_EQ(t.RL, 30.0);
  EXPECT_EQ(t.tensileSlope, 0.0);
  EXPECT_EQ(t.stressAllowableSlope, 0.0);
  EXPECT_STREQ(BuildTaperBase_t(nullptr, 1, 1, 1, 1, 1, 1, 1).id, "");
}

// Getters into a null buffer when there is something to copy.
struct NullBuffer {
  const char* name;
  std::function<int32_t(dalv_opaque*)> call;
};
void PrintTo(const NullBuffer& c, std::ostream* os) { *os << c.name; }

class NullBuffers : public ::testing::TestWithParam<NullBuffer> {};

// Every list has to be filled first, since a getter with nothing to copy accepts a null buffer and
// answers 1. A new row for another getter needs its data set here as well.
TEST_P(NullBuffers, ZeroAndOneLine) {
  DesignHandle h;
  reference_well::SetOn(h);
  TubingBase_t t = MakeTubing(10000, 2.875, 2.441, 30e6);
  SetDiagTubings(h, &t, 1);
  SetPredTubings(h, &t, 1);
  CasingBase_t c = casing(3000, "LTC", "J-55");
  SetCasings(h, &c, 1);
  double md = 100, inc = 1, azi = 2;
  SetDeviationSurvey(h, 1, &md, &inc, &azi);
  // Opened after the setup, so that the one line counted belongs to the getter under test.
  LogCapture log;
  EXPECT_EQ(GetParam().call(h), 0);
  EXPECT_EQ(log.count(), 1u) << log.text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NullBuffers,
    ::testing::Values(
        NullBuffer{"GetDiagTapers", [](dalv_opaque* h) { return GetDiagTapers(h, nullptr); }},
        NullBuffer{"GetPredTapers", [](dalv_opaque* h) { return GetPredTapers(h, nullptr); }},
        NullBuffer{"GetDiagTubings", [](dalv_opaque* h) { return GetDiagTubings(h, nullptr); }},
        NullBuffer{"GetPredTubings", [](dalv_opaque* h) { return GetPredTubings(h, nullptr); }},
        NullBuffer{"GetCasings", [](dalv_opaque* h) { return GetCasings(h, nullptr); }},
        NullBuffer{"GetDeviationSurvey",
                   [](dalv_opaque* h) { return GetDeviationSurvey(h, nullptr); }}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
