// Exports of the design object: create, print and delete, texts, versions and
// the process-wide run counter.
#include <new>

#include "core/ExportGuard.h"

extern "C" {

DALV_EXPORT int32_t tmpruncount = 0;

DALV_EXPORT dalv_opaque* CreateDalvObj(void) {
  return guardedCall(__func__, static_cast<dalv_opaque*>(nullptr), [] {
    std::unique_ptr<dalv> d(new dalv);
    d->SetDesignTitle("New Design");
    RegisterDesign(d.get());
    return asHandle(d.release());
  });
}

DALV_EXPORT void DeleteDalvObj(dalv_opaque* h) {
  if (!h) return;
  const char* fn = __func__;
  guardedCallVoid(fn, [&] {
    dalv* d = reinterpret_cast<dalv*>(h);
    // Its refresh thread is still inside the call that reached the host's
    // callback: the design must outlive it, so the host deletes it later.
    const auto onRefreshThread = [](const dalv& design) { return design.OnOwnRefreshThread(); };
    // A design is never freed under a call that is inside it: that call goes
    // on with the design (and holds its lock) once the callback returns.
    switch (UnregisterDesignUnless(d, onRefreshThread)) {
      case Unregistered::kUnknown: Logme("ERROR: %s: unknown or deleted design handle", fn); return;
      case Unregistered::kInsideOnThisThread:
        Logme(
            "ERROR: %s: refused inside another call on the same design on this thread (from "
            "one of its callbacks); the design stays and is to be deleted after that call",
            fn);
        return;
      case Unregistered::kKept:
        Logme(
            "ERROR: %s: not possible on the design's own refresh thread; the design "
            "stays and is to be deleted from another thread",
            fn);
        return;
      case Unregistered::kInUse:
        Logme(
            "ERROR: %s: refused while a call on another thread is inside the design; the "
            "design stays and is to be deleted after that call",
            fn);
        return;
      case Unregistered::kRemoved: delete d; return;
    }
  });
}

DALV_EXPORT void PrintDalvObj(dalv_opaque* h) {
  guardedVoid(h, __func__, [](dalv& d) { d.print(); });
}

DALV_EXPORT void GetDalvVersion(dalv_opaque* h, int32_t* out) {
  const char* fn = __func__;
  guardedVoid(h, fn, [&](dalv& d) {
    if (!out) {
      Logme("ERROR: %s: null output buffer", fn);
      return;
    }
    for (int i = 0; i < 4; ++i) out[i] = d.libVersion[i];
  });
}

DALV_EXPORT int32_t SetClientVersion(dalv_opaque* h, const char* platform, int32_t major,
                                     int32_t minor, int32_t revision, int32_t build) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) {
    return d.SetClientVersion(platform, major, minor, revision, build);
  });
}

DALV_EXPORT int32_t rundalv(void) {
  // Atomic on the plain int32 the host sees, so concurrent callers each get
  // their own count.
  return __atomic_add_fetch(&tmpruncount, 1, __ATOMIC_SEQ_CST);
}

DALV_EXPORT int32_t SetDesignTitle(dalv_opaque* h, const char* title) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.SetDesignTitle(title); });
}

DALV_EXPORT const char* GetDesignTitle(dalv_opaque* h) {
  return guarded(h, __func__, "", [](dalv& d) { return d.GetDesignTitle(); });
}

DALV_EXPORT int32_t SetComment(dalv_opaque* h, const char* text) {
  return guarded(h, __func__, int32_t{0}, [&](dalv& d) { return d.SetComment(text); });
}

DALV_EXPORT const char* GetComment(dalv_opaque* h) {
  return guarded(h, __func__, "", [](dalv& d) { return d.GetComment(); });
}

DALV_EXPORT const char* GetDesignID(dalv_opaque* h) {
  return guarded(h, __func__, "", [](dalv& d) { return d.GetDesignID(); });
}

}  // extern "C"
