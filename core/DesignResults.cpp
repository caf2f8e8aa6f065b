// The run results: the record of rod-string, stroke, production and pump
// figures for the diagnostic (MEAS) and the predictive (PRED) side, and the
// small calculators behind it.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "base/Log.h"
#include "core/DalvObject.h"
#include "wave/EngineConstants.h"
#include "wave/PumpModel.h"

namespace {

// Nominal speed of a rod string: N/No = N L / 245000 (spm, ft).
constexpr double kNoFactor = 245000.0;
// Pump displacement, bbl/day per in2 of plunger, in of stroke and spm:
// pi / 4 x 1440 min/day / 9702 in3/bbl.
constexpr double kDisplacementFactor = 0.1166;
constexpr double kCubicInchesPerGallon = 231.0;

// Extremes of a card still hold their start values: it had no point.
bool noPoints(double max, double min) { return max == -DBL_MAX || min == DBL_MAX; }

// A stroke that can make Skr: one taken from points, or a unit's finite one.
bool usableStroke(double stroke) { return std::isfinite(stroke) && stroke != -DBL_MAX; }

// Net pressure on the plunger with the fluid at `level`, psi.
double netPressure(const WaveConfig& c, double level) {
  return c.tubingPressure + kFluidGradient * c.sgFluid * level - c.casingPressure;
}

double plungerArea(double d) { return M_PI * d * d * 0.25; }

// Slots that come from the configuration's own values: tubing constants,
// Fo at the pump, slippage.
void fillConfigSlots(WaveResultBlock_t& b, const WaveConfig& c) {
  if (c.HasValidTubing()) {
    b.kt = c.tubingObj->Kt;
    b.ktPump = c.tubingObj->kToPump;
  }
  b.foMax = netPressure(c, c.GetPumpDepth()) * plungerArea(c.plungerDiameter);
  b.slippage = CalcSlippage(c.spm, c.plungerDiameter, c.plungerFit, c.plungerLength, c.viscosity,
                            netPressure(c, c.fluidLevel));
}

// Pump slots from a pump card's position extremes; stroke, production and
// gallons stay 0 without points.
void fillPumpSlots(WaveResultBlock_t& b, const WaveConfig& c, double max, double min) {
  b.pumpPosMax = max;
  b.pumpPosMin = min;
  if (noPoints(max, min)) return;
  b.pumpStroke = max - min;
  b.productionBblPerDay = DesignState::CalcDailyProduction(b.pumpStroke, c.plungerDiameter, c.spm);
  b.gallonsPerStroke = DesignState::CalcGallonsPerStroke(0, c.plungerDiameter, b.pumpStroke);
}

void fillStroke(WaveResultBlock_t& b, double stroke, const TaperObj* rods) {
  b.surfaceStroke = stroke;
  b.skr = rods && usableStroke(stroke) ? stroke * rods->kr : 0;
}

}  // namespace

double DesignState::CalculateFo(double, double fluidLevel, double sg, double tubingPressure,
                                double casingPressure, double plungerDia) {
  return (tubingPressure + kFluidGradient * sg * fluidLevel - casingPressure) *
         plungerArea(plungerDia);
}

double DesignState::CalculatePumpIntakePressure(double pumpDepth, double fluidLevel, double sg,
                                                double casingPressure) {
  return casingPressure + kFluidGradient * sg * (pumpDepth - std::min(pumpDepth, fluidLevel));
}

double DesignState::CalculatePumpDischargePressure(double pumpDepth, double sg,
                                                   double tubingPressure) {
  return tubingPressure + kFluidGradient * sg * pumpDepth;
}

double DesignState::CalcDailyProduction(double stroke, double plungerDia, double spm) {
  return kDisplacementFactor * plungerDia * plungerDia * stroke * spm;
}

double DesignState::CalcGallonsPerStroke(double, double plungerDia, double stroke) {
  return plungerArea(plungerDia) * stroke / kCubicInchesPerGallon;
}

