/*
 * Answers catalogue queries from constant tables, checking each index and logging a bad one before
 * any table is read. Unit records are handed out as pointers into their table, while texts are
 * first copied to a per-thread buffer, where they gain a terminating zero. All five text getters
 * share that buffer, so a caller must copy one text before the same thread asks for another, even
 * of a different kind.
 */
#include "catalog/PumpingUnitData.h"

#include <algorithm>
#include <cstring>

#include "base/Log.h"
#include "base/Text.h"
#include "catalog/PumpingUnitTable.h"

namespace table = pumping_unit_table;

// Hosts read records through pointers, so a shifted field would give them wrong values. Stroke at
// 16 plus five 4-byte floats puts R at 36, and R's five put A at 56.
static_assert(sizeof(PumpingUnitRecord) == 124 && alignof(PumpingUnitRecord) == 4 &&
                  offsetof(PumpingUnitRecord, ManufIDIdx) == 4 &&
                  offsetof(PumpingUnitRecord, APIDesignationIdx) == 6 &&
                  offsetof(PumpingUnitRecord, CrankHoles) == 12 &&
                  offsetof(PumpingUnitRecord, Stroke) == 16 &&
                  offsetof(PumpingUnitRecord, R) == 36 && offsetof(PumpingUnitRecord, A) == 56 &&
                  offsetof(PumpingUnitRecord, M) == 76 &&
                  offsetof(PumpingUnitRecord, DrumDiamRatio) == 88 &&
                  offsetof(PumpingUnitRecord, Unbalance) == 100 &&
                  offsetof(PumpingUnitRecord, StructRating) == 108 &&
                  offsetof(PumpingUnitRecord, ArtInertia) == 120,
              "PumpingUnitRecord layout");

namespace {

thread_local char textBuffer[PumpingUnitData::kTextBufferSize];

// Text `index` of a table of fixed-width records, copied into this thread's
// buffer up to its first zero byte or the end of its record.
template <std::size_t Count, std::size_t Width>
const char* requestText(const char (&texts)[Count][Width], std::size_t index, const char* fn) {
  // Strictly less, so that a text filling its whole record still leaves a byte for the terminator.
  static_assert(Width < PumpingUnitData::kTextBufferSize, "a text must fit the buffer");
  if (index >= Count) {
    Logme("ERROR: %s: index %zu is out of range (0 ... %zu)", fn, index, Count - 1);
    return "";
  }
  // A text as wide as its record has no zero byte, so a plain strlen would run on into the next
  // record.
  const std::size_t n = FieldLength(texts[index], Width);
  std::memcpy(textBuffer, texts[index], n);
  textBuffer[n] = '\0';
  return textBuffer;
}

}  // namespace

int32_t PumpingUnitData::GetCount() const { return static_cast<int32_t>(table::kUnitCount); }

int32_t PumpingUnitData::GetManufacturerCount() const {
  return static_cast<int32_t>(table::kManufacturerCount);
}

const PumpingUnitRecord* PumpingUnitData::GetByID(uint16_t position) const {
  // A uint16_t reaches 65535, far beyond the table, so the position needs this check.
  if (position >= table::kUnitCount) {
    Logme("ERROR: PumpingUnit_GetByID: position %u is out of range (0 ... %zu)",
          static_cast<unsigned>(position), table::kUnitCount - 1);
    return nullptr;
  }
  return &table::units[position];
}

const char* PumpingUnitData::GetUnitID(uint16_t index) const {
  return requestText(table::unitIds, index, "PumpingUnit_GetUnitID");
}

const char* PumpingUnitData::GetManufacturer(uint8_t index) const {
  return requestText(table::manufacturers, index, "PumpingUnit_GetManufacturer");
}

const char* PumpingUnitData::GetAPIDesignation(uint16_t index) const {
  return requestText(table::apiDesignations, index, "PumpingUnit_GetAPIDesignation");
}

const char* PumpingUnitData::GetUnitName(uint16_t index) const {
  return requestText(table::unitNames, index, "PumpingUnit_GetUnitName");
}

const char* PumpingUnitData::GetOtherInfo(uint16_t index) const {
  return requestText(table::otherInfo, index, "PumpingUnit_GetOtherInfo");
}

int32_t PumpingUnitData::GetUnitsForManufacturer(uint8_t manufacturer, uint16_t* dst,
                                                 uint16_t max) const {
  if (manufacturer >= table::kManufacturerCount) {
    Logme("ERROR: PumpingUnit_GetUnitsForManufacturer: manufacturer %u is out of range (0 ... %zu)",
          static_cast<unsigned>(manufacturer), table::kManufacturerCount - 1);
    return 0;
  }
  const table::ManufacturerRange& range = table::manufacturerIndex[manufacturer];
  // With 40 units and max 10, the first 10 are copied and 10 is answered, so an answer equal to
  // max may mean a cut list.
  const uint16_t n = std::min(range.count, max);
  // Comes before the null check, so max 0 with a null dst answers 0 without a log line; it does
  // not report the room needed.
  if (n == 0) return 0;
  if (!dst) {
    Logme("ERROR: PumpingUnit_GetUnitsForManufacturer: null destination for %u units",
          static_cast<unsigned>(n));
    return 0;
  }
  std::copy_n(table::unitList + range.start, n, dst);
  return n;
}
