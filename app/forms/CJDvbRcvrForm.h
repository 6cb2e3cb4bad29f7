#pragma once

#include <array>

#include "app/forms/CJChoiceCodes.h"
#include "app/forms/CJRcvrForm.h"

// The form of the "DVB Control" dialog: the DVB receiver's record. Apply sends the record, tells the
// engine receiver type 11 at once and selects it. "Make Gammas" fills the seven APSK ring ratios
// with the standard's values for the chosen modulation; nothing is sent until Apply.
class CJDvbRcvrForm : public CJRcvrForm {
 public:
  // Control ids of the dialog.
  enum : int {
    kStandard = 1375,
    kSymbolRate = 1371,
    kRateUnits = 1372,  // symbol-rate family, "ksps" at first
    kSymbolType = 1370,
    kMakeGammas = 1376,  // button
    kFilterType = 1379,
    kRollOff = 1380,
    kFrameLength = 1386,
    kWaveformId = 1388,
    kExactRate = 1176,
    kZifCorrection = 1178,
    kAdaptiveEq = 1177,
    kAvgEvm = 1179,
  };
  // The "Gamma 1" to "Gamma 7" edits.
  static constexpr std::array<int, 7> kGammas = {1384, 1385, 1387, 1389, 1390, 1391, 1392};

  static const CJChoiceCodes& Standards();
  static const CJChoiceCodes& SymbolTypes();
  static const CJChoiceCodes& FilterTypes();
  static const CJChoiceCodes& RollOffs();
  static const CJChoiceCodes& FrameLengths();
  static const CJChoiceCodes& WaveformIds();

  explicit CJDvbRcvrForm(CJThreadLink engine);

 protected:
  // A standard, symbol type, frame length or waveform id without an item selects the first item; a
  // filter type or roll-off code without one leaves its list as it was.
  void Load() override;
  // Refuses a rate or gamma that is no number before anything is sent.
  void Apply() override;
  // kMakeGammas: see the class comment. DVB-RCS2 or an RCS2 symbol type does nothing; a pairing without
  // standard ratios reports "Unknown coding rate." and leaves every field as it was.
  void ControlChanged(int id) override;

 private:
  void MakeGammas();
};
