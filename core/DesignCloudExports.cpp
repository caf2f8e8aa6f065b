// Exports of the design's cloud link: sign-in, the design service's listing
// and deletion.  The calls that move a design's document are the document's
// (designfiles/DesignServiceDocuments.cpp).
#include "core/ExportGuard.h"

extern "C" {

DALV_EXPORT int32_t Login(dalv_opaque* h, const char* user, const char* password) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.Login(user, password); });
}

DALV_EXPORT int32_t Logout(dalv_opaque* h) {
  return guarded(h, __func__, int32_t{0}, [](dalv& d) { return d.Logout(); });
}

DALV_EXPORT int32_t FetchDesigns(dalv_opaque* h, dalv_bool refresh) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.FetchDesigns(refresh != 0); });
}

DALV_EXPORT int32_t GetDesigns(dalv_opaque* h, DesignInfo_t* out) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.GetDesigns(out); });
}

DALV_EXPORT int32_t DeleteDesign(dalv_opaque* h, const char* id) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.DeleteDesign(id); });
}

DALV_EXPORT void Test(dalv_opaque* h) {
  guardedVoid(h, __func__, [](dalv& d) { d.Test(); });
}

}  // extern "C"
