// The rod-grade table `specs`: 67 grades and the 22 size tables they share.
// It is built by constant initialisation, so it is complete in the library
// image before any code runs and nothing ever writes it.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "catalog/RodData.h"
#include "dalv/dalv.h"

static_assert(sizeof(RodSize) == 24 && offsetof(RodSize, weight) == 8 &&
                  offsetof(RodSize, flag) == 16,
              "RodSize layout");
static_assert(sizeof(RodSpec) == 456 && offsetof(RodSpec, altName) == 8 &&
                  offsetof(RodSpec, id) == 16 && offsetof(RodSpec, E) == 24 &&
                  offsetof(RodSpec, tensile) == 32 && offsetof(RodSpec, R) == 40 &&
                  offsetof(RodSpec, color) == 48 && offsetof(RodSpec, tensileSlope) == 56 &&
                  offsetof(RodSpec, stressAllowableSlope) == 64 && offsetof(RodSpec, sizes) == 72,
              "RodSpec layout");
static_assert(sizeof(specs) == 30552, "specs layout");

namespace {

struct SizeTable {
  RodSize slot[RodData::kSlotCount];
};

struct Size {
  double od, weight;
};

// A size table: its sizes in slot order, every one carrying `flag`; the
// remaining slots stay zero.
constexpr SizeTable sizes(uint64_t flag, std::initializer_list<Size> list) {
  SizeTable t{};
  std::size_t i = 0;
  for (const Size& s : list) t.slot[i++] = RodSize{s.od, s.weight, flag};
  return t;
}

// Flag 1 marks the tables of the grades of 28 Mpsi or more.
// clang-format off
constexpr SizeTable kSizeTables[] = {
    // 0
    sizes(0, {{0.625, 0.212}}),
    // 1
    sizes(1, {{1, 2.67}, {1.15625, 3.57}}),
    // 2
    sizes(1, {{0.8125, 1.76}, {0.875, 2.04}, {1, 2.67}, {1.15625, 3.57}}),
    // 3
    sizes(1, {{0.75, 1.5}, {0.8125, 1.76}, {0.875, 2.04}, {0.9375, 2.35}, {1, 2.67},
              {1.0625, 3.01}, {1.125, 3.38}, {1.15625, 3.57}}),
    // 4
    sizes(1, {{0.875, 2.04}, {1, 2.67}, {1.15625, 3.57}}),
    // 5
    sizes(0, {{0.75, 0.512}, {0.875, 0.667}, {1, 0.843}, {1.25, 1.363}}),
    // 6
    sizes(0, {{0.735, 0.484}, {0.85, 0.61}, {0.98, 0.82}, {1.1, 1.09}, {1.225, 1.29}}),
    // 7
    sizes(0, {{0.74, 0.4831}, {0.75, 0.45}, {0.86, 0.62}, {0.865, 0.6108}, {0.875, 0.61},
              {0.98, 0.848}, {0.99, 0.8188}, {1.17, 1.217}, {1.175, 1.185}, {1.2, 1.1},
              {1.24, 1.2879}, {1.465, 2.36}, {1.5, 2.36}}),
    // 8
    sizes(0, {{0.75, 0.51}, {0.875, 0.69}, {1, 0.89}, {1.125, 1.09}, {1.25, 1.4}}),
    // 9
    sizes(1, {{0.75, 1.5}, {0.812, 1.76}, {0.875, 2.04}, {1, 2.67}, {1.063, 3.01}, {1.125, 3.38}}),
    // 10
    sizes(0, {{0.875, 0.72}, {1, 0.94}, {1.125, 1.09}, {1.25, 1.47}}),
    // 11
    sizes(1, {{0.75, 1.634}, {0.875, 2.224}, {1, 2.904}}),
    // 12
    sizes(0, {{0.75, 0.46}, {0.87, 0.65}, {0.976, 0.87}, {1.25, 1.35}}),
    // 13
    sizes(1, {{0.8125, 1.76}, {0.875, 2.04}, {1, 2.67}, {1.125, 3.38}}),
    // 14
    sizes(1, {{0.8125, 1.76}, {0.875, 2.04}, {1, 2.67}, {1.0625, 3.01}, {1.125, 3.38}}),
    // 15
    sizes(1, {{0.75, 1.599}, {0.875, 2.13}, {1, 2.782}}),
    // 16
    sizes(0, {{0.735, 0.484}, {0.858, 0.6108}, {0.98, 0.8188}, {1.225, 1.2879}}),
    // 17
    sizes(1, {{0.625, 1.13}, {0.75, 1.634}, {0.875, 2.224}, {1, 2.904}, {1.125, 3.676},
              {1.25, 4.172}, {1.375, 5}, {1.5, 6}, {1.625, 7}, {1.75, 8.2}, {2, 10.7}}),
    // 18
    sizes(1, {{0.75, 1.634}, {0.875, 2.2}, {1, 2.904}}),
    // 19
    sizes(1, {{0.75, 1.634}, {0.875, 2.224}, {1, 2.904}, {1.125, 3.676}}),
    // 20
    sizes(1, {{0.625, 1.13}, {0.75, 1.634}, {0.875, 2.224}, {1, 2.904}, {1.125, 3.676},
              {1.25, 4.172}, {1.5, 6}}),
    // 21
    sizes(1, {{0.5, 0.72}, {0.625, 1.13}, {0.75, 1.634}, {0.875, 2.224}, {1, 2.904},
              {1.125, 3.676}, {1.25, 4.172}, {1.375, 5}, {1.5, 6}, {1.625, 7}, {1.75, 8.2},
              {2, 10.7}}),
};
// clang-format on

constexpr double kTensileSlope = 2.8;
constexpr double kStressAllowableSlope = 0.375;

constexpr RodSpec grade(const char* name, const char* altName, int32_t id, double E, double tensile,
                        double R, uint32_t color, int table,
                        double stressAllowableSlope = kStressAllowableSlope) {
  RodSpec g{};
  g.name = name;
  g.altName = altName;
  g.id = id;
  g.E = E;
  g.tensile = tensile;
  g.R = R;
  g.color = color;
  g.tensileSlope = kTensileSlope;
  g.stressAllowableSlope = stressAllowableSlope;
  for (int i = 0; i < RodData::kSlotCount; ++i) g.sizes[i] = kSizeTables[table].slot[i];
  return g;
}

}  // namespace

