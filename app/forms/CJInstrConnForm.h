#pragma once

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "app/forms/CJFormModel.h"
#include "app/forms/CJInstrManagerUser.h"

// Lists the URIs of the IIO contexts on USB; may take seconds.
using CJUSBScan = std::function<std::vector<std::string>()>;

// The form of the "Instrument Connection" dialog: which libiio board is used and how it is reached.
// Show reads the IIO manager's settings record; Apply sends a new record in which only the model and
// connection parts are marked. Scan lists the boards on USB off the calling thread: BeginScan starts
// it and greys Scan out, FinishScan takes its result once it is there.
class CJInstrConnForm : public CJFormModel, public CJInstrManagerUser {
 public:
  // Control ids of the dialog.
  enum : int {
    kModel = 1101,
    kConnectionType = 1112,   // "IIO over LAN" (1), "IIO over USB" (2), "IIO over USB (Auto)" (4)
    kIPAddress = 1103,        // four dotted numbers
    kUSBDescriptor = 1106,
    kFoundURIs = 1113,        // what Scan found; choosing one copies it into kUSBDescriptor
    kScan = 1108,             // button
    kExcludeOnRecall = 1114,
    kDisconnect = 1109,       // button: posts MSG_INSTR_DISCONNECT without waiting
  };
  static constexpr std::size_t kMaxUSBNameChars = 128;
  // What Apply answers to an IP address with a number above 255.
  static constexpr const char* kIPAddressRefusal =
      "Invalid IP address.\nEach of its four numbers must lie between 0 and 255.";

  // scan is run on a thread of its own by BeginScan.
  explicit CJInstrConnForm(CJUSBScan scan);
  ~CJInstrConnForm() override;

  void SetIIOManager(CWUIThread* manager) override { manager_ = manager; }
  void SetACEManager(CWUIThread*) override {}
  void RefreshSettings() override { OnShow(); }

  // Empties the found list, greys Scan out and starts the scan; nothing when one runs.
  void BeginScan();
  // When the running scan has ended: fills the found list (the first chosen; a single URI also goes
  // into the USB descriptor), enables Scan and returns true. A failed scan lists nothing and is
  // reported.
  bool FinishScan();

  // Up to four dotted decimal numbers, read until a field does not parse or has no point after it;
  // the missing fields are 0. Numbers above 255 are shown as they are, and Apply refuses them.
  static std::string ShowDottedAddress(const std::string& address);
  // The model code of a list position (no selection: position 0), and the position of a model.
  static int ModelOfPosition(int position);
  static int PositionOfModel(int model);

 protected:
  void Load() override;
  void Apply() override;
  // kFoundURIs copies the choice into the descriptor; kDisconnect posts; kScan begins a scan.
  void ControlChanged(int id) override;

 private:
  CJUSBScan scan_;
  std::future<std::vector<std::string>> running_;
  CWUIThread* manager_ = nullptr;
};
