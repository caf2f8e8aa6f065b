// The rod-grade catalogue: whole grades against the published grade and size
// tables, the table-wide rules, lookups by name, grade number and position,
// and the neutral answers of the exports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/RodData.h"
#include "core/dalv.h"
#include "tests/support/LogCapture.h"

namespace {

// The order of entries matters, because entry k of a table is compared with slot k of a grade. The
// comparison is exact, so a literal here has to round to the same double as the one in the
// catalogue.
struct Size {
  double od, weight;
};

// Size tables as published, in slot order.
const std::vector<Size> kTable0 = {{0.625, 0.212}};
const std::vector<Size> kTable3 = {{0.75, 1.5}, {0.8125, 1.76}, {0.875, 2.04}, {0.9375, 2.35},
                                   {1, 2.67},   {1.0625, 3.01}, {1.125, 3.38}, {1.15625, 3.57}};
// Thirteen entries, the largest count the table-wide rules accept. Weight does not rise with
// diameter here: 0.74 weighs 0.4831 while 0.75 weighs 0.45, so sorting or smoothing the values
// would break the match.
const std::vector<Size> kTable7 = {{0.74, 0.4831}, {0.75, 0.45},  {0.86, 0.62},   {0.865, 0.6108},
                                   {0.875, 0.61},  {0.98, 0.848}, {0.99, 0.8188}, {1.17, 1.217},
                                   {1.175, 1.185}, {1.2, 1.1},    {1.24, 1.2879}, {1.465, 2.36},
                                   {1.5, 2.36}};
const std::vector<Size> kTable21 = {{0.5, 0.72}, {0.625, 1.13},  {0.75, 1.634}, {0.875, 2.224},
                                    {1, 2.904},  {1.125, 3.676}, {1.25, 4.172}, {1.375, 5},
                                    {1.5, 6},    {1.625, 7},     {1.75, 8.2},   {2, 10.7}};

// One grade as the published table gives it.
struct WholeGrade {
  // Doubles as the suffix of the generated test name, so it has to be unique in its list and made
  // of characters gtest accepts there, without spaces or '#'.
  const char* name;
  // Index into specs, which is not the grade number: position 14 holds the grade whose id is 5.
  int32_t position;
  int32_t id;
  // E is in millions here, so 30.5 corresponds to the 30.5e6 that the lookups return. A tensile of
  // -1 is a legal table value, found on a steel grade (position 56) as well as on the composite
  // and fiberglass ones.
  double E, tensile, R;
  uint32_t color;
  double stressAllowableSlope;
  bool hasAltName;
  // Expected in each filled slot of the grade; empty slots must hold 0 whatever this says.
  uint64_t flag;
  // Points at one of the tables above, so grades with the same sizes share one list. The cases
  // keep just the address, and the vector has to live as long as the tests.
  const std::vector<Size>* sizes;
};
// gtest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const WholeGrade& c, std::ostream* os) { *os << c.name; }

class RodGrade : public ::testing::TestWithParam<WholeGrade> {};

TEST_P(RodGrade, EveryNumberAsPublished) {
  const WholeGrade& c = GetParam();
  // The table is read directly first and through the exports further down, so a failure shows
  // whether the data or an accessor is off.
  const RodSpec& g = specs[c.position];
  EXPECT_EQ(g.id, c.id);
  EXPECT_EQ(g.E, c.E);
  EXPECT_EQ(g.tensile, c.tensile);
  EXPECT_EQ(g.R, c.R);
  EXPECT_EQ(g.color, c.color);
  EXPECT_EQ(g.tensileSlope, 2.8);
  EXPECT_EQ(g.stressAllowableSlope, c.stressAllowableSlope);
  EXPECT_EQ(g.altName != nullptr, c.hasAltName);
  for (int slot = 0; slot < RodData::kSlotCount; ++slot) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    const RodSize& s = g.sizes[slot];
    // With kTable0, slot 0 is compared with 0.625 and 0.212, and from slot 1 on the zero branch
    // applies.
    if (slot < static_cast<int>(c.sizes->size())) {
      EXPECT_EQ(s.OD, (*c.sizes)[slot].od);
      EXPECT_EQ(s.weight, (*c.sizes)[slot].weight);
      EXPECT_EQ(s.flag, c.flag);
    } else {
      // Slots past the published list have to be zero in full, since a leftover value would look
      // like one more size.
      EXPECT_TRUE(s.OD == 0 && s.weight == 0 && s.flag == 0);
    }
  }

