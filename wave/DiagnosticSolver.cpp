#include "wave/DiagnosticSolver.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "base/Log.h"
#include "wave/EngineConstants.h"
#include "wave/EngineKernels.h"
#include "wave/WaveConfig.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The recurrence of one node in one stroke half, every coefficient divided
// by the node's stiffness below once, so that a step is four products.
DiagnosticStep stepOf(const FiniteElementNode& n, bool upstroke) {
  const double perStiffness = 1.0 / n.stiffBelow;
  return {(upstroke ? n.diagUpNow : n.diagDownNow) * perStiffness,
          (upstroke ? n.diagUpLater : n.diagDownLater) * perStiffness, n.diagEarlier * perStiffness,
          n.diagAbove * perStiffness};
}

// One node level in a rolling array: the displacements at [lo, hi), NaN
// elsewhere.
struct Level {
  double* u;
  int lo, hi;
};

struct Extremes {
  double max = -DBL_MAX, min = DBL_MAX;
  void take(double v) {
    if (v > max) max = v;
    if (v < min) min = v;
  }
};

class Solver {
 public:
  Solver(WaveConfig& config, const DiagnosticOptions& options)
      : c_(config), options_(options), N_(config.pointCount), M_(config.nodeCount) {}

  int Run() {
    if (!Accepts()) return 0;
    T_ = N_ + 2 * M_ - 1;
    top_ = M_ - 1;
    // Allocated before anything is written, so a failure leaves the
    // configuration as it was.  Not filled: the surface levels write the
    // first two whole, and the third, taken as holding a level over all
    // of [0, T), gets its NaN edges when the first new level is marched.
    for (KernelArray& a : c_.marchLevels) a.resize(static_cast<std::size_t>(T_));
    MarkStrokeHalves();
    c_.ClearRodLoading();
    PrepareStore();
    upper_ = {c_.marchLevels[0].data(), 0, T_};
    current_ = {c_.marchLevels[1].data(), 0, T_};
    spare_ = {c_.marchLevels[2].data(), 0, T_};
    SurfaceLevels();
    for (int j = 1; j < M_; ++j) MarchLevel(j);
    if (options_.shiftPositionsToZero) ShiftPositionsToZero();
    Velocities();
    return 1;
  }

 private:
  bool Accepts() const {
    const TaperObj* rods = c_.taperObj.get();
    const bool ready =
        N_ >= 1 && c_.HasValidArrays() && c_.feaNodes && c_.rodLoadMax && c_.rodLoadMin &&
        M_ >= 1 && rods && rods->count >= 1 && rods->GetFirstValidTaper() && std::isfinite(c_.dt) &&
        c_.dt > 0 && static_cast<std::int64_t>(N_) + 2 * static_cast<std::int64_t>(M_) <= INT32_MAX;
    if (!ready) {
      Logme("Cannot run CalcWaveDiag() because all fields have not been set.");
      return false;
    }
    if (M_ <= 3) {
      Logme("ERROR: not enough taper nodes for diagnostic algorithm! (M=%d)", M_);
      return false;
    }
    // A skipped point would leave the march with a hole it cannot fill: the
    // card is solved whole or not at all.
    for (int i = 0; i < N_; ++i) {
      if (!std::isfinite(c_.surfacePosition[i]) || !std::isfinite(c_.surfaceLoad[i])) {
        Logme("ERROR: %s CalcWaveDiag() refused: surface point %d is not a finite number", c_.name,
              i);
        return false;
      }
    }
    return true;
  }

  // The stroke half of every time index and the points left in it, once a
  // solve: each level's points take their coefficients by them.
  void MarkStrokeHalves() {
    KernelMaskArray& halves = c_.marchDownstroke;
    std::vector<int32_t>& remaining = c_.marchHalfRemaining;
    // The halves cover [0, T) whole, so every entry is written below.
    halves.resize(static_cast<std::size_t>(T_));
    remaining.resize(static_cast<std::size_t>(T_));
    ForEachStrokeHalf(0, T_, N_, [&](int begin, int end, bool upstroke, int) {
      std::fill(halves.begin() + begin, halves.begin() + end, upstroke ? 0 : int64_t{-1});
      for (int k = begin; k < end; ++k) remaining[static_cast<std::size_t>(k)] = end - k;
    });
  }

  // The store is kept only when enabled and allocated for this run's shape.
  void PrepareStore() {
    IntermediateCards& store = c_.intermediateCards;
    if (!store.enabled) {
      store.FreeIntermediateCards();
      return;
    }
    if (store.ReallocIntermediateCards(M_, N_) == 1 && store.Holds(M_, N_)) {
      storePositions_ = store.positions;
      storeLoads_ = store.loads;
    }
  }

  void TakeLoad(int entry, const Extremes& e) {
    c_.rodLoadMax[entry] = std::max(c_.rodLoadMax[entry], e.max);
    c_.rodLoadMin[entry] = std::min(c_.rodLoadMin[entry], e.min);
  }

