// Exports of the pumping-unit catalogue.  They take no design handle: the
// catalogue object holds nothing, so each call uses a fresh one.
#include "base/CallGuard.h"
#include "catalog/PumpingUnitData.h"

namespace {

// Must equal the length of the Stroke and R arrays in PumpingUnitRecord: holeEntry takes a pointer
// to an array member of exactly this length, so a mismatch stops the build.
constexpr int32_t kMaxCrankHoles = 5;

// A field of a record the host hands back; 0 for a null record.
template <class R>
R recordField(const char* fn, const PumpingUnitRecord* unit, R PumpingUnitRecord::*field) {
  // R is deduced from the member pointer alone, so the fallback 0 and the value read share the
  // member's own type. A stored 0 looks the same to the host as the answer for a null record; the
  // log line tells them apart.
  return guardedCall(fn, R{0}, [&]() -> R {
    if (!unit) {
      Logme("ERROR: %s: null pumping-unit record", fn);
      return R{0};
    }
    return unit->*field;
  });
}

// Entry `hole` (1 ... 5) of a per-hole array of the record, whatever the
// record's hole count; 0 for a null record or another hole.
float holeEntry(const char* fn, const PumpingUnitRecord* unit, int32_t hole,
                float const (PumpingUnitRecord::*entries)[kMaxCrankHoles]) {
  return guardedCall(fn, 0.0f, [&]() -> float {
    if (!unit) {
      Logme("ERROR: %s: null pumping-unit record", fn);
      return 0.0f;
    }
    // The hole is signed and counts from 1, so both ends are checked before the subtraction: hole
    // 5 reads entry 4, while 0 or 6 is logged and answers 0.
    if (hole < 1 || hole > kMaxCrankHoles) {
      Logme("ERROR: %s: crank hole %d is out of range (1 ... %d)", fn, hole, kMaxCrankHoles);
      return 0.0f;
    }
    return (unit->*entries)[hole - 1];
  });
}

}  // namespace

extern "C" {

DALV_EXPORT int32_t PumpingUnit_GetCount(void) { return PumpingUnitData().GetCount(); }

DALV_EXPORT int32_t PumpingUnit_GetManufacturerCount(void) {
  return PumpingUnitData().GetManufacturerCount();
}

// The record lies in the static table, so the pointer outlives the temporary catalogue object and
// the host must not free it.
DALV_EXPORT const PumpingUnitRecord* PumpingUnit_GetByID(uint16_t position) {
  return guardedCall(__func__, static_cast<const PumpingUnitRecord*>(nullptr),
                     [&] { return PumpingUnitData().GetByID(position); });
}

DALV_EXPORT const char* PumpingUnit_GetManufacturer(uint8_t index) {
  return guardedCall(__func__, "", [&] { return PumpingUnitData().GetManufacturer(index); });
}

// The index selects an entry of the unit-ID texts, a table separate from the units that
// PumpingUnit_GetByID indexes.
DALV_EXPORT const char* PumpingUnit_GetUnitID(uint16_t index) {
  return guardedCall(__func__, "", [&] { return PumpingUnitData().GetUnitID(index); });
}

DALV_EXPORT const char* PumpingUnit_GetAPIDesignation(uint16_t index) {
  return guardedCall(__func__, "", [&] { return PumpingUnitData().GetAPIDesignation(index); });
}

DALV_EXPORT const char* PumpingUnit_GetUnitName(uint16_t index) {
  return guardedCall(__func__, "", [&] { return PumpingUnitData().GetUnitName(index); });
}

DALV_EXPORT const char* PumpingUnit_GetOtherInfo(uint16_t index) {
  return guardedCall(__func__, "", [&] { return PumpingUnitData().GetOtherInfo(index); });
}

DALV_EXPORT int32_t PumpingUnit_GetUnitsForManufacturer(uint8_t manufacturer, uint16_t* dst,
                                                        uint16_t max) {
  return guardedCall(__func__, int32_t{0}, [&] {
    return PumpingUnitData().GetUnitsForManufacturer(manufacturer, dst, max);
  });
}

// __func__ expands inside the generated function, so a log line names the export itself. The type
// must be the member's declared one: a different arithmetic type would still compile and convert
// silently, as uint8_t over a uint16_t member would turn 300 into 44.
#define DALV_RECORD_FIELD(type, field)                                     \
  DALV_EXPORT type PumpingUnit_Get##field(const PumpingUnitRecord* unit) { \
    return recordField(__func__, unit, &PumpingUnitRecord::field);         \
  }

// Each field name is also the end of an exported C symbol, so renaming a member here renames the
// function that hosts link to.
DALV_RECORD_FIELD(uint16_t, UnitIDIdx)
DALV_RECORD_FIELD(uint16_t, APIDesignationIdx)
DALV_RECORD_FIELD(uint16_t, UnitNameIdx)
DALV_RECORD_FIELD(uint16_t, OtherInfoIdx)
DALV_RECORD_FIELD(uint8_t, ManufIDIdx)
DALV_RECORD_FIELD(uint8_t, CrankHoles)
DALV_RECORD_FIELD(float, A)
DALV_RECORD_FIELD(float, C)
DALV_RECORD_FIELD(float, I)
DALV_RECORD_FIELD(float, K)
DALV_RECORD_FIELD(float, P)
DALV_RECORD_FIELD(float, M)
DALV_RECORD_FIELD(float, S)
DALV_RECORD_FIELD(float, V0)
DALV_RECORD_FIELD(float, DrumDiamRatio)
DALV_RECORD_FIELD(float, SprocketRadius)
DALV_RECORD_FIELD(float, SprocketDistance)
DALV_RECORD_FIELD(float, Unbalance)
DALV_RECORD_FIELD(float, Tau)
DALV_RECORD_FIELD(float, StructRating)
DALV_RECORD_FIELD(float, GearboxRating)
DALV_RECORD_FIELD(float, MaxStroke)
DALV_RECORD_FIELD(float, ArtInertia)

#undef DALV_RECORD_FIELD

DALV_EXPORT float PumpingUnit_GetStroke(const PumpingUnitRecord* unit, int32_t hole) {
  return holeEntry(__func__, unit, hole, &PumpingUnitRecord::Stroke);
}

DALV_EXPORT float PumpingUnit_GetR(const PumpingUnitRecord* unit, int32_t hole) {
  return holeEntry(__func__, unit, hole, &PumpingUnitRecord::R);
}

}  // extern "C"