  // The exports answer the same, without a log line.
  LogCapture log;
  const int32_t i = c.position;
  EXPECT_STREQ(RodData_GetSpecName(i), g.name);
  EXPECT_EQ(RodData_GetSpecE(i), c.E);
  EXPECT_EQ(RodData_GetSpecTensile(i), c.tensile);
  EXPECT_EQ(RodData_GetSpecR(i), c.R);
  // The table holds the colour unsigned and the export returns it signed. The cast keeps the
  // comparison within one signedness, and the colours used here, up to 0xFFFFFF, stay positive.
  EXPECT_EQ(RodData_GetSpecColor(i), static_cast<int32_t>(c.color));
  EXPECT_EQ(RodData_GetSpecTensileSlope(i), 2.8);
  EXPECT_EQ(RodData_GetSpecStressAllowableSlope(i), c.stressAllowableSlope);
  EXPECT_EQ(RodData_GetSizeCount(i), static_cast<int32_t>(c.sizes->size()));
  for (int slot = 0; slot < RodData::kSlotCount; ++slot) {
    const bool filled = slot < static_cast<int>(c.sizes->size());
    // Asking for an empty slot is a valid call that answers 0.0. The log check after the loop
    // confirms it is not treated as an out-of-range request.
    EXPECT_EQ(RodData_GetSizeOD(i, slot), filled ? (*c.sizes)[slot].od : 0.0);
    EXPECT_EQ(RodData_GetSizeWeight(i, slot), filled ? (*c.sizes)[slot].weight : 0.0);
  }
  EXPECT_EQ(log.count(), 0u) << log.text();
}

// A selection that covers the first and last positions, the four grades with an alternative name,
// the one with the different stress slope, and each of the four size tables above.
INSTANTIATE_TEST_SUITE_P(
    Published, RodGrade,
    ::testing::Values(
        WholeGrade{"DefaultGrade", 0, -1, 30.5, 115000, 492, 0x000000, 0.375, false, 1, &kTable21},
        WholeGrade{"ApiCWithAltName", 3, 1, 30.5, 90000, 492, 0xFFFFFF, 0.375, true, 1, &kTable21},
        WholeGrade{"ApiDWithAltName", 4, 2, 30.5, 115000, 492, 0xFFFF00, 0.375, true, 1, &kTable21},
        WholeGrade{"CompositeOneSize", 6, 26, 16.8, -1, 492, 0x000000, 0.375, false, 0, &kTable0},
        WholeGrade{"Steel29Table3", 14, 5, 29, 140000, 492, 0x008000, 0.375, false, 1, &kTable3},
        WholeGrade{"FiberglassWithAltName", 21, 19, 7.2, -1, 153, 0x000000, 0.375, true, 0,
                   &kTable7},
        WholeGrade{"SteelWithAltName", 37, 7, 30.5, 140000, 492, 0x800080, 0.375, true, 1,
                   &kTable21},
        WholeGrade{"LowStressSlope", 56, 8, 30.5, -1, 492, 0xE6E6FA, 0.2143, false, 1, &kTable21},
        WholeGrade{"LastGrade", 66, 16, 30.5, 140000, 492, 0x008000, 0.375, false, 1, &kTable21}),
    [](const auto& i) { return std::string(i.param.name); });