  // Levels 0 and 1 from the card: the position fixes the polished rod, the
  // load less the string's buoyant weight the strain of the first node.
  void SurfaceLevels() {
    const double* position = c_.surfacePosition;
    const double* load = c_.surfaceLoad;
    const FiniteElementNode& first = c_.feaNodes[0];
    const double rwf = c_.taperObj->rwf;
    double* u0 = upper_.u;
    double* u1 = current_.u;
    // The load at the upper end of node 1: the polished-rod load less the
    // first node's buoyant weight.
    const double firstNodeWeight = first.DX * c_.taperObj->GetFirstValidTaper()->buoyantWeight;
    // The first stroke from the card (the window always holds one, T > N),
    // the later time indices repeating it a stroke at a time.
    const DiagnosticSurfaceExtremes e = DiagnosticSurfaceLevels(
        {position, load, N_, rwf, first.DX, first.EAprev, firstNodeWeight, u0, u1});
    for (int k = N_; k < T_; k += N_) {
      const std::size_t bytes = sizeof(double) * static_cast<std::size_t>(std::min(N_, T_ - k));
      std::memcpy(u0 + k, u0 + k - N_, bytes);
      std::memcpy(u1 + k, u1 + k - N_, bytes);
    }
    const Extremes polishedRod{e.loadMax, e.loadMin}, node1{e.nodeLoadMax, e.nodeLoadMin};
    TakeLoad(0, polishedRod);
    TakeLoad(1, node1);
    if (storePositions_) {
      for (int k = 0; k < N_; ++k) {
        storePositions_[0][k] = position[k];
        storePositions_[1][k] = -kInchesPerFoot * u1[k];
        storeLoads_[0][k] = load[k];
        storeLoads_[1][k] = load[k] - firstNodeWeight;
      }
    }
  }

  // Level j + 1 from levels j and j - 1 with node j's coefficients, in one
  // pass with what is taken over the stroke: the rod-load extremes at the
  // upper end of node j + 1, the store row and, at the last level, the pump
  // card.
  void MarchLevel(int j) {
    const FiniteElementNode& node = c_.feaNodes[j];
    const Level upper = upper_, current = current_;
    const Level next{spare_.u, j, T_ - 1 - j};
    // What the array held two levels up, outside the new window, becomes NaN:
    // a point the march does not reach is never read as a displacement.
    for (int k = spare_.lo; k < std::min(next.lo, spare_.hi); ++k) next.u[k] = kNaN;
    for (int k = std::max(next.hi, spare_.lo); k < spare_.hi; ++k) next.u[k] = kNaN;

    const NodeLoad load = loadOf(j);
    DiagnosticLevel level{current.u,
                          upper.u,
                          next.u,
                          next.lo,
                          next.hi,
                          top_,
                          N_,
                          c_.marchDownstroke.data(),
                          c_.marchHalfRemaining.data(),
                          stepOf(node, true),
                          stepOf(node, false),
                          c_.dampCoefUpDt,
                          c_.dampCoefDownDt,
                          load};
    if (storeLoads_) {
      level.rowLoads = storeLoads_[j + 1];
      level.rowPositions = storePositions_[j + 1];
    }
    const bool pumpLevel = j == M_ - 1;
    if (pumpLevel) {
      level.pumpPosition = c_.pumpPosition;
      level.pumpLoad = c_.pumpLoad;
      level.pumpColor = c_.pumpColor;
      level.pumpStiffness = node.EAnext / node.DX;
      level.pumpFluid = options_.subtractBuoyancyForce ? node.fluidForce : 0.0;
      level.pumpColorWord = kDiagnosticPumpColor;
    }
    const DiagnosticLevelExtremes e = MarchDiagnosticLevel(level);
    TakeLoad(j + 1, load.OfStrains(e.strainMax, e.strainMin));
    if (pumpLevel) {
      TakeLoad(M_, {e.pumpLoadMax, e.pumpLoadMin});
      pumpPositionMin_ = e.pumpPositionMin;
    }

    spare_ = upper;
    upper_ = current;
    current_ = next;
  }

  // The rod load at the upper end of node j + 1 from the strain of node j:
  // to second order from three levels within a taper (weights 1.5, -2, 0.5),
  // to first order from the node's two levels across a taper joint (1, -1, 0).
  struct NodeLoad : DiagnosticNodeLoad {
    double OfStrain(double strain) const { return rwfBelow + stiffness * strain - fluid; }
    // Rounding is monotonic, so the load of the extreme strain is the
    // extreme of the loads: the extremes need no load at every point.
    Extremes OfStrains(double strainMax, double strainMin) const {
      const bool rising = stiffness >= 0;
      return {OfStrain(rising ? strainMax : strainMin), OfStrain(rising ? strainMin : strainMax)};
    }
  };

  NodeLoad loadOf(int j) const {
    const FiniteElementNode& node = c_.feaNodes[j];
    const bool sameTaper = c_.feaNodes[j - 1].EAnext == node.EAnext;
    return {{node.RwfBelow, node.EAnext / node.DX, sameTaper ? 1.5 : 1.0, sameTaper ? -2.0 : -1.0,
             sameTaper ? 0.5 : 0.0, options_.subtractBuoyancyForce ? node.fluidForce : 0.0}};
  }

  void ShiftPositionsToZero() {
    if (storePositions_) {
      for (int r = 0; r <= M_; ++r) {
        double* row = storePositions_[r];
        const double lowest = *std::min_element(row, row + N_);
        for (int i = 0; i < N_; ++i) row[i] -= lowest;
      }
    }
    for (int i = 0; i < N_; ++i) c_.pumpPosition[i] -= pumpPositionMin_;
  }

  // Backward differences over the periodic card (in/s).
  void Velocities() { PeriodicVelocities(c_.pumpPosition, N_, c_.dt, c_.pumpVelocity); }

  WaveConfig& c_;
  const DiagnosticOptions options_;
  const int N_, M_;
  int T_ = 0, top_ = 0;  // time indices; the stroke the pump level covers starts at top_
  // While level j + 1 is marched: levels j - 1 and j, and the array that
  // held level j - 2, which takes the new level.
  Level upper_{}, current_{}, spare_{};
  double** storePositions_ = nullptr;
  double** storeLoads_ = nullptr;
  double pumpPositionMin_ = DBL_MAX;
};

}  // namespace

int SolveDiagnostic(WaveConfig& config, const DiagnosticOptions& options) {
  return Solver(config, options).Run();
}
