// Small builders of the interface records for tests.
#pragma once

#include <cstring>

#include "dalv/dalv.h"

// A steel taper: length and diameter given, everything else left to the
// rod-string defaults.
inline TaperBase_t MakeTaper(double L, double D) {
  TaperBase_t t;
  std::memset(&t, 0, sizeof t);
  t.L = L;
  t.D = D;
  return t;
}

// A tubing section of length L with the given diameters and modulus.
inline TubingBase_t MakeTubing(double L, double OD, double ID, double E) {
  TubingBase_t t{};
  t.L = L;
  t.OD = OD;
  t.ID = ID;
  t.E = E;
  return t;
}
