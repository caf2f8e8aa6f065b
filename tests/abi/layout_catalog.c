/* Catalogue records: rod sizes and grades, the grade table, pumping units. */
#include "dalv/dalv.h"
#include "tests/abi/layout_check.h"

/* A record placed after one byte lands on its alignment. */
typedef struct {
  char pad;
  /* With one byte ahead of it, the offset of this member equals the record's alignment, so 4 means
     four-byte alignment and 1 would mean a packed record. */
  PumpingUnitRecord unit;
} PumpingUnitAlignment;

int main(void) {
  CHECK_SIZE(RodSize, 24);
  CHECK_OFFSET(RodSize, OD, 0);
  CHECK_OFFSET(RodSize, weight, 8);
  CHECK_OFFSET(RodSize, flag, 16);
  /* A four-byte flag padded out to eight-byte alignment would still give a size of 24, so the
     width is compared on its own. */
  CHECK_FIELD_SIZE(RodSize, flag, 8);

  CHECK_SIZE(RodSpec, 456);
  CHECK_OFFSET(RodSpec, name, 0);
  CHECK_OFFSET(RodSpec, altName, 8);
  CHECK_OFFSET(RodSpec, id, 16);
  CHECK_OFFSET(RodSpec, E, 24);
  CHECK_OFFSET(RodSpec, tensile, 32);
  CHECK_OFFSET(RodSpec, R, 40);
  CHECK_OFFSET(RodSpec, color, 48);
  /* The next field starts at 56, which leaves bytes 52 to 55 unused. An eight-byte color would fit
     there without moving anything, and only this check would notice. */
  CHECK_FIELD_SIZE(RodSpec, color, 4);
  CHECK_OFFSET(RodSpec, tensileSlope, 56);
  CHECK_OFFSET(RodSpec, stressAllowableSlope, 64);
  CHECK_OFFSET(RodSpec, sizes, 72);
  /* The 24 is the RodSize size checked above: 16 * 24 = 384, and 72 + 384 = 456 closes the record. */
  CHECK_FIELD_SIZE(RodSpec, sizes, 16 * 24);
  /* This measures the whole table, 67 * 456 = 30552, so adding or removing a grade changes the
     expected value. */
  CHECK_SIZE(specs, 30552);

  CHECK_SIZE(PumpingUnitRecord, 124);
  /* Packing would leave the size at 124, since the fields already sit on their natural offsets.
     The offset inside the wrapper tells the two apart. */
  CHECK_OFFSET(PumpingUnitAlignment, unit, 4);
  CHECK_OFFSET(PumpingUnitRecord, id, 0);
  CHECK_OFFSET(PumpingUnitRecord, UnitIDIdx, 2);
  CHECK_OFFSET(PumpingUnitRecord, ManufIDIdx, 4);
  CHECK_OFFSET(PumpingUnitRecord, APIDesignationIdx, 6);
  CHECK_OFFSET(PumpingUnitRecord, UnitNameIdx, 8);
  CHECK_OFFSET(PumpingUnitRecord, OtherInfoIdx, 10);
  CHECK_OFFSET(PumpingUnitRecord, CrankHoles, 12);
  CHECK_OFFSET(PumpingUnitRecord, Stroke, 16);
  CHECK_FIELD_SIZE(PumpingUnitRecord, Stroke, 20);
  CHECK_OFFSET(PumpingUnitRecord, R, 36);
  CHECK_OFFSET(PumpingUnitRecord, A, 56);
  CHECK_OFFSET(PumpingUnitRecord, C, 60);
  CHECK_OFFSET(PumpingUnitRecord, I, 64);
  CHECK_OFFSET(PumpingUnitRecord, K, 68);
  CHECK_OFFSET(PumpingUnitRecord, P, 72);
  CHECK_OFFSET(PumpingUnitRecord, M, 76);
  CHECK_OFFSET(PumpingUnitRecord, S, 80);
  CHECK_OFFSET(PumpingUnitRecord, V0, 84);
  CHECK_OFFSET(PumpingUnitRecord, DrumDiamRatio, 88);
  CHECK_OFFSET(PumpingUnitRecord, SprocketRadius, 92);
  CHECK_OFFSET(PumpingUnitRecord, SprocketDistance, 96);
  CHECK_OFFSET(PumpingUnitRecord, Unbalance, 100);
  CHECK_OFFSET(PumpingUnitRecord, Tau, 104);
  CHECK_OFFSET(PumpingUnitRecord, StructRating, 108);
  CHECK_OFFSET(PumpingUnitRecord, GearboxRating, 112);
  CHECK_OFFSET(PumpingUnitRecord, MaxStroke, 116);
  CHECK_OFFSET(PumpingUnitRecord, ArtInertia, 120);

  return LAYOUT_RESULT();
}
