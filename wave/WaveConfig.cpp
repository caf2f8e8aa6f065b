#include "wave/WaveConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

#include "base/Log.h"
#include "base/Text.h"
#include "wave/EngineConstants.h"
#include "wave/StateCopy.h"

WaveConfig::WaveConfig(const char* configName, bool diagnostic) : isDiag(diagnostic) {
  CopyText(name, configName);
}

WaveConfig::~WaveConfig() {
  freeFeaNodes();
  nodeCount = 0;
  FreeArrays();
  intermediateCards.FreeIntermediateCards();
}

// Every member but intermediateCards, the runs' working arrays
// (marchLevels, predictiveWork), which carry nothing from one run to the
// next, and the second set of run outputs, which holds nothing a reader sees
// between runs (a copy starts without one, and a configuration taking
// another's state keeps its own); the size check fails when a member is
// added, until it is named here.
static_assert(sizeof(WaveConfig) - sizeof(SpareOutputs) == 1168,
              "a member added to WaveConfig must be named in assignState");

template <class Source>
void WaveConfig::assignState(Source&& o) {
  using namespace state_copy;
  const int32_t nodes = o.nodeCount, points = o.pointCount;
  TakeArray(feaNodes, std::forward<Source>(o).feaNodes, nodes);
  TakeArray(rodLoadMax, std::forward<Source>(o).rodLoadMax, nodes + 1);
  TakeArray(rodLoadMin, std::forward<Source>(o).rodLoadMin, nodes + 1);
  TakeCArray(surfacePosition, std::forward<Source>(o).surfacePosition, points);
  TakeCArray(surfaceLoad, std::forward<Source>(o).surfaceLoad, points);
  TakeCArray(pumpPosition, std::forward<Source>(o).pumpPosition, points);
  TakeCArray(pumpLoad, std::forward<Source>(o).pumpLoad, points);
  TakeCArray(pumpColor, std::forward<Source>(o).pumpColor, points);
  TakeCArray(pumpVelocity, std::forward<Source>(o).pumpVelocity, points);
  TakeCArray(pumpChamberPressure, std::forward<Source>(o).pumpChamberPressure, points);
  // The arrays just taken are reallocated at the next load of any count
  // rather than trusted to a count they may not have been allocated for.
  arrayPointCount_ = 0;
  // The store stays, but a staged read that cleared the outputs clears it.
  intermediateCards.current = o.intermediateCards.current;
  TakeObject(taperObj, std::forward<Source>(o).taperObj);
  TakeObject(tubingObj, std::forward<Source>(o).tubingObj);
  using W = WaveConfig;
  TakeValues(*this, std::forward<Source>(o), &W::sgFluid, &W::viscosity, &W::plungerDiameter,
             &W::plungerLength, &W::plungerFit, &W::tubingPressure, &W::casingPressure,
             &W::fluidLevel, &W::srodPumpDepth, &W::desiredNodeLength, &W::minNodesPerTaper,
             &W::nodesPerSection, &W::desiredPointCount, &W::diagNodeLength, &W::pumpState,
             &W::name, &W::isDiag, &W::spm, &W::dampingUp, &W::dampingDown, &W::pointCount,
             &W::period, &W::dt, &W::dampCoefUp, &W::dampCoefDown, &W::dampCoefUpDt,
             &W::dampCoefDownDt, &W::nodeCount, &W::minNodeLength, &W::needsUpdateCDTs,
             &W::needsBuildFeaNodes, &W::algorithm);
}

void WaveConfig::CopyStateFrom(const WaveConfig& other) { assignState(other); }

void WaveConfig::TakeStateFrom(WaveConfig&& other) noexcept { assignState(std::move(other)); }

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

namespace {

// f(x, y) for each pair of same-named card arrays of a and b.
template <class A, class B, class F>
void forEachCardPair(A& a, B& b, F&& f) {
  f(a.surfacePosition, b.surfacePosition);
  f(a.surfaceLoad, b.surfaceLoad);
  f(a.pumpPosition, b.pumpPosition);
  f(a.pumpLoad, b.pumpLoad);
  f(a.pumpColor, b.pumpColor);
  f(a.pumpVelocity, b.pumpVelocity);
  f(a.pumpChamberPressure, b.pumpChamberPressure);
}

template <class T, class F>
void forEachCard(T& x, F&& f) {
  forEachCardPair(x, x, [&](auto*& a, auto*&) { f(a); });
}

template <class T>
void freeCards(T& x) {
  forEachCard(x, [](auto*& a) {
    std::free(a);
    a = nullptr;
  });
}

// Whether all seven arrays are there (present) or none is.
template <class T>
bool cardsAre(T& x, bool present) {
  bool all = true;
  forEachCard(x, [&](auto*& a) { all = all && (a != nullptr) == present; });
  return all;
}

// Seven zero-filled arrays of n values; false, all freed, when one fails.
template <class T>
bool allocateCards(T& x, int n) {
  forEachCard(x, [n](auto*& a) {
    a = static_cast<std::remove_reference_t<decltype(*a)>*>(
        std::calloc(static_cast<std::size_t>(n), sizeof *a));
  });
  if (cardsAre(x, true)) return true;
  freeCards(x);
  return false;
}

}  // namespace

