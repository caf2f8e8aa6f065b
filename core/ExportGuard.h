// The guard of every export over a design: check the handle, then run the
// body under the call guard of base/CallGuard.h.
#pragma once

#include <utility>

#include "base/CallGuard.h"
#include "core/DalvObject.h"
#include "core/HandleRegistry.h"
#include "dalv/dalv.h"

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
