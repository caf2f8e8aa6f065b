// Run parameters and solver settings of the design: spread over the three
// run configurations, their rod strings and tubings, with the dirty and
// recompute flags the run needs.
#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "core/DalvObject.h"
#include "wave/EngineConstants.h"

WaveParams_t DesignState::GetWaveParams() const {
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

void raiseRecomputeFlags(WaveConfig& c) { c.needsUpdateCDTs = c.needsBuildFeaNodes = true; }

// A new SG changes the buoyant weights of the rod string and, through them,
// the nodes' weights below and fluid forces: refinalise and rebuild.
void applySg(WaveConfig& c, double sg) {
  c.sgFluid = sg;
  if (TaperObj* rods = c.GetTaperObj()) rods->finalizeTapers(sg);
  raiseRecomputeFlags(c);
}

// Refinalises a configuration's tubing after a depth change; a
// configuration without tubing only logs that.
void refinalizeTubing(WaveConfig& c) {
  if (TubingObj* tubing = c.GetTubingObj()) tubing->finalizeTubings();
}

// What a changed field asks of the design beyond being stored.  A field that
// marks nothing is stored on every call; the others only when they differ
// from the value in force.
enum class Marks {
  Nothing,
  DiagRuns,    // MEAS and UPSC run again
  PredRuns,    // PRED runs again
  DiagTubing,  // as DiagRuns, and their tubings are refinalised
  PredTubing,  // as PredRuns, and its tubing is refinalised
};

// One field of the record: where its value in force is read and how a new
// one is stored.  Diag values go to the measured and the upscaled
// configuration alike; the value in force is the measured one's.
struct ParamField {
  const char* name;
  double WaveParams_t::*sent;
  double (*inForce)(const DesignState&);
  void (*store)(DesignState&, const WaveParams_t&);
  Marks marks;
};

// A row for the field `name`: `read` is the value in force of configuration
// `c`, and `store` puts p.name into `c`, for both diagnostic configurations
// (DIAG_FIELD) or the predictive one (PRED_FIELD).  DESIGN_FIELD stores
// `value` in the design's member of the field's name.
// clang-format off
#define DIAG_FIELD(name, read, store, marks)                                       \
  {#name, &WaveParams_t::name,                                                     \
   [](const DesignState& d) {                                                             \
     const WaveConfig& c = d.measConfig;                                           \
     return read;                                                                  \
   },                                                                              \
   [](DesignState& d, const WaveParams_t& p) {                                            \
     for (WaveConfig* each : {&d.measConfig, &d.upscConfig}) {                     \
       WaveConfig& c = *each;                                                      \
       store;                                                                      \
     }                                                                             \
   },                                                                              \
   marks}
#define PRED_FIELD(name, read, store, marks)  \
  {#name, &WaveParams_t::name,                \
   [](const DesignState& d) {                        \
     const WaveConfig& c = d.predConfig;      \
     return read;                             \
   },                                         \
   [](DesignState& d, const WaveParams_t& p) {       \
     WaveConfig& c = d.predConfig;            \
     store;                                   \
   },                                         \
   marks}
// A plain value of a configuration, stored as sent.
#define DIAG_VALUE(name, member, marks) DIAG_FIELD(name, c.member, c.member = p.name, marks)
#define PRED_VALUE(name, member, marks) PRED_FIELD(name, c.member, c.member = p.name, marks)
#define DESIGN_FIELD(name, value, marks)                                \
  {#name, &WaveParams_t::name, [](const DesignState& d) { return d.name; }, \
   [](DesignState& d, const WaveParams_t& p) { d.name = value; }, marks}
// clang-format on

// Every finite-valued field, in the record's order, which is also the order
// the values are applied in: the rod string's SG before the depths that
// refinalise the tubings.  The pump and fluid values of the diagnostic runs
// mark nothing because the diagnostic solver reads none of them; the
// predictive pump model reads the plunger, the viscosity and the pressures.
const ParamField kParamFields[] = {
    DESIGN_FIELD(wellDepth, p.wellDepth, Marks::Nothing),
    DIAG_FIELD(spmDiag, c.spm, c.SetSpm(p.spmDiag), Marks::DiagRuns),
    PRED_FIELD(spmPred, c.spm, c.SetSpm(p.spmPred), Marks::PredRuns),
    // Either damping factor sets both, as SetDampingFactors takes the pair.
    DIAG_FIELD(dampingUpDiag, c.dampingUp, c.SetDampingFactors(p.dampingUpDiag, p.dampingDownDiag),
               Marks::DiagRuns),
    DIAG_FIELD(dampingDownDiag, c.dampingDown,
               c.SetDampingFactors(p.dampingUpDiag, p.dampingDownDiag), Marks::DiagRuns),
    PRED_FIELD(dampingUpPred, c.dampingUp, c.SetDampingFactors(p.dampingUpPred, p.dampingDownPred),
               Marks::PredRuns),
    PRED_FIELD(dampingDownPred, c.dampingDown,
               c.SetDampingFactors(p.dampingUpPred, p.dampingDownPred), Marks::PredRuns),
    DIAG_FIELD(sgFluidDiag, c.sgFluid, applySg(c, p.sgFluidDiag), Marks::DiagRuns),
    PRED_FIELD(sgFluidPred, c.sgFluid, applySg(c, p.sgFluidPred), Marks::PredRuns),
    DIAG_VALUE(viscosityDiag, viscosity, Marks::Nothing),
    PRED_VALUE(viscosityPred, viscosity, Marks::PredRuns),
    DIAG_VALUE(plungerDiameterDiag, plungerDiameter, Marks::Nothing),
    DIAG_VALUE(plungerLengthDiag, plungerLength, Marks::Nothing),
    DIAG_VALUE(plungerFitDiag, plungerFit, Marks::Nothing),
    PRED_VALUE(plungerDiameterPred, plungerDiameter, Marks::PredRuns),
    PRED_VALUE(plungerLengthPred, plungerLength, Marks::PredRuns),
    PRED_VALUE(plungerFitPred, plungerFit, Marks::PredRuns),
    DIAG_VALUE(tubingPressureDiag, tubingPressure, Marks::Nothing),
    DIAG_VALUE(casingPressureDiag, casingPressure, Marks::Nothing),
    PRED_VALUE(tubingPressurePred, tubingPressure, Marks::PredRuns),
    PRED_VALUE(casingPressurePred, casingPressure, Marks::PredRuns),
    DIAG_VALUE(fluidLevelDiag, fluidLevel, Marks::Nothing),
    PRED_VALUE(fluidLevelPred, fluidLevel, Marks::Nothing),
    // Pump and anchor depths live in the tubings.  Without a tubing the
    // values in force are the bottom of the rod string and -1; another value
    // has nowhere to go, which the setters log.
    DIAG_FIELD(pumpDepthDiag, c.GetPumpDepth(), c.SetPumpDepth(p.pumpDepthDiag), Marks::DiagTubing),
    PRED_FIELD(pumpDepthPred, c.GetPumpDepth(), c.SetPumpDepth(p.pumpDepthPred), Marks::PredTubing),
    DIAG_FIELD(anchorDepthDiag, c.GetAnchorDepth(), c.SetAnchorDepth(p.anchorDepthDiag),
               Marks::DiagTubing),
    PRED_FIELD(anchorDepthPred, c.GetAnchorDepth(), c.SetAnchorDepth(p.anchorDepthPred),
               Marks::PredTubing),
    // Pump-model values of the design.
    DESIGN_FIELD(fo, p.fo, Marks::PredRuns),
    DESIGN_FIELD(fillage, std::min(std::max(p.fillage, 0.0), 1.0), Marks::PredRuns),
    DESIGN_FIELD(compression, p.compression, Marks::PredRuns),
};

#undef DIAG_FIELD
#undef PRED_FIELD
#undef DIAG_VALUE
#undef PRED_VALUE
#undef DESIGN_FIELD

// Name of the first field of the record that is not a finite number.
const char* firstNonFiniteParam(const WaveParams_t& p) {
  for (const ParamField& f : kParamFields)
    if (!std::isfinite(p.*f.sent)) return f.name;
  return nullptr;
}

}  // namespace

