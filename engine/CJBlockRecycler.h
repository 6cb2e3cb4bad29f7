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
  // A returned block with its memory, or a new empty block when none has returned.
  [[nodiscard]] std::unique_ptr<CJCArrayTD> Take();

 private:
  struct Spares {
    std::mutex lock;
    std::vector<std::unique_ptr<CJCArrayTD>> blocks;
  };
  // Two spares cover the block a reader still holds while the next one is read.
  static constexpr std::size_t kMaxSpares = 2;

  std::shared_ptr<Spares> spares_;
};
