// Exports of the run parameters and solver settings.
#include "core/ExportGuard.h"

extern "C" {

// Moves the run parameters and solver settings in and out of the design as whole records by value,
// so neither side keeps a pointer to the other's data. To change one field, read the record, edit
// it and send it back.
DALV_EXPORT WaveParams_t GetWaveParams(dalv_opaque* h) {
  return guarded(h, __func__, WaveParams_t{}, [](dalv& d) { return d.GetWaveParams(); });
}

DALV_EXPORT int32_t SetWaveParams(dalv_opaque* h, WaveParams_t params) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.SetWaveParams(params); });
}

DALV_EXPORT WaveParamsReadOnly_t GetWaveParamsReadOnly(dalv_opaque* h) {
  return guarded(h, __func__, WaveParamsReadOnly_t{},
                 [](dalv& d) { return d.GetWaveParamsReadOnly(); });
}

// Returns 1 even when the design replaces an invalid algorithm by 0; GetWaveSettings shows the
// value in force.
DALV_EXPORT int32_t SetWaveSettings(dalv_opaque* h, WaveSettings_t settings) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.SetWaveSettings(settings); });
}

DALV_EXPORT WaveSettings_t GetWaveSettings(dalv_opaque* h) {
  return guarded(h, __func__, WaveSettings_t{}, [](dalv& d) { return d.GetWaveSettings(); });
}

}  // extern "C"
