// A design made through the C interface, deleted at the end of the scope.
#pragma once

#include "dalv/dalv.h"

class DesignHandle {
 public:
  DesignHandle() : h(CreateDalvObj()) {}
  ~DesignHandle() { DeleteDalvObj(h); }
  DesignHandle(const DesignHandle&) = delete;
  DesignHandle& operator=(const DesignHandle&) = delete;
  operator dalv_opaque*() const { return h; }

  dalv_opaque* const h;
};
