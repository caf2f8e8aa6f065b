// One object owned through a pointer and held by value: a copy of the owner
// copies the object (its class's copy constructor), a move takes it over.
// It reads like std::unique_ptr.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

template <class T>
class ValuePtr {
 public:
  ValuePtr() = default;
  ValuePtr(std::nullptr_t) {}                                    // NOLINT
  ValuePtr(std::unique_ptr<T> p) noexcept : p_(std::move(p)) {}  // NOLINT
  ValuePtr(const ValuePtr& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
  ValuePtr(ValuePtr&&) noexcept = default;
  // std::bad_alloc when memory runs out, this pointer then unchanged.
  ValuePtr& operator=(const ValuePtr& o) {
    if (this != &o) {
      ValuePtr fresh(o);  // built whole before the old object goes
      p_ = std::move(fresh.p_);
    }
    return *this;
  }
  ValuePtr& operator=(ValuePtr&&) noexcept = default;

  T* get() const { return p_.get(); }
  T& operator*() const { return *p_; }
  T* operator->() const { return p_.get(); }
  explicit operator bool() const { return p_ != nullptr; }
  void reset(T* p = nullptr) noexcept { p_.reset(p); }

  friend bool operator==(const ValuePtr& a, std::nullptr_t) { return !a; }
  friend bool operator!=(const ValuePtr& a, std::nullptr_t) { return bool(a); }

 private:
  std::unique_ptr<T> p_;
};
