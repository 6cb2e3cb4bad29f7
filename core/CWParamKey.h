#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

// A parameter of a serving thread together with the type of its value, so that a set or get through
// the key (CWUIThread::SetParam(key, value), GetParam(key, out)) is checked by the compiler: a record
// of another type does not compile. The numbers are the thread's own parameter ids, unchanged; the
// key only adds the type. index names the slot where one id serves several values of different types
// (the engine's current block and spectrum).
template <class T>
struct CWParamKey {
  using Value = T;
  int id;
  int index = 0;
};

template <class T>
inline constexpr bool kIsParamKey = false;
template <class T>
inline constexpr bool kIsParamKey<CWParamKey<T>> = true;

// Whatever is not a key: the plain values of the id-based requests.
template <class T>
concept CWNotParamKey = !kIsParamKey<std::remove_cvref_t<T>>;

// What a key of T accepts: T itself, or for a number or a handle a value that converts without
// narrowing (an enumerator for an int, a thread for its base class). A record must be of the key's
// own type.
template <class V, class T>
concept CWParamValueFor = std::same_as<std::remove_cvref_t<V>, T> ||
                          (std::is_scalar_v<T> && requires(V&& value) { T{std::forward<V>(value)}; });

// The value a key's request carries: the caller's own (moved when it is an rvalue), or the number
// converted to the key's type.
template <class T, class V>
decltype(auto) ParamValueOf(V&& value) {
  if constexpr (std::same_as<std::remove_cvref_t<V>, T>) {
    return std::forward<V>(value);
  } else {
    return T{std::forward<V>(value)};
  }
}
