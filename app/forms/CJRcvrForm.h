#pragma once

#include <string>
#include <utility>

#include "app/forms/CJFormBinding.h"
#include "app/forms/CJFormModel.h"
#include "app/forms/CJThreadLink.h"
#include "core/CWParamKey.h"
#include "core/CWUIThread.h"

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
  // Apply of a dialog that shows one record: the receiver's record in force with what the user changed
  // in binding's controls (a record with a valid flag goes valid), sent, and the receiver selected.
  // Without an engine nothing is read or sent.
  template <class Record>
  void SendChangedRecord(CWParamKey<Record> key, const CJFormBinding<Record>& binding, int rcvrType) {
    CWUIThread* const engine = Engine();
    if (engine == nullptr) return;
    Record record;
    engine->GetParam(key, record);
    binding.Apply(State(), record);
    if constexpr (requires { record.valid; }) record.valid = true;
    engine->SetParam(key, std::move(record));
    SelectReceiver(rcvrType);
  }

 private:
  CJThreadLink engine_;
};
