#include "plots/WindowCores.h"

#include "plots/CWPlaceholderCore.h"

std::unique_ptr<CWWindowCore> MakeWindowCore(const WindowTableEntry& entry, CWWindowViewPort& viewPort) {
  return std::make_unique<CWPlaceholderCore>(entry, viewPort);
}
