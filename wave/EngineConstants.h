// Physical constants of the engine, in its units (ft, lb, psi, s).
#pragma once

constexpr double kGravity = 32.1739;      // ft/s2
constexpr double kWaterDensity = 62.4;    // lb/ft3: rod SG = density / 62.4
constexpr double kFluidGradient = 0.433;  // psi per ft of fluid of SG 1
