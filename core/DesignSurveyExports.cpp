// Exports of the deviation survey.
#include "core/ExportGuard.h"

extern "C" {

// A refused handle also gives 0, the same answer as an empty survey.
DALV_EXPORT int32_t GetDeviationSurveyCount(dalv_opaque* h) {
  return guarded(h, __func__, int32_t{0}, [](dalv& d) { return d.GetDeviationSurveyCount(); });
}

DALV_EXPORT int32_t GetDeviationSurvey(dalv_opaque* h, DeviationSurveyPoint_t* out) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.GetDeviationSurvey(out); });
}

// The three arrays are only read, and copied before the call returns, so the host keeps ownership
// of them.
DALV_EXPORT int32_t SetDeviationSurvey(dalv_opaque* h, int32_t count, double* md,
                                       double* inclination, double* azimuth) {
  return guarded(h, __func__, int32_t{0},
                 [&](dalv& d) { return d.SetDeviationSurvey(count, md, inclination, azimuth); });
}

// Besides storing the survey, a non-empty call moves the design's well depth to the last md.
DALV_EXPORT int32_t SetDeviationSurveyWithMIA(dalv_opaque* h, int32_t count, double* mia) {
  return guarded(h, __func__, int32_t{0},
                 [&](dalv& d) { return d.SetDeviationSurveyWithMIA(count, mia); });
}

}  // extern "C"
