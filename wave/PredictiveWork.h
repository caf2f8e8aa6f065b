// The arrays a predictive run works in, kept by PRED's configuration
// between runs, so that a run of the same shape allocates nothing.
#pragma once

#include <vector>

#include "wave/EngineKernels.h"
#include "wave/PuObj.h"

struct PredictiveWork {
  std::vector<double> motion;  // polished-rod position of each step, in
  // The pumping unit, point count and time step `motion` was sampled for,
  // when it came from a unit (motionFromUnit): a unit's motion is a function
  // of its values alone, so a run with a bitwise-equal unit and the same N
  // and dt takes it again rather than sampling its trigonometry anew.
  bool motionFromUnit = false;
  PuObj motionUnit;
  int motionPoints = 0;
  double motionDt = 0;
  // The node update of each damping choice, one array per term (index 0
  // unused), so that the nodes run in vector lanes.
  struct NodeTermArrays {
    std::vector<double> above, below, centre, previous;
    PredictiveNodeTerms View() const {
      return {above.data(), below.data(), centre.data(), previous.data()};
    }
  };
  NodeTermArrays up, down;
  // Rod load of entry r (1..M-1): gain_r x ThreePoint(u, r, dir_r) + offset_r,
  // dir_r -1 or +1.
  std::vector<double> loadGain, loadOffset, loadDir;
  std::vector<double> loads;   // the M + 1 rod loads of the step being stored
  std::vector<double> levels;  // three levels of M + 1 displacements
};
