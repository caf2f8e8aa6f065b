// The diagnostic solve of the design's MEAS and UPSC configurations with its
// settings, and the card extremes the run results report.
#include <cfloat>

#include "base/Log.h"
#include "core/DalvObject.h"
#include "wave/DiagnosticSolver.h"

int DesignState::CalcWaveDiag(WaveConfig* config) {
  if (!config) {
    Logme("Cannot run CalcWaveDiag() because all fields have not been set.");
    return 0;
  }
  if (config == &upscConfig) BuildUpscaledCardIfDue();
  DiagnosticOptions options;
  options.subtractBuoyancyForce = settings.subtractBuoyancyForce != 0;
  options.shiftPositionsToZero = settings.shiftPositionsToZero != 0;
  return SolveDiagnostic(*config, options);
}

namespace {

// Maximum and minimum of n values (NaN skipped); the start values without any.
void scanExtremes(const double* x, int n, double& max, double& min) {
  max = -DBL_MAX;
  min = DBL_MAX;
  if (!x) return;
  for (int i = 0; i < n; ++i) {
    if (x[i] > max) max = x[i];
    if (x[i] < min) min = x[i];
  }
}

}  // namespace

void DesignState::updateMeasSurfaceMaxMin() {
  const WaveConfig& m = measConfig;
  scanExtremes(m.surfacePosition, m.pointCount, measSurfacePosMax, measSurfacePosMin);
  scanExtremes(m.surfaceLoad, m.pointCount, measSurfaceLoadMax, measSurfaceLoadMin);
}

void DesignState::UpdateMeasDynoMaxMin() {
  const WaveConfig& m = measConfig;
  updateMeasSurfaceMaxMin();
  scanExtremes(m.pumpPosition, m.pointCount, measPumpPosMax, measPumpPosMin);
  scanExtremes(m.pumpLoad, m.pointCount, measPumpLoadMax, measPumpLoadMin);
}

void DesignState::UpdatePredDynoMaxMin() {
  const WaveConfig& p = predConfig;
  scanExtremes(p.pumpPosition, p.pointCount, predPumpPosMax, predPumpPosMin);
  scanExtremes(p.pumpLoad, p.pointCount, predPumpLoadMax, predPumpLoadMin);
}
