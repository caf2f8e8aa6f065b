/*
 * Holds the tapers of a rod string, top to bottom, and answers questions about the whole string or
 * a depth in it. CheckRecords can screen the host's records before the constructor copies them.
 * finalizeTapers must then run before the depth lookups, the arrays and the dump, because they
 * read the topDepth, buoyantWeight and totalLength it sets. Tapers without length keep their index
 * but are skipped in sums and searches.
 */
#include "wave/TaperObj.h"

#include <cfloat>
#include <cmath>
#include <new>
#include <string>

#include "base/FiniteFields.h"
#include "base/Log.h"
#include "base/Text.h"
#include "catalog/SteelRods.h"

TaperObj::TaperObj(const TaperBase_t* tapers, int n) {
  if (!tapers || n <= 0) return;
  if (!items.Assign(static_cast<std::size_t>(n))) throw std::bad_alloc();
  count = n;
  for (int i = 0; i < n; ++i) {
    items[i] = TaperItem(tapers[i]);
    if (items[i].IsValid()) ++validCount;
  }
}

// Stops at the first bad record and logs it. With n of 0 or less it returns true without touching
// the pointer.
bool TaperObj::CheckRecords(const TaperBase_t* tapers, int n, const char* who) {
  for (int i = 0; i < n; ++i) {
    const TaperBase_t& t = tapers[i];
    const NamedValue values[] = {{"L", t.L},
                                 {"D", t.D},
                                 {"W", t.W},
                                 {"T", t.T},
                                 {"E", t.E},
                                 {"R", t.R},
                                 {"RL", t.RL},
                                 {"tensileSlope", t.tensileSlope},
                                 {"stressAllowableSlope", t.stressAllowableSlope}};
    // The taper by its place and, when it has one, its name.
    const std::size_t idLength = FieldLength(t.id, sizeof t.id);
    const std::string name =
        idLength ? " (\"" + std::string(t.id, idLength) + "\")" : std::string();
    // Comes before the range tests, which a NaN could slip past: t.L < 0 is false for it.
    if (const char* field = FirstNonFinite(values)) {
      Logme("ERROR: %s: taper %d%s: %s is not a finite number", who, i, name.c_str(), field);
      return false;
    }
    if (t.L < 0) {
      Logme("ERROR: %s: taper %d%s: L %g ft is below 0 (a taper of 0 ft is left out of the string)",
            who, i, name.c_str(), t.L);
      return false;
    }
    if (!(t.L > 0)) continue;  // not part of the string: its other values are never used
    if (!(t.D > 0)) {
      Logme("ERROR: %s: taper %d%s: D must be above 0 for a length of %g ft", who, i, name.c_str(),
            t.L);
      return false;
    }
    // W, E and R of 0 or less take their defaults; only W's depends on a
    // value of the record, the diameter, which must be a steel rod size.
    if (!(t.W > 0) && SteelRodWeight(t.D) == kUnknownRodWeight) {
      Logme(
          "ERROR: %s: taper %d%s: no weight W given, and no steel rod of D %g in to take one from",
          who, i, name.c_str(), t.D);
      return false;
    }
  }
  return true;
}

// Starts its sums from 0, so it can be run again for another fluid gravity.
void TaperObj::finalizeTapers(double sgFluid) {
  rwf = weightInAir = totalLength = sumCompliance = oneWayTime = roundTripTime = 0;
  double depth = 0, velocityLength = 0;
  for (int i = 0; i < count; ++i) {
    TaperItem& t = items[i];
    if (!t.IsValid()) continue;
    // Steel of 492 lb/ft3 has rodSG 7.88, so in water (sgFluid 1) it keeps about 87 % of its
    // weight.
    const double buoyancy = 1.0 - sgFluid / t.rodSG;
    t.buoyantWeight = t.W * buoyancy;
    t.topDepth = depth;
    depth += t.L;
    totalLength += t.L;
    sumCompliance += t.compliance * t.L;
    rwf += t.W * t.L * buoyancy;
    weightInAir += t.W * t.L;
    oneWayTime += t.L / t.waveVelocity;
    roundTripTime += 2.0 * t.L / t.waveVelocity;
    velocityLength += t.L * t.waveVelocity;
  }
  meanWaveVelocity = totalLength != 0 ? velocityLength / totalLength : 0;
  kr = sumCompliance != 0 ? 1.0 / sumCompliance : 0;
  // Without length there is no string to damp: 0 rather than pi/0.
  piOver2L = totalLength > 0 ? M_PI / (2.0 * totalLength) : 0;
}

