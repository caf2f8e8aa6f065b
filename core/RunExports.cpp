// Exports of the run driver, the run results and the rod loading.
#include "core/ExportGuard.h"

extern "C" {

DALV_EXPORT int32_t RunDesign(dalv_opaque* h) {
  // __func__ is evaluated out here because inside the lambda it would name the lambda's own
  // operator(). The braces compile only for a non-narrowing conversion and give the lambda the
  // same int32_t type as the 0 beside it.
  return guarded(h, __func__, int32_t{0}, [](dalv& d) { return int32_t{d.RunDesign()}; });
}

DALV_EXPORT WaveResult_t GetWaveResults(dalv_opaque* h) {
  // The empty braces zero the record's members, so this value carries no indeterminate figures.
  return guarded(h, __func__, WaveResult_t{}, [](dalv& d) { return d.GetWaveResults(); });
}

DALV_EXPORT double CalculateFo(dalv_opaque* h) {
  return guarded(h, __func__, 0.0, [](dalv& d) { return d.CalculateFo(); });
}

DALV_EXPORT double CalculateKrToDepth(dalv_opaque* h, double depth) {
  // Capturing depth by reference works because the parameter outlives the call to guarded.
  return guarded(h, __func__, 0.0, [&](dalv& d) { return d.CalculateKrToDepth(depth); });
}

// Sizes the host's buffers for GetMeasuredRodLoading: a count of 50 means five arrays of 50
// doubles, 400 bytes each.
DALV_EXPORT int32_t GetMeasuredRodLoadingCount(dalv_opaque* h) {
  return guarded(h, __func__, int32_t{0}, [](dalv& d) { return d.GetMeasuredRodLoadingCount(); });
}

DALV_EXPORT int32_t GetUpscaledRodLoadingCount(dalv_opaque* h) {
  return guarded(h, __func__, int32_t{0}, [](dalv& d) { return d.GetUpscaledRodLoadingCount(); });
}

DALV_EXPORT int32_t GetPredRodLoadingCount(dalv_opaque* h) {
  return guarded(h, __func__, int32_t{0}, [](dalv& d) { return d.GetPredRodLoadingCount(); });
}

DALV_EXPORT int32_t GetMeasuredRodLoading(dalv_opaque* h, double* depth, double* maxLoad,
                                          double* minLoad, double* maxPercent, double* minPercent) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) {
    // All five pointers have the same type, so the compiler cannot notice a swap: depth first,
    // then loads, then percents, maximum before minimum.
    return d.GetMeasuredRodLoading(depth, maxLoad, minLoad, maxPercent, minPercent);
  });
}

DALV_EXPORT int32_t GetUpscaledRodLoading(dalv_opaque* h, double* depth, double* maxLoad,
                                          double* minLoad, double* maxPercent, double* minPercent) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) {
    return d.GetUpscaledRodLoading(depth, maxLoad, minLoad, maxPercent, minPercent);
  });
}

// Takes its buffers in the same order as the measured and upscaled getters; keep the three
// signatures alike.
DALV_EXPORT int32_t GetPredRodLoading(dalv_opaque* h, double* depth, double* maxLoad,
                                      double* minLoad, double* maxPercent, double* minPercent) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) {
    return d.GetPredRodLoading(depth, maxLoad, minLoad, maxPercent, minPercent);
  });
}

}  // extern "C"
