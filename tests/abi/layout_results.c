/* Run results. */
#include "dalv/dalv.h"
#include "tests/abi/layout_check.h"

/* Pins the byte layout of the run-result structs, the block first and then the larger struct, and
   returns the outcome of the checks as the exit status. */
int main(void) {
  /* Nineteen 8-byte slots without gaps: the last starts at 144, and 144 + 8 = 152. */
  CHECK_SIZE(WaveResultBlock_t, 152);
  CHECK_OFFSET(WaveResultBlock_t, rodWeightAir, 0);
  CHECK_OFFSET(WaveResultBlock_t, rodWeightBuoyant, 8);
  CHECK_OFFSET(WaveResultBlock_t, roundTripTime, 16);
  CHECK_OFFSET(WaveResultBlock_t, meanWaveVelocity, 24);
  CHECK_OFFSET(WaveResultBlock_t, kr, 32);
  CHECK_OFFSET(WaveResultBlock_t, kt, 40);
  CHECK_OFFSET(WaveResultBlock_t, ktPump, 48);
  CHECK_OFFSET(WaveResultBlock_t, foMax, 56);
  CHECK_OFFSET(WaveResultBlock_t, foOverSkr, 64);
  CHECK_OFFSET(WaveResultBlock_t, nOverNo, 72);
  CHECK_OFFSET(WaveResultBlock_t, skr, 80);
  CHECK_OFFSET(WaveResultBlock_t, surfaceStroke, 88);
  CHECK_OFFSET(WaveResultBlock_t, productionBblPerDay, 96);
  CHECK_OFFSET(WaveResultBlock_t, gallonsPerStroke, 104);
  CHECK_OFFSET(WaveResultBlock_t, pumpStroke, 112);
  CHECK_OFFSET(WaveResultBlock_t, reserved, 120);
  CHECK_OFFSET(WaveResultBlock_t, pumpPosMin, 128);
  CHECK_OFFSET(WaveResultBlock_t, pumpPosMax, 136);
  CHECK_OFFSET(WaveResultBlock_t, slippage, 144);

  CHECK_SIZE(WaveResult_t, 352);
  CHECK_OFFSET(WaveResult_t, runTimeMs, 0);
  /* Four bytes wide while diag starts at 8, so bytes 4 to 7 hold no checked field. */
  CHECK_FIELD_SIZE(WaveResult_t, runTimeMs, 4);
  CHECK_OFFSET(WaveResult_t, diag, 8);
  /* One 152-byte block after diag: 8 + 152 = 160, and pred ends at 312 the same way, so resizing
     the block shifts what follows. */
  CHECK_OFFSET(WaveResult_t, pred, 160);
  CHECK_OFFSET(WaveResult_t, pumpEventStep, 312);
  CHECK_FIELD_SIZE(WaveResult_t, pumpEventStep, 16);
  CHECK_OFFSET(WaveResult_t, fo, 328);
  CHECK_OFFSET(WaveResult_t, pumpIntakePressure, 336);
  CHECK_OFFSET(WaveResult_t, pumpDischargePressure, 344);

  return LAYOUT_RESULT();
}
