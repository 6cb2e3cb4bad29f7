#pragma once

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstddef>

// The sanitizer's count of the heap's bytes in use; absent from a build without a sanitizer.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

// The heap's bytes in use now, for tests that check what an object holds between two calls: the
// sanitizer's count in a sanitizer build, whose allocator the C library's figures do not see.
inline std::size_t HeapBytesInUse() {
  if (__sanitizer_get_current_allocated_bytes != nullptr) return __sanitizer_get_current_allocated_bytes();
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*)) __attribute__((weak));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p) __attribute__((weak));

// The most heap bytes in use at once since it was made, above those in use then, for tests that
// check what a call takes while it runs and not only what it keeps. Counted through the
// sanitizer's allocation hooks, so only in a sanitizer build (Counts() is false in any other).
class HeapPeak {
 public:
  HeapPeak() : start_((Installed(), InUse().load())) { Peak() = start_; }

  [[nodiscard]] static bool Counts() { return Installed(); }
  [[nodiscard]] std::size_t BytesAbove() const {
    return static_cast<std::size_t>(std::max<long long>(0, Peak().load() - start_));
  }

 private:
  static std::atomic<long long>& InUse() {
    static std::atomic<long long> bytes{0};
    return bytes;
  }
  static std::atomic<long long>& Peak() {
    static std::atomic<long long> bytes{0};
    return bytes;
  }
  static void Taken(const volatile void*, std::size_t size) {
    const long long now = InUse() += static_cast<long long>(size);
    long long seen = Peak().load();
    while (now > seen && !Peak().compare_exchange_weak(seen, now)) {
    }
  }
  static void Given(const volatile void* p) {
    if (p != nullptr) InUse() -= static_cast<long long>(__sanitizer_get_allocated_size(p));
  }
  // Installed once for the whole program: the hooks cannot be taken out again.
  static bool Installed() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                  __sanitizer_get_allocated_size != nullptr &&
                                  __sanitizer_install_malloc_and_free_hooks(Taken, Given) != 0;
    return installed;
  }

  const long long start_;
};