int32_t DesignState::SetWaveParams(WaveParams_t p) {
  if (const char* field = firstNonFiniteParam(p)) {
    Logme("ERROR: SetWaveParams: %s is not a finite number; nothing changed", field);
    return 0;
  }
  // A measured card runs at the diagnostic speed and is stored with it: it
  // keeps a speed above 0, which only a new card (LoadDyn) replaces by another.
  if (!(p.spmDiag > 0) && p.spmDiag != measConfig.spm && measConfig.pointCount > 0) {
    Logme(
        "ERROR: SetWaveParams: spmDiag %g refused while the design holds a measured card of %d "
        "points (its speed stays above 0); nothing changed",
        p.spmDiag, measConfig.pointCount);
    return 0;
  }
  bool diagTubingChanged = false, predTubingChanged = false;
  for (const ParamField& f : kParamFields) {
    if (f.marks != Marks::Nothing && p.*f.sent == f.inForce(*this)) continue;
    f.store(*this, p);
    switch (f.marks) {
      case Marks::Nothing: break;
      case Marks::DiagTubing: diagTubingChanged = true; [[fallthrough]];
      case Marks::DiagRuns: measDirty = upscDirty = true; break;
      case Marks::PredTubing: predTubingChanged = true; [[fallthrough]];
      case Marks::PredRuns: predDirty = true; break;
    }
  }
  if (diagTubingChanged) {
    refinalizeTubing(measConfig);
    refinalizeTubing(upscConfig);
  }
  if (predTubingChanged) refinalizeTubing(predConfig);

  const bool usePu = p.usePumpingUnitForPosition != 0;
  if (usePu != usePumpingUnitForPosition) {
    usePumpingUnitForPosition = usePu;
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

WaveParamsReadOnly_t DesignState::GetWaveParamsReadOnly() const {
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

WaveSettings_t DesignState::GetWaveSettings() const {
  WaveSettings_t s{};
  s.predAlgorithmType = predConfig.algorithm;
  s.predNodesPerSection = predConfig.minNodesPerTaper;
  s.subtractBuoyancyForce = settings.subtractBuoyancyForce;
  s.shiftPositionsToZero = settings.shiftPositionsToZero;
  s.extraParams = 0;
  s.skipMeas = settings.skipMeas;
  s.skipUpsc = settings.skipUpsc;
  s.skipPred = settings.skipPred;
  return s;
}

int32_t DesignState::SetWaveSettings(WaveSettings_t s) {
  if (s.predAlgorithmType != predConfig.algorithm) {
    int32_t algorithm = s.predAlgorithmType;
    if (static_cast<uint32_t>(algorithm) > 2u) {
      Logme("Invalid predAlgorithmType %d, using STANDARD", algorithm);
      algorithm = 0;
    }
    predConfig.algorithm = algorithm;
    predDirty = true;
    raiseRecomputeFlags(predConfig);
  }
  if (s.predNodesPerSection != predConfig.minNodesPerTaper) {
    if (s.predNodesPerSection >= 1 && s.predNodesPerSection <= 1000) {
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
