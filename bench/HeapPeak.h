#pragma once
// The heap's bytes in use and their peak since a mark, for benchmarks that must show the most
// memory a call takes while it runs, not only what it keeps afterwards. The C allocation functions
// are replaced for the whole program and hand on to glibc's own, so operator new, FFTW's aligned
// allocations and aligned_alloc are all counted. Include this header in exactly one source of an
// executable; it needs glibc (the benchmarks build without sanitizers, which replace these too).
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace heap_peak {

inline std::atomic<long long> inUse{0};
inline std::atomic<long long> peak{0};

inline void* Taken(void* p) {
  if (p != nullptr) {
    const long long now = inUse += static_cast<long long>(::malloc_usable_size(p));
    long long seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
  }
  return p;
}

inline void Given(void* p) {
  if (p != nullptr) inUse -= static_cast<long long>(::malloc_usable_size(p));
}

// Bytes in use now.
inline double BytesInUse() { return static_cast<double>(inUse.load()); }
// Starts a new peak from the bytes in use now.
inline void MarkPeak() { peak = inUse.load(); }
// The most bytes in use at once since MarkPeak.
inline double PeakBytes() { return static_cast<double>(peak.load()); }

}  // namespace heap_peak

extern "C" {
void* malloc(std::size_t size) { return heap_peak::Taken(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) {
  return heap_peak::Taken(__libc_calloc(count, size));
}
void* realloc(void* p, std::size_t size) {
  heap_peak::Given(p);
  void* const moved = __libc_realloc(p, size);
  // A failed realloc leaves the old block in place.
  return heap_peak::Taken(moved != nullptr || size == 0 ? moved : p);
}
void free(void* p) {
  heap_peak::Given(p);
  __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) {
  return heap_peak::Taken(__libc_memalign(alignment, size));
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return heap_peak::Taken(__libc_memalign(alignment, size));
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* const p = heap_peak::Taken(__libc_memalign(alignment, size));
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
}
