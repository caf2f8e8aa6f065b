// Checks of the numbers in host records: every value the library takes from
// a record must be a finite number.
#pragma once

#include <cmath>
#include <cstddef>

struct NamedValue {
  const char* name;
  double value;
};

// The name of the first value that is NaN or infinite, or null when all are
// finite numbers.
template <std::size_t N>
const char* FirstNonFinite(const NamedValue (&values)[N]) {
  for (const NamedValue& v : values)
    if (!std::isfinite(v.value)) return v.name;
  return nullptr;
}
