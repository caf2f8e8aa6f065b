// The set of live design objects, so that an export can tell a handle made by
// CreateDalvObj from a null, stale or foreign pointer before touching it, and
// the export calls inside each, so that a design is neither freed under a
// call nor entered again by the thread already inside it (from a callback).
#pragma once

class dalv;

void RegisterDesign(dalv* d);

enum class Unregistered {
  kRemoved,
  kUnknown,
  kInsideOnThisThread,  // the calling thread is inside a call on the design
  kKept,                // keep(*d) answered true
  kInUse,               // another thread is inside a call on the design
};
// Removes d unless this thread or another is inside a call on it, or
// keep(*d).  keep runs under the registry's lock, so no other thread can
// remove and free d while it looks at the design.
Unregistered UnregisterDesignUnless(dalv* d, bool (*keep)(const dalv&));
bool IsLiveDesign(const void* p);
// Whether some thread is inside a call on the live design p.
bool IsDesignInUse(const void* p);

// One export call inside a design on the calling thread, from its
// construction to its destruction.  The live check and the entry are one
// step under the registry's lock, so a design that is entered cannot be
// removed until the call leaves it.  The calls a thread is inside form a
// chain on that thread's stack: nothing is allocated.
class DesignCall {
 public:
  enum class Entry { kEntered, kUnknown, kReentered };
  explicit DesignCall(const void* design) noexcept;
  ~DesignCall();
  DesignCall(const DesignCall&) = delete;
  DesignCall& operator=(const DesignCall&) = delete;

  Entry entry() const { return entry_; }
  const void* design() const { return design_; }
  const DesignCall* outer() const { return outer_; }

 private:
  const void* const design_;
  const DesignCall* outer_ = nullptr;  // the call this thread was inside before
  Entry entry_ = Entry::kUnknown;
};