// Rules that hold over the whole table.
TEST(RodGradeTable, TableWideRules) {
  // Positions run from 0 to 66, so 67 is the first index the getters refuse in the tests further
  // down.
  EXPECT_EQ(RodData_GetSpecCount(), 67);
  std::set<int32_t> ids;
  // Main and alternative names go into one set, so an alternative name may not repeat another
  // grade's main name either. A lookup by name would otherwise have two candidates.
  std::set<std::string> names;
  std::vector<int32_t> aliased;
  for (int32_t i = 0; i < RodData::kGradeCount; ++i) {
    SCOPED_TRACE("position " + std::to_string(i));
    const RodSpec& g = specs[i];
    ids.insert(g.id);
    // Fatal on purpose: the strlen calls that follow would read through a null pointer if the test
    // went on.
    ASSERT_NE(g.name, nullptr);
    EXPECT_GT(std::strlen(g.name), 0u);
    // 31 characters plus the terminating zero fill the 32-byte name field that
    // RodData_GetRodByIndex writes, so a longer name would not fit.
    EXPECT_LE(std::strlen(g.name), 31u);
    EXPECT_TRUE(names.insert(g.name).second) << g.name;
    if (g.altName) {
      aliased.push_back(i);
      EXPECT_LE(std::strlen(g.altName), 31u);
      EXPECT_TRUE(names.insert(g.altName).second) << g.altName;
    }
    EXPECT_EQ(g.tensileSlope, 2.8);
    // Position 56 is the single exception to 0.375; a new grade with its own slope has to be added
    // to this condition.
    EXPECT_EQ(g.stressAllowableSlope, i == 56 ? 0.2143 : 0.375);
    // Between 1 and 13 slots are filled. The lower bound matters to the by-name test, which
    // indexes the last filled slot as the count minus one.
    const int32_t filled = RodData::SizeCount(g);
    EXPECT_GE(filled, 1);
    EXPECT_LE(filled, 13);
    for (int32_t slot = 0; slot < RodData::kSlotCount; ++slot) {
      const RodSize& s = g.sizes[slot];
      if (slot < filled) {
        EXPECT_GT(s.OD, 0);
        EXPECT_GT(s.weight, 0);
        // The flag follows from the modulus: 29 and 30.5 give 1, while 16.8 and 7.2 give 0. A new
        // grade has to keep to this or the rule must change with it.
        EXPECT_EQ(s.flag, g.E >= 28 ? 1u : 0u);
      } else {
        EXPECT_TRUE(s.OD == 0 && s.weight == 0 && s.flag == 0) << "slots fill from the first";
      }
    }
  }
  // The set drops duplicates, so 67 grades can yield these 67 different numbers just when none
  // repeats and none is left out.
  std::set<int32_t> expectedIds{-1};
  for (int32_t id = 0; id <= 65; ++id) expectedIds.insert(id);
  EXPECT_EQ(ids, expectedIds) << "-1 and 0 ... 65, each once";
  EXPECT_EQ(specs[0].id, -1);
  // Collected in table order, so the list is ascending. A grade that gains or loses an alternative
  // name has to be reflected here.
  EXPECT_EQ(aliased, (std::vector<int32_t>{3, 4, 21, 37}));
  EXPECT_STREQ(specs[3].name, "API C");
  EXPECT_STREQ(specs[4].name, "API D");
  EXPECT_STREQ(specs[5].name, "API K");
}

// The table is complete in the image and never written: it lives in memory
// that is read-only once the loader has relocated it.
TEST(RodGradeTable, LivesInReadOnlyMemory) {
  const auto address = reinterpret_cast<uintptr_t>(&specs[0]);
  // Linux lists the mappings of the running process here, one per line, starting with an address
  // range and a permission string such as r--p.
  std::ifstream maps("/proc/self/maps");
  std::string line;
  bool found = false;
  while (std::getline(maps, line)) {
    unsigned long lo = 0, hi = 0;
    char perms[8] = {};
    // A line that does not yield all three fields is skipped. The width 7 leaves room for the
    // terminator in the 8-byte buffer.
    if (std::sscanf(line.c_str(), "%lx-%lx %7s", &lo, &hi, perms) != 3) continue;
    // The end address of a mapping is exclusive, so an address equal to hi belongs to the next
    // one.
    if (address >= lo && address < hi) {
      found = true;
      // The second permission character is 'w' for a writable mapping and '-' otherwise.
      EXPECT_EQ(perms[1], '-') << line;
    }
  }
  // Without this the test would pass unnoticed if the maps file could not be opened or no range
  // held the address.
  EXPECT_TRUE(found);
}

