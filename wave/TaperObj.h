// The rod string of a run configuration: its tapers from the surface down
// and the string totals.  A taper counts only when its length is above 0;
// the others stay in the array (and in `count`) but every total, lookup and
// node layout skips them.
#pragma once

#include <cstdint>

#include "base/OwnedArray.h"
#include "dalv/dalv.h"
#include "wave/TaperItem.h"

class TaperObj {
 public:
  // count <= 0 gives an empty string.  Totals stay 0 until finalizeTapers.
  TaperObj(const TaperBase_t* tapers, int count);
  // Copied, moved and assigned whole by the compiler (the array is held
  // by value); a copy throws std::bad_alloc when memory runs out.

  // Whether the engine can take the records as a rod string: every value a
  // finite number, no length below 0, and every taper longer than 0 with a
  // diameter above 0 and a weight, given or the steel rod weight of its
  // diameter (E, R and the rest take their defaults).  A taper of length 0
  // is never part of the string and needs nothing more.  Otherwise false
  // after one log line, prefixed by `who`, naming the taper (its index from
  // 0 and its id) and why.  Every setter and reader of a rod string asks it.
  static bool CheckRecords(const TaperBase_t* tapers, int count, const char* who);

  // Buoyant weights, top depths and the string totals for the fluid's SG.
  void finalizeTapers(double sgFluid);

  // Spring constant (lb/in) of the rods from the surface to `depth`; stored
  // in `kr`, which then no longer holds the whole string's.  0 for a depth
  // that is not above 0 or a string without length.
  double CalculateKrToDepth(double depth);
  // Index of the valid taper holding `depth` (a boundary belongs to the lower
  // taper); the first valid taper above the surface, the last below the
  // bottom; -1 (and one log line) when no taper is valid.
  int GetRodSectionIndex(double depth) const;
  // Buoyant rod weight (lb) below `depth`.
  double GetRwfBelowDepth(double depth) const;
  // Extremes over the valid tapers: the fastest is DBL_MIN without one, the
  // slowest and the shortest DBL_MAX.
  double GetFastestWaveVelocity() const;
  double GetSlowestWaveVelocity() const;
  double GetShortestTaperLength() const;

  // Valid tapers: the first, the last, the n-th (1-based); null when absent.
  const TaperItem* GetFirstValidTaper() const { return GetNthValidTaper(1); }
  const TaperItem* GetLastValidTaper() const { return GetNthValidTaper(validCount); }
  const TaperItem* GetNthValidTaper(int n) const;

  double GetRoundTripTime() const { return roundTripTime; }
  double GetOneWayTravelTime() const { return oneWayTime; }

  // Plot arrays over n sample depths i x totalLength / n; nothing for n < 1
  // or a null out.  A sample without a valid taper gets 0.
  void GetDiametersArray(int n, double* out) const;
  void GetSectionWaveVelocityArray(int n, double* out) const;
  // Buoyant weight below i x dx for i = 0..n-1; zeros without tapers.
  void GetStaticLoadsArray(int n, double dx, double* out) const;

  // Logs the total length and one line per taper.
  void DumpTaperInfo() const;

  OwnedArray<TaperItem> items;  // `count` tapers, surface first
  int32_t count = 0;
  int32_t validCount = 0;
  double rwf = 0;               // buoyant weight of the string, lb
  double weightInAir = 0;       // lb
  double totalLength = 0;       // ft
  double sumCompliance = 0;     // in/lb
  double kr = 0;                // lb/in
  double meanWaveVelocity = 0;  // length-weighted, ft/s
  double oneWayTime = 0;        // s
  double roundTripTime = 0;     // s
  double piOver2L = 0;          // 1/ft; 0 without length

 private:
  // Index of the n-th valid taper (1-based), -1 when there is none.
  int nthValidIndex(int n) const;
};
