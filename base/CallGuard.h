// The one shape every export has: run the body and let no exception reach
// the host.  A refused call logs one line, naming the export, and answers the
// export's neutral value.  Exports that take no design handle (catalogues,
// settings, log channels, item conversions) use this alone; those over a
// design add the handle check of core/ExportGuard.h.
//
// Callers pass __func__ as fn, so the name logged is the export's own.
#pragma once

#include <exception>
#include <new>
#include <utility>

#include "base/Log.h"

namespace guard_detail {

inline void logFailure(const char* fn, const char* what) noexcept {
  try {
    Logme("ERROR: %s: %s", fn, what);
  } catch (...) {
  }
}

template <class R, class F>
R run(const char* fn, R neutral, F&& body) noexcept {
  try {
    return std::forward<F>(body)();
  } catch (const std::bad_alloc&) {
    logFailure(fn, "out of memory");
  } catch (const std::exception& e) {
    logFailure(fn, e.what());
  } catch (...) {
    logFailure(fn, "unknown failure");
  }
  return neutral;
}

template <class F>
void runVoid(const char* fn, F&& body) noexcept {
  run(fn, 0, [&] {
    std::forward<F>(body)();
    return 0;
  });
}

}  // namespace guard_detail

// Export body without a design handle (callbacks, catalogues, counters).
template <class R, class F>
R guardedCall(const char* fn, R neutral, F&& body) noexcept {
  return guard_detail::run(fn, neutral, std::forward<F>(body));
}

template <class F>
void guardedCallVoid(const char* fn, F&& body) noexcept {
  guard_detail::runVoid(fn, std::forward<F>(body));
}
