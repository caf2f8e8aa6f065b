// The C interface's record layouts, pinned where the library is compiled: a
// host matches them byte for byte.
#include <cstddef>

#include "core/dalv.h"

static_assert(sizeof(TaperBase_t) == 104, "TaperBase_t layout");
static_assert(offsetof(TaperBase_t, L) == 32 && offsetof(TaperBase_t, RL) == 80 &&
                  offsetof(TaperBase_t, stressAllowableSlope) == 96,
              "TaperBase_t layout");
static_assert(sizeof(TubingBase_t) == 64 && offsetof(TubingBase_t, E) == 48, "TubingBase_t layout");
static_assert(sizeof(CasingBase_t) == 96 && offsetof(CasingBase_t, type) == 32 &&
                  offsetof(CasingBase_t, grade) == 64,
              "CasingBase_t layout");
static_assert(sizeof(PuInfo_t) == 136 && offsetof(PuInfo_t, A) == 8 &&
                  offsetof(PuInfo_t, MaxStroke) == 72 && offsetof(PuInfo_t, Type) == 80 &&
                  offsetof(PuInfo_t, isDoubleReducer) == 81 && offsetof(PuInfo_t, CBE) == 88 &&
                  offsetof(PuInfo_t, S) == 128,
              "PuInfo_t layout");
