#include "wave/WaveConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

#include "base/Log.h"
#include "base/Text.h"
#include "wave/EngineConstants.h"

WaveConfig::WaveConfig(const char* configName, bool diagnostic) : isDiag(diagnostic) {
  CopyText(name, configName);
}

// A setter given the value it holds raises no recompute flag: the time step
// and nodes it would rebuild are the same, and a host that loads card after
// card at one speed pays for them once.
bool WaveConfig::SetSpm(double strokesPerMinute) {
  if (strokesPerMinute == spm && std::isfinite(spm) && spm > 0 && period == 60.0 / spm) return true;
  spm = strokesPerMinute;
  if (!(std::isfinite(spm) && spm > 0)) return false;
  period = 60.0 / spm;
  raiseRecomputeFlags();
  return true;
}

int WaveConfig::SetDampingFactors(double up, double down) {
  if (up == dampingUp && down == dampingDown) return 1;
  dampingUp = up;
  dampingDown = down;
  raiseRecomputeFlags();
  return 1;
}

int WaveConfig::SetPointCount(int n) {
  if (n == pointCount) return 1;
  pointCount = n;
  raiseRecomputeFlags();
  return 1;
}

int WaveConfig::SetTaper(const TaperBase_t* tapers, int count, double sg) {
  if (!tapers || count <= 0) {
    taperObj.reset();
    if (!tapers)
      Logme("Warning: %s New taper cant be NULL", name);
    else
      Logme("Warning: %s New tapercount must be valid", name);
    return 1;
  }
  if (!TaperObj::CheckRecords(tapers, count, name)) return 0;
  // Built whole before the old string goes, so a failure keeps it.
  auto fresh = std::make_unique<TaperObj>(tapers, count);
  fresh->finalizeTapers(sg);
  taperObj = std::move(fresh);
  raiseRecomputeFlags();
  return 1;
}

int WaveConfig::SetTubing(const TubingBase_t* tubings, int count) {
  if (tubings && count > 0 && !TubingObj::CheckRecords(tubings, count, name)) return 0;
  double pump = 0, anchor = -1;
  if (HasValidTubing()) {
    pump = tubingObj->pumpDepth;
    anchor = tubingObj->anchorDepth;
  } else if (const TaperItem* last = taperObj ? taperObj->GetLastValidTaper() : nullptr) {
    pump = last->topDepth + last->L;
  }
  if (!tubings || count <= 0) {
    tubingObj.reset();
    if (!tubings)
      Logme("Warning: %s New tubing cant be NULL", name);
    else
      Logme("Warning: %s New tubingcount must be valid", name);
    return 1;
  }
  auto fresh = std::make_unique<TubingObj>(tubings, count);
  fresh->SetAnchorDepth(anchor);
  fresh->SetPumpDepth(pump);
  fresh->finalizeTubings();
  tubingObj = std::move(fresh);
  return 1;
}

void WaveConfig::SetPumpDepth(double d) {
  if (HasValidTubing())
    tubingObj->SetPumpDepth(d);
  else
    Logme("Could not set Pump Depth because the tubing is not set");
}

void WaveConfig::SetAnchorDepth(double d) {
  if (HasValidTubing())
    tubingObj->SetAnchorDepth(d);
  else
    Logme("WARNING: %s trying to set anchor depth before the tubing was defined", name);
}

double WaveConfig::GetPumpDepth() const {
  if (HasValidTubing()) return tubingObj->pumpDepth;
  if (const TaperItem* last = taperObj ? taperObj->GetLastValidTaper() : nullptr)
    return last->topDepth + last->L;
  return 0;
}

double WaveConfig::GetAnchorDepth() const {
  return HasValidTubing() ? tubingObj->anchorDepth : -1.0;
}

double WaveConfig::GetRwf() const { return HasValidTaper() ? taperObj->rwf : 0; }

TaperObj* WaveConfig::GetTaperObj() const {
  if (!taperObj) Logme("Warning: %s Trying to get a taper before it was set", name);
  return taperObj.get();
}

TubingObj* WaveConfig::GetTubingObj() const {
  if (!HasValidTubing()) Logme("Warning: %s Trying to get a Tubing before it was set", name);
  return tubingObj.get();
}

TaperItem* WaveConfig::GetTaperArray() const { return taperObj ? taperObj->items.get() : nullptr; }

TubingItem* WaveConfig::GetTubingArray() const {
  return HasValidTubing() ? tubingObj->items.get() : nullptr;
}

FiniteElementNode* WaveConfig::GetFeaNodePump() const {
  return HasValidFeaNodes() ? &feaNodes[nodeCount - 1] : nullptr;
}

double WaveConfig::GetBuoyancyForceAtDepth(double depth, double area) const {
  return kFluidGradient * sgFluid * depth * area;
}

double WaveConfig::GetPressureAtDepth(double depth) const {
  return kFluidGradient * sgFluid * depth;
}

bool WaveConfig::HasValidArrays() const {
  return pointCount > 0 && surfacePosition && surfaceLoad && pumpPosition && pumpLoad &&
         pumpColor && pumpVelocity && pumpChamberPressure;
}

bool WaveConfig::HasAllFieldsSet() const {
  return HasValidArrays() && HasValidFeaNodes() && HasValidTaper();
}

int WaveConfig::ClearAndReallocArrays() { return reallocArrays(true); }

int WaveConfig::ReallocArrays() { return reallocArrays(false); }

int WaveConfig::reallocArrays(bool clear) {
  // Arrays of the count they hold already stay in place (Fit and Resize
  // take memory only for more room), so that a host loading card after card
  // of one shape allocates nothing.
  if (pointCount <= 0) {
    FreeArrays();
    return 1;
  }
  if (clear ? Fit(pointCount) : Resize(pointCount)) return 1;
  Logme("MALLOC ERROR");
  pointCount = 0;  // no points without arrays
  return 0;
}

