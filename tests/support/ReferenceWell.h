// The reference well: API rod 76 for a 1.25 in plunger over 7000 ft, which
// the API table cuts into 2150 ft of 7/8 in (2.224 lb/ft) and 4850 ft of
// 3/4 in (1.63 lb/ft) steel rods; fluid SG 1.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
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

// The reference well's fluid, pump and damping values at `spm` on both
// sides of a parameter record: fluid level at the pump, pressures 0, no
// tubing, a 1.25 x 48 in plunger with a 0.005 in fit in a 1 cp fluid,
// damping 0.2 up and down; for the pump model fillage 1, no gas and Fo as
// above; the polished rod moved by the design's pumping unit (the default
// conventional unit unless the test sets another).
inline void SetParams(WaveParams_t& p, double spm) {
  p.spmDiag = p.spmPred = spm;
  p.sgFluidDiag = p.sgFluidPred = kSg;
  p.fluidLevelDiag = p.fluidLevelPred = kLength;
  p.plungerDiameterDiag = p.plungerDiameterPred = kPlunger;
  p.plungerLengthDiag = p.plungerLengthPred = 48.0;
  p.plungerFitDiag = p.plungerFitPred = 0.005;
  p.viscosityDiag = p.viscosityPred = 1.0;
  p.tubingPressureDiag = p.casingPressureDiag = 0;
  p.tubingPressurePred = p.casingPressurePred = 0;
  p.dampingUpDiag = p.dampingDownDiag = p.dampingUpPred = p.dampingDownPred = 0.2;
  p.fo = Fo();
  p.fillage = 1.0;
  p.compression = 0.0;
  p.usePumpingUnitForPosition = 1;
}

// The predictive side of a design for the reference well at `spm`.
inline void SetPredOn(dalv& d, double spm) {
  d.SetPredApiTaperByNumber(kRodNumber, kPlunger, kLength);
  WaveParams_t p = d.GetWaveParams();
  SetParams(p, spm);
  d.SetWaveParams(p);
}

// ---------------------------------------------------------------------------
// The whole reference well on a design through the C interface, as the
// tests, the benchmarks and the example host use it: both sides at 9.54
// spm, 1000 upscaled points, and as measured card the predicted surface card
// of a first run, resampled to 200 points.

constexpr double kSpm = 9.54;
constexpr int kMeasuredPoints = 200;
constexpr int kUpscaledPoints = 1000;

// One stroke of values at equally spaced stroke fractions, resampled at n
// such fractions by linear interpolation between neighbours (the stroke
// repeats, so the last point leads back to the first).
inline std::vector<double> Resample(const std::vector<double>& x, int n) {
  const int N = static_cast<int>(x.size());
  std::vector<double> out(static_cast<std::size_t>(std::max(n, 0)));
  if (N == 0) return out;
  for (int i = 0; i < n; ++i) {
    const double at = static_cast<double>(i) * N / n;
    const int j = std::min(static_cast<int>(at), N - 1);
    const double f = at - j;
    out[i] = x[j] + f * (x[(j + 1) % N] - x[j]);
  }
  return out;
}

// Rods, fluid, pump and damping of the reference well on both sides, and the
// upscaled point count.  True when every setter took its values.
inline bool SetWellOn(dalv_opaque* h) {
  bool ok = SetDiagApiTaperByNumber(h, kRodNumber, kPlunger, kLength) == 1;
  ok = SetPredApiTaperByNumber(h, kRodNumber, kPlunger, kLength) == 1 && ok;
  WaveParams_t p = GetWaveParams(h);
  SetParams(p, kSpm);
  ok = SetWaveParams(h, p) == 1 && ok;
  return SetUpscaledDynoPointCount(h, kUpscaledPoints) == 1 && ok;
}

// Runs PRED alone (the other two skipped for this run) and loads its
// predicted surface card as the measured card at 9.54 spm, resampled to
// `points` points (0: all of them as they are); the upscaled card takes the
// design's term counts (23 position and 50 load terms on a new design).
// True when the run and the load succeeded.
inline bool LoadPredSurfaceAsMeasured(dalv_opaque* h, int points = kMeasuredPoints) {
  const WaveSettings_t kept = GetWaveSettings(h);
  WaveSettings_t predOnly = kept;
  predOnly.skipMeas = predOnly.skipUpsc = 1;
  predOnly.skipPred = 0;
  SetWaveSettings(h, predOnly);
  const bool ran = RunDesign(h) == 1;
  SetWaveSettings(h, kept);
  const int N = GetPredDynoPointCount(h);
  if (!ran || N <= 0) return false;
  std::vector<double> pos(static_cast<std::size_t>(N)), load(static_cast<std::size_t>(N));
  if (GetPredDyno(h, pos.data(), load.data()) != 1) return false;
  if (points > 0) {
    pos = Resample(pos, points);
    load = Resample(load, points);
  }
  return LoadDyn(h, pos.data(), load.data(), static_cast<int32_t>(pos.size()), kSpm) == 1;
}

// The reference well, measured card included, ready for RunDesign.
inline bool Build(dalv_opaque* h) { return SetWellOn(h) && LoadPredSurfaceAsMeasured(h); }

// What a run leaves to compare: the measured and upscaled pump cards and the
// predicted surface and pump cards, positions and loads one after the other.
inline std::vector<double> Cards(dalv_opaque* h) {
  using Count = int32_t (*)(dalv_opaque*);
  using Card = int32_t (*)(dalv_opaque*, double*, double*);
  const std::pair<Count, Card> kCards[] = {{GetMeasuredDynoPointCount, GetMeasuredPump},
                                           {GetUpscaledDynoPointCount, GetUpscaledPump},
                                           {GetPredDynoPointCount, GetPredDyno},
                                           {GetPredDynoPointCount, GetPredPump}};
  std::vector<double> out;
  for (const auto& [count, card] : kCards) {
    std::vector<double> pos(static_cast<std::size_t>(std::max(count(h), 0))), load(pos.size());
    if (card(h, pos.data(), load.data()) != 1) return {};
    out.insert(out.end(), pos.begin(), pos.end());
    out.insert(out.end(), load.begin(), load.end());
  }
  return out;
}

}  // namespace reference_well
