// Compat: the few C++20 library pieces some of our toolchains lack, in one place.
//
// The browser build's standard library (libc++ 13) has coroutines only under std::experimental
// and no std::bit_cast; the compiler itself supports both. Include this header instead of
// <coroutine>, and use engine::BitCast instead of std::bit_cast. Floating-point to_chars and
// from_chars, also missing there, are in engine/core/FloatChars.h.
#pragma once

#include <bit>
#include <type_traits>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
// The compiler looks the coroutine machinery up in std; name the experimental one there.
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif


namespace engine {

/// std::bit_cast where the library has it, else the compiler's builtin (same rules: equal sizes,
/// trivially copyable types).
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "BitCast needs types of the same size");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                "BitCast needs trivially copyable types");
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

}  // namespace engine
