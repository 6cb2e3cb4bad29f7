#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>

// The owned buffer under every sample array class and the size operations they share.
//
// The buffer holds Size() elements (none, and a null pointer, when empty) and comes from the
// aligned allocators of CJArrayMath. A size that fits the buffer held and uses at least half of it
// keeps the buffer (a receiver's block that loses a few points at its ends, or a stream of blocks
// of one size, then never reallocates, and never pays the page faults of fresh memory); any other
// change of size obtains the new buffer before the old one is released, so a failed allocation
// leaves the array as it was and a source that lies inside the array stays readable while it is
// copied.
//
// Errors carry the family's own messages (code 0) or the allocator's code 1; the owning class appends
// its "Class::Method" to the trail. Instantiated for CJComplex, CJIComplex, float, double and
// unsigned char.
template <typename T>
class CJArrayStore {
 public:
  // Whether an empty array accepts zeros at its front or back, or refuses them.
  enum class EmptyGrowth { Accept, Refuse };

  CJArrayStore() = default;
  ~CJArrayStore();
  CJArrayStore(const CJArrayStore&) = delete;
  CJArrayStore& operator=(const CJArrayStore&) = delete;

  [[nodiscard]] const T* Data() const noexcept { return data_; }
  [[nodiscard]] T* Data() noexcept { return data_; }
  [[nodiscard]] int Size() const noexcept { return size_; }
  [[nodiscard]] std::span<const T> View() const noexcept { return {data_, Count()}; }
  [[nodiscard]] std::span<T> View() noexcept { return {data_, Count()}; }

  // Releases the buffer; the array is empty.
  void Clear() noexcept;
  // Makes room for exactly n elements whose values the caller writes next; the buffer is kept when
  // n fits it (see above). n < 1 is refused by the allocator (code 1).
  T* Obtain(int n);
  // n zeros ("Invalid number of input points." for n < 0; 0 empties the array).
  void SetSize(int n);
  // Copies n ≥ 1 elements from src, which may lie inside this array.
  void Assign(const T* src, int n);
  // Fills exactly n ≥ 1 elements through fill(T* destination), which reads the given source ranges:
  // the buffer is reused when n fits it and no source overlaps it.
  template <typename Fill>
  void Refill(int n, std::initializer_list<std::span<const std::byte>> sources, Fill&& fill);
  // Adds n elements from src (checked by CJArrayMath::CopyArray) behind the current ones; src may lie
  // inside this array.
  void Append(const T* src, int n);

  // The size operations of the family, with their messages.
  // n < 1: "Invalid number of points."; an empty array refused: "Attempt to prepend zeros to
  // non-existent data." / "Attempt to append zeros to non-existent data.".
  void PrependZeros(int n, EmptyGrowth empty);
  void AppendZeros(int n, EmptyGrowth empty);
  // Drops points at both ends; negative counts count as 0; dropping everything empties the array.
  void Remove(int fromStart, int fromEnd);
  // Drops the first n points, 0 ≤ n < Size() ("Invalid number of points.").
  void Skip(int n);
  // Keeps the first n ≥ 1 points ("Invalid number of points."); n ≥ Size() changes nothing.
  void Limit(int n);

 private:
  [[nodiscard]] std::size_t Count() const noexcept { return static_cast<std::size_t>(size_); }
  static T* Allocate(int n);
  static void Release(T* p) noexcept;
  // True when the range shares memory with the buffer.
  [[nodiscard]] bool Overlaps(std::span<const std::byte> range) const noexcept;
  // Replaces the buffer with fresh, which holds n elements.
  void Adopt(T* fresh, int n) noexcept;
  // True when a size of n may live in the buffer held: not beyond it, nor under half of it.
  [[nodiscard]] bool Fits(int n) const noexcept {
    return data_ != nullptr && n >= 1 && n <= capacity_ && n >= capacity_ / 2;
  }
  // A fresh buffer of count elements starting at element first of the current one.
  void Keep(int first, int count);
  void Grow(int front, int back);

  T* data_ = nullptr;
  int size_ = 0;
  int capacity_ = 0;  // elements the buffer holds
};

template <typename T>
template <typename Fill>
void CJArrayStore<T>::Refill(int n, std::initializer_list<std::span<const std::byte>> sources,
                             Fill&& fill) {
  bool reuse = Fits(n);
  for (const auto& range : sources) reuse = reuse && !Overlaps(range);
  if (reuse) {
    fill(data_);
    size_ = n;
    return;
  }
  T* fresh = Allocate(n);
  try {
    fill(fresh);
  } catch (...) {
    Release(fresh);
    throw;
  }
  Adopt(fresh, n);
}

// The memory of n ≥ 0 elements at p, as a source range for CJArrayStore::Refill.
template <typename U>
[[nodiscard]] std::span<const std::byte> SourceBytes(const U* p, int n) {
  return std::as_bytes(std::span<const U>(p, n > 0 ? static_cast<std::size_t>(n) : 0));
}
