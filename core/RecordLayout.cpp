// The C interface's record layouts, pinned where the library is compiled: a
// host matches them byte for byte.
#include <cstddef>

#include "dalv/dalv.h"

// 32 id bytes and nine doubles: 32 + 72 = 104, no padding.
static_assert(sizeof(TaperBase_t) == 104, "TaperBase_t layout");
static_assert(offsetof(TaperBase_t, L) == 32 && offsetof(TaperBase_t, RL) == 80 &&
                  offsetof(TaperBase_t, stressAllowableSlope) == 96,
              "TaperBase_t layout");
static_assert(sizeof(TubingBase_t) == 64 && offsetof(TubingBase_t, E) == 48, "TubingBase_t layout");
// Four doubles fill the first 32 bytes, so lengthening either text moves grade or the size.
static_assert(sizeof(CasingBase_t) == 96 && offsetof(CasingBase_t, type) == 32 &&
                  offsetof(CasingBase_t, grade) == 64,
              "CasingBase_t layout");
// Rotate and 4 bytes of padding put A at 8; the single bytes at 80 and 81 need 6 more before CBE
// at 88.
static_assert(sizeof(PuInfo_t) == 136 && offsetof(PuInfo_t, A) == 8 &&
                  offsetof(PuInfo_t, MaxStroke) == 72 && offsetof(PuInfo_t, Type) == 80 &&
                  offsetof(PuInfo_t, isDoubleReducer) == 81 && offsetof(PuInfo_t, CBE) == 88 &&
                  offsetof(PuInfo_t, S) == 128,
              "PuInfo_t layout");

// Thirty doubles end at 240, then the flag and 7 bytes of tail padding make 248. Another flag
// would fit into that padding without changing the size.
static_assert(sizeof(WaveParams_t) == 248 && offsetof(WaveParams_t, spmPred) == 16 &&
                  offsetof(WaveParams_t, plungerDiameterDiag) == 88 &&
                  offsetof(WaveParams_t, tubingPressureDiag) == 136 &&
                  offsetof(WaveParams_t, fo) == 216 && offsetof(WaveParams_t, compression) == 232 &&
                  offsetof(WaveParams_t, usePumpingUnitForPosition) == 240,
              "WaveParams_t layout");
// Two padding bytes follow the flags at 8 and 9 to align extraParams; one more after skipPred
// rounds 19 up to 20.
static_assert(sizeof(WaveSettings_t) == 20 &&
                  offsetof(WaveSettings_t, subtractBuoyancyForce) == 8 &&
                  offsetof(WaveSettings_t, shiftPositionsToZero) == 9 &&
                  offsetof(WaveSettings_t, extraParams) == 12 &&
                  offsetof(WaveSettings_t, skipMeas) == 16 &&
                  offsetof(WaveSettings_t, skipPred) == 18,
              "WaveSettings_t layout");
// Each group of three int32_t is followed by 4 padding bytes: 12 becomes 16 for dtMeas, 52 becomes
// 56 for periodMeas.
static_assert(sizeof(WaveParamsReadOnly_t) == 88 && offsetof(WaveParamsReadOnly_t, dtMeas) == 16 &&
                  offsetof(WaveParamsReadOnly_t, pointCountMeas) == 40 &&
                  offsetof(WaveParamsReadOnly_t, periodMeas) == 56 &&
                  offsetof(WaveParamsReadOnly_t, fluidForcePred) == 80,
              "WaveParamsReadOnly_t layout");
// The two int32_t fill 8 bytes together, so md needs no padding before it.
static_assert(sizeof(DeviationSurveyPoint_t) == 64 && offsetof(DeviationSurveyPoint_t, md) == 8 &&
                  offsetof(DeviationSurveyPoint_t, reservedValues) == 32,
              "DeviationSurveyPoint_t layout");
// A change of this size also shifts the offsets pinned for WaveResult_t below.
static_assert(sizeof(WaveResultBlock_t) == 152 && offsetof(WaveResultBlock_t, foOverSkr) == 64 &&
                  offsetof(WaveResultBlock_t, surfaceStroke) == 88 &&
                  offsetof(WaveResultBlock_t, slippage) == 144,
              "WaveResultBlock_t layout");
// One 152-byte block separates diag from pred, 8 + 152 = 160, and pred from pumpEventStep, 160 +
// 152 = 312.
static_assert(sizeof(WaveResult_t) == 352 && offsetof(WaveResult_t, diag) == 8 &&
                  offsetof(WaveResult_t, pred) == 160 &&
                  offsetof(WaveResult_t, pumpEventStep) == 312 &&
                  offsetof(WaveResult_t, fo) == 328 &&
                  offsetof(WaveResult_t, pumpDischargePressure) == 344,
              "WaveResult_t layout");
