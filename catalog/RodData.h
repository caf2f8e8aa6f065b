// The rod-grade catalogue: lookups over the built-in grade table `specs`
// (include/dalv/dalv.h).  The object holds nothing; every lookup reads the constant
// table, so any number of threads may use it at once.
#pragma once

#include <cstdint>

#include "dalv/dalv.h"

class RodData {
 public:
  static constexpr int32_t kGradeCount = 67;
  static constexpr int32_t kSlotCount = 16;

  // A taper record of the first grade at positions 1 ... 66 whose name or
  // alternate name equals `name` exactly: its E (psi), T and R, and D and W
  // of its size of that diameter; when it has no such size, D and W of the
  // default grade's size (0 when that has none either).  No matching grade
  // (and a null name, which is logged) gives the default grade's values.  L,
  // RL and the slopes are 0, the id text empty.
  TaperBase_t GetRodFromNameAndDia(const char* name, double diameter) const;

  // The same for the first grade at positions 1 ... 66 whose grade number is
  // `id`, except that a matching grade without that size gives D and W 0.
  TaperBase_t GetRodFromID(int32_t id, double diameter) const;

  // The grade at `index`, or null after logging, in the name of `caller`,
  // that it is out of range: the index is compared as an unsigned number.
  static const RodSpec* Grade(int32_t index, const char* caller);

  // The first of the grade's slots whose OD equals `diameter` exactly (an
  // empty slot matches 0), or null.
  static const RodSize* FindSize(const RodSpec& grade, double diameter);

  // Number of slots whose OD is greater than 0.
  static int32_t SizeCount(const RodSpec& grade);

  // Fills *out from the grade at `index` (see RodData_GetRodByIndex).
  static int32_t GetRodByIndex(int32_t index, TaperBase_t* out, double diameter);
};
