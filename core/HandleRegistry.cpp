#include "core/HandleRegistry.h"

#include <mutex>
#include <unordered_set>

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_set<const void*> live;
};

// Never destroyed, so a late call during unload still finds it.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

}  // namespace

void RegisterDesign(dalv* d) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.live.insert(d);
}

Unregistered UnregisterDesignUnless(dalv* d, bool (*keep)(const dalv&)) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto it = r.live.find(d);
  if (it == r.live.end()) return Unregistered::kUnknown;
  if (keep(*d)) return Unregistered::kKept;
  r.live.erase(it);
  return Unregistered::kRemoved;
}

bool IsLiveDesign(const void* p) {
  if (!p) return false;
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.live.count(p) == 1;
}
