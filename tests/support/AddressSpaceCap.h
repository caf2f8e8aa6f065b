// Allocation failure made real: caps the process's address space at what it
// has mapped plus `headroom` bytes for the life of the object.  The
// sanitizers reserve too much address space to run under such a cap, so
// tests that need one skip in those builds (kAddressSpaceCapUsable).
//
// Blocks of 64 kB and more are then always mapped afresh (the allocator
// would otherwise serve them from heap memory freed by earlier tests, which
// the cap does not limit), and a program that includes this header keeps one
// allocator arena: a failed allocation is otherwise retried in the arena of
// a thread some earlier test started, whose heap grows inside address space
// it already holds.
#pragma once

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceCapUsable = false;
#else
constexpr bool kAddressSpaceCapUsable = true;
#endif

inline const int kSingleAllocatorArena = mallopt(M_ARENA_MAX, 1);

class AddressSpaceCap {
 public:
  explicit AddressSpaceCap(unsigned long long headroom) {
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    ok_ = getrlimit(RLIMIT_AS, &old_) == 0;
    rlimit capped = old_;
    capped.rlim_cur = MappedBytes() + headroom;
    ok_ = ok_ && setrlimit(RLIMIT_AS, &capped) == 0;
  }
  ~AddressSpaceCap() { Lift(); }
  AddressSpaceCap(const AddressSpaceCap&) = delete;
  AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

  bool ok() const { return ok_; }
  // Restores the old limit (before the test's checks allocate again).
  void Lift() {
    if (ok_) setrlimit(RLIMIT_AS, &old_);
    ok_ = false;
  }

  // Address space the process has mapped, in bytes.
  static unsigned long long MappedBytes() {
    unsigned long long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    return pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
  }

 private:
  rlimit old_{};
  bool ok_ = false;
};
