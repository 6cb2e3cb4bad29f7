/*
 * Holds one heap buffer of samples and changes its size or contents for the array classes built on
 * it. A change either stays in the buffer held, when Fits allows it, or fills a newly allocated
 * one and hands it to Adopt, which releases the old. Removal at either end goes through Keep, zero
 * padding through Grow. Pointers taken earlier from Data() or Obtain() may dangle after such a
 * change.
 */
#include "core/CJArrayStore.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>

#include "core/CJArrayMath.h"
#include "core/CJComplex.h"
#include "core/CJError.h"

namespace {

constexpr const char* kInvalidPoints = "Invalid number of points.";

// a + b as a buffer size; a sum beyond the count type can never be allocated.
int GrownSize(int a, int b) {
  // The 64-bit sum stays exact: 2,000,000,000 + 200,000,000 gives 2,200,000,000, above the int
  // limit of 2,147,483,647, and throws instead of overflowing.
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<int>::max()) throw CJError(QERR_ALLOC);
  return static_cast<int>(sum);
}

}  // namespace

template <typename T>
CJArrayStore<T>::~CJArrayStore() {
  Release(data_);
}

template <typename T>
T* CJArrayStore<T>::Allocate(int n) {
  if constexpr (std::is_same_v<T, CJComplex>) {
    return CJArrayMath::AllocComplex(n);
  } else if constexpr (std::is_same_v<T, CJIComplex>) {
    return CJArrayMath::AllocIComplex(n);
  } else if constexpr (std::is_same_v<T, float>) {
    return CJArrayMath::AllocFloat(n);
  } else if constexpr (std::is_same_v<T, double>) {
    return CJArrayMath::AllocDouble(n);
  } else {
    static_assert(std::is_same_v<T, unsigned char>);
    return CJArrayMath::AllocChar(n);
  }
}

template <typename T>
void CJArrayStore<T>::Release(T* p) noexcept {
  CJArrayMath::Free(p);
}

template <typename T>
bool CJArrayStore<T>::Overlaps(std::span<const std::byte> range) const noexcept {
  if (data_ == nullptr || range.data() == nullptr) return false;
  // The whole buffer: a size that grows within it writes beyond the current elements.
  const auto own = std::as_bytes(std::span<const T>(data_, static_cast<std::size_t>(capacity_)));
  // std::less orders pointers into unrelated buffers, which the built-in < does not guarantee.
  // Both ranges are half-open, so one that starts exactly where the other ends does not overlap.
  const std::less<const std::byte*> before;
  return before(range.data(), own.data() + own.size()) && before(own.data(), range.data() + range.size());
}

template <typename T>
void CJArrayStore<T>::Adopt(T* fresh, int n) noexcept {
  Release(data_);
  data_ = fresh;
  size_ = n;
  capacity_ = n;
}

template <typename T>
void CJArrayStore<T>::Clear() noexcept {
  Adopt(nullptr, 0);
}

template <typename T>
T* CJArrayStore<T>::Obtain(int n) {
  if (Fits(n)) {
    size_ = n;
  } else {
    // Allocate finishes before Adopt is entered, so a throw leaves the old buffer and size in
    // place.
    Adopt(Allocate(n), n);
  }
  return data_;
}

template <typename T>
void CJArrayStore<T>::SetSize(int n) {
  if (n < 0) throw CJError("Invalid number of input points.");
  if (n == 0) {
    Clear();
    return;
  }
  CJArrayMath::ZeroFill(Obtain(n), n);
}

template <typename T>
void CJArrayStore<T>::Assign(const T* src, int n) {
  if (src == data_ && n == size_) return;
  Refill(n, {SourceBytes(src, n)},
         [&](T* destination) { CJArrayMath::CopyArray(src, destination, n); });
}

template <typename T>
void CJArrayStore<T>::Append(const T* src, int n) {
  const int total = GrownSize(size_, n);
  T* fresh = Allocate(total);
  try {
    if (size_ > 0) CJArrayMath::CopyArray(data_, fresh, size_);
    CJArrayMath::CopyArray(src, fresh + size_, n);
  } catch (...) {
    // Nothing owns fresh until Adopt takes it, so a failed copy must free it here.
    Release(fresh);
    throw;
  }
  Adopt(fresh, total);
}

template <typename T>
void CJArrayStore<T>::Grow(int front, int back) {
  // With 4 points, Grow(3, 0) allocates 7: zeros at indices 0 to 2, the old points at 3 to 6.
  const int total = GrownSize(GrownSize(size_, front), back);
  T* fresh = Allocate(total);
  CJArrayMath::ZeroFill(fresh, front);
  if (size_ > 0) CJArrayMath::CopyArray(data_, fresh + front, size_);
  CJArrayMath::ZeroFill(fresh + front + size_, back);
  Adopt(fresh, total);
}

template <typename T>
void CJArrayStore<T>::PrependZeros(int n, EmptyGrowth empty) {
  if (n < 1) throw CJError(kInvalidPoints);
  if (size_ == 0 && empty == EmptyGrowth::Refuse) {
    throw CJError("Attempt to prepend zeros to non-existent data.");
  }
  Grow(n, 0);
}

template <typename T>
void CJArrayStore<T>::AppendZeros(int n, EmptyGrowth empty) {
  if (n < 1) throw CJError(kInvalidPoints);
  if (size_ == 0 && empty == EmptyGrowth::Refuse) {
    throw CJError("Attempt to append zeros to non-existent data.");
  }
  Grow(0, n);
}

template <typename T>
void CJArrayStore<T>::Keep(int first, int count) {
  // With a capacity of 100, keeping 60 points shifts them within the buffer, by memmove because
  // old and new positions can overlap; keeping 49 is under half and copies them to a new buffer of
  // 49.
  if (Fits(count)) {
    // Keeping the front in place moves nothing.
    if (first > 0) std::memmove(static_cast<void*>(data_), data_ + first, static_cast<std::size_t>(count) * sizeof(T));
    size_ = count;
    return;
  }
  T* fresh = Allocate(count);
  CJArrayMath::CopyArray(data_ + first, fresh, count);
  Adopt(fresh, count);
}

template <typename T>
void CJArrayStore<T>::Remove(int fromStart, int fromEnd) {
  if (fromStart < 1 && fromEnd < 1) return;
  // 64 bits keep the subtraction below from overflowing when both counts are near the int limit.
  // For 10 points, Remove(3, -2) gives front 3 and back 0 and keeps 7 points from index 3.
  const std::int64_t front = fromStart > 0 ? fromStart : 0;
  const std::int64_t back = fromEnd > 0 ? fromEnd : 0;
  const std::int64_t remaining = size_ - front - back;
  if (remaining > 0) {
    Keep(static_cast<int>(front), static_cast<int>(remaining));
  } else {
    Clear();
  }
}

template <typename T>
void CJArrayStore<T>::Skip(int n) {
  // Skipping every point is an error, whereas Remove empties the array; an empty array therefore
  // refuses even n = 0.
  if (n < 0 || n >= size_) throw CJError(kInvalidPoints);
  if (n > 0) Keep(n, size_ - n);
}

template <typename T>
void CJArrayStore<T>::Limit(int n) {
  if (n < 1) throw CJError(kInvalidPoints);
  if (n < size_) Keep(0, n);
}

// The members defined in this source file exist for other files only for the types listed here; a
// new element type needs a line here and a branch in Allocate.
template class CJArrayStore<CJComplex>;
template class CJArrayStore<CJIComplex>;
template class CJArrayStore<float>;
template class CJArrayStore<double>;
template class CJArrayStore<unsigned char>;
