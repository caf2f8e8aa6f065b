// Copying the state of the engine's objects, and taking it over: one
// function per class names every member once, and the value category of the
// source decides.  From an lvalue, owned arrays and objects are copied whole
// (std::bad_alloc when memory runs out); from an rvalue they are moved, the
// source left without them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace state_copy {

inline std::size_t elements(std::ptrdiff_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// An array of n elements from new[].
template <class T, class From>
void TakeArray(std::unique_ptr<T[]>& to, From&& from, std::ptrdiff_t n) {
  if constexpr (std::is_lvalue_reference_v<From>) {
    std::unique_ptr<T[]> fresh;
    if (from) {
      fresh.reset(new T[elements(n)]);
      std::copy(from.get(), from.get() + elements(n), fresh.get());
    }
    to = std::move(fresh);
  } else {
    to = std::move(from);
  }
}

// An array of n elements from the C allocator (freed with std::free).
template <class T, class From>
void TakeCArray(T*& to, From&& from, std::ptrdiff_t n) {
  T* fresh = nullptr;
  if constexpr (std::is_lvalue_reference_v<From>) {
    if (from) {
      fresh = static_cast<T*>(std::malloc(std::max<std::size_t>(elements(n), 1) * sizeof(T)));
      if (!fresh) throw std::bad_alloc();
      std::copy(from, from + elements(n), fresh);
    }
  } else {
    fresh = from;
    from = nullptr;
  }
  std::free(to);
  to = fresh;
}

// One object owned through a pointer; its class's copy constructor copies it.
template <class T, class From>
void TakeObject(std::unique_ptr<T>& to, From&& from) {
  if constexpr (std::is_lvalue_reference_v<From>)
    to = from ? std::make_unique<T>(*from) : nullptr;
  else
    to = std::move(from);
}

// Members that copy and move themselves, fixed-size arrays included.
template <class To, class From>
void TakeValue(To& to, From&& from) {
  if constexpr (std::is_array_v<To>)
    std::copy(std::begin(from), std::end(from), std::begin(to));
  else
    to = std::forward<From>(from);
}

template <class Object, class Source, class... Members>
void TakeValues(Object& to, Source&& from, Members... members) {
  (TakeValue(to.*members, std::forward<Source>(from).*members), ...);
}

}  // namespace state_copy
