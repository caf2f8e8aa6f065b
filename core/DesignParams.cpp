// Run parameters and solver settings of the design: spread over the three
// run configurations, their rod strings and tubings, with the dirty and
// recompute flags the run needs.
#include <algorithm>
#include <cmath>

#include "core/DalvObject.h"
#include "base/FiniteFields.h"
#include "base/Log.h"
#include "wave/EngineConstants.h"

WaveParams_t dalv::GetWaveParams() const {
  WaveParams_t p{};
  p.wellDepth = wellDepth;
  p.spmDiag = measConfig.spm;
  p.spmPred = predConfig.spm;
  p.dampingUpDiag = measConfig.dampingUp;
  p.dampingDownDiag = measConfig.dampingDown;
  p.dampingUpPred = predConfig.dampingUp;
  p.dampingDownPred = predConfig.dampingDown;
  p.sgFluidDiag = measConfig.sgFluid;
  p.sgFluidPred = predConfig.sgFluid;
  p.viscosityDiag = measConfig.viscosity;
  p.viscosityPred = predConfig.viscosity;
  p.plungerDiameterDiag = measConfig.plungerDiameter;
  p.plungerLengthDiag = measConfig.plungerLength;
  p.plungerFitDiag = measConfig.plungerFit;
  p.plungerDiameterPred = predConfig.plungerDiameter;
  p.plungerLengthPred = predConfig.plungerLength;
  p.plungerFitPred = predConfig.plungerFit;
  p.tubingPressureDiag = measConfig.tubingPressure;
  p.casingPressureDiag = measConfig.casingPressure;
  p.tubingPressurePred = predConfig.tubingPressure;
  p.casingPressurePred = predConfig.casingPressure;
  p.fluidLevelDiag = measConfig.fluidLevel;
  p.fluidLevelPred = predConfig.fluidLevel;
  p.pumpDepthDiag = measConfig.GetPumpDepth();
  p.pumpDepthPred = predConfig.GetPumpDepth();
  p.anchorDepthDiag = measConfig.GetAnchorDepth();
  p.anchorDepthPred = predConfig.GetAnchorDepth();
  p.fo = fo;
  p.fillage = fillage;
  p.compression = compression;
  p.usePumpingUnitForPosition = usePumpingUnitForPosition ? 1 : 0;
  return p;
}

namespace {

// Name of the first field of the record that is not a finite number.
const char* firstNonFiniteParam(const WaveParams_t& p) {
  const NamedValue values[] = {
      {"wellDepth", p.wellDepth},
      {"spmDiag", p.spmDiag},
      {"spmPred", p.spmPred},
      {"dampingUpDiag", p.dampingUpDiag},
      {"dampingDownDiag", p.dampingDownDiag},
      {"dampingUpPred", p.dampingUpPred},
      {"dampingDownPred", p.dampingDownPred},
      {"sgFluidDiag", p.sgFluidDiag},
      {"sgFluidPred", p.sgFluidPred},
      {"viscosityDiag", p.viscosityDiag},
      {"viscosityPred", p.viscosityPred},
      {"plungerDiameterDiag", p.plungerDiameterDiag},
      {"plungerLengthDiag", p.plungerLengthDiag},
      {"plungerFitDiag", p.plungerFitDiag},
      {"plungerDiameterPred", p.plungerDiameterPred},
      {"plungerLengthPred", p.plungerLengthPred},
      {"plungerFitPred", p.plungerFitPred},
      {"tubingPressureDiag", p.tubingPressureDiag},
      {"casingPressureDiag", p.casingPressureDiag},
      {"tubingPressurePred", p.tubingPressurePred},
      {"casingPressurePred", p.casingPressurePred},
      {"fluidLevelDiag", p.fluidLevelDiag},
      {"fluidLevelPred", p.fluidLevelPred},
      {"pumpDepthDiag", p.pumpDepthDiag},
      {"pumpDepthPred", p.pumpDepthPred},
      {"anchorDepthDiag", p.anchorDepthDiag},
      {"anchorDepthPred", p.anchorDepthPred},
      {"fo", p.fo},
      {"fillage", p.fillage},
      {"compression", p.compression},
  };
  return FirstNonFinite(values);
}

void raiseRecomputeFlags(WaveConfig& c) { c.needsUpdateCDTs = c.needsBuildFeaNodes = true; }

// A new SG changes the buoyant weights of the rod string and, through them,
// the nodes' weights below and fluid forces: refinalise and rebuild.
void applySg(WaveConfig& c, double sg) {
  c.sgFluid = sg;
  if (TaperObj* rods = c.GetTaperObj()) rods->finalizeTapers(sg);
  raiseRecomputeFlags(c);
}

// Stores `value` in `field` when it differs; says whether it did.
bool storeChanged(double& field, double value) {
  if (field == value) return false;
  field = value;
  return true;
}

// Refinalises a configuration's tubing after a depth change; a
// configuration without tubing only logs that.
void refinalizeTubing(WaveConfig& c) {
  if (TubingObj* tubing = c.GetTubingObj()) tubing->finalizeTubings();
}

}  // namespace

