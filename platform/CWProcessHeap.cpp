#include "platform/CWProcessHeap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int kLargeBlockBytes = 1 << 20;

}  // namespace

void CWProcessHeap::ReturnLargeBlocksWhenFreed() {
#if defined(__GLIBC__)
  // A threshold set by hand also stops the C library from moving it.
  mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
#endif
}

void CWProcessHeap::GiveBackFreePages() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}
