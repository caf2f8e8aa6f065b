/*
 * Runs the predictive solution stroke by stroke with an explicit scheme, then stores the last
 * stroke as surface card, pump card and rod loads. Run prepares the coefficients and the motion
 * samples, marches the earlier strokes without storing, and hands the last one a Columns record
 * that writes the results. Each step sets the polished rod, lets a kernel fill the interior nodes
 * and lets the pump machine close the bottom node, in that order. Divergence is collected in flags
 * and reported after the last stroke. The input check, the card preparation and the motion
 * sampling at the top also serve the older solver.
 */
#include "wave/PredictiveSolver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "base/Log.h"
#include "wave/EngineConstants.h"
#include "wave/Fourier.h"
#include "wave/PuObj.h"
#include "wave/WaveConfig.h"

namespace {

// Divergence marks: beyond these a run has left the physics.
constexpr double kMaxDisplacementFt = 100.0;
constexpr double kMaxPositionIn = 500.0;
constexpr double kMaxLoadLb = 100000.0;
// The bottom-node rows read u_{M-2} and entry 1 reads u_3.
constexpr int kMinNodes = 3;

// |x| within the bound; false for NaN, so a value that is not a number fails
// every mark.
bool within(double x, double bound) { return std::fabs(x) <= bound; }

double stored(double x, double bound) { return within(x, bound) ? x : 0.0; }

}  // namespace

double PolishedRodMotion::At(int j, int N, double dt) const {
  // The pumping unit takes precedence over the Fourier series; with neither, the rod stands at 0.
  // For the series, sample 50 of 200 is read at t = 0.25.
  if (unit) return unit->CalculateSurfacePositionFromTimeStep(j, N, dt);
  if (!fourier || N <= 0) return 0.0;
  return fourier->CalculateValueFromStrokeTimePercentPos(static_cast<double>(j) / N);
}

void PolishedRodMotion::Sample(int N, double dt, std::vector<double>& out) const {
  out.resize(static_cast<std::size_t>(std::max(N, 0)));
  for (int j = 0; j < N; ++j) out[j] = At(j, N, dt);
}

bool PredictiveInputsReady(const WaveConfig& pred, int minNodes) {
  return pred.HasAllFieldsSet() && pred.nodeCount >= minNodes && std::isfinite(pred.dt) &&
         pred.dt > 0;
}

void PrepareIntermediateCards(WaveConfig& pred) {
  IntermediateCards& cards = pred.intermediateCards;
  // A failed allocation does not stop the run: the solver goes on without the rows. When the store
  // is disabled, rows left from an earlier run are freed.
  if (cards.enabled)
    cards.ReallocIntermediateCards(pred.nodeCount, pred.pointCount);
  else
    cards.FreeIntermediateCards();
}

PredictiveSolver::PredictiveSolver(WaveConfig& pred, const PredictiveRun& run, PumpMemory& memory)
    : c_(pred),
      run_(run),
      memory_(memory),
      motion_(pred.predictiveWork.motion),
      up_(pred.predictiveWork.up),
      down_(pred.predictiveWork.down),
      loadGain_(pred.predictiveWork.loadGain),
      loadOffset_(pred.predictiveWork.loadOffset),
      loadDir_(pred.predictiveWork.loadDir),
      loads_(pred.predictiveWork.loads),
      levels_(pred.predictiveWork.levels) {}

