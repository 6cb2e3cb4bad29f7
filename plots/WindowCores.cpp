#include "plots/WindowCores.h"

#include "plots/CWPlaceholderCore.h"
#include "plots/CWUIMeasResults.h"

std::unique_ptr<CWWindowCore> MakeWindowCore(const WindowTableEntry& entry, CWWindowViewPort& viewPort) {
  switch (entry.controller) {
    case WindowController::MeasResults:
      return std::make_unique<CWUIMeasResults>(entry, viewPort);
    default:
      return std::make_unique<CWPlaceholderCore>(entry, viewPort);
  }
}
