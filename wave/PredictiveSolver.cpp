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
    for (int r = 1; r < M_; ++r) {
      const FiniteElementNode& n = nodes[r];
      const double d = factor * n.timeDamp;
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
  loads_.assign(M_ + 1, 0.0);
  for (int k = 1; k < M_; ++k) {
    const FiniteElementNode& n = nodes[k];
    bool uniform = false;
    if (k >= 2) {
      const FiniteElementNode& a = nodes[k - 2];
      const FiniteElementNode& b = nodes[k - 1];
      uniform = k >= M_ - 2 || (a.modulusPsf == b.modulusPsf && b.modulusPsf == n.modulusPsf &&
                                a.weightBelow == b.weightBelow && b.weightBelow == n.weightBelow &&
                                a.DX == b.DX && b.DX == n.DX);
    }
    loadDir_[k] = uniform ? -1.0 : 1.0;
    loadGain_[k] = uniform ? gain(n) : -gain(n);
    loadOffset_[k] = nodes[k - 1].RwfBelow - fluid(n);
  }
  surfaceGain_ = -gain(nodes[0]);
  pumpGain_ = gain(nodes[M_ - 1]);
  pumpOffset_ = fluid(nodes[M_ - 1]);
  rwf_ = c_.GetRwf();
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
  memory_ = PumpMemory{};
  c_.pumpState = memory_.state;
  prepareCoefficients();
  sampleMotion();
  PumpStateMachine pump(c_, run_.fluid, memory_, run_.experimentalPump);
  smallestPump_ = DBL_MAX;
  failed_ = false;

  // Three levels of M + 1 displacements, rotated by pointer.
  const int levels = M_ + 1;
  levels_.assign(3 * static_cast<std::size_t>(levels), 0.0);
  double* previous = levels_.data();
  double* current = previous + levels;
  double* next = current + levels;

  const PredictiveNodeTerms up = up_.View(), down = down_.View();
  for (int stroke = 0; stroke < strokes; ++stroke) {
    const bool last = stroke == strokes - 1;
    for (int j = 0; j < N_; ++j) {
      next[0] = motion_[j] / -kInchesPerFoot;
      // The polished rod's direction picks the damping of the whole step.
      UpdatePredictiveNodes(next[0] > current[0] ? down : up, M_, previous, current, next);
      next[M_] = pump.Next(j, next, current);
      if (!within(next[0], kMaxDisplacementFt) || !within(next[M_], kMaxDisplacementFt))
        failed_ = true;
      if (last) store(j, next);
      double* oldest = previous;
      previous = current;
      current = next;
      next = oldest;
    }
  }
  c_.pumpState = memory_.state;

  if (strokes > 0) c_.pumpVelocity[0] = (c_.pumpPosition[0] - c_.pumpPosition[N_ - 1]) / c_.dt;
  if (failed_) {
    Logme(
        "ERROR: %s predictive run diverged (a displacement beyond 100 ft, a position beyond "
        "500 in, a load beyond 100000 lb or a value that is not a number); such values are "
        "stored as 0",
        c_.name);
    return 0;
  }
  if (strokes > 0 && run_.shiftPositionsToZero) shiftToZero();
  return 1;
}

void PredictiveSolver::sampleMotion() {
  PredictiveWork& w = c_.predictiveWork;
  const PuObj* unit = run_.motion.unit;
  static_assert(std::is_trivially_copyable_v<PuObj>, "the unit is compared and kept by its bytes");
  if (unit && w.motionFromUnit && w.motionPoints == N_ && w.motionDt == c_.dt &&
      motion_.size() == static_cast<std::size_t>(std::max(N_, 0)) &&
      std::memcmp(&w.motionUnit, unit, sizeof(PuObj)) == 0)
    return;
  run_.motion.Sample(N_, c_.dt, motion_);
  w.motionFromUnit = unit != nullptr;
  if (unit) std::memcpy(static_cast<void*>(&w.motionUnit), unit, sizeof(PuObj));
  w.motionPoints = N_;
  w.motionDt = c_.dt;
}

void PredictiveSolver::store(int j, const double* u) {
  const double surfacePos = -kInchesPerFoot * u[0];
  const double pumpPos = -kInchesPerFoot * u[M_];
  const double surfaceLoad = surfaceGain_ * ThreePoint(u, 0, 1) + rwf_;
  const double pumpLoad = pumpGain_ * ThreePoint(u, M_, -1) - pumpOffset_;
  if (!within(surfaceLoad, kMaxLoadLb) || !within(pumpLoad, kMaxLoadLb) ||
      !within(surfacePos, kMaxPositionIn) || !within(pumpPos, kMaxPositionIn))
    failed_ = true;

  c_.surfacePosition[j] = stored(surfacePos, kMaxPositionIn);
  c_.surfaceLoad[j] = stored(surfaceLoad, kMaxLoadLb);
  c_.pumpPosition[j] = stored(pumpPos, kMaxPositionIn);
  c_.pumpLoad[j] = stored(pumpLoad, kMaxLoadLb);
  if (j > 0) c_.pumpVelocity[j] = (c_.pumpPosition[j] - c_.pumpPosition[j - 1]) / c_.dt;
  if (pumpPos < smallestPump_) smallestPump_ = pumpPos;

  loads_[0] = surfaceLoad;
  loads_[M_] = pumpLoad;
  PredictiveRodLoads({loadGain_.data(), loadOffset_.data(), loadDir_.data()}, M_, u, loads_.data(),
                     c_.rodLoadMax.get(), c_.rodLoadMin.get());
  RecordAlongString(c_, j, u, surfacePos, surfaceLoad, pumpPos, pumpLoad, false,
                    [&](int r) { return loads_[r]; });
  c_.pumpColor[j] = PumpStateColor(memory_.state);
}

void PredictiveSolver::shiftToZero() {
  IntermediateCards& cards = c_.intermediateCards;
  if (cards.enabled && cards.positions) {
    for (int r = 0; r < cards.rows; ++r) {
      double* row = cards.positions[r];
      const double lowest = *std::min_element(row, row + N_);
      for (int j = 0; j < N_; ++j) row[j] -= lowest;
    }
  }
  for (int j = 0; j < N_; ++j) c_.pumpPosition[j] -= smallestPump_;
}
