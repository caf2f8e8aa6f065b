// The design's document to and from the design service, and their exports.
#include "designfiles/DesignServiceDocuments.h"

#include <nlohmann/json.hpp>

#include "base/Log.h"
#include "cloud/awslink.h"
#include "core/ExportGuard.h"
#include "designfiles/DesignDocument.h"
#include "designfiles/DesignDocumentReader.h"

int32_t SaveDesignToService(dalv& d, bool overwrite) {
  return d.cloud->SaveDesign(overwrite, BuildDesignJson(d)) ? 1 : 0;
}

int32_t ReadDesignFromService(dalv& d, const char* id) {
  if (!id) {
    Logme("ERROR: GetDesign: null design id");
    return 0;
  }
  if (!IsUsableDesignId(id, false, "GetDesign")) return 0;  // logged there
  const nlohmann::json doc = d.cloud->GetDesign(id);
  if (doc.is_null() || (doc.is_structured() && doc.empty())) {
    Logme("GetDesign failed. id:%s was empty", id);
    return 0;
  }
  // The identifier is set with the values, all or nothing: after a read that
  // fails the design keeps both its identifier and its values, so a later
  // overwriting save cannot put them under the identifier of a design that
  // was never loaded.
  return d.ReadAllOrNothing([&](DesignState& staged) {
    staged.SetDesignID(id);
    return ReadDesignDocument(staged, doc);
  });
}

extern "C" {

DALV_EXPORT int32_t SaveCurrentDesign(dalv_opaque* h, dalv_bool overwrite) {
  return guarded(h, __func__, int32_t{0},
                 [&](dalv& d) { return SaveDesignToService(d, overwrite != 0); });
}

DALV_EXPORT int32_t GetDesign(dalv_opaque* h, const char* id) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return ReadDesignFromService(d, id); });
}

}  // extern "C"
