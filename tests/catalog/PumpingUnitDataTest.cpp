// The pumping-unit catalogue: the facts every catalogue holds, checked over
// the whole table; the edge cases of the exports; the units' kinematics; the
// per-thread text buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
// GCC 12 reports a false "may be used uninitialized" inside <regex> when
// optimising with the sanitizers on (clang has no such warning).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalog/PumpingUnitData.h"
#include "dalv/dalv.h"
#include "tests/support/LogCapture.h"
#include "wave/PuObj.h"

namespace {

// Walks the pumping-unit catalogue through its exported functions and checks that its parts agree.
// A position selects a record, the record holds indexes into five text tables, and each
// manufacturer has a list of positions; the first tests follow all these links. The units then go
// through PuObj, whose computed strokes must match the listed ones, and tables of cases cover the
// edges of the exports. The text getters answer in one buffer per thread that the next request
// overwrites, so a text needed for longer is copied into a std::string first.
constexpr int kUnits = 3278;
constexpr int kManufacturers = 64;

// Takes a position, not the id stored in the record: position 3176 holds id 3177. The result is
// dereferenced unchecked, so the position must lie below kUnits.
const PumpingUnitRecord& unitAt(int position) {
  return *PumpingUnit_GetByID(static_cast<uint16_t>(position));
}

// A manufacturer's whole list.
std::vector<uint16_t> unitsOf(int manufacturer) {
  // Room for a list that named every unit, plus one, because the maximum passed below is larger
  // than the vector and does not limit the copy to it.
  std::vector<uint16_t> list(kUnits + 1, 0xFFFF);
  const int32_t n =
      PumpingUnit_GetUnitsForManufacturer(static_cast<uint8_t>(manufacturer), list.data(), 0xFFFF);
  // A negative answer is raised to 0 first; cast straight to size_t it would ask for an enormous
  // vector.
  list.resize(static_cast<std::size_t>(std::max(n, 0)));
  return list;
}

// One text table seen through its export: how many texts, how wide.
struct TextTable {
  const char* name;
  // Takes a plain int so that getters with 8-bit and 16-bit indexes fit one signature; the lambdas
  // narrow it.
  std::function<const char*(int)> get;
  // May be lower than the number of units, because units share texts: 3278 units use 3273
  // identifiers.
  int count;
  std::size_t width;
  // The index into this table that a given record holds.
  std::function<int(const PumpingUnitRecord&)> indexOf;
};

const std::vector<TextTable>& textTables() {
  // Built once, on first use. The language makes that safe when two threads arrive together, as in
  // the last test, which also picks tables by their place in this list.
  static const std::vector<TextTable> tables = {
      {"unit identifiers", [](int i) { return PumpingUnit_GetUnitID(uint16_t(i)); }, 3273, 32,
       [](const PumpingUnitRecord& u) { return int(PumpingUnit_GetUnitIDIdx(&u)); }},
      {"manufacturers", [](int i) { return PumpingUnit_GetManufacturer(uint8_t(i)); }, 64, 64,
       [](const PumpingUnitRecord& u) { return int(PumpingUnit_GetManufIDIdx(&u)); }},
      {"API designations", [](int i) { return PumpingUnit_GetAPIDesignation(uint16_t(i)); }, 785,
       32, [](const PumpingUnitRecord& u) { return int(PumpingUnit_GetAPIDesignationIdx(&u)); }},
      {"unit names", [](int i) { return PumpingUnit_GetUnitName(uint16_t(i)); }, 2274, 48,
       [](const PumpingUnitRecord& u) { return int(PumpingUnit_GetUnitNameIdx(&u)); }},
      {"other information", [](int i) { return PumpingUnit_GetOtherInfo(uint16_t(i)); }, 138, 128,
       [](const PumpingUnitRecord& u) { return int(PumpingUnit_GetOtherInfoIdx(&u)); }},
  };
  return tables;
}

// Every fact the catalogue promises, over the whole table.
TEST(PumpingUnitCatalogue, Invariants) {
  LogCapture log;
  EXPECT_EQ(PumpingUnit_GetCount(), kUnits);
  EXPECT_EQ(PumpingUnit_GetManufacturerCount(), kManufacturers);

  // Ids run 0 ... 3278 without 3176.
  for (int p = 0; p < kUnits; ++p) {
    // Ends the test on null, since unitAt would dereference it on the next line.
    ASSERT_NE(PumpingUnit_GetByID(uint16_t(p)), nullptr) << p;
    // One id is left out, so from position 3176 on the id runs one ahead: 3175 holds 3175, 3176
    // holds 3177 and 3277 holds 3278.
    EXPECT_EQ(unitAt(p).id, p < 3176 ? p : p + 1) << p;
  }

  // Crank holes and value ranges, both ends reached.
  std::map<int, int> holes;
  // The bounds start far outside the ratings and strokes and on the wrong side, so the first
  // record replaces all of them.
  float structLo = 1e9f, structHi = -1e9f, gearLo = 1e9f, gearHi = -1e9f, strokeLo = 1e9f,
        strokeHi = -1e9f;
  for (int p = 0; p < kUnits; ++p) {
    const PumpingUnitRecord& u = unitAt(p);
    ++holes[u.CrankHoles];
    structLo = std::min(structLo, u.StructRating);
    structHi = std::max(structHi, u.StructRating);
    gearLo = std::min(gearLo, u.GearboxRating);
    gearHi = std::max(gearHi, u.GearboxRating);
    strokeLo = std::min(strokeLo, u.MaxStroke);
    strokeHi = std::max(strokeHi, u.MaxStroke);
  }
  // Comparing the whole map also excludes any other hole count. The five numbers add up to 3278.
  EXPECT_EQ(holes, (std::map<int, int>{{1, 31}, {2, 222}, {3, 2188}, {4, 675}, {5, 162}}));
  EXPECT_EQ(structLo, 21.0f);
  EXPECT_EQ(structHi, 600.0f);
  EXPECT_EQ(gearLo, 6.0f);
  EXPECT_EQ(gearHi, 2560.0f);
  EXPECT_EQ(strokeLo, 12.0f);
  EXPECT_EQ(strokeHi, 366.88f);

  // The manufacturer lists tile the table: every position once, ascending
  // within a list, each naming a unit of that manufacturer.
  std::vector<int> seen(kUnits, 0);
  int total = 0;
  for (int m = 0; m < kManufacturers; ++m) {
    SCOPED_TRACE("manufacturer " + std::to_string(m));
    const std::vector<uint16_t> list = unitsOf(m);
    EXPECT_FALSE(list.empty());
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    // is_sorted accepts equal neighbours, so repeats need this second check; in a sorted list
    // equal entries stand side by side.
    EXPECT_TRUE(std::adjacent_find(list.begin(), list.end()) == list.end());
    for (uint16_t e : list) {
      // Guards the index into seen on the next line.
      ASSERT_LT(e, kUnits);
      ++seen[e];
      // The link is followed back: the list names the unit, and the unit must name the same
      // manufacturer.
      EXPECT_EQ(PumpingUnit_GetManufIDIdx(PumpingUnit_GetByID(e)), m) << "entry " << e;
    }
    total += static_cast<int>(list.size());
  }
  EXPECT_EQ(total, kUnits);
  // The total alone would not do, as one position listed twice could hide another that is missing.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), kUnits) << "each position in one list";
  const std::vector<uint16_t> first = unitsOf(0);
  ASSERT_EQ(first.size(), 76u);
  EXPECT_EQ(std::vector<uint16_t>(first.begin(), first.begin() + 3),
            (std::vector<uint16_t>{2602, 2603, 2604}));

  // Texts: indexes in range, every text used, none empty, one per table
  // filling its record without a terminator.
  for (const TextTable& t : textTables()) {
    SCOPED_TRACE(t.name);
    std::vector<int> used(static_cast<std::size_t>(t.count), 0);
    for (int p = 0; p < kUnits; ++p) {
      const int i = t.indexOf(unitAt(p));
      // Both bounds end the test when broken, because the index is used on the vector just below.
      ASSERT_GE(i, 0);
      ASSERT_LT(i, t.count) << "unit " << p;
      used[static_cast<std::size_t>(i)] = 1;
    }
    // The other direction of the range check: no text is left that no unit refers to.
    EXPECT_EQ(std::count(used.begin(), used.end(), 1), t.count) << "every text used";
    int full = 0;
    std::set<std::string> distinct;
    for (int i = 0; i < t.count; ++i) {
      // Copied at once, because the next call of the getter writes over the same buffer.
      const std::string text = t.get(i);
      EXPECT_FALSE(text.empty()) << i;
      // A text as wide as its record has no terminator there, so the getter must add one. If it
      // read on into the next record, the size would exceed the width.
      EXPECT_LE(text.size(), t.width) << i;
      if (text.size() == t.width) ++full;
      distinct.insert(text);
    }
    EXPECT_EQ(full, 1);
    // Each text is stored once, so two different indexes never mean the same text.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(t.count));
  }

  // The two quoted units.
  const PumpingUnitRecord& u0 = unitAt(0);
  EXPECT_EQ(u0.ManufIDIdx, 31);
  EXPECT_EQ(u0.CrankHoles, 2);
  EXPECT_EQ(u0.Stroke[0], 192.0f);
  EXPECT_EQ(u0.Stroke[1], 170.0f);
  EXPECT_EQ(u0.R[0], 40.375f);
  EXPECT_EQ(u0.R[1], 35.75f);
  EXPECT_EQ(u0.A, 276.2f);
  EXPECT_EQ(u0.C, 118.0f);
  EXPECT_EQ(u0.I, 114.5f);
  EXPECT_EQ(u0.K, 254.2f);
  EXPECT_EQ(u0.P, 227.0f);
  EXPECT_EQ(u0.StructRating, 400.0f);
  EXPECT_EQ(u0.GearboxRating, 1500.0f);
  EXPECT_EQ(u0.MaxStroke, 192.0f);
  const PumpingUnitRecord& u1 = unitAt(1);
  EXPECT_EQ(u1.id, 1);
  EXPECT_EQ(u1.ManufIDIdx, 31);
  EXPECT_EQ(u1.CrankHoles, 3);
  // Four entries are compared although the unit has three crank holes: the record also stores a
  // stroke and a radius for a fourth.
  EXPECT_EQ(std::vector<float>(u1.Stroke, u1.Stroke + 4), (std::vector<float>{100, 89, 76, 64}));
  EXPECT_EQ(std::vector<float>(u1.R, u1.R + 4),
            (std::vector<float>{22.062f, 19.875f, 17.125f, 14.5f}));
  EXPECT_EQ(u1.StructRating, 270.0f);
  EXPECT_EQ(u1.GearboxRating, 320.0f);
  EXPECT_EQ(u1.MaxStroke, 100.0f);

  EXPECT_EQ(log.count(), 0u) << log.text();
}

// Type letter, gear reducer rating, "D" for a double reduction, structure
// rating, longest stroke, then an optional remark.
const std::regex kDesignationForm(R"(([A-Z])-(\d+(?:\.\d+)?)(D?)-(\d+)-(\d+)(?: .+)?)");

// Each designation agrees with its unit: type letter, gear reducer rating
// (thousands of in-lb, "D" for double reduction), structure rating
// (hundreds of lb) and longest stroke (in, to the inch).
TEST(PumpingUnitCatalogue, DesignationsAgreeWithTheirUnits) {
  for (int p = 0; p < kUnits; ++p) {
    const PumpingUnitRecord& u = unitAt(p);
    // A named copy, because the match below keeps iterators into this string, and the getter's
    // buffer may be overwritten.
    const std::string designation = PumpingUnit_GetAPIDesignation(u.APIDesignationIdx);
    SCOPED_TRACE(std::to_string(p) + " " + designation);
    // For C-320D-256-100 the groups are C, 320, D, 256 and 100. The third, the mark of a double
    // reduction, is not compared with the record.
    std::smatch m;
    ASSERT_TRUE(std::regex_match(designation, m, kDesignationForm)) << "in the form C-320D-256-100";
    const char type = m[1].str()[0];
    const double gear = std::stod(m[2]);
    const int structure = std::stoi(m[4]), stroke = std::stoi(m[5]);
    EXPECT_NE(std::string("CRMAX").find(type), std::string::npos);
    // The record stores floats, so the parsed double is narrowed first; a rating with a fraction
    // could otherwise differ in its last digits.
    EXPECT_EQ(u.GearboxRating, static_cast<float>(gear));
    EXPECT_EQ(u.StructRating, static_cast<float>(structure));
    // The designation holds whole inches: a stroke of 366.88 must appear as 367.
    EXPECT_EQ(std::lround(u.MaxStroke), stroke);
    EXPECT_EQ(u.MaxStroke, u.Stroke[0]) << "hole 1 has the longest stroke";
    // Runs only up to the unit's hole count, since a record may store values past it. With a
    // single hole there is no pair to compare.
    for (int h = 1; h < u.CrankHoles; ++h) {
      EXPECT_LT(u.Stroke[h], u.Stroke[h - 1]) << "holes descend";
      EXPECT_LT(u.R[h], u.R[h - 1]);
    }
  }
}

// --------------------------------------------------------------------------
// Kinematics: each catalogue unit put into the pumping-unit model, by its
// type letter, geometry and the crank radius of one hole.

PuObj unitModel(const PumpingUnitRecord& u, int hole) {
  // A fresh model for each hole. The hole counts from 1 as in the exports, and 1 is taken off for
  // the array.
  PuObj pu;
  // Starts from the model's own settings, so whatever the catalogue does not supply keeps its
  // initial value.
  PuInfo_t info = pu.GetInfo();
  info.Type = PumpingUnit_GetAPIDesignation(u.APIDesignationIdx)[0];
  info.A = u.A;
  info.C = u.C;
  info.I = u.I;
  info.K = u.K;
  info.P = u.P;
  info.R = u.R[hole - 1];
  pu.SetInfo(info);
  if (info.Type == 'X') {  // the belt inputs come only from the catalogue
    pu.sprocketRadius = u.SprocketRadius;
    pu.sprocketDistance = u.SprocketDistance;
    // The two sprocket values are assigned after SetInfo, directly on the object, so the
    // parameters must be worked out again with them in place.
    pu.RecalcParams();
  }
  return pu;
}

// Polished-rod travel over one crank turn of `points` equal steps.
double travelOverOneTurn(PuObj& pu, int points) {
  // The limits start at opposite infinities, so the first position sets both.
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  // The last step stays one short of the full turn, which would be the starting point again. With
  // 720 points a step is half a degree, so the ends of the stroke are missed by a quarter of a
  // degree at most, where the rod hardly moves.
  for (int step = 0; step < points; ++step) {
    const double x = pu.CalculateSurfacePositionFromTimeStep(step, points, 0.01);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  return hi - lo;
}

class UnitKinematicsByType : public ::testing::TestWithParam<char> {};

// Every crank hole of every unit of the type: the kinematics give the hole's
// stroke within 0.5 %, and a turn of the crank moves the polished rod by it.
TEST_P(UnitKinematicsByType, ReproduceEachHolesStroke) {
  const char type = GetParam();
  int units = 0;
  double worst = 0;
  for (int p = 0; p < kUnits; ++p) {
    const PumpingUnitRecord& u = unitAt(p);
    // The letter is read out of the shared text buffer before any other text is requested.
    if (PumpingUnit_GetAPIDesignation(u.APIDesignationIdx)[0] != type) continue;
    ++units;
    for (int hole = 1; hole <= u.CrankHoles; ++hole) {
      PuObj pu = unitModel(u, hole);
      const double stroke = pu.strokeLength;
      // Relative error: a computed 99.6 in for a listed 100 in gives 0.004, which is under the
      // limit of 0.005.
      const double error = std::fabs(stroke / u.Stroke[hole - 1] - 1);
      worst = std::max(worst, error);
      ASSERT_LT(error, 0.005) << "unit " << p << " hole " << hole << ": " << stroke << " in for "
                              << u.Stroke[hole - 1];
      // Type X is held to its computed stroke alone. For the others the travel is compared with
      // that computed stroke, not with the listed one, so against the catalogue the two tolerances
      // can add up to about 1 %.
      if (type != 'X') {
        ASSERT_NEAR(travelOverOneTurn(pu, 720) / stroke, 1.0, 0.005) << "unit " << p;
      }
    }
  }
  // Without this a letter that matched no unit would pass with nothing checked.
  EXPECT_GT(units, 0);
  // Goes into the test report, and only when every hole passed, because a failed ASSERT leaves the
  // function earlier.
  RecordProperty("largest_relative_stroke_error", std::to_string(worst));
}

// The same five letters that the designation test allows, so together the instances cover every
// unit of the catalogue.
INSTANTIATE_TEST_SUITE_P(Catalogue, UnitKinematicsByType,
                         ::testing::Values('C', 'R', 'M', 'A', 'X'),
                         [](const auto& i) { return std::string(1, i.param); });

// --------------------------------------------------------------------------
// Edge cases of the exports.

struct EdgeCase {
  const char* name;
  std::function<void()> check;
  // The exact number of log lines the check may cause: 0 also proves that a valid call stays
  // silent.
  std::size_t logLines;
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class PumpingUnitEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(PumpingUnitEdge, Answers) {
  LogCapture log;
  GetParam().check();
  EXPECT_EQ(log.count(), GetParam().logLines) << log.text();
}

// As a number, 48879 lies far beyond the last position, so no real list entry can be mistaken for
// it.
constexpr uint16_t kUntouched = 0xBEEF;

// The list call with a destination of `room` entries pre-filled with a marker.
std::vector<uint16_t> listInto(uint8_t m, uint16_t max, std::size_t room, int32_t* answered) {
  // With more room than the maximum, the entries after the copied ones must keep the marker; that
  // is how a write past the limit shows.
  std::vector<uint16_t> dst(room, kUntouched);
  *answered = PumpingUnit_GetUnitsForManufacturer(m, dst.data(), max);
  return dst;
}

// Positions and text indexes count from 0, so the table sizes themselves (3278, 64, 785 and so on)
// are the first values refused, each with one log line. A maximum of 0 is an ordinary request for
// nothing and logs no line, even with a null destination.
const EdgeCase kEdgeCases[] = {
    {"LastPositionHasId3278", [] { EXPECT_EQ(PumpingUnit_GetByID(3277)->id, 3278); }, 0},
    {"IdGapAt3176", [] { EXPECT_EQ(PumpingUnit_GetByID(3176)->id, 3177); }, 0},
    {"PositionPastTheEndIsNull", [] { EXPECT_EQ(PumpingUnit_GetByID(3278), nullptr); }, 1},
    {"LargestPositionIsNull", [] { EXPECT_EQ(PumpingUnit_GetByID(0xFFFF), nullptr); }, 1},
    {"FirstThreeUnitsOfManufacturer0",
     [] {
       int32_t n = 0;
       const auto dst = listInto(0, 3, 5, &n);
       EXPECT_EQ(n, 3);
       EXPECT_EQ(dst, (std::vector<uint16_t>{2602, 2603, 2604, kUntouched, kUntouched}));
     },
     0},
    {"MaximumZeroWritesNothing",
     [] {
       // Starts at -1 so that the 0 checked below must come from the call.
       int32_t n = -1;
       EXPECT_EQ(listInto(0, 0, 2, &n), (std::vector<uint16_t>{kUntouched, kUntouched}));
       EXPECT_EQ(n, 0);
     },
     0},
    {"ManufacturerPastTheEnd",
     [] {
       int32_t n = -1;
       EXPECT_EQ(listInto(64, 3, 3, &n), std::vector<uint16_t>(3, kUntouched));
       EXPECT_EQ(n, 0);
     },
     1},
    {"MaximumAboveTheCountCopiesTheList",
     [] {
       int32_t n = 0;
       const auto dst = listInto(0, 200, 200, &n);
       EXPECT_EQ(n, 76);
       // Entry 75 is the last of the 76, and it matches the end of the full list; entry 76 must
       // still hold the marker.
       EXPECT_EQ(dst[75], unitsOf(0).back());
       EXPECT_EQ(dst[76], kUntouched);
     },
     0},
    {"NullDestinationWithRoomIsRefused",
     [] { EXPECT_EQ(PumpingUnit_GetUnitsForManufacturer(0, nullptr, 5), 0); }, 1},
    {"NullDestinationWithoutRoomIsFine",
     [] { EXPECT_EQ(PumpingUnit_GetUnitsForManufacturer(0, nullptr, 0), 0); }, 0},
    {"StoredHolePastTheHoleCount",
     [] {
       // Unit 1 has three crank holes, yet hole 4 answers with its stored value. The accessors are
       // limited by the five slots of the record, not by CrankHoles, so a caller has to look at
       // the count itself.
       EXPECT_EQ(PumpingUnit_GetStroke(PumpingUnit_GetByID(1), 4), 64.0f);
       EXPECT_EQ(PumpingUnit_GetR(PumpingUnit_GetByID(1), 4), 14.5f);
     },
     0},
    {"HoleZero", [] { EXPECT_EQ(PumpingUnit_GetStroke(PumpingUnit_GetByID(1), 0), 0.0f); }, 1},
    {"HoleSix", [] { EXPECT_EQ(PumpingUnit_GetR(PumpingUnit_GetByID(1), 6), 0.0f); }, 1},
    {"StrokeOfNullRecord", [] { EXPECT_EQ(PumpingUnit_GetStroke(nullptr, 1), 0.0f); }, 1},
    {"CrankHolesOfUnit0", [] { EXPECT_EQ(PumpingUnit_GetCrankHoles(PumpingUnit_GetByID(0)), 2); },
     0},
    {"ManufacturerPastTheEndIsEmpty", [] { EXPECT_STREQ(PumpingUnit_GetManufacturer(64), ""); }, 1},
    {"OtherInfoPastTheEndIsEmpty", [] { EXPECT_STREQ(PumpingUnit_GetOtherInfo(138), ""); }, 1},
    {"UnitIdPastTheEndIsEmpty", [] { EXPECT_STREQ(PumpingUnit_GetUnitID(3273), ""); }, 1},
    {"DesignationPastTheEndIsEmpty", [] { EXPECT_STREQ(PumpingUnit_GetAPIDesignation(785), ""); },
     1},
    {"UnitNamePastTheEndIsEmpty", [] { EXPECT_STREQ(PumpingUnit_GetUnitName(2274), ""); }, 1},
    {"LastTextOfEachTable",
     [] {
       // The last valid index of each table, the counterpart of the cases that ask for one more.
       for (const TextTable& t : textTables()) EXPECT_STRNE(t.get(t.count - 1), "") << t.name;
     },
     0},
};

INSTANTIATE_TEST_SUITE_P(Exports, PumpingUnitEdge, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& i) { return std::string(i.param.name); });

// --------------------------------------------------------------------------
// Record accessors: each reads its own field, and a null record answers 0.

struct Accessor {
  const char* name;
  // A double holds the integer and the float fields exactly, so one signature and a plain equality
  // check serve all accessors.
  std::function<double(const PumpingUnitRecord*)> get;
  double expected;  // on kMarked
};
void PrintTo(const Accessor& c, std::ostream* os) { *os << c.name; }

// Every field holds a different value, so an accessor reading the wrong one
// shows.
PumpingUnitRecord markedRecord() {
  // Zeroed first, so a field not set below reads 0, which no accessor expects.
  PumpingUnitRecord r{};
  r.id = 1;
  r.UnitIDIdx = 2;
  r.ManufIDIdx = 3;
  r.APIDesignationIdx = 4;
  r.UnitNameIdx = 5;
  r.OtherInfoIdx = 6;
  r.CrankHoles = 7;
  // The order gives the values: A gets 10, C gets 11 and so on up to ArtInertia with 26. The
  // expectations in kAccessors depend on it, so a field added in the middle shifts all that
  // follow.
  float* fields[] = {&r.A,
                     &r.C,
                     &r.I,
                     &r.K,
                     &r.P,
                     &r.M,
                     &r.S,
                     &r.V0,
                     &r.DrumDiamRatio,
                     &r.SprocketRadius,
                     &r.SprocketDistance,
                     &r.Unbalance,
                     &r.Tau,
                     &r.StructRating,
                     &r.GearboxRating,
                     &r.MaxStroke,
                     &r.ArtInertia};
  float v = 10;
  for (float* f : fields) *f = v++;
  // Holes count from 1, so hole 5 reads index 4: 104 for the stroke and 204 for the radius.
  for (int h = 0; h < 5; ++h) {
    r.Stroke[h] = 100.0f + h;
    r.R[h] = 200.0f + h;
  }
  return r;
}

const Accessor kAccessors[] = {
    {"UnitIDIdx", [](auto u) { return PumpingUnit_GetUnitIDIdx(u); }, 2},
    {"ManufIDIdx", [](auto u) { return PumpingUnit_GetManufIDIdx(u); }, 3},
    {"APIDesignationIdx", [](auto u) { return PumpingUnit_GetAPIDesignationIdx(u); }, 4},
    {"UnitNameIdx", [](auto u) { return PumpingUnit_GetUnitNameIdx(u); }, 5},
    {"OtherInfoIdx", [](auto u) { return PumpingUnit_GetOtherInfoIdx(u); }, 6},
    {"CrankHoles", [](auto u) { return PumpingUnit_GetCrankHoles(u); }, 7},
    {"A", [](auto u) { return PumpingUnit_GetA(u); }, 10},
    {"C", [](auto u) { return PumpingUnit_GetC(u); }, 11},
    {"I", [](auto u) { return PumpingUnit_GetI(u); }, 12},
    {"K", [](auto u) { return PumpingUnit_GetK(u); }, 13},
    {"P", [](auto u) { return PumpingUnit_GetP(u); }, 14},
    {"M", [](auto u) { return PumpingUnit_GetM(u); }, 15},
    {"S", [](auto u) { return PumpingUnit_GetS(u); }, 16},
    {"V0", [](auto u) { return PumpingUnit_GetV0(u); }, 17},
    {"DrumDiamRatio", [](auto u) { return PumpingUnit_GetDrumDiamRatio(u); }, 18},
    {"SprocketRadius", [](auto u) { return PumpingUnit_GetSprocketRadius(u); }, 19},
    {"SprocketDistance", [](auto u) { return PumpingUnit_GetSprocketDistance(u); }, 20},
    {"Unbalance", [](auto u) { return PumpingUnit_GetUnbalance(u); }, 21},
    {"Tau", [](auto u) { return PumpingUnit_GetTau(u); }, 22},
    {"StructRating", [](auto u) { return PumpingUnit_GetStructRating(u); }, 23},
    {"GearboxRating", [](auto u) { return PumpingUnit_GetGearboxRating(u); }, 24},
    {"MaxStroke", [](auto u) { return PumpingUnit_GetMaxStroke(u); }, 25},
    {"ArtInertia", [](auto u) { return PumpingUnit_GetArtInertia(u); }, 26},
    {"StrokeHole1", [](auto u) { return PumpingUnit_GetStroke(u, 1); }, 100},
    {"StrokeHole5", [](auto u) { return PumpingUnit_GetStroke(u, 5); }, 104},
    {"RHole1", [](auto u) { return PumpingUnit_GetR(u, 1); }, 200},
    {"RHole5", [](auto u) { return PumpingUnit_GetR(u, 5); }, 204},
};

class PumpingUnitAccessor : public ::testing::TestWithParam<Accessor> {};

TEST_P(PumpingUnitAccessor, ReadsItsFieldAndRefusesNull) {
  const PumpingUnitRecord marked = markedRecord();
  LogCapture log;
  EXPECT_EQ(GetParam().get(&marked), GetParam().expected);
  EXPECT_EQ(log.count(), 0u) << log.text();
  // Asked on the same accessor after the good call, so the log count of 1 that follows belongs to
  // the null record alone.
  EXPECT_EQ(GetParam().get(nullptr), 0.0);
  EXPECT_EQ(log.count(), 1u) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Exports, PumpingUnitAccessor, ::testing::ValuesIn(kAccessors),
                         [](const auto& i) { return std::string(i.param.name); });

// --------------------------------------------------------------------------
// The text buffer belongs to the calling thread.

TEST(PumpingUnitTexts, EachThreadHasItsOwnBuffer) {
  // Kept as a pointer on purpose: the checks below watch what happens to the buffer behind it,
  // while the string beside it remembers the first text.
  const char* first = PumpingUnit_GetManufacturer(0);
  const std::string firstText = first;
  EXPECT_EQ(firstText, "Manufacturer 01");

  const char* other = nullptr;
  std::string otherText;
  // Joined within the same statement, so both variables are complete before the checks read them.
  std::thread([&] {
    other = PumpingUnit_GetManufacturer(1);
    // Copied inside the thread, as its buffer need not outlast it. Afterwards the pointer is only
    // compared, never read through.
    otherText = other;
  }).join();
  EXPECT_EQ(otherText, "Manufacturer 02");
  EXPECT_NE(other, first);
  EXPECT_EQ(std::string(first), firstText) << "another thread's request leaves ours alone";

  // The next request on this thread reuses the buffer.
  const char* second = PumpingUnit_GetUnitName(unitAt(0).UnitNameIdx);
  // A different getter returns the same address, so one buffer serves every text table and any
  // text request ends the life of the one before.
  EXPECT_EQ(second, first);
  EXPECT_NE(std::string(first), firstText);
}

TEST(PumpingUnitTexts, ThreadsReadAtOnce) {
  // Two threads alternate requests of different texts and check each answer
  // before the next request: neither sees the other's text.
  auto reader = [](int table, bool* ok) {
    const TextTable& t = textTables()[static_cast<std::size_t>(table)];
    std::vector<std::string> expected;
    // emplace_back builds a std::string from each answer, which saves the text before the next
    // request replaces it.
    for (int i = 0; i < t.count; ++i) expected.emplace_back(t.get(i));
    for (int round = 0; round < 20; ++round)
      for (int i = 0; i < t.count; ++i)
        if (expected[static_cast<std::size_t>(i)] != t.get(i)) *ok = false;
  };
  bool okA = true, okB = true;
  // Table 1 holds the 64 manufacturers and table 4 the 138 other-information texts. Each thread
  // writes only its own flag, and the flags are read after both joins, so they need no lock.
  std::thread a(reader, 1, &okA), b(reader, 4, &okB);
  a.join();
  b.join();
  EXPECT_TRUE(okA);
  EXPECT_TRUE(okB);
}

}  // namespace
