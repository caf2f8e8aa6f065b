// The older predictive solver: an explicit scheme on the nodes' inertia and
// stiffness terms with the damping chosen node by node, its own pump state
// machine, and a step counter that runs on over all strokes.  It is run on
// the 23 nodes the older algorithm lays along the string.
//
// Displacements u are in ft, positive downward; node 0 is the polished rod,
// node M the pump.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "wave/PredictiveSolver.h"
#include "wave/PumpModel.h"

class TaperItem;
class WaveConfig;

// The older pump state machine.  The rods hold the plunger while load is
// picked up or let go, by the stretch of the tubing under fo (no floor, 0
// without tubing); the turn-arounds are read from the last two bottom-node
// displacements.  Only the events are recorded; the state is 1..4.
class OldPumpStateMachine {
 public:
  // `last` is the last taper with a length above 0, dx the length of node
  // M - 1.
  OldPumpStateMachine(const WaveConfig& pred, const PumpFluid& fluid, PumpMemory& memory,
                      const TaperItem& last, double dx);

  // Bottom-node displacement of the level being built at global step i:
  // `next` holds its nodes 0..M-1; `current` and `previous` the two levels
  // before it.  A state outside 1..4 gives 0.
  double Next(int i, const double* previous, const double* current, const double* next);

  double stretch() const { return s_; }  // ft

 private:
  // Bottom displacement of strain t (1/ft) at the bottom node.
  double strained(double base, double t) const { return (base + dx_ * t) / 1.5; }
  double pickup(double base, double uk) const;
  double unloading(double base, double uk) const;

  PumpMemory& m_;
  int M_;
  double dx_, EA_, fo_, q_, fillage_, n_;
  double s_ = 0;
};

class OldPredictiveSolver {
 public:
  OldPredictiveSolver(WaveConfig& pred, const PredictiveRun& run, PumpMemory& memory);

  // Runs S x N global steps.  1 after a run; 0 with one log line when PRED
  // is not ready (nothing changed), when no taper is longer than 0 (events
  // cleared, rod-load extremes at their start values, cards untouched), or
  // when a stored value is not a number (stored as 0).  Finite values are
  // stored without bound.
  int Run();

  // Global step i on the caller's three levels of M + 1 displacements,
  // rotated by copying (previous := current, current := next).  0 with one
  // log line when PRED is not ready or no taper is longer than 0 ("PRED
  // Invalid Taper"); nothing then changes.
  int Step(int i, double* next, double* current, double* previous);

 private:
  bool ready() const;
  void prepare(const TaperItem& last);
  void advance(int i, double* next, double* current, double* previous);

  WaveConfig& c_;
  const PredictiveRun& run_;
  PumpMemory& memory_;
  int N_ = 0, M_ = 0;
  int64_t lastStrokeStart_ = 0;  // first global step of the last stroke
  std::vector<double> motion_;
  std::vector<NodeUpdate> up_, down_;     // per node, index 0 unused
  std::vector<double> stiff_, rwfBelow_;  // stiffBelow and RwfBelow per node
  double rwf_ = 0;
  std::optional<OldPumpStateMachine> pump_;  // once prepared
  bool nonFinite_ = false;
};
