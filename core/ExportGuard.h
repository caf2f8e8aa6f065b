// The guard of every export over a design: check the handle, enter the
// design, then run the body under the call guard of base/CallGuard.h.
#pragma once

#include <utility>

#include "base/CallGuard.h"
#include "core/DalvObject.h"
#include "core/HandleRegistry.h"
#include "dalv/dalv.h"

// Whether the call entered the design behind h; else logs why it did not.
// A thread already inside a call on the design (a callback of that call)
// is refused: the outer call is not done with the design (a run or a read
// holds its lock) and goes on with it once the callback returns.
inline bool admitted(dalv_opaque* h, const DesignCall& call, const char* fn) noexcept {
  if (!h) {
    guard_detail::logFailure(fn, "null design handle");
    return false;
  }
  switch (call.entry()) {
    case DesignCall::Entry::kEntered: return true;
    case DesignCall::Entry::kUnknown:
      guard_detail::logFailure(fn, "unknown or deleted design handle");
      return false;
    case DesignCall::Entry::kReentered:
      guard_detail::logFailure(fn,
                               "refused inside another call on the same design on this thread "
                               "(from one of its callbacks); the design is unchanged");
      return false;
  }
  return false;
}

// Export body over a live design: body(dalv&) -> R.  The design is entered
// for the whole body and left on every way out.
template <class R, class F>
R guarded(dalv_opaque* h, const char* fn, R neutral, F&& body) noexcept {
  const DesignCall call(h);
  if (!admitted(h, call, fn)) return neutral;
  dalv& d = *reinterpret_cast<dalv*>(h);
  return guard_detail::run(fn, neutral, [&] { return std::forward<F>(body)(d); });
}

template <class F>
void guardedVoid(dalv_opaque* h, const char* fn, F&& body) noexcept {
  const DesignCall call(h);
  if (!admitted(h, call, fn)) return;
  dalv& d = *reinterpret_cast<dalv*>(h);
  guard_detail::runVoid(fn, [&] { std::forward<F>(body)(d); });
}

inline dalv_opaque* asHandle(dalv* d) { return reinterpret_cast<dalv_opaque*>(d); }
