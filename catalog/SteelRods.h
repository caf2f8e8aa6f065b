// Steel sucker rods: the material values every steel taper gets by default,
// and the weight per foot of the standard rod sizes.
#pragma once

constexpr double kSteelRodModulus = 30500000.0;  // psi
constexpr double kSteelRodDensity = 492.0;       // lb/ft3
// Returned by the weight lookup for a diameter it does not know.
constexpr double kUnknownRodWeight = 999999.0;  // lb/ft

// Weight per foot of a standard steel rod of this diameter (in, matched
// exactly), or kUnknownRodWeight.
double SteelRodWeight(double diameter);