void PredictiveSolver::prepareCoefficients() {
  const FiniteElementNode* nodes = c_.feaNodes.get();
  for (auto [terms, factor] : {std::pair{&up_, c_.dampingUp}, std::pair{&down_, c_.dampingDown}}) {
    for (std::vector<double>* a : {&terms->above, &terms->below, &terms->centre, &terms->previous})
      a->assign(M_, 0.0);
    // Row 0 keeps its zeros, because node 0 is driven by the surface motion.
    for (int r = 1; r < M_; ++r) {
      const FiniteElementNode& n = nodes[r];
      const double d = factor * n.timeDamp;
      // The weights solve mass (u_next - 2u + u_prev) + d (u_next - u) = below (u_below - u) +
      // above (u_above - u) for u_next. With mass 4, d 1 and both stiffness terms 1 they are above
      // 0.2, below 0.2, centre 1.4 and previous 0.8. Above + below + centre - previous is 1, so a
      // uniform displacement at rest is kept.
      const double inv = 1.0 / (n.timeMass + d);
      terms->above[r] = n.timeStiffAbove * inv;
      terms->below[r] = n.timeStiffBelow * inv;
      terms->centre[r] = (2.0 * n.timeMass + d - n.timeStiffBelow - n.timeStiffAbove) * inv;
      terms->previous[r] = n.timeMass * inv;
    }
  }

  // Loads from the strain at a node's upper end: AE/DX times a three-point
  // difference, from the points above where the three nodes above are alike
  // (or near the pump), else from the points below.
  const bool subtract = run_.subtractBuoyancyForce;
  const auto gain = [](const FiniteElementNode& n) { return n.areaFt2 * n.modulusPsf / n.DX; };
  const auto fluid = [&](const FiniteElementNode& n) { return subtract ? n.fluidForce : 0.0; };
  loadGain_.assign(M_, 0.0);
  loadOffset_.assign(M_, 0.0);
  loadDir_.assign(M_, 1.0);
  // One entry longer than the other load arrays: Store fills entries 0 and M itself with the
  // surface and pump loads.
  loads_.assign(M_ + 1, 0.0);
  for (int k = 1; k < M_; ++k) {
    const FiniteElementNode& n = nodes[k];
    bool uniform = false;
    // Node 1 lacks two nodes above it, so it reads the points below.
    if (k >= 2) {
      const FiniteElementNode& a = nodes[k - 2];
      const FiniteElementNode& b = nodes[k - 1];
      // The last two nodes read upward even across a taper change; node M - 1 would otherwise need
      // a point beyond the pump. With 23 nodes these are 21 and 22.
      uniform = k >= M_ - 2 || (a.modulusPsf == b.modulusPsf && b.modulusPsf == n.modulusPsf &&
                                a.weightBelow == b.weightBelow && b.weightBelow == n.weightBelow &&
                                a.DX == b.DX && b.DX == n.DX);
    }
    loadDir_[k] = uniform ? -1.0 : 1.0;
    // The sign of the gain goes with the direction, as in the surface load (negative, points
    // below) and the pump load (positive, points above).
    loadGain_[k] = uniform ? gain(n) : -gain(n);
    // The weight comes from node k - 1 because its lower end is the upper end of node k, where
    // this load is taken.
    loadOffset_[k] = nodes[k - 1].RwfBelow - fluid(n);
  }
  surfaceGain_ = -gain(nodes[0]);
  pumpGain_ = gain(nodes[M_ - 1]);
  pumpOffset_ = fluid(nodes[M_ - 1]);
  rwf_ = c_.GetRwf();
}

// Where the last stroke's values go and what they are made from, taken
// from PRED once a run rather than read through it at every step, and what
// the stored steps leave (the lowest pump position, a divergence).
struct PredictiveSolver::Columns {
  WaveConfig& c;
  double* surfacePositions;
  double* surfaceLoads;
  double* pumpPositions;
  double* pumpLoads;
  double* pumpVelocities;
  int32_t* pumpColors;
  double* loadMax;
  double* loadMin;
  double* loads;  // the M + 1 rod loads of the step
  PredictiveLoadTerms loadTerms;
  void (*rodLoads)(const PredictiveLoadTerms&, int, const double*, double*, double*, double*);
  int M;
  double dt, surfaceGain, rwf, pumpGain, pumpOffset;
  bool rows;                    // the intermediate cards are kept
  double lastPumpPosition = 0;  // as stored at the step before
  double smallestPump = DBL_MAX;
  bool failed = false;

  // Values of column j from the level u, the pump in `state`.
  void Store(int j, const double* u, int32_t state);
};

