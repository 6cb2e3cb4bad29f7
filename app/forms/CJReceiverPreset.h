#pragma once

class CJModFileInfo;
class CJPSKRcvrMgrSettings;
class CWUIThread;

// Presets a receiver from the signal description of a capture file: selects the receiver that the
// description names on the engine, then overwrites the fields of that receiver's engine record
// that the description gives and sends the record back whole. The input dialog runs it on Apply when
// the user asks for the file's signal information to be used.
class CJReceiverPreset {
 public:
  CJReceiverPreset() = delete;

  // Selects the description's receiver on the engine (the fixed spectrum analyser for none or an
  // unknown kind), then gets, overwrites and sets the receiver's record. A null engine skips it all.
  // CJError (with its trail) for an NR description of an unknown subcarrier spacing, after the
  // receiver was selected.
  static void Apply(const CJModFileInfo& mod, CWUIThread* engine);

  // Overwrites the fields of a PSK/QAM receiver record that a PSK/QAM description gives: the symbol
  // type, the symbol rate and the receive filter with its roll-off.
  static void PresetPsk(const CJModFileInfo& mod, CJPSKRcvrMgrSettings& record);

  // NR subcarrier spacing of code 1 to 5 (15 to 240 kHz) in Hz; 0 for another code.
  [[nodiscard]] static double NRSubcarrierSpacingHz(int spacingCode);
  // The description's resource-block count, or the spacing's largest count when it gives none;
  // CJError "Unknown subcarrier spacing type." (trail "CJNR::GetMaxNumResourceBlocks") for an unknown
  // spacing.
  [[nodiscard]] static int NRResourceBlocks(const CJModFileInfo& mod);
  // The description's Point A, or the lower band edge of the given number of blocks when it gives
  // none (within 1 Hz of 0).
  [[nodiscard]] static double NRPointAHz(const CJModFileInfo& mod, int resourceBlocks);
  // Gamma 1 to 7 of a DVB description.
  [[nodiscard]] static float DvbGamma(const CJModFileInfo& mod, int gamma);
  // The DVB receiver's roll-off code of a roll-off factor (within 0.01); 2 (0.25) for any other.
  [[nodiscard]] static int DvbRollOffCode(float rollOff);
};
