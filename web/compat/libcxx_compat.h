// C++20 library pieces that the web toolchain's libc++ (emscripten 3.1.6) lacks and the
// engine uses. Force-included into every web compile by web/cmake/web_project_include.cmake;
// each is a no-op wherever the library has its own.
//  - std::atomic<std::shared_ptr<T>> (engine/core/event.h keeps its handler list in one):
//    the operations go through the shared_ptr atomic free functions, which this libc++ has,
//    so the semantics are the standard ones;
//  - std::bit_cast (engine/tween): the compiler builtin it is defined by.
#pragma once

#include <atomic>
#include <bit>
#include <memory>
#include <type_traits>
#include <utility>

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_atomic_shared_ptr)
namespace std {

template <class T>
struct atomic<shared_ptr<T>> {
  using value_type = shared_ptr<T>;

  atomic() noexcept = default;
  atomic(shared_ptr<T> desired) noexcept : value_(std::move(desired)) {}
  atomic(const atomic&) = delete;
  atomic& operator=(const atomic&) = delete;

  shared_ptr<T> load(memory_order = memory_order_seq_cst) const noexcept { return std::atomic_load(&value_); }
  operator shared_ptr<T>() const noexcept { return load(); }
  void store(shared_ptr<T> desired, memory_order = memory_order_seq_cst) noexcept {
    std::atomic_store(&value_, std::move(desired));
  }
  void operator=(shared_ptr<T> desired) noexcept { store(std::move(desired)); }
  shared_ptr<T> exchange(shared_ptr<T> desired, memory_order = memory_order_seq_cst) noexcept {
    return std::atomic_exchange(&value_, std::move(desired));
  }
  bool compare_exchange_weak(shared_ptr<T>& expected, shared_ptr<T> desired,
                             memory_order = memory_order_seq_cst) noexcept {
    return std::atomic_compare_exchange_weak(&value_, &expected, std::move(desired));
  }
  bool compare_exchange_strong(shared_ptr<T>& expected, shared_ptr<T> desired,
                               memory_order = memory_order_seq_cst) noexcept {
    return std::atomic_compare_exchange_strong(&value_, &expected, std::move(desired));
  }
  bool is_lock_free() const noexcept { return false; }

 private:
  shared_ptr<T> value_;
};

}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_bit_cast)
namespace std {

template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

}  // namespace std
#endif
