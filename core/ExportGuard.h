// The one shape every export has: check the handle, run the body, and let no
// exception reach the host.  A refused call logs one line and answers the
// export's neutral value.
#pragma once

#include <exception>
#include <new>
#include <type_traits>
#include <utility>

#include "core/DalvObject.h"
#include "core/HandleRegistry.h"
#include "core/Log.h"
#include "core/dalv.h"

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

// The design behind h, or null after logging why h is not usable.
inline dalv* asDesign(dalv_opaque* h, const char* fn) noexcept {
  if (!h) {
    guard_detail::logFailure(fn, "null design handle");
    return nullptr;
  }
  if (!IsLiveDesign(h)) {
    guard_detail::logFailure(fn, "unknown or deleted design handle");
    return nullptr;
  }
  return reinterpret_cast<dalv*>(h);
}

// Export body without a design handle (callbacks, catalogues, counters).
template <class R, class F>
R guardedCall(const char* fn, R neutral, F&& body) noexcept {
  return guard_detail::run(fn, neutral, std::forward<F>(body));
}

template <class F>
void guardedCallVoid(const char* fn, F&& body) noexcept {
  guard_detail::runVoid(fn, std::forward<F>(body));
}

// Export body over a live design: body(dalv&) -> R.
template <class R, class F>
R guarded(dalv_opaque* h, const char* fn, R neutral, F&& body) noexcept {
  dalv* d = asDesign(h, fn);
  if (!d) return neutral;
  return guard_detail::run(fn, neutral, [&] { return std::forward<F>(body)(*d); });
}

template <class F>
void guardedVoid(dalv_opaque* h, const char* fn, F&& body) noexcept {
  dalv* d = asDesign(h, fn);
  if (!d) return;
  guard_detail::runVoid(fn, [&] { std::forward<F>(body)(*d); });
}

inline dalv_opaque* asHandle(dalv* d) { return reinterpret_cast<dalv_opaque*>(d); }
