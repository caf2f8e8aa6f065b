#include "catalog/SteelRods.h"

namespace {

struct RodWeight {
  double diameter;  // in
  double weight;    // lb/ft
};

// Tested in this order; diameters match exactly, as the catalogues and the
// design files give them.
constexpr RodWeight kSteelRodWeights[] = {
    {1.0, 2.904},  {0.875, 2.224}, {0.75, 1.63}, {0.625, 1.13}, {1.125, 3.67},
    {1.25, 4.172}, {1.5, 6.5},     {1.75, 8.2},  {2.0, 10.7},   {1.287, 1.552},
};

}  // namespace

double SteelRodWeight(double diameter) {
  for (const RodWeight& r : kSteelRodWeights)
    if (r.diameter == diameter) return r.weight;
  return kUnknownRodWeight;
}
