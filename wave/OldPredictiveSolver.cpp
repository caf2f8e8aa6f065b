/*
 * Marches the rod string through time with an explicit scheme in which each new level of
 * displacements comes from the two levels before it. Run checks the inputs, clears the results,
 * prepares the coefficients once and then calls advance for all steps; Step reaches the same
 * advance with levels owned by the caller. Within a step the interior nodes come first, because
 * the pump machine closes the bottom node from the two new displacements above it. The loads are
 * then read from the finished level, and the levels are shifted by copying. The pump state lives
 * in the caller's PumpMemory and carries over from step to step.
 */
#include "wave/OldPredictiveSolver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/Log.h"
#include "wave/EngineConstants.h"
#include "wave/TaperItem.h"
#include "wave/WaveConfig.h"

namespace {

// Entries 1 and 2 of the rod loads read up to u_4.
constexpr int kMinNodes = 4;

// A card value as stored: finite values as they are, others as 0 (noted).
double stored(double x, bool& nonFinite) {
  if (std::isfinite(x)) return x;
  nonFinite = true;
  return 0.0;
}

}  // namespace

OldPumpStateMachine::OldPumpStateMachine(const WaveConfig& pred, const PumpFluid& fluid,
                                         PumpMemory& memory, const TaperItem& last, double dx)
    : m_(memory),
      M_(pred.nodeCount),
      dx_(dx),
      EA_(last.EA),
      fo_(fluid.fo),
      q_(fluid.fo / last.EA),
      fillage_(fluid.fillage),
      n_(fluid.compression) {
  // Without tubing kt passes through infinity to 0 and s_ keeps its 0, which pickup and unloading
  // test for instead of dividing by it. With fo 6000 and Kt 50000 the stretch is 0.12 in, or 0.01
  // ft.
  double kt = pred.HasValidTubing() ? pred.tubingObj->Kt : std::numeric_limits<double>::infinity();
  if (!std::isfinite(kt)) kt = 0;
  if (kt > 0) s_ = 1.0 / kt * fo_ / kInchesPerFoot;
}

double OldPumpStateMachine::pickup(double base, double uk) const {
  if (PartialFillageApplies(m_, fillage_, n_)) {
    const double D = PartialFillageStrain(true, m_, fillage_, n_, q_, -kInchesPerFoot * uk, false);
    // A negative strain would mean the rods push the plunger, so it is held at its last
    // displacement instead.
    return D < 0 ? uk : strained(base, D);
  }
  // Without stretch the plunger is held until the load is there.
  if (s_ == 0) return uk;
  // The strain grows linearly from 0 to q_ while the plunger rises by s_ from P1. A rise of s_ / 4
  // gives q_ / 4, which is a quarter of the full load fo_.
  return strained(base, q_ * (m_.P1() - uk) / s_);
}

double OldPumpStateMachine::unloading(double base, double uk) const {
  if (PartialFillageApplies(m_, fillage_, n_))
    return strained(base,
                    PartialFillageStrain(false, m_, fillage_, n_, q_, -kInchesPerFoot * uk, false));
  if (s_ == 0) return uk;
  // The mirror of pickup: the strain is q_ at uk = P3 and falls to 0 once the plunger has sunk by
  // s_.
  return strained(base, q_ * (1.0 - (uk - m_.P3()) / s_));
}

