// An array held by value: its owner's copy copies it, a move takes it over
// and std::swap trades it, so no owner lists its arrays by hand.  It reads
// like the pointer it stands for: null while it holds nothing, else its
// first element.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

template <class T>
class OwnedArray {
 public:
  OwnedArray() = default;
  OwnedArray(std::nullptr_t) {}  // NOLINT: reads as the null pointer it replaces
  // Explicit, so that the array is copied only with its owner, never where
  // it is read as a pointer (a braced list of pointers, say).
  explicit OwnedArray(const OwnedArray&) = default;
  OwnedArray& operator=(const OwnedArray&) = default;
  // A move takes the elements over and leaves the source empty.
  OwnedArray(OwnedArray&& o) noexcept : values_(std::move(o.values_)) { o.values_.clear(); }
  OwnedArray& operator=(OwnedArray&& o) noexcept {
    values_.swap(o.values_);
    o.reset();
    return *this;
  }

  // The first element, or null while empty; like a pointer member of a
  // const owner, the elements stay writable.
  operator T*() const { return values_.empty() ? nullptr : const_cast<T*>(values_.data()); }
  T* get() const { return *this; }
  std::size_t size() const { return values_.size(); }

  // n copies of `fill`.  Memory is taken only when n exceeds what the array
  // had room for, so an owner that refills arrays of one size allocates
  // once.  False when memory runs out; the array is then freed.
  bool Assign(std::size_t n, const T& fill = T{}) noexcept {
    try {
      values_.assign(n, fill);
      return true;
    } catch (const std::bad_alloc&) {
      reset();
      return false;
    }
  }
  // n elements: those it holds keep their values, new ones are T{}.  Memory
  // is taken only for more room.  False when memory runs out; the array is
  // then freed.
  bool Resize(std::size_t n) noexcept {
    try {
      values_.resize(n);
      return true;
    } catch (const std::bad_alloc&) {
      reset();
      return false;
    }
  }
  // Frees the elements and their room.
  void reset() noexcept { std::vector<T>().swap(values_); }

 private:
  std::vector<T> values_;
};
