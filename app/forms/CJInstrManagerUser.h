#pragma once

#include <optional>
#include <utility>

#include "app/forms/CJFormModel.h"
#include "core/CJError.h"
#include "core/CJMessage.h"
#include "core/CWUIThread.h"

// What the instrument dialogs tell the user when their manager is busy for longer than the GUI
// thread's request time limit (a board profile that loads for 30 s, an ACE capture that waits out its
// file delay).
inline constexpr char kInstrBusyApplyMessage[] =
    "The instrument is busy. The settings will be applied when it is free.";
inline constexpr char kInstrBusyShowMessage[] = "The instrument is busy. Please try again when it is free.";

// A form that talks to an instrument manager thread. The dialog host gives it its manager before each
// show (the IIO manager to the IIO dialogs, the ACE manager to the ACE dialogs; the ACE connection
// dialog talks to the ACE manager only, so its IIO manager is cleared), and asks a visible board
// dialog to reread its manager's settings when the manager has changed them.
//
// The forms send their requests through GetFromManager and SendToManager, which turn the time-out of
// a busy manager into a warning: a get that times out refuses the show (the dialog stays hidden), a
// set that times out keeps the dialog open with its entries, while the set stays queued; the manager
// serves it once it is free and reports its error, if any, itself.
class CJInstrManagerUser {
 public:
  virtual ~CJInstrManagerUser() = default;
  virtual void SetIIOManager(CWUIThread* manager) = 0;
  virtual void SetACEManager(CWUIThread* manager) = 0;
  // Rereads the settings of the instrument manager; reports its own errors.
  virtual void RefreshSettings() = 0;

 protected:
  template <class T>
  static void GetFromManager(CWUIThread& manager, T& out, int paramId) {
    try {
      manager.GetParam(out, paramId);
    } catch (const CJError& error) {
      ThrowIfTimedOut(error);
      throw;
    }
  }

  template <class T>
  static void SendToManager(CWUIThread& manager, T&& record, int paramId) {
    std::optional<CWUIThread::PendingSet> pending;
    try {
      pending.emplace(manager.BeginSetParam(std::forward<T>(record), paramId));
    } catch (const CJError& error) {
      // The queue stayed full: nothing was sent.
      ThrowIfTimedOut(error);
      throw;
    }
    try {
      pending->Wait();
    } catch (const CJError&) {
      if (pending->IsAbandoned()) throw CJFormRefusal{kInstrBusyApplyMessage, CJMessage::kWarning};
      throw;
    }
  }

 private:
  // A request that gave up at the time limit with no set left queued: the user is to try again.
  static void ThrowIfTimedOut(const CJError& error) {
    if (error.GetMessage() == kWaitFailedMessage) {
      throw CJFormRefusal{kInstrBusyShowMessage, CJMessage::kWarning};
    }
  }
};
