#pragma once

#include <string>

#include "app/forms/CJFormModel.h"
#include "app/forms/CJInstrManagerUser.h"
#include "instruments/CWInstrACEXcvrSettings.h"

class CJFileChooser;

// The form of the "ACE Instrument Local Connection" dialog: which board ACE drives on this computer
// and the folder both programs exchange data through. Show reads the ACE manager's settings record;
// Apply sends it back with the model, connection and directories parts marked and set from the dialog
// (the folder is both directories: one share, named alike by both programs; the connection local, the
// address and host name of the other types kept), the receiver part untouched.
class CJACEConnForm : public CJFormModel, public CJInstrManagerUser {
 public:
  // Control ids of the dialog.
  enum : int {
    kModel = 1123,        // "AD9081" (9), "AD9986" (18), "ADRV9040" (19)
    kDirectory = 1011,
    kBrowse = 1129,       // button: the folder chooser
    kACEVersion = 1128,   // read-only
  };
  // The folder's buffer, with its terminator: a longer folder is refused on Apply.
  static constexpr std::size_t kMaxDirectoryChars = 260;

  // chooser runs Browse and must outlive the form.
  explicit CJACEConnForm(CJFileChooser& chooser);

  void SetIIOManager(CWUIThread*) override {}
  void SetACEManager(CWUIThread* manager) override { manager_ = manager; }
  void RefreshSettings() override { OnShow(); }

 protected:
  void Load() override;
  void Apply() override;
  // kBrowse: a chosen folder goes into kDirectory; a cancel changes nothing.
  void ControlChanged(int id) override;

 private:
  CJFileChooser& chooser_;
  CWUIThread* manager_ = nullptr;
  CWInstrACEXcvrSettings shown_;  // the manager's record as the last show read it
};
