#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "core/CJSnapshot.h"

class CJCArrayTD;

// Published blocks come back here when their last reader lets go of them, so that the next read
// fills memory that is already mapped instead of a fresh block of up to 32 MB per iteration. A block
// is reused only after every snapshot of it is gone, so no reader ever sees it change.
class CJBlockRecycler {
 public:
  CJBlockRecycler();
  ~CJBlockRecycler();
  CJBlockRecycler(const CJBlockRecycler&) = delete;
  CJBlockRecycler& operator=(const CJBlockRecycler&) = delete;

  // Seals a finished block; when its last snapshot goes, the block returns for reuse (or is freed
  // once the recycler is gone or holds enough spares).
  [[nodiscard]] CJSnapshot<CJCArrayTD> Seal(std::unique_ptr<CJCArrayTD> block);
  // A returned block with its memory, or a new empty block when none has returned. Blocks that
  // return from now on are kept again.
  [[nodiscard]] std::unique_ptr<CJCArrayTD> Take();
  // Frees the spares: before the work that takes the most memory.
  void DropSpares();
  // Frees the spares, and every block that returns until the next Take: a run has ended, and an idle
  // program keeps no block for a next read. Its windows let go of the run's blocks later, when the
  // last ones published reach them, so dropping the spares once would keep those.
  void StopKeepingSpares();

 private:
  struct Spares {
    std::mutex lock;
    std::vector<std::unique_ptr<CJCArrayTD>> blocks;
    bool keeping = true;
  };
  // An iteration reads one block and lets go of one or two (the block read, and the block input
  // processing or user math made of it): one spare serves the next read, and a second would only
  // keep another block's memory resident between iterations.
  static constexpr std::size_t kMaxSpares = 1;

  std::shared_ptr<Spares> spares_;
};