// A lookup result: the fields a builder writes.
struct Rod {
  // E is in full units here, 30.5e6 rather than the table's 30.5. D and W are both 0 when no size
  // was found.
  double E, T, R, D, W;
};

// Shared by the lookups by name and by number. Neither fills in the length, RL, the two slopes or
// the id text, in contrast to RodData_GetRodByIndex, which writes them.
void expectLookup(const TaperBase_t& got, const Rod& want) {
  // E is the table value multiplied by a million, and that product may differ from the literal in
  // the last bits. The other fields are plain copies and are compared exactly.
  EXPECT_DOUBLE_EQ(got.E, want.E);
  EXPECT_EQ(got.T, want.T);
  EXPECT_EQ(got.R, want.R);
  EXPECT_EQ(got.D, want.D);
  EXPECT_EQ(got.W, want.W);
  EXPECT_EQ(got.L, 0);
  EXPECT_EQ(got.RL, 0);
  EXPECT_EQ(got.tensileSlope, 0);
  EXPECT_EQ(got.stressAllowableSlope, 0);
  EXPECT_STREQ(got.id, "");
}

struct NameLookup {
  const char* name;
  const char* grade;  // null: no name at all
  double diameter;
  Rod want;
  // 1 for the null name and 0 for the rest: a name that is merely unknown falls back to the
  // default grade without a log line.
  std::size_t logLines;
};
void PrintTo(const NameLookup& c, std::ostream* os) { *os << c.name; }

class RodByName : public ::testing::TestWithParam<NameLookup> {};

TEST_P(RodByName, FindsTheGradeAndItsSize) {
  const NameLookup& c = GetParam();
  LogCapture log;
  expectLookup(RodData().GetRodFromNameAndDia(c.grade, c.diameter), c.want);
  EXPECT_EQ(log.count(), c.logLines) << log.text();
}

// Two fallbacks are at work. An unknown name takes the default grade's values, and a size the
// grade lacks is sought in the default grade: 0.625 is not in the list of grade 5, so its weight
// 1.13 comes from there. 0.8 is in neither, which leaves D and W at 0.
INSTANTIATE_TEST_SUITE_P(
    Lookups, RodByName,
    ::testing::Values(
        NameLookup{"ApiC", "API C", 0.75, {30.5e6, 90000, 492, 0.75, 1.634}, 0},
        NameLookup{"ApiCAltName", "API Grade C", 0.75, {30.5e6, 90000, 492, 0.75, 1.634}, 0},
        NameLookup{"ApiD", "API D", 1, {30.5e6, 115000, 492, 1, 2.904}, 0},
        NameLookup{"ApiDAltName", "API Grade D", 1, {30.5e6, 115000, 492, 1, 2.904}, 0},
        NameLookup{"Fiberglass", "Fiberglass 7.2M #19", 0.865, {7.2e6, -1, 153, 0.865, 0.6108}, 0},
        NameLookup{
            "FiberglassAltName", "Fiberglass 7.2M", 0.865, {7.2e6, -1, 153, 0.865, 0.6108}, 0},
        NameLookup{"Steel140", "Steel 30.5M 140k #7", 2, {30.5e6, 140000, 492, 2, 10.7}, 0},
        NameLookup{"Steel140AltName", "Steel 30.5M 140k", 2, {30.5e6, 140000, 492, 2, 10.7}, 0},
        // Values of the grade, size of the default grade when the grade lacks it.
        NameLookup{"SizeFromDefaultGrade",
                   "Steel 29M 140k #5",
                   0.625,
                   {29e6, 140000, 492, 0.625, 1.13},
                   0},
        NameLookup{"UnknownName", "no such grade", 0.875, {30.5e6, 115000, 492, 0.875, 2.224}, 0},
        NameLookup{"UnknownNameUnknownSize", "no such grade", 0.8, {30.5e6, 115000, 492, 0, 0}, 0},
        NameLookup{"CaseMatters", "api c", 0.75, {30.5e6, 115000, 492, 0.75, 1.634}, 0},
        NameLookup{"NullName", nullptr, 0.875, {30.5e6, 115000, 492, 0.875, 2.224}, 1}),
    [](const auto& i) { return std::string(i.param.name); });

