/*
 * Turns tubing records into sections with depths and stretch, and sums these into two spring
 * constants. The constructor takes values as given, so CheckRecords belongs before it.
 * finalizeTubings reads the pump and anchor depths: a depth set afterwards leaves Kt and kToPump
 * unchanged until it runs again.
 */
#include "wave/TubingObj.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/FiniteFields.h"
#include "base/Log.h"
#include "wave/EngineConstants.h"

TubingObj::TubingObj(const TubingBase_t* tubings, int n) {
  if (!tubings || n <= 0) return;
  if (!items.Assign(static_cast<std::size_t>(n))) throw std::bad_alloc();
  count = n;
  for (int i = 0; i < n; ++i) {
    items[i] = TubingItem(tubings[i]);
    if (items[i].IsValid()) ++validCount;
  }
}

bool TubingObj::CheckRecords(const TubingBase_t* tubings, int n, const char* who) {
  for (int i = 0; i < n; ++i) {
    const TubingBase_t& t = tubings[i];
    const NamedValue values[] = {{"L", t.L}, {"ID", t.ID}, {"OD", t.OD}, {"weight", t.weight},
                                 {"W", t.W}, {"T", t.T},   {"E", t.E},   {"R", t.R}};
    if (const char* field = FirstNonFinite(values)) {
      Logme("ERROR: %s: tubing %d: %s is not a finite number", who, i, field);
      return false;
    }
  }
  return true;
}

namespace {

// Sum of stretch over a length; it turns invalid (constant 0) when a
// section without stiffness lies in that length.
struct StretchSum {
  double sum = 0;
  bool stiff = true;

  void add(double k, double length) {
    // A section wholly outside the span arrives with a negative length; leaving here also keeps
    // its missing stiffness from zeroing the constant.
    if (!(length > 0)) return;
    if (k > 0)
      sum += k * length;
    else
      stiff = false;
  }
  // Sections act as springs in series, so stretches add: 1000 ft at 2e-7 and 1000 ft at 3e-7 sum
  // to 5e-4 in/lb, giving 2000 lb/in.
  double constant() const { return stiff && sum != 0 ? 1.0 / sum : 0; }
};

}  // namespace

void TubingObj::finalizeTubings() {
  // The constructor has already counted, so counting restarts here.
  validCount = 0;
  totalLength = Kt = kToPump = 0;
  StretchSum anchorToPump, surfaceToPump;
  double z = 0;
  for (int i = 0; i < count; ++i) {
    TubingItem& t = items[i];
    if (!t.IsValid()) continue;
    ++validCount;
    const double bottom = z + t.L;
    totalLength = bottom;
    t.topDepth = z;
    t.area = M_PI / 4.0 * (t.OD * t.OD - t.ID * t.ID);
    // A section with OD <= ID or E <= 0 has no stiffness; a negative stretch
    // would give a negative spring constant.
    t.k = t.area > 0 && t.E > 0 ? kInchesPerFoot / (t.E * t.area) : 0;
    // Only the overlap with anchor to pump counts: for 3000 to 5000 ft, a section from 2000 to
    // 4000 adds 1000 ft. An anchor of -1 takes in everything from the surface, making Kt equal
    // kToPump.
    if (anchorDepth < pumpDepth)
      anchorToPump.add(t.k, std::min(bottom, pumpDepth) - std::max(z, anchorDepth));
    surfaceToPump.add(t.k, std::min(bottom, pumpDepth) - z);
    z = bottom;
  }
  Kt = anchorDepth < pumpDepth ? anchorToPump.constant() : 0;
  kToPump = surfaceToPump.constant();
}

void TubingObj::DumpTubingInfo() const {
  Logme("Total Tubing Length: %0.2lf", totalLength);
  for (int i = 0; i < count; ++i) {
    const TubingItem& t = items[i];
    if (!t.IsValid())
      Logme("\tTubing[%d] Invalid Tubing Length", i);
    else
      Logme("\tTubing[%d] L:%0.2lf OD:%0.4lf Start:%0.2lf End:%0.2lf k:%f", i, t.L, t.OD,
            t.topDepth, t.topDepth + t.L, t.k);
  }
  Logme("\t  Pump Depth: %f", pumpDepth);
  Logme("\tAnchor Depth: %f", anchorDepth);
  Logme("\tKt: %f", Kt);
}
