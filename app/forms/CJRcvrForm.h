#pragma once

#include <string>

#include "app/forms/CJFormModel.h"
#include "app/forms/CJThreadLink.h"

class CWUIThread;
class CWWindowPort;

// What the receiver dialogs share: they read and send their receiver's record through the engine
// thread, and an Apply that ran through makes their receiver the main window's selected receiver.
class CJRcvrForm : public CJFormModel {
 protected:
  // mainWindow receives WM_SET_RCVR_TYPE and must outlive the form.
  CJRcvrForm(std::string dialogClassName, CJThreadLink engine, CWWindowPort& mainWindow);

  // The engine thread; null while it does not run (the form then reads and sends nothing).
  [[nodiscard]] CWUIThread* Engine() const { return engine_(); }
  // Posts the receiver type to the main window, which shows it as its checked mode button and sends
  // it at the next start.
  void SelectReceiver(int rcvrType);
  // The same, telling the engine at once as well (a no-wait set, so Apply never waits for a run).
  void SelectReceiverNow(int rcvrType);

 private:
  CJThreadLink engine_;
  CWWindowPort& mainWindow_;
};
