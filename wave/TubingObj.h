// The tubing of a run configuration: its sections from the surface down, the
// pump and anchor depths, and the tubing's spring constants.  A section
// counts only when its length is above 0.
#pragma once

#include <cstdint>

#include "base/OwnedArray.h"
#include "dalv/dalv.h"
#include "wave/TubingItem.h"

class TubingObj {
 public:
  // count <= 0 gives a tubing without sections.  Depths and totals stay 0
  // until set and finalised.
  TubingObj(const TubingBase_t* tubings, int count);
  // Copied, moved and assigned whole by the compiler (the array is held
  // by value); a copy throws std::bad_alloc when memory runs out.

  // True when every value of the records is a finite number; otherwise one
  // log line naming the record and field, prefixed by `who`.
  static bool CheckRecords(const TubingBase_t* tubings, int count, const char* who);

  void SetPumpDepth(double d) { pumpDepth = d; }
  void SetAnchorDepth(double d) { anchorDepth = d; }

  // Section depths, areas and stretch, the total length, Kt (anchor to pump)
  // and kToPump (surface to pump), each in lb/in.  A constant is 0 when its
  // length is 0 or a section in it has no metal area or no modulus; Kt is 0
  // when the anchor is not above the pump.
  void finalizeTubings();

  void DumpTubingInfo() const;

  OwnedArray<TubingItem> items;  // `count` sections, surface first
  int32_t count = 0;
  double anchorDepth = 0;  // ft; -1 when there is no anchor
  double pumpDepth = 0;    // ft
  int32_t validCount = 0;
  double totalLength = 0;  // ft
  double Kt = 0;           // lb/in
  double kToPump = 0;      // lb/in
};
