/* Equipment records: taper, tubing, casing and pumping unit. */
#include "dalv/dalv.h"
#include "tests/abi/layout_check.h"

/* Compares four kinds of equipment record with fixed sizes and offsets, one block per record, and
   returns failure if any number differs. The blocks are independent, but they share one mismatch
   counter, which the return line reads. Nearly all fields sit on eight-byte steps, apart from the
   text-sized blocks and two single-byte slots. */
int main(void) {
  CHECK_SIZE(TaperBase_t, 104);
  CHECK_OFFSET(TaperBase_t, id, 0);
  /* The nine fields after id take eight bytes each, so 32 + 9 * 8 = 104. */
  CHECK_FIELD_SIZE(TaperBase_t, id, 32);
  CHECK_OFFSET(TaperBase_t, L, 32);
  CHECK_OFFSET(TaperBase_t, D, 40);
  CHECK_OFFSET(TaperBase_t, W, 48);
  CHECK_OFFSET(TaperBase_t, T, 56);
  CHECK_OFFSET(TaperBase_t, E, 64);
  CHECK_OFFSET(TaperBase_t, R, 72);
  CHECK_OFFSET(TaperBase_t, RL, 80);
  CHECK_OFFSET(TaperBase_t, tensileSlope, 88);
  CHECK_OFFSET(TaperBase_t, stressAllowableSlope, 96);

  CHECK_SIZE(TubingBase_t, 64);
  CHECK_OFFSET(TubingBase_t, L, 0);
  CHECK_OFFSET(TubingBase_t, ID, 8);
  CHECK_OFFSET(TubingBase_t, OD, 16);
  CHECK_OFFSET(TubingBase_t, weight, 24);
  CHECK_OFFSET(TubingBase_t, W, 32);
  CHECK_OFFSET(TubingBase_t, T, 40);
  CHECK_OFFSET(TubingBase_t, E, 48);
  CHECK_OFFSET(TubingBase_t, R, 56);

  CHECK_SIZE(CasingBase_t, 96);
  CHECK_OFFSET(CasingBase_t, L, 0);
  CHECK_OFFSET(CasingBase_t, ID, 8);
  CHECK_OFFSET(CasingBase_t, OD, 16);
  CHECK_OFFSET(CasingBase_t, weight, 24);
  CHECK_OFFSET(CasingBase_t, type, 32);
  /* type and grade fill the last 64 bytes, from 32 to 96. */
  CHECK_FIELD_SIZE(CasingBase_t, type, 32);
  CHECK_OFFSET(CasingBase_t, grade, 64);
  CHECK_FIELD_SIZE(CasingBase_t, grade, 32);

  CHECK_SIZE(PuInfo_t, 136);
  /* Only the total size is compared for PuApi_t; the offsets that follow are measured on PuInfo_t. */
  CHECK_SIZE(PuApi_t, 136);
  CHECK_OFFSET(PuInfo_t, Rotate, 0);
  CHECK_OFFSET(PuInfo_t, A, 8);
  CHECK_OFFSET(PuInfo_t, P, 16);
  CHECK_OFFSET(PuInfo_t, C, 24);
  CHECK_OFFSET(PuInfo_t, I, 32);
  CHECK_OFFSET(PuInfo_t, K, 40);
  CHECK_OFFSET(PuInfo_t, R, 48);
  CHECK_OFFSET(PuInfo_t, Torque, 56);
  CHECK_OFFSET(PuInfo_t, Structure, 64);
  CHECK_OFFSET(PuInfo_t, MaxStroke, 72);
  CHECK_OFFSET(PuInfo_t, Type, 80);
  /* Offset 81 limits Type to one byte. Bytes 82 to 87 are then padding before CBE at 88. */
  CHECK_OFFSET(PuInfo_t, isDoubleReducer, 81);
  CHECK_FIELD_SIZE(PuInfo_t, isDoubleReducer, 1);
  CHECK_OFFSET(PuInfo_t, CBE, 88);
  CHECK_OFFSET(PuInfo_t, B, 96);
  CHECK_OFFSET(PuInfo_t, Tau, 104);
  CHECK_OFFSET(PuInfo_t, Cyl, 112);
  CHECK_OFFSET(PuInfo_t, CylFactor, 120);
  CHECK_OFFSET(PuInfo_t, S, 128);

  return LAYOUT_RESULT();
}
