// Physical constants of the engine, in its units (ft, lb, psi, s).
#pragma once

constexpr double kGravity = 32.1739;      // ft/s2
constexpr double kWaterDensity = 62.4;    // lb/ft3: rod SG = density / 62.4
constexpr double kFluidGradient = 0.433;  // psi per ft of fluid of SG 1

// Unit factors between the engine's feet and the catalogues' and cards' inches.
// Card position (in, up) = -kInchesPerFoot x rod displacement (ft, down).
constexpr double kInchesPerFoot = 12.0;
constexpr double kSquareInchesPerSquareFoot = 144.0;  // rod and tubing areas are in in2
