/*
 * Builds, links, stops and frees the program's threads. threads_ holds plain pointers for lookup
 * by row, while ownership is split between owned_ and, for the plot and results windows,
 * windowThreads_. The calls go Start, PostQuit, JoinAll, then destruction: PostQuit stamps the
 * time from which JoinAll counts its bounds, and JoinAll sets the flag by which the destructor
 * either frees the threads or parks them.
 */
#include "app/CWKroThreadTable.h"

#include <algorithm>
#include <utility>

#include "app/CWKroUIMgrThread.h"
#include "core/CJError.h"
#include "core/ReportError.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "engine/CWKroEngineThread.h"
#include "engine/CWKroUserMathThread.h"
#include "engine/EngineLinks.h"
#include "instruments/CWInstrACEXcvrMgrThread.h"
#include "instruments/CWInstrIIOXcvrMgrThread.h"
#include "plots/CWWindowThreadSet.h"
#include "remote/CWKroTCPControlThread.h"

namespace {

// Threads that outlived their bound, kept reachable for the rest of the process: deleting them
// would pull their objects from under code that still runs.
struct AbandonedThreads {
  std::unique_ptr<CWWindowThreadSet> windows;
  std::array<std::unique_ptr<CWUIThread>, kNumAppThreads> others;
};
// A plain pointer, filled on first use and never deleted: a static vector would be destroyed at
// process exit and take the parked threads with it.
std::vector<AbandonedThreads>* gAbandoned = nullptr;

}  // namespace

CWKroThreadTable::CWKroThreadTable(CWWindowCoreMaker makeCore, CWKroThreadOverride override,
                                   std::chrono::milliseconds leastJoinBound)
    : makeCore_(std::move(makeCore)), override_(std::move(override)), leastJoinBound_(leastJoinBound) {}

CWKroThreadTable::~CWKroThreadTable() {
  if (abandoned_) {
    if (gAbandoned == nullptr) gAbandoned = new std::vector<AbandonedThreads>;
    // Both owners are moved out whole, ended threads included, so the member destructors that
    // follow find nothing to delete.
    gAbandoned->push_back(AbandonedThreads{std::move(windowThreads_), std::move(owned_)});
    return;
  }
  DeleteAll();
}

void CWKroThreadTable::Start(CWWindowPort& mainWindow, CWWindowPort& dialogHost) {
  windowThreads_ = std::make_unique<CWWindowThreadSet>(makeCore_);
  for (const AppThreadRow& row : kAppThreadTable) {
    // Window rows are not made one by one; the window thread set fills them in below.
    if (WindowOfThread(row.id)) continue;
    if (row.id == AppThreadId::DataManager) {
      // The window threads start together, between remote control and the data manager.
      windowThreads_->Start(mainWindow);
      for (const WindowTableEntry& entry : kWindowTable) {
        // Copied into the row table so that Get answers for a window as for the other threads; the
        // set keeps the ownership.
        threads_[Index(ThreadOfWindow(entry.id))] = &windowThreads_->Get(entry.id);
      }
    }
    StartRow(row.id, mainWindow, dialogHost);
  }
}

void CWKroThreadTable::StartRow(AppThreadId id, CWWindowPort& mainWindow, CWWindowPort& dialogHost) {
  try {
    std::unique_ptr<CWUIThread> thread = MakeThread(id, mainWindow, dialogHost);
    thread->Start(mainWindow);
    // The row is filled in only once Start has returned. If making or starting the thread throws,
    // the local pointer destroys it and Get keeps returning null for this row. The plain pointer
    // is taken before the move, which empties thread.
    threads_[Index(id)] = thread.get();
    owned_[Index(id)] = std::move(thread);
  } catch (const CJError& error) {
    ReportErrorWith(error, "CWKroApp::InitInstance");
  }
  // These globals are read back through Get, so a failed start leaves null in them. An override of
  // an unrelated class does too, since dynamic_cast then yields null.
  if (id == AppThreadId::DataManager) gDataMgrThread = dynamic_cast<CWMultiDataMgrThread*>(Get(id));
  if (id == AppThreadId::IIOInstrumentManager) {
    gIIOXcvrMgrThread = dynamic_cast<CWInstrIIOXcvrMgrThread*>(Get(id));
  }
  if (id == AppThreadId::ACEInstrumentManager) {
    gACEXcvrMgrThread = dynamic_cast<CWInstrACEXcvrMgrThread*>(Get(id));
  }
  if (id == AppThreadId::RemoteControl) gTCPControlThread = dynamic_cast<CWKroTCPControlThread*>(Get(id));
  if (id == AppThreadId::UserMath) gUserMathThread = dynamic_cast<CWKroUserMathThread*>(Get(id));
  if (id == AppThreadId::CrestFactorMath) gCfrMathThread = dynamic_cast<CWKroUserMathThread*>(Get(id));
  if (id == AppThreadId::Engine) gEngineThread = dynamic_cast<CWKroEngineThread*>(Get(id));
}

