// Rod loading along the string: the per-node load extremes of a
// configuration's last run as a table of depths, loads and loads as a
// percentage of the rod's allowable stress.
#include <cfloat>
#include <cmath>

#include "base/Log.h"
#include "core/DalvObject.h"
#include "wave/EngineConstants.h"

namespace {

struct RodLoadingColumns {
  double* depth;
  double* maxLoad;
  double* minLoad;
  double* maxPercent;
  double* minPercent;
};

// Both loads as a percentage of the allowable stress of `rod` (modified
// Goodman: Sa = T / tensileSlope + stressAllowableSlope x Smin).  A
// compressive minimum lowers Sa and a negative load gives a negative
// percentage.  Both 0 without a rod, area or tensile strength, where Sa is
// not above 0, and on a row still at its start values (never loaded).
void percentOfAllowable(const TaperItem* rod, double areaIn2, double maxLoad, double minLoad,
                        double& maxPercent, double& minPercent) {
  maxPercent = minPercent = 0;
  if (!rod || !(areaIn2 > 0) || !(rod->T > 0)) return;
  if (maxLoad == -DBL_MAX || minLoad == DBL_MAX) return;
  const double sa = rod->T / rod->tensileSlope + rod->stressAllowableSlope * (minLoad / areaIn2);
  if (!(sa > 0 && std::isfinite(sa))) return;
  const double high = maxLoad / areaIn2 / sa * 100.0;
  const double low = minLoad / areaIn2 / sa * 100.0;
  if (!(std::isfinite(high) && std::isfinite(low))) return;
  maxPercent = high;
  minPercent = low;
}

int32_t rodLoadingTable(const WaveConfig& c, const RodLoadingColumns& out, const char* fn) {
  if (!c.HasValidRodLoadingArrays()) return 0;
  if (!out.depth || !out.maxLoad || !out.minLoad || !out.maxPercent || !out.minPercent) {
    Logme("ERROR: %s: null output array for %d rows; nothing written", fn, c.nodeCount + 1);
    return 0;
  }
  const TaperObj* rods = c.GetTaperObj();
  // Nodes keep the taper index of the string they were built on; a string
  // set since may hold fewer tapers.
  const auto taper = [rods](int32_t index) -> const TaperItem* {
    return rods && index >= 0 && index < rods->count ? &rods->items[index] : nullptr;
  };
  const int32_t M = c.nodeCount;
  for (int32_t i = 0; i <= M; ++i) {
    const FiniteElementNode* node = i > 0 ? &c.feaNodes[i - 1] : nullptr;
    const TaperItem* rod = node ? taper(node->taperIndex) : taper(0);
    const double area = node ? node->areaFt2 * kSquareInchesPerSquareFoot : rod ? rod->area : 0;
    out.depth[i] = node ? node->depth : 0;
    out.maxLoad[i] = c.rodLoadMax[i];
    out.minLoad[i] = c.rodLoadMin[i];
    percentOfAllowable(rod, area, out.maxLoad[i], out.minLoad[i], out.maxPercent[i],
                       out.minPercent[i]);
  }
  return 1;
}

}  // namespace

int32_t DesignState::GetMeasuredRodLoading(double* depth, double* maxLoad, double* minLoad,
                                           double* maxPercent, double* minPercent) const {
  return rodLoadingTable(measConfig, {depth, maxLoad, minLoad, maxPercent, minPercent}, __func__);
}

int32_t DesignState::GetUpscaledRodLoading(double* depth, double* maxLoad, double* minLoad,
                                           double* maxPercent, double* minPercent) const {
  return rodLoadingTable(upscConfig, {depth, maxLoad, minLoad, maxPercent, minPercent}, __func__);
}

int32_t DesignState::GetPredRodLoading(double* depth, double* maxLoad, double* minLoad,
                                       double* maxPercent, double* minPercent) const {
  return rodLoadingTable(predConfig, {depth, maxLoad, minLoad, maxPercent, minPercent}, __func__);
}
