#pragma once

#include <optional>
#include <string>

#include "app/forms/CJFormModel.h"
#include "app/forms/CJInstrManagerUser.h"
#include "instruments/CWInstrACEXcvrSettings.h"

// The form of the two ACE board dialogs: the receiver part of the ACE manager's settings record. The
// AD908x dialog (AD9081, AD9082, AD9986) sets the channel and the gain adjustment; the ADRV9040 dialog
// adds the observation channels, the file delay and the two capture options. Apply sends the receiver
// part whole, as the last show (or refresh) read it with the dialog's fields changed, so the fields a
// dialog has no control for keep the manager's values.
class CJACERcvrForm : public CJFormModel, public CJInstrManagerUser {
 public:
  enum class Board { AD908x, ADRV9040 };
  // Control ids of the two dialogs.
  enum : int {
    kAD908xChannel = 1169,
    kAD908xGainAdj = 1191,
    kADRV9040Channel = 1170,    // "Rx0" .. "Rx7", then "ORx0", "ORx1"
    kADRV9040FileDelay = 1175,  // seconds
    kADRV9040GainAdj = 1176,
    kADRV9040Rescale = 1193,
    kADRV9040OnlyReadBin = 1192,
  };

  explicit CJACERcvrForm(Board board);

  [[nodiscard]] int ChannelId() const { return board_ == Board::AD908x ? kAD908xChannel : kADRV9040Channel; }
  [[nodiscard]] int GainAdjId() const { return board_ == Board::AD908x ? kAD908xGainAdj : kADRV9040GainAdj; }

  void SetIIOManager(CWUIThread*) override {}
  void SetACEManager(CWUIThread* manager) override { manager_ = manager; }
  // Load with its own error trail, "<dialog>::RefreshSettings".
  void RefreshSettings() override;

  // What "%f" reads from the start of an edit's text (at most 31 characters): "2.5x" gives 2.5; none
  // when the text does not start with a number.
  static std::optional<float> ReadLeadingFloat(const std::string& text);

 protected:
  void Load() override;
  void Apply() override;

 private:
  const Board board_;
  CWUIThread* manager_ = nullptr;
  CWInstrACEXcvrSettings shown_;  // the manager's record as the last show read it
};
