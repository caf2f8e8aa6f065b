// One node of the discretised rod string, with every coefficient the solvers
// need precomputed.  Taper b holds the node, taper a the node above it.
#pragma once

#include <cstdint>

struct FiniteElementNode {
  double depth = 0;       // depth of the node's lower end, ft
  double depthSum = 0;    // the same depth as a running sum of node lengths
  double DX = 0;          // node length, ft
  double stiffBelow = 0;  // kb = EA_b / DX
  double stiffAbove = 0;  // ka = EA_a / DX of the node above
  double massDt2 = 0;     // mu: mean node mass over dt^2
  // Predictive coefficients of the upstroke and the downstroke.
  double upCenter = 0, upMass = 0, upBelow = 0, upAbove = 0;
  double downCenter = 0, downMass = 0, downBelow = 0, downAbove = 0;
  double areaFt2 = 0;      // A_b / 144
  double modulusPsf = 0;   // E_b x 144
  double density = 0;      // R_b, lb/ft3
  int32_t taperIndex = 0;  // b
  // Time-marching terms of the standard predictive solver; 0 on node 0.
  double timeMass = 0, timeDamp = 0, timeStiffAbove = 0, timeStiffBelow = 0;
  double EAnext = 0;       // EA_b
  double EAprev = 0;       // EA_a
  double weightBelow = 0;  // A_b / 144 x R_b, lb/ft
  double weightAbove = 0;  // A_a / 144 x R_a
  double cdDTup = 0;       // dampCoefUp x dt
  double cDTdn = 0;        // dampCoefDown x dt
  double gama = 0;         // inertia term
  // Diagnostic recurrence coefficients.
  double diagUpLater = 0, diagUpNow = 0, diagDownLater = 0, diagDownNow = 0;
  double diagEarlier = 0, diagAbove = 0;
  double RwfBelow = 0;            // buoyant rod weight below `depth`, lb
  double buoyantWeightAbove = 0;  // W'_a, lb/ft
  double fluidForce = 0;          // A_b (in2) x depth x fluid gradient, lb
};
