// One rod taper of a rod string: the record's values with the defaults
// filled in, and the quantities derived from them.
#pragma once

#include <cstdint>

#include "dalv/dalv.h"

class TaperItem {
 public:
  // All zero but the rod length and the two slopes.
  TaperItem() = default;
  // Values of 0 or less in W, E, R, RL and the slopes take their defaults:
  // the steel weight of D, 30.5e6 psi, 492 lb/ft3, 25 ft, 2.8 and 0.375.
  explicit TaperItem(const TaperBase_t& taper);

  // Weight per foot (lb/ft) of a steel rod of the diameter (in), matched
  // exactly; an unknown diameter logs one line and gives 999999.
  static double GetRodWeight(double diameter);

  bool IsValid() const { return L > 0; }

  // Writes the id and the seven values of the record form into r and leaves
  // its two slopes as they are: the record a host reads back keeps the
  // slopes it passed, as the string applies its own.
  void CopyValuesTo(TaperBase_t& r) const;

  char id[32] = {0};
  double L = 0;      // ft
  double D = 0;      // in
  double W = 0;      // weight in air, lb/ft
  double T = 0;      // tensile strength, psi
  double E = 0;      // psi
  double R = 0;      // lb/ft3
  double RL = 25.0;  // length of one rod, ft
  double tensileSlope = 2.8;
  double stressAllowableSlope = 0.375;

  double buoyantWeight = 0;  // lb/ft in the fluid, set by TaperObj::finalizeTapers
  double topDepth = 0;       // ft, set by TaperObj::finalizeTapers
  double area = 0;           // in2
  double rodSG = 0;          // R / 62.4
  double EA = 0;             // lb
  double waveVelocity = 0;   // ft/s
  double compliance = 0;     // in of stretch per ft of rod per lb
  int32_t nodeCount = 0;     // nodes of this taper, set by the discretisation
  double nodeLength = 0;     // ft, set by the discretisation
};