void WaveConfig::FreeArrays() { Free(); }

bool SpareOutputs::Fit(int32_t cardPoints, int32_t rows) {
  const auto loadRows = static_cast<std::size_t>(rows > 0 ? rows : 0);
  // The run copies the first set in, so the values here need not be cleared.
  if (cards.Resize(cardPoints) && rodLoadMax.Resize(loadRows) && rodLoadMin.Resize(loadRows))
    return true;
  cards.Free();
  rodLoadMax.reset();
  rodLoadMin.reset();
  return false;
}

void WaveConfig::swapOutputs(SpareOutputs& other) {
  std::swap(static_cast<CardArrays&>(*this), other.cards);
  std::swap(rodLoadMax, other.rodLoadMax);
  std::swap(rodLoadMin, other.rodLoadMin);
  intermediateCards.SwapRows(other.intermediateCards);
}

namespace {

// Entries of the card arrays and of the load extremes a configuration holds.
int32_t cardPointsOf(const WaveConfig& c) { return c.HasValidArrays() ? c.pointCount : 0; }
int32_t loadRowsOf(const WaveConfig& c) {
  return c.rodLoadMax && c.rodLoadMin && c.nodeCount > 0 ? c.nodeCount + 1 : 0;
}

}  // namespace

bool WaveConfig::BeginRun() {
  SpareOutputs& s = spare_;
  if (s.open) EndRun(false);
  const int32_t points = cardPointsOf(*this);
  const int32_t rows = loadRowsOf(*this);
  if (!s.Fit(points, rows)) {
    Logme("ERROR: %s no memory for a second set of run outputs (%d points, %d load rows): not run",
          name, points, rows);
    return false;
  }
  // The second set starts as a copy of the card arrays and load extremes
  // (sizes equal, so no memory is taken).
  if (points > 0) s.cards = static_cast<const CardArrays&>(*this);
  if (rows > 0) {
    s.rodLoadMax = rodLoadMax;
    s.rodLoadMin = rodLoadMin;
  }
  swapOutputs(s);
  s.prepared = needsUpdateCDTs || needsBuildFeaNodes;
  if (s.prepared) {
    s.before = std::move(discretisation());
    raiseRecomputeFlags();  // new nodes for the new time step
  }
  s.open = true;
  return true;
}

void WaveConfig::EndRun(bool succeeded) {
  SpareOutputs& s = spare_;
  if (!s.open) return;
  s.open = false;
  if (succeeded) {
    s.before.feaNodes.reset();
  } else {
    // The set the run wrote becomes the spare one.
    swapOutputs(s);
    if (s.prepared) {
      discretisation() = std::move(s.before);
      raiseRecomputeFlags();
    }
  }
  // The intermediate cards set aside (up to 2^24 values a set) are not kept
  // between runs: a design holds one store, and a run fills a fresh one.
  s.intermediateCards.FreeIntermediateCards();
}

void WaveConfig::ClearRodLoading() {
  if (nodeCount == 0 || !rodLoadMax || !rodLoadMin) return;
  for (int i = 0; i <= nodeCount; ++i) {
    rodLoadMin[i] = DBL_MAX;
    rodLoadMax[i] = -DBL_MAX;
  }
}

void WaveConfig::ClearRunOutputs() {
  const int n = pointCount;
  const auto clear = [n](auto& a) {
    if (a && n > 0) std::fill(a.get(), a.get() + n, 0);
  };
  // A diagnostic configuration's surface card is its input, not an output.
  if (!isDiag) {
    clear(surfacePosition);
    clear(surfaceLoad);
  }
  clear(pumpPosition);
  clear(pumpLoad);
  clear(pumpColor);
  clear(pumpVelocity);
  clear(pumpChamberPressure);
  ClearRodLoading();
  intermediateCards.Clear();
}

void WaveConfig::freeFeaNodes() {
  feaNodes.reset();
  rodLoadMax.reset();
  rodLoadMin.reset();
}

void WaveConfig::DumpConfig() const {
  Logme("Config: %s", name);
  Logme("SPM: %0.2f", spm);
  Logme("Rwf: %0.2f", GetRwf());
  Logme("  M: %d (FeaNodeCount)", nodeCount);
  Logme(" DT: %0.6f", dt);
  Logme(" SG: %0.2f", sgFluid);
  Logme("  Pump Depth: %0.2f", GetPumpDepth());
  Logme("Anchor Depth: %0.2f", GetAnchorDepth());
  Logme("Plunger Dia: %0.2f", plungerDiameter);
  Logme("Plunger Len: %0.2f", plungerLength);
  Logme("Plunger Fit: %0.3f", plungerFit);
  Logme("%s Taper:", name);
  if (const TaperObj* rods = GetTaperObj()) rods->DumpTaperInfo();
  if (const TubingObj* tubing = GetTubingObj()) tubing->DumpTubingInfo();
}

void WaveConfig::PrintFeaNodes() const {
  if (!feaNodes) return;
  for (int j = 0; j < nodeCount; ++j) {
    const FiniteElementNode& n = feaNodes[j];
    Logme(
        "Node[%d] gama=%0.2lf, depth=%0.2lf-%0.2lf, EAnext=%0.2lf, EAprev=%0.2lf, "
        "cdDTup:%0.6lf, cDTdn:%0.6lf, RwfBelow:%0.2lf, DX:%0.2lfft",
        j, n.gama, n.depth, n.depthSum, n.EAnext, n.EAprev, n.cdDTup, n.cDTdn, n.RwfBelow, n.DX);
  }
}
