// The design's side of the predictive runs: what the solvers and the pump
// state machines read from the design (strokes, motion, pump values,
// settings) and the pump events and reference displacements they leave in it.
#include "base/Log.h"
#include "core/DalvObject.h"
#include "wave/OldPredictiveSolver.h"

// Runs the predictive solvers and pump state machines on inputs gathered from the design. Each
// entry point bundles the pump's state, events and reference displacements into a PumpMemory, lets
// a solver or machine work on that copy, then stores the events and displacements back. The
// standard path takes its pump state from the configuration and the old path from oldPumpState,
// while both share the events and displacements. SolvePred picks the path by algorithm, and
// SolvePredKeepingPumpMemory wraps it so that an unsuccessful run leaves the earlier pump memory
// in place.
PredictiveRun DesignState::predictiveRun(bool experimentalPump) const {
  PredictiveRun run;
  run.strokes = predStrokeCount;
  // The run only borrows the unit and the fit, so it must not outlive the design or a replacement
  // of its fit. A null unit means that the pumping unit is not to drive the position.
  run.motion.unit = usePumpingUnitForPosition ? &pumpingUnit : nullptr;
  run.motion.fourier = fourier.get();
  run.fluid = pumpFluid();
  run.experimentalPump = experimentalPump;
  run.subtractBuoyancyForce = settings.subtractBuoyancyForce != 0;
  run.shiftPositionsToZero = settings.shiftPositionsToZero != 0;
  return run;
}

// The state is a parameter because it has two homes, pred->pumpState and oldPumpState; everything
// else comes from the design's shared members.
PumpMemory DesignState::loadPumpMemory(int32_t state) const {
  PumpMemory m;
  m.state = state;
  for (int e = 0; e < 4; ++e) {
    m.eventStep[e] = pumpEventStep[e];
    m.eventPosition[e] = pumpEventPosition[e];
  }
  m.lastDispNoLoad = lastDispNoLoad;
  m.lastDispPickup = lastDispPickup;
  m.lastDispFullLoad = lastDispFullLoad;
  m.lastDispUnloading = lastDispUnloading;
  return m;
}

// Leaves m.state out, since only the caller knows which of the two homes it belongs to.
void DesignState::keepPumpMemory(const PumpMemory& m) {
  for (int e = 0; e < 4; ++e) {
    pumpEventStep[e] = m.eventStep[e];
    pumpEventPosition[e] = m.eventPosition[e];
  }
  lastDispNoLoad = m.lastDispNoLoad;
  lastDispPickup = m.lastDispPickup;
  lastDispFullLoad = m.lastDispFullLoad;
  lastDispUnloading = m.lastDispUnloading;
}

int DesignState::runStandardPred(WaveConfig* pred, bool experimentalPump) {
  if (!pred) {
    Logme("Cannot run CalcWavePredNew() because all fields have not been set.");
    return 0;
  }
  const PredictiveRun run = predictiveRun(experimentalPump);
  PumpMemory memory = loadPumpMemory(pred->pumpState);
  const int result = PredictiveSolver(*pred, run, memory).Run();
  // Stored whatever the result, so an unsuccessful run changes the events too;
  // SolvePredKeepingPumpMemory is what undoes that.
  keepPumpMemory(memory);
  return result;
}

int DesignState::CalcWavePredNew(WaveConfig* pred, Fourier*) {
  // The pump model follows the design's own predConfig, not the configuration passed in, and the
  // Fourier argument is ignored in favour of the design's fit.
  return runStandardPred(pred, predConfig.algorithm == 2);
}

int DesignState::CalcWavePredExperimental(WaveConfig* pred, Fourier* f) {
  Logme("CalcWavePredExperimental() called - using enhanced pressure/volume/leakage model");
  return CalcWavePredNew(pred, f);
}

int DesignState::CalcWavePredOld(WaveConfig* pred, Fourier*) {
  if (!pred) {
    Logme("Cannot run CalcWavePred() because all fields have not been set.");
    return 0;
  }
  const PredictiveRun run = predictiveRun(false);
  PumpMemory memory = loadPumpMemory(oldPumpState);
  const int result = OldPredictiveSolver(*pred, run, memory).Run();
  // keepPumpMemory does not cover the state, so without this line the next old-style call would
  // start from the earlier one.
  oldPumpState = memory.state;
  keepPumpMemory(memory);
  return result;
}

int DesignState::CalcOldPredPoint(WaveConfig* pred, int i, double* next, double* current,
                                  double* previous, int levels) {
  // Each level holds one value more than there are nodes: with 50 nodes, levels must be 51, for
  // indices 0 to 50.
  if (!pred || !next || !current || !previous || levels != pred->nodeCount + 1) {
    Logme("ERROR: CalcOldPredPoint: missing levels or a level size other than the %d nodes + 1",
          pred ? pred->nodeCount : 0);
    return 0;
  }
  const PredictiveRun run = predictiveRun(false);
  PumpMemory memory = loadPumpMemory(oldPumpState);
  // The solver object lasts for one step, so the pump's progress reaches the next call only
  // through the memory stored below.
  const int result = OldPredictiveSolver(*pred, run, memory).Step(i, next, current, previous);
  oldPumpState = memory.state;
  keepPumpMemory(memory);
  return result;
}