// Names: the API grade letter where a grade's values are those of that grade,
// else class, modulus (Mpsi) and tensile strength (ksi), with the grade
// number after "#" where that alone would not tell two grades apart.
// Columns: name, alternate name, grade number, E (Mpsi), tensile (psi),
// R (lb/ft3), colour, size table.
// clang-format off
constexpr RodSpec specs[RodData::kGradeCount] = {
    grade("Default Steel 30.5M 115k", nullptr, -1, 30.5, 115000, 492, 0x000000, 21),  // 0
    grade("Steel 30.5M 140k #32", nullptr, 32, 30.5, 140000, 492, 0x008000, 21),  // 1
    grade("Steel 30.5M 140k #33", nullptr, 33, 30.5, 140000, 492, 0x800080, 21),  // 2
    grade("API C", "API Grade C", 1, 30.5, 90000, 492, 0xFFFFFF, 21),  // 3
    grade("API D", "API Grade D", 2, 30.5, 115000, 492, 0xFFFF00, 21),  // 4
    grade("API K", nullptr, 0, 30.5, 90000, 492, 0x0000FF, 21),  // 5
    grade("Composite 16.8M", nullptr, 26, 16.8, -1, 492, 0x000000, 0),  // 6
    grade("API C 29M", nullptr, 3, 29, 90000, 492, 0xFFFFFF, 3),  // 7
    grade("API D 29M #4", nullptr, 4, 29, 115000, 492, 0xFFFF00, 3),  // 8
    grade("API D 29M #36", nullptr, 36, 29, 115000, 492, 0xFFFF00, 3),  // 9
    grade("API D 29M #51", nullptr, 51, 29, 115000, 492, 0xFFFF00, 4),  // 10
    grade("API D 29M #50", nullptr, 50, 29, 115000, 492, 0xFFFF00, 2),  // 11
    grade("API D 29M #37", nullptr, 37, 29, 115000, 492, 0xFFFF00, 3),  // 12
    grade("API D 29M #44", nullptr, 44, 29, 115000, 492, 0xFFFF00, 1),  // 13
    grade("Steel 29M 140k #5", nullptr, 5, 29, 140000, 492, 0x008000, 3),  // 14
    grade("Steel 29M 140k #47", nullptr, 47, 29, 140000, 492, 0x008000, 2),  // 15
    grade("Steel 29M 130k", nullptr, 6, 29, 130000, 492, 0xC0C0C0, 3),  // 16
    grade("Steel 29M 145k #38", nullptr, 38, 29, 145000, 492, 0xFF0000, 3),  // 17
    grade("Steel 29M 145k #48", nullptr, 48, 29, 145000, 492, 0xFF0000, 4),  // 18
    grade("Fiberglass 6.3M", nullptr, 22, 6.3, -1, 153, 0x000000, 5),  // 19
    grade("Fiberglass 7.2M #25", nullptr, 25, 7.2, -1, 153, 0x000000, 6),  // 20
    grade("Fiberglass 7.2M #19", "Fiberglass 7.2M", 19, 7.2, -1, 153, 0x000000, 7),  // 21
    grade("Fiberglass 7.2M #24", nullptr, 24, 7.2, -1, 153, 0x000000, 7),  // 22
    grade("Fiberglass 7.2M #65", nullptr, 65, 7.2, -1, 153, 0x000000, 16),  // 23
    grade("Steel 30.5M 140k #9", nullptr, 9, 30.5, 140000, 492, 0x008000, 21),  // 24
    grade("Fiberglass 8.15M", nullptr, 20, 8.15, -1, 492, 0x000000, 8),  // 25
    grade("API D 28M #61", nullptr, 61, 28, 115000, 492, 0xFFFF00, 9),  // 26
    grade("Steel 36M 140k #62", nullptr, 62, 36, 140000, 492, 0xC0C0C0, 9),  // 27
    grade("API D 28M #59", nullptr, 59, 28, 115000, 492, 0xFFFF00, 9),  // 28
    grade("Steel 36M 140k #60", nullptr, 60, 36, 140000, 492, 0xFFA500, 9),  // 29
    grade("API D 28M #63", nullptr, 63, 28, 115000, 492, 0xFFFF00, 9),  // 30
    grade("Steel 36M 140k #64", nullptr, 64, 36, 140000, 492, 0xFFA500, 9),  // 31
    grade("Fiberglass 7.1M", nullptr, 23, 7.1, -1, 492, 0x000000, 10),  // 32
    grade("Steel 30.5M 125k #31", nullptr, 31, 30.5, 125000, 492, 0xFFA500, 21),  // 33
    grade("Steel 30.5M 120k #30", nullptr, 30, 30.5, 120000, 492, 0xFFFF00, 21),  // 34
    grade("API D #35", nullptr, 35, 30.5, 115000, 492, 0xFFFF00, 11),  // 35
    grade("Steel 30.5M 140k #28", nullptr, 28, 30.5, 140000, 492, 0x008000, 21),  // 36
    grade("Steel 30.5M 140k #7", "Steel 30.5M 140k", 7, 30.5, 140000, 492, 0x800080, 21),  // 37
    grade("Fiberglass 8M", nullptr, 21, 8, -1, 492, 0x000000, 12),  // 38
    grade("Steel 29M 120k #27", nullptr, 27, 29, 120000, 492, 0xFFFF00, 14),  // 39
    grade("Steel 29M 125k", nullptr, 56, 29, 125000, 492, 0xFFA500, 13),  // 40
    grade("Steel 29M 120k #55", nullptr, 55, 29, 120000, 492, 0xFFFF00, 13),  // 41
    grade("Steel 29M 140k #34", nullptr, 34, 29, 140000, 492, 0x008000, 14),  // 42
    grade("Steel 29M 140k #29", nullptr, 29, 29, 140000, 492, 0x800080, 14),  // 43
    grade("Steel 30.5M 135.176k", nullptr, 57, 30.5, 135176, 492, 0xFFA500, 15),  // 44
    grade("Fiberglass 7.2M #58", nullptr, 58, 7.2, -1, 153, 0x000000, 16),  // 45
    grade("Steel 30.5M 125k #41", nullptr, 41, 30.5, 125000, 492, 0xFFA500, 17),  // 46
    grade("Steel 30.5M 140k #40", nullptr, 40, 30.5, 140000, 492, 0x008000, 21),  // 47
    grade("Steel 30.5M #17", nullptr, 17, 30.5, -1, 492, 0xFFFF00, 21),  // 48
    grade("Steel 30.5M #39", nullptr, 39, 30.5, -1, 492, 0xFFFF00, 18),  // 49
    grade("Steel 30.5M 140k #18", nullptr, 18, 30.5, 140000, 492, 0x800080, 21),  // 50
    grade("Steel 30.5M 140k #10", nullptr, 10, 30.5, 140000, 492, 0x008000, 21),  // 51
    grade("Steel 30.5M 140k #52", nullptr, 52, 30.5, 140000, 492, 0x008000, 19),  // 52
    grade("Steel 30.5M 140k #53", nullptr, 53, 30.5, 140000, 492, 0x008000, 19),  // 53
    grade("Steel 30.5M 135k", nullptr, 54, 30.5, 135000, 492, 0xFFA500, 19),  // 54
    grade("API D #43", nullptr, 43, 30.5, 115000, 492, 0xFFFF00, 20),  // 55
    grade("Steel 30.5M #8", nullptr, 8, 30.5, -1, 492, 0xE6E6FA, 21, 0.2143),  // 56
    grade("Steel 30.5M 140k #42", nullptr, 42, 30.5, 140000, 492, 0xFFC0CB, 20),  // 57
    grade("Steel 30.5M 115k #45", nullptr, 45, 30.5, 115000, 492, 0xFFA500, 20),  // 58
    grade("Steel 30.5M 115k #46", nullptr, 46, 30.5, 115000, 492, 0x8B4513, 20),  // 59
    grade("Steel 30.5M 100k #49", nullptr, 49, 30.5, 100000, 492, 0x0000FF, 20),  // 60
    grade("Steel 30.5M 100k #15", nullptr, 15, 30.5, 100000, 492, 0xFFFFFF, 21),  // 61
    grade("Steel 30.5M 120k #14", nullptr, 14, 30.5, 120000, 492, 0x8B4513, 21),  // 62
    grade("Steel 30.5M 125k #13", nullptr, 13, 30.5, 125000, 492, 0xFFA500, 21),  // 63
    grade("Steel 30.5M 140k #12", nullptr, 12, 30.5, 140000, 492, 0xFF0000, 21),  // 64
    grade("Steel 30.5M 140k #11", nullptr, 11, 30.5, 140000, 492, 0x008000, 21),  // 65
    grade("Steel 30.5M 140k #16", nullptr, 16, 30.5, 140000, 492, 0x008000, 21),  // 66
};
// clang-format on

// Checked where the table is compiled: it is a constant, complete at load.
static_assert(specs[0].id == -1 && specs[0].tensile == 115000 && specs[0].sizes[3].weight == 2.224,
              "default grade");
static_assert(specs[21].sizes[12].OD == 1.5 && specs[21].sizes[13].OD == 0,
              "the largest size table fills 13 slots");
static_assert(specs[56].stressAllowableSlope == 0.2143 && specs[66].id == 16, "last grades");
