// Exports of the cards, point counts, Fourier term counts and intermediate
// cards.
#include "core/ExportGuard.h"

extern "C" {

// The argument order differs from the design's method, which takes spm first. The call reaches the
// overload in dalv, which hides the state's and holds the design mutex while the card is replaced.
DALV_EXPORT int32_t LoadDyn(dalv_opaque* h, double* positions, double* loads, int32_t count,
                            double spm) {
  return guarded(h, __func__, int32_t{0},
                 [&](dalv& d) { return d.LoadDyn(spm, positions, loads, count); });
}

DALV_EXPORT int32_t GetMeasuredDynoPointCount(dalv_opaque* h) {
  return guarded(h, __func__, int32_t{0}, [](dalv& d) { return d.GetMeasuredDynoPointCount(); });
}

// Also the buffer length for the upscaled getters. It holds even while a rebuild of the card is
// pending, because the rebuild keeps the point count.
DALV_EXPORT int32_t GetUpscaledDynoPointCount(dalv_opaque* h) {
  return guarded(h, __func__, int32_t{0}, [](dalv& d) { return d.GetUpscaledDynoPointCount(); });
}

DALV_EXPORT int32_t GetPredDynoPointCount(dalv_opaque* h) {
  return guarded(h, __func__, int32_t{0}, [](dalv& d) { return d.GetPredDynoPointCount(); });
}

// Buffers sized from an earlier count no longer fit after a successful change, so callers must ask
// for the count again. A count of 0 is accepted and means no card.
DALV_EXPORT int32_t SetUpscaledDynoPointCount(dalv_opaque* h, int32_t n) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.SetUpscaledDynoPointCount(n); });
}

// A 0 has two meanings here: a refused n leaves everything as it was, while a failed fit or
// rebuild comes after work has begun.
DALV_EXPORT int32_t SetFourierCoeffCountPos(dalv_opaque* h, int32_t n) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.SetFourierCoeffCountPos(n); });
}

DALV_EXPORT int32_t SetFourierCoeffCountLoad(dalv_opaque* h, int32_t n) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.SetFourierCoeffCountLoad(n); });
}

DALV_EXPORT int32_t SetSaveIntermediateCards(dalv_opaque* h, dalv_bool meas, dalv_bool pred) {
  // Any nonzero flag counts as true, so 2 and 1 act alike.
  return guarded(h, __func__, int32_t{0},
                 [&](dalv& d) { return d.SetSaveIntermediateCards(meas != 0, pred != 0); });
}

// Card getters: one line each over the design's method of the same name.
#define DALV_CARD_GETTER(NAME, T)                                               \
  DALV_EXPORT int32_t NAME(dalv_opaque* h, T* out) {                            \
    return guarded(h, #NAME, int32_t{0}, [&](dalv& d) { return d.NAME(out); }); \
  }
// NAME serves as exported symbol, guard label and method name, so renaming a method in dalv also
// renames the symbol the host looks up.
#define DALV_CARD_PAIR_GETTER(NAME)                                                          \
  DALV_EXPORT int32_t NAME(dalv_opaque* h, double* positions, double* loads) {               \
    return guarded(h, #NAME, int32_t{0}, [&](dalv& d) { return d.NAME(positions, loads); }); \
  }

DALV_CARD_PAIR_GETTER(GetMeasuredDyno)
DALV_CARD_PAIR_GETTER(GetMeasuredPump)
DALV_CARD_GETTER(GetMeasuredPumpColors, int32_t)
DALV_CARD_GETTER(GetMeasuredPumpVelocity, double)
DALV_CARD_GETTER(GetMeasuredPumpChamberPressure, double)
DALV_CARD_PAIR_GETTER(GetUpscaledDyno)
DALV_CARD_PAIR_GETTER(GetUpscaledPump)
DALV_CARD_GETTER(GetUpscaledPumpColors, int32_t)
DALV_CARD_GETTER(GetUpscaledPumpVelocity, double)
DALV_CARD_GETTER(GetUpscaledPumpChamberPressure, double)
DALV_CARD_PAIR_GETTER(GetPredDyno)
DALV_CARD_PAIR_GETTER(GetPredPump)
DALV_CARD_GETTER(GetPredPumpColors, int32_t)
DALV_CARD_GETTER(GetPredPumpVelocity, double)
DALV_CARD_GETTER(GetPredPumpChamberPressure, double)
DALV_CARD_GETTER(GetMeasuredPumpVelocityNormalized, double)
DALV_CARD_GETTER(GetUpscaledPumpVelocityNormalized, double)
DALV_CARD_GETTER(GetPredPumpVelocityNormalized, double)
DALV_CARD_GETTER(GetMeasuredPumpChamberPressureNormalized, double)
DALV_CARD_GETTER(GetUpscaledPumpChamberPressureNormalized, double)
DALV_CARD_GETTER(GetPredPumpChamberPressureNormalized, double)

#undef DALV_CARD_GETTER
#undef DALV_CARD_PAIR_GETTER

DALV_EXPORT int32_t GetIntermediateCard(dalv_opaque* h, int32_t node, int32_t dynoType,
                                        double* positions, double* loads) {
  return guarded(h, __func__, int32_t{0},
                 [&](dalv& d) { return d.GetIntermediateCard(node, dynoType, positions, loads); });
}

// Unlike the card at one node, the buffers need one entry per node plus one, not one per point:
// 100 nodes take 101 doubles. A refused call leaves them untouched, where GetIntermediateCard
// fills them with zeros.
DALV_EXPORT int32_t GetIntermediateTimeSlice(dalv_opaque* h, int32_t step, int32_t dynoType,
                                             double* positions, double* loads) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) {
    return d.GetIntermediateTimeSlice(step, dynoType, positions, loads);
  });
}

}  // extern "C"

// C++ linkage: the host finds it as _Z21SetPredDynoPointCountP11dalv_opaquei.
DALV_EXPORT int32_t SetPredDynoPointCount(dalv_opaque* h, int32_t n) {
  // The mangled name encodes the parameter types, with the final i standing for int, so widening n
  // or moving this function into the extern "C" block would change the symbol and break the host's
  // lookup.
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.SetPredDynoPointCount(n); });
}
