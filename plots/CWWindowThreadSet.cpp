/*
 * Pairs row i of the window table with thread i, so a WindowId cast to an index finds its thread.
 */
#include "plots/CWWindowThreadSet.h"

CWWindowThreadSet::CWWindowThreadSet(const CWWindowCoreMaker& makeCore) {
  for (std::size_t i = 0; i < kNumWindows; ++i) {
    threads_[i] = std::make_unique<CWWindowThread>(kWindowTable[i], makeCore);
  }
}

CWWindowThreadSet::~CWWindowThreadSet() { Shutdown(); }

void CWWindowThreadSet::Start(CWWindowPort& mainWindow) {
  for (const auto& thread : threads_) thread->Start(mainWindow);
}

void CWWindowThreadSet::Shutdown() {
  // Runs again from the destructor, so each thread must accept repeated shutdowns.
  for (const auto& thread : threads_) thread->Shutdown();
}
