// The arrays of the built-in pumping-unit catalogue.  Their contents are
// written by tools/gen_pumping_units.py into PumpingUnitTable.cpp; only
// PumpingUnitData reads them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dalv/dalv.h"

namespace pumping_unit_table {

constexpr std::size_t kUnitCount = 3278;
constexpr std::size_t kManufacturerCount = 64;

// Fixed-width text records: a text ends at its first zero byte or at the end
// of its record.
constexpr std::size_t kUnitIdCount = 3273, kUnitIdWidth = 32;
constexpr std::size_t kManufacturerWidth = 64;
constexpr std::size_t kApiDesignationCount = 785, kApiDesignationWidth = 32;
constexpr std::size_t kUnitNameCount = 2274, kUnitNameWidth = 48;
constexpr std::size_t kOtherInfoCount = 138, kOtherInfoWidth = 128;

// One manufacturer's stretch of unitList.
struct ManufacturerRange {
  uint16_t start;
  uint16_t count;
};

extern const PumpingUnitRecord units[kUnitCount];
// Manufacturer m's units are unitList[start, start + count) of its range:
// table positions in ascending order.  The ranges tile unitList in
// manufacturer order.
extern const ManufacturerRange manufacturerIndex[kManufacturerCount];
extern const uint16_t unitList[kUnitCount];

extern const char unitIds[kUnitIdCount][kUnitIdWidth];
extern const char manufacturers[kManufacturerCount][kManufacturerWidth];
extern const char apiDesignations[kApiDesignationCount][kApiDesignationWidth];
extern const char unitNames[kUnitNameCount][kUnitNameWidth];
extern const char otherInfo[kOtherInfoCount][kOtherInfoWidth];

}  // namespace pumping_unit_table
