#pragma once

#include <string>

#include "app/forms/CJFormModel.h"
#include "app/forms/CJThreadLink.h"

class CWUIThread;

// What the receiver dialogs share: they read and send their receiver's record through the engine
// thread, and an Apply that ran through makes their receiver the engine's selected receiver.
class CJRcvrForm : public CJFormModel {
 protected:
  CJRcvrForm(std::string dialogClassName, CJThreadLink engine);

  // The engine thread; null while it does not run (the form then reads and sends nothing).
  [[nodiscard]] CWUIThread* Engine() const { return engine_(); }
  // Selects the receiver on the engine, which applies it at the next set-up and reports it to the
  // main window (a no-wait set, so Apply never waits for a run).
  void SelectReceiver(int rcvrType);

 private:
  CJThreadLink engine_;
};
