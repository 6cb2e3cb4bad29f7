#include "core/CJWorkCheckpoint.h"

namespace {

thread_local CJWorkCheckpoint* tInstalledCheckpoint = nullptr;

}  // namespace

CJWorkCheckpoint::Scope::Scope(CJWorkCheckpoint& checkpoint) : previous_(tInstalledCheckpoint) {
  tInstalledCheckpoint = &checkpoint;
}

CJWorkCheckpoint::Scope::~Scope() { tInstalledCheckpoint = previous_; }

void CJWorkCheckpoint::Pass() {
  // A checkpoint that serves a query may reach tools that pass it again: they see none.
  CJWorkCheckpoint* const checkpoint = tInstalledCheckpoint;
  if (checkpoint == nullptr) return;
  tInstalledCheckpoint = nullptr;
  struct Reinstall {
    CJWorkCheckpoint* checkpoint;
    ~Reinstall() { tInstalledCheckpoint = checkpoint; }
  } reinstall{checkpoint};
  checkpoint->OnPass();
}
