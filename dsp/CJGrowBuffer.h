#pragma once

#include <memory>
#include <type_traits>

#include "core/CJArrayMath.h"
#include "core/CJComplex.h"

// A work buffer of floats or complex points from the aligned allocators that only grows: a request
// for no more points than it holds reuses it, so a stream of like blocks allocates nothing.
template <typename T>
class CJGrowBuffer {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, CJComplex>);

 public:
  // Room for at least n >= 1 points, contents undefined; a count below 1 is refused by the
  // allocator (code 1).
  T* Reserve(int n) {
    if (n > capacity_ || !data_) {
      data_.reset();
      capacity_ = 0;
      if constexpr (std::is_same_v<T, float>) {
        data_.reset(CJArrayMath::AllocFloat(n));
      } else {
        data_.reset(CJArrayMath::AllocComplex(n));
      }
      capacity_ = n;
    }
    return data_.get();
  }
  [[nodiscard]] const T* Data() const { return data_.get(); }
  [[nodiscard]] T* Data() { return data_.get(); }
  [[nodiscard]] int GetCapacity() const { return capacity_; }

 private:
  std::unique_ptr<T[], CJArrayMath::Deleter> data_;
  int capacity_ = 0;
};