std::unique_ptr<CWUIThread> CWKroThreadTable::MakeThread(AppThreadId id, CWWindowPort& mainWindow,
                                                         CWWindowPort& dialogHost) {
  if (override_) {
    if (std::unique_ptr<CWUIThread> thread = override_(id)) return thread;
  }
  switch (id) {
    case AppThreadId::UIManager:
      return std::make_unique<CWKroUIMgrThread>(dialogHost);
    case AppThreadId::RemoteControl:
      // The threads that remote commands drive start after this one: a client's block finds them
      // through the application's thread pointers.
      return std::make_unique<CWKroTCPControlThread>(
          [] { return RemoteLinks{gEngineThread.load(), gDataMgrThread.load(), gIIOXcvrMgrThread.load()}; });
    case AppThreadId::DataManager:
      return std::make_unique<CWMultiDataMgrThread>();
    case AppThreadId::IIOInstrumentManager:
      return std::make_unique<CWInstrIIOXcvrMgrThread>();
    case AppThreadId::ACEInstrumentManager:
      return std::make_unique<CWInstrACEXcvrMgrThread>();
    case AppThreadId::UserMath:
      return std::make_unique<CWKroUserMathThread>(kUserMathHost);
    case AppThreadId::CrestFactorMath:
      return std::make_unique<CWKroUserMathThread>(kCfrMathHost);
    case AppThreadId::Engine: {
      // The engine starts last, so every thread it reaches already runs.
      EngineLinks links;
      links.mainWindow = &mainWindow;
      // A link is null when its row could not start; the same goes for the windows below.
      links.dataManager = Get(AppThreadId::DataManager);
      links.iioManager = Get(AppThreadId::IIOInstrumentManager);
      links.aceManager = Get(AppThreadId::ACEInstrumentManager);
      links.userMath = Get(AppThreadId::UserMath);
      for (const WindowTableEntry& entry : kWindowTable) {
        links.windows[static_cast<std::size_t>(entry.id)] = Get(ThreadOfWindow(entry.id));
      }
      return std::make_unique<CWKroEngineThread>(links);
    }
    default:
      // The window rows, which the window thread set makes.
      throw CJError("Coding error: the thread table has no thread for this row.", "CWKroThreadTable::MakeThread");
  }
}

void CWKroThreadTable::PostQuit() {
  // One starting time serves all the threads, so their bounds run side by side instead of adding
  // up.
  quitAt_ = std::chrono::steady_clock::now();
  // The engine is asked after its data sources; stopped before any of them ends, its run ends there
  // instead of reporting them gone.
  if (CWUIThread* engine = Get(AppThreadId::Engine)) engine->RaiseStopFlag();
  for (const AppThreadId id : kQuitOrder) {
    CWUIThread* thread = Get(id);
    if (thread == nullptr) continue;
    try {
      thread->PutMessage(MSG_QUIT);
    } catch (const CJError&) {
      // The thread has already ended; the join collects it.
    }
  }
}

std::vector<std::string> CWKroThreadTable::JoinAll() {
  std::vector<std::string> running;
  for (const AppThreadId id : kQuitOrder) {
    CWUIThread* thread = Get(id);
    if (thread == nullptr) continue;
    const AppThreadRow& row = kAppThreadTable[Index(id)];
    // What is left of this thread's bound after the waits for the threads before it. With a bound
    // of 5 s and 2 s already gone, 3 s remain; with 6 s gone the result is -1 s, which the next
    // line raises to zero, so the thread is still checked but not waited for.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        quitAt_ + std::max(row.joinBound, leastJoinBound_) - std::chrono::steady_clock::now());
    if (!thread->JoinFor(std::max(left, std::chrono::milliseconds::zero()))) {
      // The loop goes on after a timeout, so the threads behind a hung one are joined as well and
      // the list names each one that is late.
      running.emplace_back(row.displayName);
    }
  }
  abandoned_ = !running.empty();
  return running;
}

void CWKroThreadTable::DeleteAll() {
  for (const AppThreadId id : kDeleteOrder) {
    // A global is cleared before its thread is deleted, so it does not point to a destroyed object
    // while the remaining threads are taken down.
    if (id == AppThreadId::DataManager) gDataMgrThread = nullptr;
    if (id == AppThreadId::IIOInstrumentManager) gIIOXcvrMgrThread = nullptr;
    if (id == AppThreadId::ACEInstrumentManager) gACEXcvrMgrThread = nullptr;
    if (id == AppThreadId::RemoteControl) gTCPControlThread = nullptr;
    if (id == AppThreadId::Engine) gEngineThread = nullptr;
    threads_[Index(id)] = nullptr;
    // The window threads are deleted together, when the loop reaches the window that ends the
    // table order. kDeleteOrder must keep that window behind the other windows, or their rows
    // would still point to deleted threads. For a row without a window the comparison is false.
    if (WindowOfThread(id) == kWindowsInTableOrder.back()) windowThreads_.reset();  // the last of the windows
    // Does nothing for a window row, as StartRow never fills its slot.
    owned_[Index(id)].reset();
  }
}
