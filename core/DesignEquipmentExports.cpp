// Exports of the rod strings, tubings and casings.
#include <cstring>

#include "base/Text.h"
#include "core/ExportGuard.h"

extern "C" {

// Passes rod tapers, tubings and casings between a C caller and the design behind a handle.
// Exports that take a handle wrap one member call of the same name in a lambda and give it to
// guarded, along with the handle, the export's own name and a zero result. Tapers and tubings
// exist in a Diag and a Pred set, casings in a single one. The array getters receive a bare
// pointer and no capacity, so a caller asks for the matching count first and sizes its buffer from
// that. BuildTaperBase_t needs no design and returns a filled record by value.
DALV_EXPORT int32_t SetDiagTapers(dalv_opaque* h, TaperBase_t* tapers, int32_t count,
                                  double sgFluid) {
  return guarded(h, __func__, int32_t{0},
                 [&](dalv& d) { return d.SetDiagTapers(tapers, count, sgFluid); });
}

DALV_EXPORT int32_t SetPredTapers(dalv_opaque* h, TaperBase_t* tapers, int32_t count,
                                  double sgFluid) {
  return guarded(h, __func__, int32_t{0},
                 [&](dalv& d) { return d.SetPredTapers(tapers, count, sgFluid); });
}

DALV_EXPORT int32_t SetDiagApiTaperByNumber(dalv_opaque* h, int32_t apiNumber,
                                            double plungerDiameter, double totalLength) {
  // No array comes in here: the design gets only the number, the plunger diameter and the total
  // length, so it has to work out the tapers itself.
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) {
    return d.SetDiagApiTaperByNumber(apiNumber, plungerDiameter, totalLength);
  });
}

DALV_EXPORT int32_t SetPredApiTaperByNumber(dalv_opaque* h, int32_t apiNumber,
                                            double plungerDiameter, double totalLength) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) {
    return d.SetPredApiTaperByNumber(apiNumber, plungerDiameter, totalLength);
  });
}

// Read this before GetDiagTapers to size the buffer. The two are separate calls, so the tapers
// must not be replaced between them.
DALV_EXPORT int32_t GetDiagTaperCount(dalv_opaque* h) {
  return guarded(h, __func__, int32_t{0}, [](dalv& d) { return d.GetDiagTaperCount(); });
}

DALV_EXPORT int32_t GetPredTaperCount(dalv_opaque* h) {
  return guarded(h, __func__, int32_t{0}, [](dalv& d) { return d.GetPredTaperCount(); });
}

// The caller owns out, which needs room for as many records as GetDiagTaperCount reports; the
// length cannot be passed along.
DALV_EXPORT int32_t GetDiagTapers(dalv_opaque* h, TaperBase_t* out) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.GetDiagTapers(out); });
}

DALV_EXPORT int32_t GetPredTapers(dalv_opaque* h, TaperBase_t* out) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.GetPredTapers(out); });
}

// The pointer and count go on as given, so count must not exceed the records that tubings really
// holds.
DALV_EXPORT int32_t SetDiagTubings(dalv_opaque* h, TubingBase_t* tubings, int32_t count) {
  return guarded(h, __func__, int32_t{0},
                 [&](dalv& d) { return d.SetDiagTubings(tubings, count); });
}

DALV_EXPORT int32_t SetPredTubings(dalv_opaque* h, TubingBase_t* tubings, int32_t count) {
  return guarded(h, __func__, int32_t{0},
                 [&](dalv& d) { return d.SetPredTubings(tubings, count); });
}

DALV_EXPORT int32_t GetDiagTubingCount(dalv_opaque* h) {
  return guarded(h, __func__, int32_t{0}, [](dalv& d) { return d.GetDiagTubingCount(); });
}

DALV_EXPORT int32_t GetPredTubingCount(dalv_opaque* h) {
  return guarded(h, __func__, int32_t{0}, [](dalv& d) { return d.GetPredTubingCount(); });
}

DALV_EXPORT int32_t GetDiagTubings(dalv_opaque* h, TubingBase_t* out) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.GetDiagTubings(out); });
}

DALV_EXPORT int32_t GetPredTubings(dalv_opaque* h, TubingBase_t* out) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.GetPredTubings(out); });
}

DALV_EXPORT int32_t SetCasings(dalv_opaque* h, CasingBase_t* casings, int32_t count) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.SetCasings(casings, count); });
}

DALV_EXPORT int32_t GetCasingCount(dalv_opaque* h) {
  return guarded(h, __func__, int32_t{0}, [](dalv& d) { return d.GetCasingCount(); });
}

DALV_EXPORT int32_t GetCasings(dalv_opaque* h, CasingBase_t* out) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.GetCasings(out); });
}

DALV_EXPORT TaperBase_t BuildTaperBase_t(const char* id, double L, double D, double W, double T,
                                         double E, double R, double RL) {
  // There is no handle to resolve, hence guardedCall instead of guarded, with an all-zero record
  // as the other possible result.
  return guardedCall(__func__, TaperBase_t{}, [&] {
    TaperBase_t t;
    // Clearing must come before the assignments, which it would otherwise wipe.
    std::memset(&t, 0, sizeof t);  // slopes 0: the rod-string defaults apply
    CopyText(t.id, id);            // NULL gives an empty id
    t.L = L;
    t.D = D;
    t.W = W;
    t.T = T;
    t.E = E;
    t.R = R;
    t.RL = RL;
    return t;
  });
}

}  // extern "C"
