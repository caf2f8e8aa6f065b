// The reference well: API rod 76 for a 1.25 in plunger over 7000 ft, which
// the API table cuts into 2150 ft of 7/8 in (2.224 lb/ft) and 4850 ft of
// 3/4 in (1.63 lb/ft) steel rods; fluid SG 1.
#pragma once

#include <cmath>
#include <vector>

#include "catalog/ApiTaperTable.h"
#include "core/DalvObject.h"
#include "core/dalv.h"
#include "wave/WaveConfig.h"

namespace reference_well {

constexpr int kRodNumber = 76;
constexpr double kPlunger = 1.25;                           // in
constexpr double kLength = 7000;                            // ft
constexpr double kUpperLength = 2150, kLowerLength = 4850;  // ft
constexpr double kSg = 1.0;

// The two taper records, largest rod first.
inline std::vector<TaperBase_t> Tapers() {
  std::vector<TaperBase_t> t(kApiTaperColumns);
  t.resize(static_cast<std::size_t>(
      BuildApiTaper(t.data(), GetApiTaperByNumber(kRodNumber, kPlunger), kLength)));
  return t;
}

// The reference string on a configuration through the engine's own API.
inline void SetOn(WaveConfig& c, double sg = kSg) {
  const std::vector<TaperBase_t> t = Tapers();
  c.sgFluid = sg;
  c.SetTaper(t.data(), static_cast<int>(t.size()), sg);
}

// A diagnostic configuration as a design sets it up (25 ft nodes, at least
// 4 a taper) at 10 spm, damping 0.2 both ways, `points` per stroke.
inline void RunAt10Spm(WaveConfig& c, int points) {
  c.diagNodeLength = 25.0;
  c.minNodesPerTaper = 4;
  c.SetSpm(10);
  c.SetDampingFactors(0.2, 0.2);
  c.SetPointCount(points);
}

// The reference string on a diagnostic configuration at 10 spm, prepared.
inline void PrepareMeas(WaveConfig& c, int points = 200) {
  SetOn(c);
  RunAt10Spm(c, points);
  c.UpdateCalcdConfig();
}

// The reference string on both sides of a design through the C interface.
inline void SetOn(dalv_opaque* h) {
  SetDiagApiTaperByNumber(h, kRodNumber, kPlunger, kLength);
  SetPredApiTaperByNumber(h, kRodNumber, kPlunger, kLength);
}

// Fluid load on the plunger with the fluid level at the pump, no pressures:
// 0.433 psi/ft x 7000 ft over the 1.25 in plunger, 3719.60 lb.
inline double Fo() { return 0.433 * kLength * M_PI * kPlunger * kPlunger / 4.0; }

// The predictive side of a design for the reference well at `spm`: fluid
// level at the pump, pressures 0, no tubing, fillage 1, no gas, damping 0.2
// up and down, Fo as above, the polished rod moved by the design's pumping
// unit (the default conventional unit unless the test sets another).
inline void SetPredOn(dalv& d, double spm) {
  d.SetPredApiTaperByNumber(kRodNumber, kPlunger, kLength);
  WaveParams_t p = d.GetWaveParams();
  p.spmPred = spm;
  p.sgFluidPred = kSg;
  p.fluidLevelPred = kLength;
  p.plungerDiameterPred = kPlunger;
  p.tubingPressurePred = p.casingPressurePred = 0;
  p.dampingUpPred = p.dampingDownPred = 0.2;
  p.fo = Fo();
  p.fillage = 1.0;
  p.compression = 0.0;
  p.usePumpingUnitForPosition = 1;
  d.SetWaveParams(p);
}

}  // namespace reference_well
