#include "core/HandleRegistry.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Registry {
  std::mutex mutex;
  // Each live design and the number of calls inside it, on all threads.
  std::unordered_map<const void*, int> live;
};

// Never destroyed, so a late call during unload still finds it.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

// The innermost design call of this thread; each links to the one outside it.
thread_local const DesignCall* innermostCall = nullptr;

// Whether this thread is inside a call on p; only this thread reads or
// writes its chain.
bool insideOnThisThread(const void* p) {
  for (const DesignCall* call = innermostCall; call; call = call->outer()) {
    if (call->design() == p) return true;
  }
  return false;
}

}  // namespace

void RegisterDesign(dalv* d) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.live.emplace(d, 0);
}

Unregistered UnregisterDesignUnless(dalv* d, bool (*keep)(const dalv&)) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto it = r.live.find(d);
  if (it == r.live.end()) return Unregistered::kUnknown;
  if (insideOnThisThread(d)) return Unregistered::kInsideOnThisThread;
  if (keep(*d)) return Unregistered::kKept;
  if (it->second > 0) return Unregistered::kInUse;
  r.live.erase(it);
  return Unregistered::kRemoved;
}

bool IsLiveDesign(const void* p) {
  if (!p) return false;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.live.count(p) == 1;
}

bool IsDesignInUse(const void* p) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto it = r.live.find(p);
  return it != r.live.end() && it->second > 0;
}

DesignCall::DesignCall(const void* design) noexcept : design_(design) {
  if (!design) return;  // kUnknown
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto it = r.live.find(design);
  if (it == r.live.end()) return;  // kUnknown
  if (insideOnThisThread(design)) {
    entry_ = Entry::kReentered;
    return;
  }
  ++it->second;
  outer_ = innermostCall;
  innermostCall = this;
  entry_ = Entry::kEntered;
}

DesignCall::~DesignCall() {
  if (entry_ != Entry::kEntered) return;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  innermostCall = outer_;
  // The design stays registered while a call is inside it.
  --r.live.find(design_)->second;
}
