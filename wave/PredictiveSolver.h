// The standard predictive solver: the damped wave equation marched forward
// in time on the PRED nodes, the polished rod moved from the surface and the
// pump state machine setting the bottom node, through several strokes of
// which the last fills the predicted cards.
//
// Displacements u are in ft, positive downward; positions in inches are
// -12 u.  Node 0 is the polished rod, node M the pump.
#pragma once

#include <vector>

#include "wave/EngineConstants.h"
#include "wave/EngineKernels.h"
#include "wave/PumpModel.h"
#include "wave/WaveConfig.h"

class Fourier;
class PuObj;

// Where the polished rod's motion comes from: the pumping unit, or the
// position series of the measured card's Fourier fit.  Both repeat every
// stroke.
struct PolishedRodMotion {
  const PuObj* unit = nullptr;       // when set, the unit's motion
  const Fourier* fourier = nullptr;  // otherwise this series (none: still)

  // Position (in) at column j of a stroke of N points of dt s.
  double At(int j, int N, double dt) const;
  // The N positions of one stroke into out.
  void Sample(int N, double dt, std::vector<double>& out) const;
};

// What a predictive run takes from the design besides PRED itself.
struct PredictiveRun {
  int strokes = 5;  // strokes simulated; the last is stored
  PolishedRodMotion motion;
  PumpFluid fluid;
  bool experimentalPump = false;       // the experimental pump state machine
  bool subtractBuoyancyForce = false;  // rod loads less the fluid force on the node
  bool shiftPositionsToZero = false;   // stored pump positions shifted to a minimum of 0
};

// DX times the strain at point i from the points i, i + d, i + 2d:
// 1.5 u_i - 2 u_{i+d} + 0.5 u_{i+2d} (d = -1 uses the points above, and is
// the strain itself; d = +1 the points below, and is its negative).
inline double ThreePoint(const double* u, int i, int d) {
  return 1.5 * u[i] - 2.0 * u[i + d] + 0.5 * u[i + 2 * d];
}

// One interior node's explicit update for one damping choice:
// u_next = above u_{r-1} + below u_{r+1} + centre u_r - previous u_prev,r.
struct NodeUpdate {
  double above, below, centre, previous;
};

// Column j of the values along the string, from the level u: entry 0 is
// the polished rod, entry M the pump, entries 1..M-1 the upper ends of the
// nodes, whose loads loadAt(r) gives.  With `extremes` every load enters the
// rod-load extremes; when the intermediate cards are on (and sized for the
// run), positions (-12 u) and loads fill their column j.
template <class LoadAt>
void RecordAlongString(WaveConfig& c, int j, const double* u, double surfacePos, double surfaceLoad,
                       double pumpPos, double pumpLoad, bool extremes, LoadAt loadAt) {
  const int M = c.nodeCount;
  double* loadMax = c.rodLoadMax.get();
  double* loadMin = c.rodLoadMin.get();
  extremes = extremes && loadMax && loadMin;
  IntermediateCards& cards = c.intermediateCards;
  const bool rows =
      cards.enabled && cards.positions && cards.loads && cards.rows == M + 1 && j < cards.points;
  if (!extremes && !rows) return;
  for (int r = 0; r <= M; ++r) {
    const double position = r == 0 ? surfacePos : r == M ? pumpPos : -kInchesPerFoot * u[r];
    const double load = r == 0 ? surfaceLoad : r == M ? pumpLoad : loadAt(r);
    if (extremes) {
      if (load > loadMax[r]) loadMax[r] = load;
      if (load < loadMin[r]) loadMin[r] = load;
    }
    if (rows) {
      cards.positions[r][j] = position;
      cards.loads[r][j] = load;
    }
  }
}

// PRED can be solved: points, the seven card arrays, at least `minNodes`
// nodes, a rod string with a taper and a finite time step above 0.
bool PredictiveInputsReady(const WaveConfig& pred, int minNodes);

// The intermediate-card store sized for the run when enabled, freed when
// not.  A store too large to keep or out of memory is dropped with one log
// line and the run goes on without it.
void PrepareIntermediateCards(WaveConfig& pred);

class PredictiveSolver {
 public:
  PredictiveSolver(WaveConfig& pred, const PredictiveRun& run, PumpMemory& memory);

  // Runs the strokes.  1 after a run; 0 with one log line when PRED is not
  // ready (nothing changed) or the run diverged (out-of-range and
  // non-finite values stored as 0, the rest as computed).
  int Run();

 private:
  // The three levels of M + 1 displacements a step works on, rotated by
  // pointer.
  struct Levels {
    double* previous;
    double* current;
    double* next;
  };
  struct Columns;

  void prepareCoefficients();
  // The polished rod's motion of the run into motion_, kept from the last
  // run when it came from the same unit at the same N and dt.
  void sampleMotion();
  // One stroke of N steps from `levels` (left rotated past its last step);
  // `columns`, when given, receives every step's values: the last stroke.
  void stroke(PumpStateMachine& pump, const PredictiveKernels& kernels, Levels& levels,
              Columns* columns);
  void shiftToZero();

  WaveConfig& c_;
  const PredictiveRun& run_;
  PumpMemory& memory_;
  int N_ = 0, M_ = 0;
  // The run's arrays, PRED's own (see PredictiveWork).
  std::vector<double>& motion_;
  PredictiveWork::NodeTermArrays &up_, &down_;
  std::vector<double>&loadGain_, &loadOffset_, &loadDir_;
  std::vector<double>& loads_;
  std::vector<double>& levels_;
  double surfaceGain_ = 0, pumpGain_ = 0, pumpOffset_ = 0, rwf_ = 0;
  double smallestPump_ = 0;
  bool failed_ = false;
};
