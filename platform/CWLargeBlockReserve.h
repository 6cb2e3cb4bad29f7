#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// Large blocks freed during a run, kept for the next allocation of about their size.
//
// A run makes the same arrays block after block. The heap maps every block of a megabyte or more on
// its own (CWProcessHeap) and unmaps it when it is freed, so without the reserve each block's arrays
// are fresh mappings whose pages all fault in again: 8,192 faults for a 32 MB block, which cost more
// than the work on it. A freed block is kept only while the process's resident memory stays within a
// ceiling, and kept blocks are freed before a fresh allocation would take it past the ceiling, so the
// budget limits the peak, not the reuse. A block that no allocation took during a whole block's work
// is freed, and a run that stops frees them all: the idle program keeps none.
class CWLargeBlockReserve {
 public:
  // Smaller blocks come from the heap's own free lists and are not kept.
  static constexpr std::size_t kLargeBlockBytes = std::size_t{1} << 20;

  // The reserve of the process, which the sample arrays' allocator uses.
  static CWLargeBlockReserve& Process();

  // residentBytes: the process's resident memory now (0 when it cannot be read: nothing is kept).
  explicit CWLargeBlockReserve(std::function<std::size_t()> residentBytes);
  ~CWLargeBlockReserve();
  CWLargeBlockReserve(const CWLargeBlockReserve&) = delete;
  CWLargeBlockReserve& operator=(const CWLargeBlockReserve&) = delete;

  // A run starts: freed large blocks are kept while the resident memory is at most ceilingBytes.
  void StartKeeping(std::size_t ceilingBytes);
  // A run has stopped: every kept block is freed, and none is kept from now on.
  void StopKeeping();
  // One block's work is done: frees the blocks kept since before the last call that nothing took.
  void EndOfBlock();

  // bytes (a multiple of alignBytes) aligned to alignBytes: a kept block of at least bytes and at
  // most an eighth more, else a fresh one; null when the heap has none.
  [[nodiscard]] void* Allocate(std::size_t alignBytes, std::size_t bytes);
  // A block from Allocate (null: nothing), kept or given back to the heap.
  void Free(void* p) noexcept;

  // Since the process started: large blocks allocated fresh and large blocks served from the reserve.
  [[nodiscard]] std::uint64_t FreshLargeBlocks() const;
  [[nodiscard]] std::uint64_t ReusedLargeBlocks() const;
  // What the reserve holds now.
  [[nodiscard]] std::size_t KeptBytes() const;

 private:
  struct Kept {
    void* block;
    std::size_t bytes;       // usable bytes of the block
    std::uint64_t freedAt;   // the block count when it was kept
  };

  // The usable bytes of a heap block (0 where the heap cannot tell: the block is never kept).
  static std::size_t UsableBytes(void* p) noexcept;
  // Frees the kept blocks while keep(block) is false; under lock_.
  void FreeKeptUnless(const std::function<bool(const Kept&)>& keep) noexcept;
  // A kept block for bytes at alignBytes, or null; under lock_.
  void* TakeKept(std::size_t alignBytes, std::size_t bytes);

  const std::function<std::size_t()> residentBytes_;
  mutable std::mutex lock_;
  std::vector<Kept> kept_;
  std::size_t keptBytes_ = 0;
  std::size_t ceilingBytes_ = 0;
  bool keeping_ = false;
  std::uint64_t blockCount_ = 0;
  std::uint64_t freshLargeBlocks_ = 0;
  std::uint64_t reusedLargeBlocks_ = 0;
};