int32_t dalv::SetWaveParams(WaveParams_t p) {
  if (const char* field = firstNonFiniteParam(p)) {
    Logme("ERROR: SetWaveParams: %s is not a finite number; nothing changed", field);
    return 0;
  }
  wellDepth = p.wellDepth;

  if (p.spmDiag != measConfig.spm) {
    measConfig.SetSpm(p.spmDiag);
    upscConfig.SetSpm(p.spmDiag);
    measDirty = upscDirty = true;
  }
  if (p.spmPred != predConfig.spm) {
    predConfig.SetSpm(p.spmPred);
    predDirty = true;
  }
  if (p.dampingUpDiag != measConfig.dampingUp || p.dampingDownDiag != measConfig.dampingDown) {
    measConfig.SetDampingFactors(p.dampingUpDiag, p.dampingDownDiag);
    upscConfig.SetDampingFactors(p.dampingUpDiag, p.dampingDownDiag);
    measDirty = upscDirty = true;
  }
  if (p.dampingUpPred != predConfig.dampingUp || p.dampingDownPred != predConfig.dampingDown) {
    predConfig.SetDampingFactors(p.dampingUpPred, p.dampingDownPred);
    predDirty = true;
  }
  if (p.sgFluidDiag != measConfig.sgFluid) {
    applySg(measConfig, p.sgFluidDiag);
    applySg(upscConfig, p.sgFluidDiag);
    measDirty = upscDirty = true;
  }
  if (p.sgFluidPred != predConfig.sgFluid) {
    applySg(predConfig, p.sgFluidPred);
    predDirty = true;
  }

  // Pump and fluid values.  The diagnostic solver reads none of them; the
  // predictive pump model reads the plunger, the viscosity and the
  // pressures, so a change there runs PRED again.
  for (WaveConfig* c : {&measConfig, &upscConfig}) {
    c->viscosity = p.viscosityDiag;
    c->plungerDiameter = p.plungerDiameterDiag;
    c->plungerLength = p.plungerLengthDiag;
    c->plungerFit = p.plungerFitDiag;
    c->tubingPressure = p.tubingPressureDiag;
    c->casingPressure = p.casingPressureDiag;
    c->fluidLevel = p.fluidLevelDiag;
  }
  bool pumpModelChanged = false;
  pumpModelChanged |= storeChanged(predConfig.viscosity, p.viscosityPred);
  pumpModelChanged |= storeChanged(predConfig.plungerDiameter, p.plungerDiameterPred);
  pumpModelChanged |= storeChanged(predConfig.plungerLength, p.plungerLengthPred);
  pumpModelChanged |= storeChanged(predConfig.plungerFit, p.plungerFitPred);
  pumpModelChanged |= storeChanged(predConfig.tubingPressure, p.tubingPressurePred);
  pumpModelChanged |= storeChanged(predConfig.casingPressure, p.casingPressurePred);
  predConfig.fluidLevel = p.fluidLevelPred;
  if (pumpModelChanged) predDirty = true;

  // Pump and anchor depths live in the tubings.  Without a tubing the values
  // in force are the bottom of the rod string and -1; another value has
  // nowhere to go, which the setters log.
  bool diagTubingChanged = false, predTubingChanged = false;
  if (p.pumpDepthDiag != measConfig.GetPumpDepth()) {
    measConfig.SetPumpDepth(p.pumpDepthDiag);
    upscConfig.SetPumpDepth(p.pumpDepthDiag);
    diagTubingChanged = true;
  }
  if (p.pumpDepthPred != predConfig.GetPumpDepth()) {
    predConfig.SetPumpDepth(p.pumpDepthPred);
    predTubingChanged = true;
  }
  if (p.anchorDepthDiag != measConfig.GetAnchorDepth()) {
    measConfig.SetAnchorDepth(p.anchorDepthDiag);
    upscConfig.SetAnchorDepth(p.anchorDepthDiag);
    diagTubingChanged = true;
  }
  if (p.anchorDepthPred != predConfig.GetAnchorDepth()) {
    predConfig.SetAnchorDepth(p.anchorDepthPred);
    predTubingChanged = true;
  }
  if (diagTubingChanged) {
    measDirty = upscDirty = true;
    refinalizeTubing(measConfig);
    refinalizeTubing(upscConfig);
  }
  if (predTubingChanged) {
    predDirty = true;
    refinalizeTubing(predConfig);
  }

  // Pump-model values of the design.
  if (p.fo != fo) {
    fo = p.fo;
    predDirty = true;
  }
  if (p.compression != compression) {
    compression = p.compression;
    predDirty = true;
  }
  const bool usePu = p.usePumpingUnitForPosition != 0;
  if (usePu != usePumpingUnitForPosition) {
    usePumpingUnitForPosition = usePu;
    predDirty = true;
  }
  if (p.fillage != fillage) {
    fillage = std::min(std::max(p.fillage, 0.0), 1.0);
    predDirty = true;
  }

  // Fo and the pump pressures of the predictive values, on every call.
  resultFo = CalculateFo();
  resultIntakePressure = CalculatePumpIntakePressure();
  resultDischargePressure = CalculatePumpDischargePressure();
  return 1;
}

