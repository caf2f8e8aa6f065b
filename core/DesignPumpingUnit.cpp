// The design's pumping unit: its description through the C records, and the
// permissible-load curve with the host's plot bounds.
#include <cmath>
#include <limits>

#include "base/Log.h"
#include "core/DalvObject.h"

int32_t DesignState::SetPuInfo(const PuInfo_t& info) {
  predDirty = true;
  pumpingUnit.SetInfo(info);
  return 1;
}

int32_t DesignState::SetPuByName(const char* name) {
  Logme("TODO: SetPuByName(%s)", name ? name : "(no name given)");
  return 0;
}

int32_t DesignState::GetPermissibleLoads(double* positions, double* loads, int32_t n) const {
  // A count of 0 or less asks for nothing; it must not reach the unsigned count.
  if (n <= 0) return 1;
  return pumpingUnit.GetPermissibleLoads(predConfig.spm, positions, loads,
                                         static_cast<unsigned long>(n));
}

int32_t DesignState::GetPermissibleLoads(double* positions, double* loads, int32_t n,
                                         double minLoad, double maxLoad) const {
  if (!GetPermissibleLoads(positions, loads, n)) return 0;
  if (!std::isfinite(minLoad) || !std::isfinite(maxLoad) || n <= 0) return 1;
  // Loads outside the bounds become gaps in the host's plot.  Only the points
  // the curve wrote are looked at: the host's entries beyond stay its own.
  const unsigned long written = pumpingUnit.PermissibleLoadPoints(static_cast<unsigned long>(n));
  for (unsigned long i = 0; i < written; ++i)
    if (loads[i] > maxLoad || loads[i] < minLoad)
      loads[i] = std::numeric_limits<double>::quiet_NaN();
  return 1;
}
