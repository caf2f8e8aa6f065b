// The pumping-unit catalogue: 3278 built-in units of 64 manufacturers with
// their texts.  The object holds nothing; the tables are constant and the
// only writable state is each thread's text buffer, so any number of threads
// may read the catalogue at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dalv/dalv.h"

class PumpingUnitData {
 public:
  // Room of each thread's text buffer, terminator included.
  static constexpr std::size_t kTextBufferSize = 256;

  int32_t GetCount() const;
  int32_t GetManufacturerCount() const;

  // The unit at a table position (0 ... 3277), or null.
  const PumpingUnitRecord* GetByID(uint16_t position) const;

  // Texts, copied into the calling thread's buffer, which they occupy until
  // that thread asks for the next one; the empty constant text (never null)
  // for an index beyond its table.
  const char* GetUnitID(uint16_t index) const;
  const char* GetManufacturer(uint8_t index) const;
  const char* GetAPIDesignation(uint16_t index) const;
  const char* GetUnitName(uint16_t index) const;
  const char* GetOtherInfo(uint16_t index) const;

  // Copies the first min(count, max) table positions of the manufacturer's
  // units, ascending, to dst (room for max) and answers how many.  0 with
  // nothing written for a manufacturer > 63, max 0 or a null dst.
  int32_t GetUnitsForManufacturer(uint8_t manufacturer, uint16_t* dst, uint16_t max) const;
};