namespace {

// Fluid force on a configuration's bottom node; 0 without nodes.
double bottomFluidForce(const WaveConfig& c) {
  const FiniteElementNode* pump = c.GetFeaNodePump();
  if (!pump) return 0;
  return pump->areaFt2 * c.GetPumpDepth() * c.sgFluid * kFluidGradient;
}

}  // namespace

WaveParamsReadOnly_t dalv::GetWaveParamsReadOnly() const {
  WaveParamsReadOnly_t r{};
  r.nodeCountMeas = measConfig.nodeCount;
  r.nodeCountUpsc = upscConfig.nodeCount;
  r.nodeCountPred = predConfig.nodeCount;
  r.dtMeas = measConfig.dt;
  r.dtUpsc = upscConfig.dt;
  r.dtPred = predConfig.dt;
  r.pointCountMeas = measConfig.pointCount;
  r.pointCountUpsc = upscConfig.pointCount;
  r.pointCountPred = predConfig.pointCount;
  r.periodMeas = measConfig.period;
  r.periodPred = predConfig.period;
  r.fluidForceMeas = bottomFluidForce(measConfig);
  r.fluidForcePred = bottomFluidForce(predConfig);
  return r;
}

WaveSettings_t dalv::GetWaveSettings() const {
  WaveSettings_t s = settings;
  s.extraParams = 0;
  return s;
}

int32_t dalv::SetWaveSettings(WaveSettings_t s) {
  if (s.predAlgorithmType != settings.predAlgorithmType) {
    int32_t algorithm = s.predAlgorithmType;
    if (static_cast<uint32_t>(algorithm) > 2u) {
      Logme("Invalid predAlgorithmType %d, using STANDARD", algorithm);
      algorithm = 0;
    }
    settings.predAlgorithmType = algorithm;
    predConfig.algorithm = algorithm;
    predDirty = true;
    raiseRecomputeFlags(predConfig);
  }
  if (s.predNodesPerSection != predConfig.minNodesPerTaper) {
    if (s.predNodesPerSection >= 1 && s.predNodesPerSection <= 1000) {
      settings.predNodesPerSection = s.predNodesPerSection;
      predConfig.minNodesPerTaper = s.predNodesPerSection;
    } else {
      Logme("Invalid predNodesPerSection");
    }
    predDirty = true;
    raiseRecomputeFlags(predConfig);
  }
  // Flag bytes: any value but 0 is true.
  const dalv_bool subtract = s.subtractBuoyancyForce != 0;
  if (subtract != settings.subtractBuoyancyForce) {
    settings.subtractBuoyancyForce = subtract;
    measDirty = upscDirty = predDirty = true;
  }
  const dalv_bool shift = s.shiftPositionsToZero != 0;
  if (shift != settings.shiftPositionsToZero) {
    settings.shiftPositionsToZero = shift;
    measDirty = upscDirty = predDirty = true;
  }
  if (s.extraParams != 0) Logme("extraParams: %d", s.extraParams);
  settings.skipMeas = s.skipMeas != 0;
  settings.skipUpsc = s.skipUpsc != 0;
  settings.skipPred = s.skipPred != 0;
  return 1;
}
