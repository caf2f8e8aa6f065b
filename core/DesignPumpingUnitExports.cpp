// Exports of the pumping unit and its permissible loads.
#include "core/ExportGuard.h"

extern "C" {

// The record is returned by value, so a refused handle gives an all-zero PuInfo_t instead of an
// error code.
DALV_EXPORT PuInfo_t GetPuInfo(dalv_opaque* h) {
  return guarded(h, __func__, PuInfo_t{}, [](dalv& d) { return d.GetPuInfo(); });
}

DALV_EXPORT int32_t SetPuInfo(dalv_opaque* h, PuInfo_t info) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.SetPuInfo(info); });
}

DALV_EXPORT int32_t SetPuApi(dalv_opaque* h, PuApi_t info) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.SetPuApi(info); });
}

DALV_EXPORT int32_t SetPuByName(dalv_opaque* h, const char* name) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.SetPuByName(name); });
}

// Two finite bounds are needed for masking: a NaN or infinite one leaves the curve whole. With
// bounds 0 and 9000, a load of 9500 comes back as NaN.
DALV_EXPORT int32_t GetPermissibleLoads(dalv_opaque* h, double* positions, double* loads, int32_t n,
                                        double minLoad, double maxLoad) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) {
    return d.GetPermissibleLoads(positions, loads, n, minLoad, maxLoad);
  });
}

}  // extern "C"
