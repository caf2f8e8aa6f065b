// One tubing section: the record's values and its metal area and stretch.
#pragma once

#include "dalv/dalv.h"

class TubingItem {
 public:
  TubingItem() = default;
  explicit TubingItem(const TubingBase_t& t)
      : L(t.L), ID(t.ID), OD(t.OD), weight(t.weight), W(t.W), T(t.T), E(t.E), R(t.R) {}

  bool IsValid() const { return L > 0; }
  TubingBase_t ToRecord() const { return TubingBase_t{L, ID, OD, weight, W, T, E, R}; }

  double L = 0;                     // ft
  double ID = 0;                    // in
  double OD = 0;                    // in
  double weight = 0, W = 0, T = 0;  // carried for the design files
  double E = 0;                     // psi
  double R = 0;                     // carried for the design files

  double topDepth = 0;  // ft
  double area = 0;      // metal area, in2
  double k = 0;         // in of stretch per ft of tubing per lb; 0 when OD <= ID or E <= 0
};
