// The seven card arrays of one stroke of a run configuration, held by value
// as one owner: a configuration's copy copies them, a run's second set of
// outputs is another CardArrays, and the two trade places with std::swap
// (the compiler's moves, which take the arrays over without copying).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/OwnedArray.h"

struct CardArrays {
  OwnedArray<double> surfacePosition;      // in
  OwnedArray<double> surfaceLoad;          // lb
  OwnedArray<double> pumpPosition;         // in
  OwnedArray<double> pumpLoad;             // lb
  OwnedArray<int32_t> pumpColor;           // ARGB
  OwnedArray<double> pumpVelocity;         // in/s
  OwnedArray<double> pumpChamberPressure;  // psi

  // f(array) for each of the seven: the one list of them.
  template <class F>
  void ForEachCard(F&& f) {
    forEach(*this, f);
  }
  template <class F>
  void ForEachCard(F&& f) const {
    forEach(*this, f);
  }
  // Whether all seven hold n values (n > 0) or all are empty (n <= 0).
  bool Hold(int32_t n) const {
    const std::size_t want = n > 0 ? static_cast<std::size_t>(n) : 0;
    bool all = true;
    ForEachCard([&](const auto& a) { all = all && a.size() == want; });
    return all;
  }
  // All seven n values of 0 (none for n <= 0), taking memory only where an
  // array has less room than that.  False when memory runs out: all freed.
  bool Fit(int32_t n) {
    const std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 0;
    bool ok = true;
    ForEachCard([&](auto& a) { ok = ok && a.Assign(size); });
    if (!ok) Free();
    return ok;
  }
  // All seven n values (none for n <= 0), their values left as they are:
  // for a set about to be written whole.  Memory and failure as Fit.
  bool Resize(int32_t n) {
    const std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 0;
    bool ok = true;
    ForEachCard([&](auto& a) { ok = ok && a.Resize(size); });
    if (!ok) Free();
    return ok;
  }
  // Frees all seven.
  void Free() {
    ForEachCard([](auto& a) { a.reset(); });
  }

 private:
  template <class Self, class F>
  static void forEach(Self& self, F& f) {
    f(self.surfacePosition);
    f(self.surfaceLoad);
    f(self.pumpPosition);
    f(self.pumpLoad);
    f(self.pumpColor);
    f(self.pumpVelocity);
    f(self.pumpChamberPressure);
  }
};