double OldPumpStateMachine::Next(int i, const double* previous, const double* current,
                                 const double* next) {
  // The strain at the bottom is (1.5 x - base) / dx_, so x = base / 1.5 carries no load and
  // strained(base, q_) carries EA_ q_ = fo_. With both nodes above at 10 ft, base is 15 and the
  // free end 10.
  const double base = 2.0 * next[M_ - 1] - 0.5 * next[M_ - 2];  // 1.5 x the free end
  const double uk = current[M_];
  const double up = previous[M_];
  const double fullLoad = strained(base, q_);
  const double freeEnd = base / 1.5;
  const auto load = [&](double x) { return EA_ / dx_ * (1.5 * x - base); };

  switch (static_cast<PumpStates>(m_.state)) {
    case PumpStates::NoLoad:
      // The pump node rose in the last step and the free end lies above it.
      if (freeEnd < uk && uk < up) m_.Enter(PumpStates::LoadPickup, i, freeEnd);
      return freeEnd;
    case PumpStates::LoadPickup: {
      // Displacements are positive downward, so the minimum keeps the plunger from sinking while
      // load is picked up.
      const double u = std::min(pickup(base, uk), uk);
      const double f = load(u);
      if (f >= fo_) {
        m_.Enter(PumpStates::FullLoad, i, fullLoad);
        return fullLoad;
      }
      if (f <= 0) m_.state = static_cast<int32_t>(PumpStates::NoLoad);  // a step back, no event
      return u;
    }
    case PumpStates::FullLoad:
      // The pump node sank in the last step and the full-load end lies below it.
      if (fullLoad > uk && uk > up) m_.Enter(PumpStates::Unloading, i, fullLoad);
      return fullLoad;
    case PumpStates::Unloading: {
      // The maximum keeps the plunger from rising while load is let go, the reverse of the pickup
      // bound.
      const double u = std::max(unloading(base, uk), uk);
      const double f = load(u);
      if (f <= 0) {
        m_.Enter(PumpStates::NoLoad, i, u);
        return u;
      }
      // The load is capped at fo_ by returning the full-load end, but the state stays Unloading.
      return f >= fo_ ? fullLoad : u;
    }
    default: return 0.0;
  }
}

OldPredictiveSolver::OldPredictiveSolver(WaveConfig& pred, const PredictiveRun& run,
                                         PumpMemory& memory)
    : c_(pred), run_(run), memory_(memory) {}

bool OldPredictiveSolver::ready() const {
  if (PredictiveInputsReady(c_, kMinNodes)) return true;
  Logme("Cannot run CalcWavePred() because all fields have not been set.");
  return false;
}

void OldPredictiveSolver::prepare(const TaperItem& last) {
  N_ = c_.pointCount;
  M_ = c_.nodeCount;
  const int strokes = std::max(run_.strokes, 0);
  // The first global step of the last stroke: 3 strokes of 200 points give 400, and advance
  // compares its step counter with this.
  lastStrokeStart_ = static_cast<int64_t>(strokes - 1) * N_;
  run_.motion.Sample(N_, c_.dt, motion_);

  const FiniteElementNode* nodes = c_.feaNodes.get();
  up_.assign(M_, NodeUpdate{});
  down_.assign(M_, NodeUpdate{});
  stiff_.assign(M_, 0.0);
  rwfBelow_.assign(M_, 0.0);
  for (int r = 0; r < M_; ++r) {
    const FiniteElementNode& n = nodes[r];
    stiff_[r] = n.stiffBelow;
    rwfBelow_[r] = n.RwfBelow;
    // Node 0 has no update of its own; advance sets it from the surface motion.
    if (r == 0) continue;
    // gama (u_next - 2u + u_prev) + h gama (u_next - u)
    //   = EAnext (u_below - u) + EAprev (u_above - u), solved for u_next.
    for (auto [rows, h] : {std::pair{&up_, n.cdDTup}, std::pair{&down_, n.cDTdn}}) {
      // Above + below + centre - previous is 1, so a string resting at one common displacement
      // stays there. With gama 4, h 0 and both EA terms 1 the weights are 0.25, 0.25, 1.5 and 1.
      const double inv = 1.0 / ((h + 1.0) * n.gama);
      (*rows)[r] = {n.EAprev * inv, n.EAnext * inv,
                    ((h + 2.0) * n.gama - n.EAnext - n.EAprev) * inv, n.gama * inv};
    }
  }
  rwf_ = c_.GetRwf();
  pump_.emplace(c_, run_.fluid, memory_, last, nodes[M_ - 1].DX);
}