double DesignState::runPumpMachine(WaveConfig* pred, int step, const double* next,
                                   const double* current, bool experimentalPump, const char* fn) {
  if (!pred || !next || !current || !pred->GetFeaNodePump() || pred->nodeCount < 2) {
    Logme("ERROR: %s: needs PRED with at least 2 nodes and two levels", fn);
    return 0.0;
  }
  PumpMemory memory = loadPumpMemory(pred->pumpState);
  // Next updates memory as it works, so the state and events are copied back only afterwards.
  const double u =
      PumpStateMachine(*pred, pumpFluid(), memory, experimentalPump).Next(step, next, current);
  pred->pumpState = memory.state;
  keepPumpMemory(memory);
  return u;
}

double DesignState::DeterminePumpStateChangeNew(WaveConfig* pred, int step, double* next,
                                                double* current, double*) {
  return runPumpMachine(pred, step, next, current, false, "DeterminePumpStateChangeNew");
}

double DesignState::DeterminePumpStateExperimental(WaveConfig* pred, int step, double* next,
                                                   double* current, double*) {
  return runPumpMachine(pred, step, next, current, true, "DeterminePumpStateExperimental");
}

// Takes the levels as previous, current, next, the reverse of CalcOldPredPoint, and works on
// predConfig instead of a configuration passed in.
void DesignState::DeterminePumpStateChangeOld(int i, double dx, double* previous, double* current,
                                              double* next, int levels, const TaperItem* last) {
  const int M = predConfig.nodeCount;
  if (!previous || !current || !next || !last || M < 2 || levels != M + 1) {
    Logme(
        "ERROR: DeterminePumpStateChangeOld: needs a taper, PRED with at least 2 nodes and "
        "three levels of its %d nodes + 1",
        M);
    return;
  }
  PumpMemory memory = loadPumpMemory(oldPumpState);
  // With M nodes the level has M + 1 values, so next[M] is its last one.
  next[M] = OldPumpStateMachine(predConfig, pumpFluid(), memory, *last, dx)
                .Next(i, previous, current, next);
  oldPumpState = memory.state;
  keepPumpMemory(memory);
}

int DesignState::SolvePred() {
  switch (predConfig.algorithm) {
    case 0: return CalcWavePredNew(&predConfig);
    case 1: return CalcWavePredOld(&predConfig);
    // The algorithm is 2 here, which is what makes CalcWavePredNew switch the experimental pump on
    // further down.
    case 2: return CalcWavePredExperimental(&predConfig);
    default:
      Logme("Warning: Unknown predAlgorithmType %d, using STANDARD", predConfig.algorithm);
      // The unknown number stays in predConfig; as it is not 2, the run uses the standard pump.
      return CalcWavePredNew(&predConfig);
  }
}

int DesignState::SolvePredKeepingPumpMemory() {
  // Restores the pump state and events of the last good run unless this one
  // succeeds, also when it throws.
  struct Kept {
    DesignState& d;
    // Loaded with state 0 as a filler, because the two real states are kept separately below and
    // the restore never reads this one.
    const PumpMemory memory;
    const int32_t predState, oldState;
    bool replaced = false;
    // Being a destructor, it runs on a normal return and while an exception unwinds alike.
    ~Kept() {
      if (replaced) return;
      d.keepPumpMemory(memory);
      d.predConfig.pumpState = predState;
      d.oldPumpState = oldState;
    }
  } kept{*this, loadPumpMemory(0), predConfig.pumpState, oldPumpState};
  const int result = SolvePred();
  // Reached only if SolvePred did not throw; a result other than 1 leaves the flag false, and the
  // old memory comes back on return.
  kept.replaced = result == 1;
  // The motion comes from the pumping unit or from the measured card's fit;
  // with neither, the run is sound but the polished rod stood still.
  if (result == 1 && !usePumpingUnitForPosition && measConfig.pointCount <= 0)
    Logme(
        "Warning: PRED: the polished rod did not move: there is no measured card to take its "
        "motion from and usePumpingUnitForPosition is off");
  return result;
}

void DesignState::PreparePredForAlgorithm(int32_t algorithm) {
  predConfig.algorithm = algorithm;
  // Raised even if the algorithm is unchanged, and before UpdateCalcdConfig so that the update
  // sees both flags.
  predConfig.needsUpdateCDTs = predConfig.needsBuildFeaNodes = true;
  predConfig.UpdateCalcdConfig();
}