double DesignState::CalculateFo() const {
  const WaveConfig& p = predConfig;
  return CalculateFo(p.GetPumpDepth(), p.fluidLevel, p.sgFluid, p.tubingPressure, p.casingPressure,
                     p.plungerDiameter);
}

double DesignState::CalculatePumpIntakePressure() const {
  const WaveConfig& p = predConfig;
  return CalculatePumpIntakePressure(p.GetPumpDepth(), p.fluidLevel, p.sgFluid, p.casingPressure);
}

double DesignState::CalculatePumpDischargePressure() const {
  const WaveConfig& p = predConfig;
  return CalculatePumpDischargePressure(p.GetPumpDepth(), p.sgFluid, p.tubingPressure);
}

double DesignState::CalculateKrToDepth(double depth) {
  if (!(depth >= 0)) {
    Logme("ERROR: CalculateKrToDepth: depth %g refused (a number of 0 ft or more); Kr unchanged",
          depth);
    return 0;
  }
  TaperObj* rods = measConfig.GetTaperObj();
  return rods ? rods->CalculateKrToDepth(depth) : 0;
}

void DesignState::GetWaveResultFromTaper(WaveResultBlock_t* block, const TaperObj* rods,
                                         double spm) {
  if (!block || !rods) return;
  block->rodWeightAir = rods->weightInAir;
  block->rodWeightBuoyant = rods->rwf;
  block->roundTripTime = rods->roundTripTime;
  block->meanWaveVelocity = rods->meanWaveVelocity;
  block->kr = rods->kr;
  block->nOverNo = spm * rods->totalLength / kNoFactor;
}

WaveResult_t DesignState::GetWaveResults() {
  WaveResult_t r{};
  r.runTimeMs = lastRunMs;
  const TaperObj* measRods = measConfig.GetTaperObj();
  const TaperObj* predRods = predConfig.GetTaperObj();
  GetWaveResultFromTaper(&r.diag, measRods, measConfig.spm);
  GetWaveResultFromTaper(&r.pred, predRods, predConfig.spm);
  fillConfigSlots(r.diag, measConfig);
  fillConfigSlots(r.pred, predConfig);

  // The surface card is the one in force; the pump card's extremes are
  // those of the last run (start values once its outputs are cleared).
  updateMeasSurfaceMaxMin();
  const double measStroke = noPoints(measSurfacePosMax, measSurfacePosMin)
                                ? -DBL_MAX
                                : measSurfacePosMax - measSurfacePosMin;
  fillStroke(r.diag, measStroke, measRods);
  r.diag.foOverSkr = -1.0;
  fillStroke(r.pred, usePumpingUnitForPosition ? pumpingUnit.CalcStrokeLength() : measStroke,
             predRods);
  r.pred.foOverSkr = r.pred.skr != 0 ? fo / r.pred.skr : 0;

  // Fo and the pump pressures of the predictive values in force, which the
  // rod-string, tubing and file setters change as well as SetWaveParams.
  resultFo = CalculateFo();
  resultIntakePressure = CalculatePumpIntakePressure();
  resultDischargePressure = CalculatePumpDischargePressure();
  r.fo = resultFo;
  r.pumpIntakePressure = resultIntakePressure;
  r.pumpDischargePressure = resultDischargePressure;

  fillPumpSlots(r.diag, measConfig, measPumpPosMax, measPumpPosMin);
  fillPumpSlots(r.pred, predConfig, predPumpPosMax, predPumpPosMin);

  // The older solver counts its steps over all strokes; report them within
  // the stored one.
  const int64_t offset = predConfig.algorithm == 1
                             ? int64_t{predConfig.pointCount} * (int64_t{predStrokeCount} - 1)
                             : 0;
  for (int e = 0; e < 4; ++e)
    r.pumpEventStep[e] =
        static_cast<int32_t>(std::clamp<int64_t>(pumpEventStep[e] - offset, INT32_MIN, INT32_MAX));
  return r;
}
