/* Catalogue records: rod sizes and grades, the grade table. */
#include "core/dalv.h"
#include "tests/abi/layout_check.h"

int main(void) {
  CHECK_SIZE(RodSize, 24);
  CHECK_OFFSET(RodSize, OD, 0);
  CHECK_OFFSET(RodSize, weight, 8);
  CHECK_OFFSET(RodSize, flag, 16);
  CHECK_FIELD_SIZE(RodSize, flag, 8);

  CHECK_SIZE(RodSpec, 456);
  CHECK_OFFSET(RodSpec, name, 0);
  CHECK_OFFSET(RodSpec, altName, 8);
  CHECK_OFFSET(RodSpec, id, 16);
  CHECK_OFFSET(RodSpec, E, 24);
  CHECK_OFFSET(RodSpec, tensile, 32);
  CHECK_OFFSET(RodSpec, R, 40);
  CHECK_OFFSET(RodSpec, color, 48);
  CHECK_FIELD_SIZE(RodSpec, color, 4);
  CHECK_OFFSET(RodSpec, tensileSlope, 56);
  CHECK_OFFSET(RodSpec, stressAllowableSlope, 64);
  CHECK_OFFSET(RodSpec, sizes, 72);
  CHECK_FIELD_SIZE(RodSpec, sizes, 16 * 24);
  CHECK_SIZE(specs, 30552);

  return LAYOUT_RESULT();
}