// Every grade past the default is found by its own name (what a Rodstar
// file written from a taper names).
TEST(RodByName, EveryGradeByItsName) {
  // The loop starts at 1 because position 0 is the default grade, which also serves as the answer
  // for unknown names.
  const RodData rods;
  for (int32_t i = 1; i < RodData::kGradeCount; ++i) {
    const RodSpec& g = specs[i];
    SCOPED_TRACE(g.name);
    // The last filled slot is used, so the size search has to walk through the grade's whole list
    // to find it.
    const RodSize& last = g.sizes[RodData::SizeCount(g) - 1];
    const TaperBase_t rod = rods.GetRodFromNameAndDia(g.name, last.OD);
    EXPECT_DOUBLE_EQ(rod.E, g.E * 1e6);
    EXPECT_EQ(rod.T, g.tensile);
    EXPECT_EQ(rod.R, g.R);
    EXPECT_EQ(rod.D, last.OD);
    EXPECT_EQ(rod.W, last.weight);
  }
}

// Has no count of log lines, because a lookup by number is expected to stay silent even when the
// number is unknown.
struct IdLookup {
  const char* name;
  int32_t id;
  double diameter;
  Rod want;
};
void PrintTo(const IdLookup& c, std::ostream* os) { *os << c.name; }

class RodById : public ::testing::TestWithParam<IdLookup> {};

TEST_P(RodById, FindsTheGradeAndItsSize) {
  const IdLookup& c = GetParam();
  LogCapture log;
  expectLookup(RodData().GetRodFromID(c.id, c.diameter), c.want);
  EXPECT_EQ(log.count(), 0u) << log.text();
}

// A size missing from a matched grade gives 0 here, where the lookup by name would borrow it:
// grade 5 with 0.625 yields weight 0, not 1.13. Number 66 is unknown although position 66 exists.
// NaN equals no diameter, so it ends as a missing size.
INSTANTIATE_TEST_SUITE_P(
    Lookups, RodById,
    ::testing::Values(IdLookup{"Grade5", 5, 0.8125, {29e6, 140000, 492, 0.8125, 1.76}},
                      // The grade matches but lacks the size: no size at all.
                      IdLookup{"Grade5WithoutThatSize", 5, 0.625, {29e6, 140000, 492, 0, 0}},
                      IdLookup{"ApiK", 0, 1, {30.5e6, 90000, 492, 1, 2.904}},
                      IdLookup{"Composite", 26, 0.625, {16.8e6, -1, 492, 0.625, 0.212}},
                      IdLookup{"LastNumber", 65, 1.225, {7.2e6, -1, 153, 1.225, 1.2879}},
                      // -1 is only the default grade's number, which lookups do not search.
                      IdLookup{"MinusOne", -1, 1, {30.5e6, 115000, 492, 1, 2.904}},
                      IdLookup{"UnknownNumber", 66, 0.875, {30.5e6, 115000, 492, 0.875, 2.224}},
                      IdLookup{"UnknownNumberUnknownSize", 99, 0.8, {30.5e6, 115000, 492, 0, 0}},
                      IdLookup{"NotANumberDiameter",
                               5,
                               std::numeric_limits<double>::quiet_NaN(),
                               {29e6, 140000, 492, 0, 0}}),
    [](const auto& i) { return std::string(i.param.name); });

