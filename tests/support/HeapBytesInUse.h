#pragma once

#include <malloc.h>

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