void PredictiveSolver::Columns::Store(int j, const double* u, int32_t state) {
  const double surfacePos = -kInchesPerFoot * u[0];
  const double pumpPos = -kInchesPerFoot * u[M];
  const double surfaceLoad = surfaceGain * ThreePoint(u, 0, 1) + rwf;
  const double pumpLoad = pumpGain * ThreePoint(u, M, -1) - pumpOffset;
  // The marks are tested on the raw values, before storing turns an out-of-range one into 0 and
  // hides it.
  if (!within(surfaceLoad, kMaxLoadLb) || !within(pumpLoad, kMaxLoadLb) ||
      !within(surfacePos, kMaxPositionIn) || !within(pumpPos, kMaxPositionIn))
    failed = true;

  const double pumpStored = stored(pumpPos, kMaxPositionIn);
  surfacePositions[j] = stored(surfacePos, kMaxPositionIn);
  surfaceLoads[j] = stored(surfaceLoad, kMaxLoadLb);
  pumpPositions[j] = pumpStored;
  pumpLoads[j] = stored(pumpLoad, kMaxLoadLb);
  // Column 0 has no earlier column yet; Run fills its velocity once the stroke is complete.
  // Positions 10.0 and then 10.2 in with dt 0.05 give 4 in/s.
  if (j > 0) pumpVelocities[j] = (pumpStored - lastPumpPosition) / dt;
  lastPumpPosition = pumpStored;
  // Taken from the raw position. A NaN fails the comparison and leaves the minimum as it was.
  if (pumpPos < smallestPump) smallestPump = pumpPos;

  // Both end loads must be in place before the array is handed on, since RecordAlongString below
  // reads its loads from it. They are the unbounded values, not the stored ones.
  loads[0] = surfaceLoad;
  loads[M] = pumpLoad;
  rodLoads(loadTerms, M, u, loads, loadMax, loadMin);
  if (rows)
    RecordAlongString(c, j, u, surfacePos, surfaceLoad, pumpPos, pumpLoad, false,
                      [&](int r) { return loads[r]; });
  pumpColors[j] = PumpStateColor(state);
}

int PredictiveSolver::Run() {
  if (!PredictiveInputsReady(c_, kMinNodes)) {
    Logme("Cannot run CalcWavePredNew() because all fields have not been set.");
    return 0;
  }
  PrepareIntermediateCards(c_);
  N_ = c_.pointCount;
  M_ = c_.nodeCount;
  const int strokes = std::max(run_.strokes, 0);

  c_.ClearRodLoading();
  // The events and state of an earlier run are dropped before the pump machine is built on this
  // memory.
  memory_ = PumpMemory{};
  c_.pumpState = memory_.state;
  prepareCoefficients();
  sampleMotion();
  PumpStateMachine pump(c_, run_.fluid, memory_, run_.experimentalPump);
  const PredictiveKernels kernels = ActivePredictiveKernels();
  smallestPump_ = DBL_MAX;
  failed_ = false;

  const int levels = M_ + 1;
  // Zeroed levels start the string at rest, whatever an earlier run left in the buffer.
  levels_.assign(3 * static_cast<std::size_t>(levels), 0.0);
  Levels l{levels_.data(), levels_.data() + levels, levels_.data() + 2 * levels};
  // These strokes store no columns but still advance the levels and the pump memory, and still
  // check for divergence. With one stroke the loop does not run, and with none nothing is marched
  // at all.
  for (int s = 0; s + 1 < strokes; ++s) stroke(pump, kernels, l, nullptr);
  if (strokes > 0) {
    const IntermediateCards& cards = c_.intermediateCards;
    Columns columns{c_,
                    c_.surfacePosition.get(),
                    c_.surfaceLoad.get(),
                    c_.pumpPosition.get(),
                    c_.pumpLoad.get(),
                    c_.pumpVelocity.get(),
                    c_.pumpColor.get(),
                    c_.rodLoadMax.get(),
                    c_.rodLoadMin.get(),
                    loads_.data(),
                    {loadGain_.data(), loadOffset_.data(), loadDir_.data()},
                    kernels.rodLoads,
                    M_,
                    c_.dt,
                    surfaceGain_,
                    rwf_,
                    pumpGain_,
                    pumpOffset_,
                    cards.enabled && cards.positions && cards.loads && cards.rows == M_ + 1};
    stroke(pump, kernels, l, &columns);
    // Joins the marks on stored values to those stroke() sets on displacements, so either kind
    // fails the run.
    failed_ = failed_ || columns.failed;
    smallestPump_ = columns.smallestPump;
  }
  c_.pumpState = memory_.state;

  // The card is periodic, so the column before 0 is the last one. This has to wait until the whole
  // stroke is stored.
  if (strokes > 0) c_.pumpVelocity[0] = (c_.pumpPosition[0] - c_.pumpPosition[N_ - 1]) / c_.dt;
  if (failed_) {
    Logme(
        "ERROR: %s predictive run diverged (a displacement beyond 100 ft, a position beyond "
        "500 in, a load beyond 100000 lb or a value that is not a number); such values are "
        "stored as 0",
        c_.name);
    // A diverged run returns before the shift, so its positions stay as stored.
    return 0;
  }
  if (strokes > 0 && run_.shiftPositionsToZero) shiftToZero();
  return 1;
}

