// Exports of the rod-grade catalogue.  They take no design handle and read
// only the constant table `specs`.
#include "base/CallGuard.h"
#include "catalog/RodData.h"

namespace {

// One field of the grade at `index`, or `neutral` when the index is out of
// range (logged).
template <class R, class Field>
R gradeField(const char* fn, int32_t index, R neutral, Field field) {
  return guardedCall(fn, neutral, [&]() -> R {
    const RodSpec* g = RodData::Grade(index, fn);
    return g ? static_cast<R>(field(*g)) : neutral;
  });
}

// One field of size slot `slot` of the grade at `index`; 0 when either is
// out of range.
template <class Field>
double sizeField(const char* fn, int32_t index, int32_t slot, Field field) {
  return guardedCall(fn, 0.0, [&]() -> double {
    const RodSpec* g = RodData::Grade(index, fn);
    if (!g) return 0.0;
    if (static_cast<uint32_t>(slot) >= static_cast<uint32_t>(RodData::kSlotCount)) {
      Logme("ERROR: %s: size index %d is out of range (0 ... %d)", fn, slot,
            RodData::kSlotCount - 1);
      return 0.0;
    }
    return field(g->sizes[slot]);
  });
}

}  // namespace

extern "C" {

DALV_EXPORT int32_t RodData_GetSpecCount(void) { return RodData::kGradeCount; }

DALV_EXPORT const char* RodData_GetSpecName(int32_t index) {
  return gradeField(__func__, index, static_cast<const char*>(nullptr),
                    [](const RodSpec& g) { return g.name; });
}

DALV_EXPORT int32_t RodData_GetSizeCount(int32_t index) {
  return gradeField(__func__, index, int32_t{0}, RodData::SizeCount);
}

DALV_EXPORT double RodData_GetSizeOD(int32_t index, int32_t sizeIndex) {
  return sizeField(__func__, index, sizeIndex, [](const RodSize& s) { return s.OD; });
}

DALV_EXPORT double RodData_GetSizeWeight(int32_t index, int32_t sizeIndex) {
  return sizeField(__func__, index, sizeIndex, [](const RodSize& s) { return s.weight; });
}

DALV_EXPORT int32_t RodData_GetRodByIndex(int32_t index, TaperBase_t* out, double diameter) {
  return guardedCall(__func__, int32_t{0},
                     [&] { return RodData::GetRodByIndex(index, out, diameter); });
}

DALV_EXPORT int32_t RodData_GetSpecColor(int32_t index) {
  return gradeField(__func__, index, int32_t{0}, [](const RodSpec& g) { return g.color; });
}

DALV_EXPORT double RodData_GetSpecTensile(int32_t index) {
  return gradeField(__func__, index, 0.0, [](const RodSpec& g) { return g.tensile; });
}

DALV_EXPORT double RodData_GetSpecE(int32_t index) {
  return gradeField(__func__, index, 0.0, [](const RodSpec& g) { return g.E; });
}

DALV_EXPORT double RodData_GetSpecR(int32_t index) {
  return gradeField(__func__, index, 0.0, [](const RodSpec& g) { return g.R; });
}

DALV_EXPORT double RodData_GetSpecTensileSlope(int32_t index) {
  return gradeField(__func__, index, 2.8, [](const RodSpec& g) { return g.tensileSlope; });
}

DALV_EXPORT double RodData_GetSpecStressAllowableSlope(int32_t index) {
  return gradeField(__func__, index, 0.375,
                    [](const RodSpec& g) { return g.stressAllowableSlope; });
}

}  // extern "C"
