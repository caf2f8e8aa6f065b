/*
 * Builds a taper from its record, filling in defaults before deriving area, stiffness and wave
 * speed from them, and writes the record values back.
 */
#include "wave/TaperItem.h"

#include <cmath>

#include "base/Log.h"
#include "base/Text.h"
#include "catalog/SteelRods.h"
#include "wave/EngineConstants.h"

namespace {

// A NaN also fails the comparison and takes the fallback.
double givenOr(double value, double fallback) { return value > 0 ? value : fallback; }

}  // namespace

TaperItem::TaperItem(const TaperBase_t& taper) {
  CopyText(id, taper.id);  // reads at most sizeof id bytes of the record
  L = taper.L;
  D = taper.D;
  T = taper.T;
  W = taper.W > 0 ? taper.W : GetRodWeight(D);
  E = givenOr(taper.E, kSteelRodModulus);
  R = givenOr(taper.R, kSteelRodDensity);
  RL = givenOr(taper.RL, 25.0);
  tensileSlope = givenOr(taper.tensileSlope, 2.8);
  stressAllowableSlope = givenOr(taper.stressAllowableSlope, 0.375);

  area = M_PI / 4.0 * D * D;
  rodSG = R / kWaterDensity;
  EA = area * E;
  // The 144 turns psi into lb/ft2, and gravity turns the weight density R into a mass density;
  // steel gives about 17,000 ft/s.
  waveVelocity = std::sqrt(kSquareInchesPerSquareFoot * E * kGravity / R);
  compliance = kInchesPerFoot / (area * E);
}

void TaperItem::CopyValuesTo(TaperBase_t& r) const {
  CopyText(r.id, id);
  r.L = L;
  r.D = D;
  r.W = W;
  r.T = T;
  r.E = E;
  r.R = R;
  r.RL = RL;
}

double TaperItem::GetRodWeight(double diameter) {
  const double weight = SteelRodWeight(diameter);
  if (weight == kUnknownRodWeight) Logme("Unsupported Rod Diameter: %f", diameter);
  return weight;
}