// RodData_GetRodByIndex: what it writes and what it answers.
struct ByIndex {
  const char* name;
  // A position in the table, not a grade number: 56 selects the grade named "Steel 30.5M #8".
  int32_t index;
  double diameter;
  // 1 when the diameter matched a slot, 0 when it did not. In both cases the grade's own values
  // are written, so 0 alone does not mean the output is unchanged.
  int32_t result;
  const char* id;
  Rod want;
  double tensileSlope, stressAllowableSlope;
};
void PrintTo(const ByIndex& c, std::ostream* os) { *os << c.name; }

class RodByIndex : public ::testing::TestWithParam<ByIndex> {};

TEST_P(RodByIndex, WritesTheGrade) {
  const ByIndex& c = GetParam();
  TaperBase_t out;
  // Fills the struct with a non-zero pattern, so a field the export forgets to write fails its
  // check instead of passing as a lucky zero.
  std::memset(&out, 0xAB, sizeof out);
  LogCapture log;
  EXPECT_EQ(RodData_GetRodByIndex(c.index, &out, c.diameter), c.result);
  EXPECT_EQ(log.count(), 0u) << log.text();
  EXPECT_STREQ(out.id, c.id);
  EXPECT_EQ(out.L, 0);
  EXPECT_DOUBLE_EQ(out.E, c.want.E);
  EXPECT_EQ(out.T, c.want.T);
  EXPECT_EQ(out.R, c.want.R);
  EXPECT_EQ(out.D, c.want.D);
  EXPECT_EQ(out.W, c.want.W);
  // RL is 25 whatever the grade or diameter, also when the size is missing.
  EXPECT_EQ(out.RL, 25.0);
  EXPECT_EQ(out.tensileSlope, c.tensileSlope);
  EXPECT_EQ(out.stressAllowableSlope, c.stressAllowableSlope);
  // All 32 bytes of the name field are written: the text, then zeros.
  for (std::size_t i = std::strlen(c.id); i < sizeof out.id; ++i) EXPECT_EQ(out.id[i], '\0');
}

// The last case follows from the empty slots holding 0: diameter 0 equals the OD of the first
// empty slot, so the call reports a match while D and W are 0.
INSTANTIATE_TEST_SUITE_P(
    Exports, RodByIndex,
    ::testing::Values(
        ByIndex{
            "LowStressSlope", 56, 1, 1, "Steel 30.5M #8", {30.5e6, -1, 492, 1, 2.904}, 2.8, 0.2143},
        ByIndex{"Composite",
                6,
                0.625,
                1,
                "Composite 16.8M",
                {16.8e6, -1, 492, 0.625, 0.212},
                2.8,
                0.375},
        ByIndex{"SizeMissing", 6, 0.75, 0, "Composite 16.8M", {16.8e6, -1, 492, 0, 0}, 2.8, 0.375},
        ByIndex{"ZeroFindsAnEmptySlot",
                0,
                0,
                1,
                "Default Steel 30.5M 115k",
                {30.5e6, 115000, 492, 0, 0},
                2.8,
                0.375}),
    [](const auto& i) { return std::string(i.param.name); });

// Refused calls: neutral answer, one log line, the output untouched.
struct Refused {
  const char* name;
  int32_t index;
  bool nullOut;
  double diameter;
};
void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class RodByIndexRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(RodByIndexRefuses, AnswersZeroTouchesNothing) {
  const Refused& c = GetParam();
  TaperBase_t out, before;
  std::memset(&out, 0xAB, sizeof out);
  // Copied as bytes because the later memcmp also compares padding, which a plain assignment need
  // not preserve.
  std::memcpy(&before, &out, sizeof out);
  LogCapture log;
  EXPECT_EQ(RodData_GetRodByIndex(c.index, c.nullOut ? nullptr : &out, c.diameter), 0);
  EXPECT_EQ(log.count(), 1u) << log.text();
  // In the null-output case the struct is never handed over, so this check tells something just
  // for the other cases.
  EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0);
}

