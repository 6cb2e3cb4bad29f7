#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/WindowParamIds.h"
#include "engine/EngineTypes.h"

class CWUIThread;
class CWWindowPort;
class Clock;
class EngineObserver;

// Everything the engine reaches outside itself. The application fills it with its long-lived threads
// and main window; tests and benchmarks give stand-ins. A thread left null is not there: the engine
// sends it nothing (a hidden or absent window), except that the input the run needs must be given.
struct EngineLinks {
  CWWindowPort* mainWindow = nullptr;  // status texts and WM_CLEAR_STATUS
  CWUIThread* dataManager = nullptr;   // file input (DATAMGR_PARAM)
  CWUIThread* iioManager = nullptr;    // IIO instrument input (IIOXcvrParamId)
  CWUIThread* aceManager = nullptr;    // ACE instrument input (ACEXcvrParamId)
  CWUIThread* userMath = nullptr;      // the user-math plug-in host
  std::array<CWUIThread*, kNumWindows> windows{};  // by WindowId, in the window table's order
  Clock* clock = nullptr;              // null: the steady clock
  EngineObserver* observer = nullptr;  // null: nobody watches
  // The most samples the engine keeps of a block, at most MAX_BLOCK_SAMPLES; its reads are held to
  // what turns into it. Tests give fewer, so that a capture many blocks long stays small.
  std::int64_t keptBlockSamples = MAX_BLOCK_SAMPLES;
  // While a run goes on, the large blocks its work frees are kept for its next blocks as long as the
  // process's resident memory stays within this (CWLargeBlockReserve): the 448 MB that a measurement
  // may take on a shared machine less 128 MB for what the work and the windows take besides the
  // reserve between two of its checks.
  std::size_t residentCeilingBytes = std::size_t{320} << 20;

  [[nodiscard]] CWUIThread* Window(WindowId id) const {
    return windows[static_cast<std::size_t>(id)];
  }
};
