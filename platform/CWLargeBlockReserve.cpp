/*
 * Holds freed large blocks in a list, oldest first, and hands them out again to requests of nearly
 * the same size. Free adds to the list while a run keeps blocks and resident memory allows it,
 * Allocate takes from it or drops its oldest entries before a fresh allocation, and EndOfBlock
 * drops what has gone unused for a whole block. One mutex guards the list, its byte total and the
 * counters. The resident-memory callback runs under that mutex, so it must not call back into the
 * reserve.
 */
#include "platform/CWLargeBlockReserve.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The resident memory from /proc/self/statm (its second number, in pages), read through a descriptor
// kept open: the reserve asks at every large free of a run.
std::size_t ProcessResidentBytes() {
  static const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (statm < 0) return 0;
  char text[128];
  // Reading at offset 0 gets current numbers on every call and moves no file position, so threads
  // can share the one descriptor.
  const ssize_t n = ::pread(statm, text, sizeof(text) - 1, 0);
  if (n <= 0) return 0;
  text[n] = '\0';
  char* rest = nullptr;
  (void)std::strtoull(text, &rest, 10);
  // rest points behind the first number, so this parses the second. Text without a number gives 0,
  // which the callers take as unknown.
  const unsigned long long pages = std::strtoull(rest, nullptr, 10);
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace

CWLargeBlockReserve& CWLargeBlockReserve::Process() {
  // Never destroyed: sample arrays of static objects are freed after the end of main.
  static CWLargeBlockReserve* const process = new CWLargeBlockReserve(ProcessResidentBytes);
  return *process;
}

CWLargeBlockReserve::CWLargeBlockReserve(std::function<std::size_t()> residentBytes)
    : residentBytes_(std::move(residentBytes)) {}

CWLargeBlockReserve::~CWLargeBlockReserve() { StopKeeping(); }

void CWLargeBlockReserve::StartKeeping(std::size_t ceilingBytes) {
  const std::lock_guard hold(lock_);
  keeping_ = true;
  ceilingBytes_ = ceilingBytes;
}

void CWLargeBlockReserve::StopKeeping() {
  const std::lock_guard hold(lock_);
  keeping_ = false;
  FreeKeptUnless([](const Kept&) { return false; });
}

void CWLargeBlockReserve::EndOfBlock() {
  const std::lock_guard hold(lock_);
  const std::uint64_t blockStart = blockCount_++;
  // With blockCount_ at 5 before the call, blocks noted at 5 were freed during the block now
  // ending and stay, while those noted at 4 have seen a whole block pass and go.
  FreeKeptUnless([blockStart](const Kept& kept) { return kept.freedAt >= blockStart; });
}

void* CWLargeBlockReserve::Allocate(std::size_t alignBytes, std::size_t bytes) {
  if (bytes < kLargeBlockBytes) return std::aligned_alloc(alignBytes, bytes);
  {
    const std::lock_guard hold(lock_);
    if (void* const kept = TakeKept(alignBytes, bytes)) {
      ++reusedLargeBlocks_;
      return kept;
    }
    ++freshLargeBlocks_;
    // The fresh block would sit beside the kept ones: those go first, oldest first, where both
    // would pass the ceiling.
    if (!kept_.empty()) {
      std::size_t resident = residentBytes_();
      // Fixed before the loop, because the running estimate may itself reach 0. When the figure
      // cannot be read, all kept blocks are freed.
      const bool known = resident != 0;
      // Memory is read once and then lowered by each freed block's size. With a ceiling of 100 MB,
      // 90 MB resident and 20 MB wanted, blocks go until the estimate is at most 80 MB.
      while (!kept_.empty() && (!known || resident + bytes > ceilingBytes_)) {
        resident -= std::min(resident, kept_.front().bytes);
        keptBytes_ -= kept_.front().bytes;
        std::free(kept_.front().block);
        kept_.erase(kept_.begin());
      }
    }
  }
  return std::aligned_alloc(alignBytes, bytes);
}

void CWLargeBlockReserve::Free(void* p) noexcept {
  if (p == nullptr) return;
  const std::size_t bytes = UsableBytes(p);
  if (bytes >= kLargeBlockBytes) {
    const std::lock_guard hold(lock_);
    if (keeping_) {
      // The block is still mapped here, so its touched pages are already part of this reading.
      const std::size_t resident = residentBytes_();
      if (resident != 0 && resident <= ceilingBytes_) {
        try {
          kept_.push_back({p, bytes, blockCount_});
          keptBytes_ += bytes;
          return;
        } catch (...) {
          // No room to note it: the block goes back to the heap like any other.
        }
      }
    }
  }
  std::free(p);
}

std::uint64_t CWLargeBlockReserve::FreshLargeBlocks() const {
  const std::lock_guard hold(lock_);
  return freshLargeBlocks_;
}

std::uint64_t CWLargeBlockReserve::ReusedLargeBlocks() const {
  const std::lock_guard hold(lock_);
  return reusedLargeBlocks_;
}

std::size_t CWLargeBlockReserve::KeptBytes() const {
  const std::lock_guard hold(lock_);
  return keptBytes_;
}

std::size_t CWLargeBlockReserve::UsableBytes(void* p) noexcept {
#if defined(__GLIBC__)
  return malloc_usable_size(p);
#else
  (void)p;
  return 0;
#endif
}

void CWLargeBlockReserve::FreeKeptUnless(const std::function<bool(const Kept&)>& keep) noexcept {
  // The blocks to free move to the front and both groups keep their order, so the list stays
  // oldest first, as Allocate needs.
  auto end = std::stable_partition(kept_.begin(), kept_.end(), [&](const Kept& kept) { return !keep(kept); });
  for (auto it = kept_.begin(); it != end; ++it) {
    keptBytes_ -= it->bytes;
    std::free(it->block);
  }
  kept_.erase(kept_.begin(), end);
}

void* CWLargeBlockReserve::TakeKept(std::size_t alignBytes, std::size_t bytes) {
  auto best = kept_.end();
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    // The size is compared first so that the unsigned subtraction cannot wrap. For a request of 32
    // MB, a block of 36 MB still fits and one of 37 MB does not.
    const bool fits = it->bytes >= bytes && it->bytes - bytes <= bytes / 8 &&
                      reinterpret_cast<std::uintptr_t>(it->block) % alignBytes == 0;
    if (fits && (best == kept_.end() || it->bytes < best->bytes)) best = it;
  }
  if (best == kept_.end()) return nullptr;
  void* const block = best->block;
  keptBytes_ -= best->bytes;
  kept_.erase(best);
  return block;
}
