#include "engine/CJBlockRecycler.h"

#include "core/CJCArrayTD.h"

CJBlockRecycler::CJBlockRecycler() : spares_(std::make_shared<Spares>()) {}

CJBlockRecycler::~CJBlockRecycler() = default;

CJSnapshot<CJCArrayTD> CJBlockRecycler::Seal(std::unique_ptr<CJCArrayTD> block) {
  const std::weak_ptr<Spares> home = spares_;
  return CJSnapshot<CJCArrayTD>(block.release(), [home](const CJCArrayTD* released) {
    // The block was made writable and only sealed here, so taking it back writable is sound.
    std::unique_ptr<CJCArrayTD> owned(const_cast<CJCArrayTD*>(released));
    if (const std::shared_ptr<Spares> spares = home.lock()) {
      const std::lock_guard hold(spares->lock);
      if (spares->keeping && spares->blocks.size() < kMaxSpares) spares->blocks.push_back(std::move(owned));
    }
  });
}

std::unique_ptr<CJCArrayTD> CJBlockRecycler::Take() {
  {
    const std::lock_guard hold(spares_->lock);
    spares_->keeping = true;
    if (!spares_->blocks.empty()) {
      std::unique_ptr<CJCArrayTD> block = std::move(spares_->blocks.back());
      spares_->blocks.pop_back();
      return block;
    }
  }
  return std::make_unique<CJCArrayTD>();
}

void CJBlockRecycler::DropSpares() {
  std::vector<std::unique_ptr<CJCArrayTD>> dropped;
  {
    const std::lock_guard hold(spares_->lock);
    dropped.swap(spares_->blocks);
  }
}

void CJBlockRecycler::StopKeepingSpares() {
  {
    const std::lock_guard hold(spares_->lock);
    spares_->keeping = false;
  }
  DropSpares();
}
