// Exports of the design files, the CSV export and the card texts.
#include "core/ExportGuard.h"
#include "designfiles/CardText.h"
#include "designfiles/DesignFileDispatch.h"

extern "C" {

// The 0 handed to guarded is the same value ReadDesignFileAt answers for a failed read, so callers
// test for a single failure value.
DALV_EXPORT int32_t ParseDesignFile(dalv_opaque* h, const char* path) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return ReadDesignFileAt(d, path); });
}

// `type` is one of the letters 'R', 'S', 'Q' or 'Z', and the caller has to supply it because bare
// text has no extension to go by.
DALV_EXPORT int32_t ParseDesignFileContents(dalv_opaque* h, const char* text, char type) {
  return guarded(h, __func__, int32_t{0},
                 [&](dalv& d) { return ReadDesignFileText(d, text, type); });
}

DALV_EXPORT int32_t WriteDesignFile(dalv_opaque* h, const char* path) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return WriteDesignFileAt(d, path); });
}

// The extension of `path` settles the format, so an output named "out.qrd" needs a QRod template.
DALV_EXPORT int32_t WriteDesignFileWithTemplate(dalv_opaque* h, const char* path,
                                                const char* templatePath) {
  return guarded(h, __func__, int32_t{0},
                 [&](dalv& d) { return WriteDesignFileAtWithTemplate(d, path, templatePath); });
}

// Takes card text, not a design, so no type letter is asked for.
DALV_EXPORT int32_t LoadDynFromFileContents(dalv_opaque* h, const char* text) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return LoadCardText(d, text); });
}

DALV_EXPORT int32_t LoadDynFromFile(dalv_opaque* h, const char* path) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return LoadCardFile(d, path); });
}

}  // extern "C"
