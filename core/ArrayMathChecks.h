#pragma once

// Shared by the implementation files of CJArrayMath only: the argument checks with their exact
// messages, the numeric-failure error, and the temporary buffer of the in-place forms.

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <type_traits>

#include "core/CJArrayMath.h"
#include "core/CJError.h"

namespace arraymath {

inline constexpr char kNullInputMessage[] = "Null pointer to input data.";
inline constexpr char kNullOutputMessage[] = "Null pointer to output data.";
inline constexpr char kNullWorkingMessage[] = "Null pointer to working data.";
inline constexpr char kBadCountMessage[] = "Invalid number of input points.";

// An argument error of the family: code 0, the message, the routine's trail line.
[[noreturn]] void ThrowArgumentError(const char* message, const char* context);
// A numeric failure (zero divisor, logarithm of a negative number ...): code 2. The context may be
// null when the routine's own handler adds its line.
[[noreturn]] void ThrowNumericFailure(const char* context);

// Each pointer in argument order; the first null one is reported with the given message.
inline void CheckPointers(const char* context, const char* message,
                          std::initializer_list<const void*> pointers) {
  for (const void* p : pointers) {
    if (p == nullptr) ThrowArgumentError(message, context);
  }
}
inline void CheckInputs(const char* context, std::initializer_list<const void*> pointers) {
  CheckPointers(context, kNullInputMessage, pointers);
}
inline void CheckOutput(const char* context, const void* p) {
  CheckPointers(context, kNullOutputMessage, {p});
}
inline void CheckWorking(const char* context, const void* p) {
  CheckPointers(context, kNullWorkingMessage, {p});
}
inline void CheckCount(const char* context, int n) {
  if (n < 1) ThrowArgumentError(kBadCountMessage, context);
}
// In, then out ("Null pointer to output data."), then the count.
inline void CheckInputOutputCount(const char* context, const void* in, const void* out, int n) {
  CheckInputs(context, {in});
  CheckOutput(context, out);
  CheckCount(context, n);
}
// The most common form: every pointer reported as input, then the count.
inline void CheckInputsAndCount(const char* context, std::initializer_list<const void*> pointers,
                                int n) {
  CheckInputs(context, pointers);
  CheckCount(context, n);
}

// The allocator of CJArrayMath that serves element type T.
template <typename T>
T* AllocFor(int n) {
  if constexpr (std::is_same_v<T, float>) return CJArrayMath::AllocFloat(n);
  else if constexpr (std::is_same_v<T, CJComplex>) return CJArrayMath::AllocComplex(n);
  else if constexpr (std::is_same_v<T, double>) return CJArrayMath::AllocDouble(n);
  else if constexpr (std::is_same_v<T, std::int16_t>) return CJArrayMath::AllocShortInt(n);
  else if constexpr (std::is_same_v<T, CJIComplex>) return CJArrayMath::AllocIComplex(n);
  else {
    static_assert(std::is_same_v<T, CJArrayMath::Byte>, "no allocator for this element type");
    return CJArrayMath::AllocChar(n);
  }
}

// An aligned work buffer of n elements, released on every path.
template <typename T>
class TempBuffer {
 public:
  explicit TempBuffer(int n) : data_(AllocFor<T>(n)) {}
  [[nodiscard]] T* get() const { return data_.get(); }

 private:
  std::unique_ptr<T[], CJArrayMath::Deleter> data_;
};

// The in-place form of a two-array operation: computeInto(temp) writes a op b into a temporary of n
// elements and may throw; a is overwritten only after it succeeded, so a failure leaves a
// unchanged. The caller's handler adds its trail line (after "CJArrayMath::AllocFloat" etc.).
template <typename T, typename ComputeInto>
void InPlaceThroughTemporary(T* a, int n, ComputeInto&& computeInto) {
  const TempBuffer<T> temp(n);
  computeInto(temp.get());
  std::copy_n(temp.get(), n, a);
}

}  // namespace arraymath