int WaveConfig::ClearAndReallocArrays() {
  // The same point count again: the arrays are kept and cleared, so that a
  // host loading card after card of one shape allocates nothing.
  if (pointCount > 0 && pointCount == arrayPointCount_ && HasValidArrays()) {
    const int n = pointCount;
    forEachCard(*this, [n](auto*& a) { std::fill(a, a + n, 0); });
    return 1;
  }
  FreeArrays();
  if (pointCount <= 0) return 1;
  if (allocateCards(*this, pointCount)) {
    arrayPointCount_ = pointCount;
    return 1;
  }
  Logme("MALLOC ERROR");
  pointCount = 0;  // no points without arrays
  return 0;
}

void WaveConfig::FreeArrays() {
  freeCards(*this);
  arrayPointCount_ = 0;
}

void SpareOutputs::FreeCards() {
  freeCards(*this);
  points = 0;
}

bool SpareOutputs::Fit(int32_t cardPoints, int32_t rows) {
  if (points != cardPoints || !cardsAre(*this, cardPoints > 0)) {
    FreeCards();
    if (cardPoints > 0 && !allocateCards(*this, cardPoints)) return false;
    points = cardPoints;
  }
  if (loadRows != rows || (rodLoadMax && rodLoadMin) != (rows > 0)) {
    rodLoadMax.reset();
    rodLoadMin.reset();
    loadRows = 0;
    if (rows > 0) {
      rodLoadMax.reset(new (std::nothrow) double[rows]);
      rodLoadMin.reset(new (std::nothrow) double[rows]);
      if (!rodLoadMax || !rodLoadMin) {
        rodLoadMax.reset();
        rodLoadMin.reset();
        FreeCards();
        return false;
      }
    }
    loadRows = rows;
  }
  return true;
}

void WaveConfig::swapOutputs(SpareOutputs& other) {
  forEachCardPair(*this, other, [](auto*& a, auto*& b) { std::swap(a, b); });
  // The counts the two sets of card arrays were allocated for go with them.
  std::swap(arrayPointCount_, other.points);
  std::swap(rodLoadMax, other.rodLoadMax);
  std::swap(rodLoadMin, other.rodLoadMin);
  IntermediateCards& a = intermediateCards;
  IntermediateCards& b = other.intermediateCards;
  std::swap(a.current, b.current);
  std::swap(a.rows, b.rows);
  std::swap(a.points, b.points);
  std::swap(a.loads, b.loads);
  std::swap(a.positions, b.positions);
}

namespace {

// Entries of the card arrays and of the load extremes a configuration holds.
int32_t cardPointsOf(const WaveConfig& c) { return c.HasValidArrays() ? c.pointCount : 0; }
int32_t loadRowsOf(const WaveConfig& c) {
  return c.rodLoadMax && c.rodLoadMin && c.nodeCount > 0 ? c.nodeCount + 1 : 0;
}

// The discretisation a preparation rebuilds, from one holder into another.
template <class From, class To>
void copyDiscretisation(const From& a, To& b) {
  b.pointCount = a.pointCount;
  b.nodeCount = a.nodeCount;
  b.nodesPerSection = a.nodesPerSection;
  b.dt = a.dt;
  b.dampCoefUp = a.dampCoefUp;
  b.dampCoefDown = a.dampCoefDown;
  b.dampCoefUpDt = a.dampCoefUpDt;
  b.dampCoefDownDt = a.dampCoefDownDt;
  b.minNodeLength = a.minNodeLength;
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
  forEachCardPair(*this, s, [points](auto* from, auto* to) {
    if (points > 0) std::copy(from, from + points, to);
  });
  if (rows > 0) {
    std::copy(rodLoadMax.get(), rodLoadMax.get() + rows, s.rodLoadMax.get());
    std::copy(rodLoadMin.get(), rodLoadMin.get() + rows, s.rodLoadMin.get());
  }
  swapOutputs(s);
  s.prepared = needsUpdateCDTs || needsBuildFeaNodes;
  if (s.prepared) {
    s.feaNodes = std::move(feaNodes);
    copyDiscretisation(*this, s);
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
    s.feaNodes.reset();
  } else {
    // The set the run wrote becomes the spare one, with the sizes it has now.
    const int32_t points = cardPointsOf(*this);
    const int32_t rows = loadRowsOf(*this);
    swapOutputs(s);
    s.points = points;
    s.loadRows = rows;
    if (s.prepared) {
      feaNodes = std::move(s.feaNodes);
      copyDiscretisation(s, *this);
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
  const auto clear = [n](auto* a) {
    if (a && n > 0) std::fill(a, a + n, 0);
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