// Overwrites the member kr, so the whole string's value from finalizeTapers is lost until that
// runs again. Tops are summed here, not read from topDepth. For tapers of 3000 and 5000 ft, a
// depth of 4000 takes 3000 ft of the first and 1000 of the second; a depth past the end takes the
// whole string.
double TaperObj::CalculateKrToDepth(double depth) {
  double sum = 0;
  if (depth > 0) {
    double top = 0;
    for (int i = 0; i < count; ++i) {
      const TaperItem& t = items[i];
      if (!t.IsValid()) continue;
      if (top + t.L > depth) {
        sum += t.compliance * (depth - top);
        break;
      }
      sum += t.compliance * t.L;
      top += t.L;
    }
  }
  kr = sum != 0 ? 1.0 / sum : 0;
  return kr;
}

// Counts from 1, and n drops only at tapers with length: for lengths 100, 0 and 200, n = 2 gives
// index 2.
int TaperObj::nthValidIndex(int n) const {
  if (n < 1) return -1;
  for (int i = 0; i < count; ++i)
    if (items[i].IsValid() && --n == 0) return i;
  return -1;
}

const TaperItem* TaperObj::GetNthValidTaper(int n) const {
  const int i = nthValidIndex(n);
  return i < 0 ? nullptr : &items[i];
}

// A depth exactly on a joint belongs to the lower taper, a negative depth to the first one with
// length, and a depth past the bottom to the last. The result is -1 only when no taper has length.
int TaperObj::GetRodSectionIndex(double depth) const {
  int last = -1;
  for (int i = 0; i < count; ++i) {
    const TaperItem& t = items[i];
    if (!t.IsValid()) continue;
    if (depth < 0 || depth < t.topDepth + t.L) return i;
    last = i;
  }
  if (last < 0) Logme("GetRodSectionIndex(%lf) had an invalid result", depth);
  return last;
}

double TaperObj::GetRwfBelowDepth(double depth) const {
  double below = 0;
  for (int i = 0; i < count; ++i) {
    const TaperItem& t = items[i];
    if (!t.IsValid()) continue;
    if (t.topDepth >= depth)
      below += t.buoyantWeight * t.L;
    else if (depth < t.topDepth + t.L)
      below += t.buoyantWeight * (t.topDepth + t.L - depth);
  }
  return below;
}

double TaperObj::GetFastestWaveVelocity() const {
  // Without a valid taper the result is this tiny positive number, not 0; the two minimum searches
  // below return DBL_MAX instead.
  double fastest = DBL_MIN;
  for (int i = 0; i < count; ++i)
    if (items[i].IsValid() && items[i].waveVelocity > fastest) fastest = items[i].waveVelocity;
  return fastest;
}

double TaperObj::GetSlowestWaveVelocity() const {
  double slowest = DBL_MAX;
  for (int i = 0; i < count; ++i)
    if (items[i].IsValid() && items[i].waveVelocity < slowest) slowest = items[i].waveVelocity;
  return slowest;
}

double TaperObj::GetShortestTaperLength() const {
  double shortest = DBL_MAX;
  for (int i = 0; i < count; ++i)
    if (items[i].IsValid() && items[i].L < shortest) shortest = items[i].L;
  return shortest;
}

void TaperObj::GetDiametersArray(int n, double* out) const {
  if (!out || n < 1) return;
  for (int i = 0; i < n; ++i) {
    // Samples the top of each of n equal slices, so 8000 ft and n = 4 read 0, 2000, 4000 and 6000
    // ft, never the bottom itself. Testing validCount first avoids a log line per sample.
    const int k = validCount > 0 ? GetRodSectionIndex(i * totalLength / n) : -1;
    out[i] = k < 0 ? 0 : items[k].D;
  }
}

void TaperObj::GetSectionWaveVelocityArray(int n, double* out) const {
  Logme("TODO: GetVelocityArray fix DX");
  if (!out || n < 1) return;
  for (int i = 0; i < n; ++i) {
    const int k = validCount > 0 ? GetRodSectionIndex(i * totalLength / n) : -1;
    out[i] = k < 0 ? 0 : items[k].waveVelocity;
  }
}

void TaperObj::GetStaticLoadsArray(int n, double dx, double* out) const {
  Logme("TODO: GetStaticLoadsArray fix DX");
  if (!out || n < 1) return;
  // The first entry is the buoyant weight of the whole string; entries at or past its bottom are
  // 0.
  for (int i = 0; i < n; ++i) out[i] = GetRwfBelowDepth(i * dx);
}

void TaperObj::DumpTaperInfo() const {
  Logme("Total Rod Length: %0.2lf", totalLength);
  for (int i = 0; i < count; ++i) {
    const TaperItem& t = items[i];
    if (!t.IsValid())
      Logme("\tTaper[%d] Invalid Taper Length", i);
    else
      Logme("\tTaper[%d] L:% 8.2lf D:% 7.4lf Start:% 9.2lf End:% 9.2lf (E: % 6.2lf R: %0.2f)", i,
            t.L, t.D, t.topDepth, t.topDepth + t.L, t.E, t.R);
  }
}
