/* Run parameters, solver settings and derived values. */
#include "dalv/dalv.h"
#include "tests/abi/layout_check.h"

/* Checks the records that carry a run's inputs, its solver switches and the derived values, in
   that order. Each block compares the total size first, then the fields by name. The names matter
   because swapping two neighbours of equal width, such as fluidLevelPred and pumpDepthDiag, leaves
   the size unchanged and shows up only in the offsets. */
int main(void) {
  CHECK_SIZE(WaveParams_t, 248);
  CHECK_OFFSET(WaveParams_t, wellDepth, 0);
  CHECK_OFFSET(WaveParams_t, spmDiag, 8);
  CHECK_OFFSET(WaveParams_t, spmPred, 16);
  CHECK_OFFSET(WaveParams_t, dampingUpDiag, 24);
  CHECK_OFFSET(WaveParams_t, dampingDownDiag, 32);
  CHECK_OFFSET(WaveParams_t, dampingUpPred, 40);
  CHECK_OFFSET(WaveParams_t, dampingDownPred, 48);
  CHECK_OFFSET(WaveParams_t, sgFluidDiag, 56);
  CHECK_OFFSET(WaveParams_t, sgFluidPred, 64);
  CHECK_OFFSET(WaveParams_t, viscosityDiag, 72);
  CHECK_OFFSET(WaveParams_t, viscosityPred, 80);
  CHECK_OFFSET(WaveParams_t, plungerDiameterDiag, 88);
  CHECK_OFFSET(WaveParams_t, plungerLengthDiag, 96);
  CHECK_OFFSET(WaveParams_t, plungerFitDiag, 104);
  CHECK_OFFSET(WaveParams_t, plungerDiameterPred, 112);
  CHECK_OFFSET(WaveParams_t, plungerLengthPred, 120);
  CHECK_OFFSET(WaveParams_t, plungerFitPred, 128);
  CHECK_OFFSET(WaveParams_t, tubingPressureDiag, 136);
  CHECK_OFFSET(WaveParams_t, casingPressureDiag, 144);
  CHECK_OFFSET(WaveParams_t, tubingPressurePred, 152);
  CHECK_OFFSET(WaveParams_t, casingPressurePred, 160);
  CHECK_OFFSET(WaveParams_t, fluidLevelDiag, 168);
  CHECK_OFFSET(WaveParams_t, fluidLevelPred, 176);
  CHECK_OFFSET(WaveParams_t, pumpDepthDiag, 184);
  CHECK_OFFSET(WaveParams_t, pumpDepthPred, 192);
  CHECK_OFFSET(WaveParams_t, anchorDepthDiag, 200);
  CHECK_OFFSET(WaveParams_t, anchorDepthPred, 208);
  CHECK_OFFSET(WaveParams_t, fo, 216);
  CHECK_OFFSET(WaveParams_t, fillage, 224);
  CHECK_OFFSET(WaveParams_t, compression, 232);
  CHECK_OFFSET(WaveParams_t, usePumpingUnitForPosition, 240);
  /* Thirty eight-byte slots end at 240, the flag takes one byte, and padding rounds 241 up to 248.
     A wider flag would vanish into that padding, so its width is checked too. */
  CHECK_FIELD_SIZE(WaveParams_t, usePumpingUnitForPosition, 1);

  CHECK_SIZE(WaveSettings_t, 20);
  CHECK_OFFSET(WaveSettings_t, predAlgorithmType, 0);
  CHECK_OFFSET(WaveSettings_t, predNodesPerSection, 4);
  CHECK_OFFSET(WaveSettings_t, subtractBuoyancyForce, 8);
  CHECK_FIELD_SIZE(WaveSettings_t, subtractBuoyancyForce, 1);
  CHECK_OFFSET(WaveSettings_t, shiftPositionsToZero, 9);
  CHECK_FIELD_SIZE(WaveSettings_t, shiftPositionsToZero, 1);
  /* The two flags before it end at byte 10, and four-byte alignment moves this field on to 12. */
  CHECK_OFFSET(WaveSettings_t, extraParams, 12);
  CHECK_OFFSET(WaveSettings_t, skipMeas, 16);
  CHECK_FIELD_SIZE(WaveSettings_t, skipMeas, 1);
  CHECK_OFFSET(WaveSettings_t, skipUpsc, 17);
  CHECK_FIELD_SIZE(WaveSettings_t, skipUpsc, 1);
  CHECK_OFFSET(WaveSettings_t, skipPred, 18);
  /* The last flag ends at 19 and the record is padded to 20. A two-byte field here would keep that
     total, so only this line would catch it. */
  CHECK_FIELD_SIZE(WaveSettings_t, skipPred, 1);

  CHECK_SIZE(WaveParamsReadOnly_t, 88);
  CHECK_OFFSET(WaveParamsReadOnly_t, nodeCountMeas, 0);
  CHECK_OFFSET(WaveParamsReadOnly_t, nodeCountUpsc, 4);
  CHECK_OFFSET(WaveParamsReadOnly_t, nodeCountPred, 8);
  /* The counts step by four bytes, and this field starts at 16, the next multiple of eight after
     12. The same happens after pointCountPred: 48 + 4 = 52, and periodMeas begins at 56. */
  CHECK_OFFSET(WaveParamsReadOnly_t, dtMeas, 16);
  CHECK_OFFSET(WaveParamsReadOnly_t, dtUpsc, 24);
  CHECK_OFFSET(WaveParamsReadOnly_t, dtPred, 32);
  CHECK_OFFSET(WaveParamsReadOnly_t, pointCountMeas, 40);
  CHECK_OFFSET(WaveParamsReadOnly_t, pointCountUpsc, 44);
  CHECK_OFFSET(WaveParamsReadOnly_t, pointCountPred, 48);
  CHECK_OFFSET(WaveParamsReadOnly_t, periodMeas, 56);
  CHECK_OFFSET(WaveParamsReadOnly_t, periodPred, 64);
  CHECK_OFFSET(WaveParamsReadOnly_t, fluidForceMeas, 72);
  CHECK_OFFSET(WaveParamsReadOnly_t, fluidForcePred, 80);

  return LAYOUT_RESULT();
}