void PredictiveSolver::stroke(PumpStateMachine& pump, const PredictiveKernels& kernels,
                              Levels& levels, Columns* columns) {
  const int N = N_, M = M_;
  const double* motion = motion_.data();
  const PredictiveNodeTerms up = up_.View(), down = down_.View();
  const auto nodes = kernels.nodes;
  double* previous = levels.previous;
  double* current = levels.current;
  double* next = levels.next;
  bool failed = false;
  for (int j = 0; j < N; ++j) {
    next[0] = motion[j] / -kInchesPerFoot;
    // The polished rod's direction picks the damping of the whole step.
    nodes(next[0] > current[0] ? down : up, M, previous, current, next);
    // Comes after the kernel, because the bottom node is closed from the new displacements above
    // it.
    next[M] = pump.Next(j, next, current);
    if (!within(next[0], kMaxDisplacementFt) || !within(next[M], kMaxDisplacementFt)) failed = true;
    // The state is read after the pump has moved, so the colour shows the state the step ends in,
    // whereas the older solver records the one it starts in.
    if (columns) columns->Store(j, next, memory_.state);
    // The levels rotate by pointer, without copying. The oldest buffer becomes the next target,
    // and its stale values are overwritten as that step is built.
    double* oldest = previous;
    previous = current;
    current = next;
    next = oldest;
  }
  // Hands the rotated pointers back so that the next stroke continues from this one's last two
  // levels.
  levels = {previous, current, next};
  failed_ = failed_ || failed;
}

void PredictiveSolver::sampleMotion() {
  PredictiveWork& w = c_.predictiveWork;
  const PuObj* unit = run_.motion.unit;
  static_assert(std::is_trivially_copyable_v<PuObj>, "the unit is compared and kept by its bytes");
  // Samples kept from an earlier run are reused when the unit's bytes, the point count and dt all
  // match. Bytes that differ without changing the motion cost no more than a fresh sampling.
  // Motion from a Fourier series is sampled again at each run.
  if (unit && w.motionFromUnit && w.motionPoints == N_ && w.motionDt == c_.dt &&
      motion_.size() == static_cast<std::size_t>(std::max(N_, 0)) &&
      std::memcmp(&w.motionUnit, unit, sizeof(PuObj)) == 0)
    return;
  run_.motion.Sample(N_, c_.dt, motion_);
  // Cleared after a Fourier run, so that a later run with the remembered unit does not take the
  // series' samples for its own.
  w.motionFromUnit = unit != nullptr;
  if (unit) std::memcpy(static_cast<void*>(&w.motionUnit), unit, sizeof(PuObj));
  w.motionPoints = N_;
  w.motionDt = c_.dt;
}

void PredictiveSolver::shiftToZero() {
  IntermediateCards& cards = c_.intermediateCards;
  if (cards.enabled && cards.positions) {
    for (int r = 0; r < cards.rows; ++r) {
      double* row = cards.positions[r];
      // Each row is moved by its own minimum, not by a common one: 12, 5, 9 becomes 7, 0, 4.
      const double lowest = *std::min_element(row, row + N_);
      for (int j = 0; j < N_; ++j) row[j] -= lowest;
    }
  }
  // smallestPump_ is the minimum of the unbounded positions. It matches the stored card because
  // this is reached only when no value was replaced by 0.
  for (int j = 0; j < N_; ++j) c_.pumpPosition[j] -= smallestPump_;
}