int OldPredictiveSolver::Run() {
  if (!ready()) return 0;
  const int strokes = std::max(run_.strokes, 0);
  const int64_t steps = static_cast<int64_t>(strokes) * c_.pointCount;
  // The product is formed in 64 bits and refused before anything is cleared, because advance takes
  // the step as an int.
  if (steps > INT32_MAX) {
    Logme("ERROR: %s cannot count %d strokes of %d points in its step counter", c_.name, strokes,
          c_.pointCount);
    return 0;
  }
  PrepareIntermediateCards(c_);
  c_.ClearRodLoading();
  memory_.ClearEvents();
  memory_.state = static_cast<int32_t>(PumpStates::NoLoad);
  const TaperItem* last = c_.taperObj->GetLastValidTaper();
  if (!last) {
    Logme("PRED Invalid Taper");
    return 0;
  }
  prepare(*last);
  nonFinite_ = false;

  const int levels = c_.nodeCount + 1;
  // All levels start at zero, so the string begins unstretched and at rest. The three pointers
  // keep their roles for the whole run, since advance copies values and does not swap pointers.
  std::vector<double> storage(3 * static_cast<std::size_t>(levels), 0.0);
  double* next = storage.data();
  double* current = next + levels;
  double* previous = current + levels;
  for (int i = 0; i < static_cast<int>(steps); ++i) advance(i, next, current, previous);

  // The run is marched to its end even after a non-finite value; the flag set while storing
  // decides the result here.
  if (nonFinite_) {
    Logme(
        "ERROR: %s older predictive run produced values that are not numbers; they are "
        "stored as 0",
        c_.name);
    return 0;
  }
  return 1;
}

int OldPredictiveSolver::Step(int i, double* next, double* current, double* previous) {
  if (!ready()) return 0;
  const TaperItem* last = c_.taperObj->GetLastValidTaper();
  if (!last) {
    Logme("PRED Invalid Taper");
    return 0;
  }
  // Prepared at the first call and reused after it, so a later change to the configuration is not
  // seen by Step until Run prepares again. Unlike Run, Step neither clears the events nor resets
  // the pump state.
  if (!pump_) prepare(*last);
  advance(i, next, current, previous);
  return 1;
}

void OldPredictiveSolver::advance(int i, double* next, double* current, double* previous) {
  int j = i % N_;
  // A negative step still lands in the card: with 200 points, step -1 has remainder -1 and becomes
  // column 199.
  if (j < 0) j += N_;
  const double surfacePos = motion_[j];
  next[0] = surfacePos / -kInchesPerFoot;
  // Each node's damping follows the node above: up while it rises.
  for (int r = 1; r < M_; ++r) {
    // Reads the new displacement of the node above, so the nodes must be updated from the top
    // down. A smaller u means that node is rising.
    const NodeUpdate& k = next[r - 1] < current[r - 1] ? up_[r] : down_[r];
    next[r] = k.above * current[r - 1] + k.below * current[r + 1] + k.centre * current[r] -
              k.previous * previous[r];
  }
  c_.pumpColor[j] = PumpStateColor(memory_.state);  // the state the step starts in
  next[M_] = pump_->Next(i, previous, current, next);

  const double* u = next;
  const double surfaceLoad = -stiff_[0] * ThreePoint(u, 0, 1) + rwf_;
  const double pumpLoad = stiff_[M_ - 1] * ThreePoint(u, M_, -1);
  const double pumpPos = -kInchesPerFoot * u[M_];

  // Loads along the string: entries 1 and 2 from the points below, the
  // others from the three points above their own.
  RecordAlongString(
      c_, j, u, surfacePos, surfaceLoad, pumpPos, pumpLoad, i > lastStrokeStart_, [&](int r) {
        return (r <= 2 ? -stiff_[r] * ThreePoint(u, r, 1) : stiff_[r] * ThreePoint(u, r - 1, -1)) +
               rwfBelow_[r];
      });

  c_.surfacePosition[j] = stored(surfacePos, nonFinite_);
  c_.surfaceLoad[j] = stored(surfaceLoad, nonFinite_);
  c_.pumpPosition[j] = stored(pumpPos, nonFinite_);
  c_.pumpLoad[j] = stored(pumpLoad, nonFinite_);

  // `current` must be saved into `previous` before it is overwritten, or the level two steps back
  // would be lost.
  std::copy(current, current + M_ + 1, previous);
  std::copy(next, next + M_ + 1, current);
}
