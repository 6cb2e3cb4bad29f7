#pragma once

#include <string>

#include "app/forms/CJFormModel.h"
#include "app/forms/CJIIOBoardLayout.h"
#include "app/forms/CJInstrManagerUser.h"
#include "instruments/CJInstrIIOXcvrSettings.h"

// The form of the seven IIO board dialogs, told apart by their layout: the receiver part and the
// sample-rate configuration of the IIO manager's settings record. Show (and a refresh, which the host
// asks of a visible dialog whenever the manager changed its settings) reads the record; Apply sends
// that record with the receiver and rate parts marked and changed where the user changed them, so the
// receiver fields without a control keep the manager's values (Apply asks nothing of a manager that
// may be busy for seconds: its set waits in the queue); choosing a configuration shows its sample rate
// and span.
class CJIIOBoardForm : public CJFormModel, public CJInstrManagerUser {
 public:
  // layout must outlive the form.
  explicit CJIIOBoardForm(const CJIIOBoardLayout& layout);

  [[nodiscard]] const CJIIOBoardLayout& Layout() const { return layout_; }

  void SetIIOManager(CWUIThread* manager) override { manager_ = manager; }
  void SetACEManager(CWUIThread*) override {}
  // Load with its own error trail, "<dialog>::RefreshSettings".
  void RefreshSettings() override;

  // The sample rate and span of a rate code into the two read-only fields; the user-defined code
  // reads the receive rate of the user filter file of the baseband directory.
  void DisplayFilterConfig(int rateCode);

 protected:
  void Load() override;
  // Refuses an edit that holds no number before anything is sent.
  void Apply() override;
  // A new configuration shows its rate and span.
  void ControlChanged(int id) override;

 private:
  [[nodiscard]] int SelectedCode(int id) const;
  void SelectCode(int id, int code);

  const CJIIOBoardLayout& layout_;
  CWUIThread* manager_ = nullptr;
  CJInstrIIOXcvrSettings shown_;  // the manager's record as the last show read it
  int model_ = 0;              // of the manager's record at the last show
  std::string basebandDir_;    // the manager's, once it has one
};