// 67 and -1 sit right outside the valid range 0 to 66. A NaN diameter is refused and logged here,
// while the lookup by number accepts it silently as a missing size.
INSTANTIATE_TEST_SUITE_P(
    BadInput, RodByIndexRefuses,
    ::testing::Values(Refused{"PastTheEnd", 67, false, 1}, Refused{"Negative", -1, false, 1},
                      Refused{"LowestInt", std::numeric_limits<int32_t>::min(), false, 1},
                      Refused{"NullOutput", 3, true, 1},
                      Refused{"NotANumber", 3, false, std::numeric_limits<double>::quiet_NaN()}),
    [](const auto& i) { return std::string(i.param.name); });

// Field getters out of range: their neutral values and one log line.
struct Neutral {
  const char* name;
  // Brings getters with different return types under one signature: integers are cast to double,
  // and the name getter is turned into 1.0 for a null pointer and 0.0 otherwise.
  std::function<double()> call;
  double neutral;
};
void PrintTo(const Neutral& c, std::ostream* os) { *os << c.name; }

class RodGetterRefuses : public ::testing::TestWithParam<Neutral> {};

TEST_P(RodGetterRefuses, AnswersNeutral) {
  LogCapture log;
  EXPECT_EQ(GetParam().call(), GetParam().neutral);
  EXPECT_EQ(log.count(), 1u) << log.text();
}

// Neutral is not zero throughout: the slope getters answer 2.8 and 0.375, the values nearly the
// whole table uses. Slot 16 is the first one refused, with a valid grade, so the slot check is
// tested apart from the grade check.
INSTANTIATE_TEST_SUITE_P(
    BadInput, RodGetterRefuses,
    ::testing::Values(
        Neutral{"NamePastTheEnd", [] { return RodData_GetSpecName(67) == nullptr ? 1.0 : 0.0; }, 1},
        Neutral{"NameNegative", [] { return RodData_GetSpecName(-1) == nullptr ? 1.0 : 0.0; }, 1},
        Neutral{"SizeCount", [] { return double(RodData_GetSizeCount(67)); }, 0},
        Neutral{"SizeODGrade", [] { return RodData_GetSizeOD(67, 0); }, 0},
        Neutral{"SizeODSlotPastTheEnd", [] { return RodData_GetSizeOD(0, 16); }, 0},
        Neutral{"SizeODSlotNegative", [] { return RodData_GetSizeOD(0, -1); }, 0},
        Neutral{"SizeWeightGrade", [] { return RodData_GetSizeWeight(-1, 0); }, 0},
        Neutral{"SizeWeightSlot", [] { return RodData_GetSizeWeight(21, 16); }, 0},
        Neutral{"Color", [] { return double(RodData_GetSpecColor(67)); }, 0},
        Neutral{"Tensile", [] { return RodData_GetSpecTensile(67); }, 0},
        Neutral{"E", [] { return RodData_GetSpecE(-1); }, 0},
        Neutral{"R", [] { return RodData_GetSpecR(67); }, 0},
        Neutral{"TensileSlope", [] { return RodData_GetSpecTensileSlope(-1); }, 2.8},
        Neutral{"StressAllowableSlope", [] { return RodData_GetSpecStressAllowableSlope(-1); },
                0.375}),
    [](const auto& i) { return std::string(i.param.name); });

// An empty slot and a slot out of range both read as 0, and the log line is what tells them apart.
// Slot 15 is the last valid one.
TEST(RodSizes, CountsAndEmptySlots) {
  LogCapture log;
  EXPECT_EQ(RodData_GetSizeCount(21), 13);
  EXPECT_EQ(RodData_GetSizeCount(6), 1);
  EXPECT_EQ(RodData_GetSizeOD(21, 13), 0);  // an empty slot is in range
  EXPECT_EQ(RodData_GetSizeWeight(21, 15), 0);
  EXPECT_EQ(log.count(), 0u) << log.text();
}

}  // namespace
