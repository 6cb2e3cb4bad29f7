#pragma once

#include <string>

#include "plots/CWPlotSamplesWndw.h"

// Popup-menu commands of the waveform windows.
enum CWWaveformCommand : int {
  WAVEFORM_CMD_LOG_MAG = 36116,
  WAVEFORM_CMD_PHASE = 36117,
  WAVEFORM_CMD_UNWRAPPED_PHASE = 36118,
  WAVEFORM_CMD_FREQUENCY = 36119,
  WAVEFORM_CMD_Q_VS_I = 36120,
  WAVEFORM_CMD_I_AND_Q = 36121,
  WAVEFORM_CMD_SAVE_IQ_DATA = 36122,
};

// The complex time-domain window ("Input Waveform", "Processing Waveform"): one block of IQ samples
// in one of six plot types (WAVEFORM_PLOT_TYPE), and the block saved to an IQ data file.
//
// The two parts of a sample are named "Real" and "Imaginary" until the I/Q naming is switched on;
// the names choose the texts of the "Q vs I" and "I && Q vs Time" items, the axis types of "Q vs I"
// and the legend of "I && Q vs Time". In "Q vs I" the marker cannot stand; in "I && Q vs Time" its
// read-out is the sample's I and Q, and both memory traces belong to "Save to Memory 1".
class CWPlotCTDWndw : public CWPlotSamplesWndw {
 public:
  // "Save IQ Data...": "IQ data.iqbin" offered, the name renamed by the filter chosen.
  static const CWSaveDataItem kSaveItem;

  CWPlotCTDWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort);

  // On: "I" and "Q"; off: "Real" and "Imaginary". The menu follows at once, the plot when drawn.
  void SetIQNaming(bool on);
  [[nodiscard]] bool GetIQNaming() const { return iqNaming_; }
  // Writes the held block whole to the file kind the name's extension chooses (.iqbin, .iqtxt,
  // .wvd/.wvh, .wv, .txt); nothing while nothing is drawn or held. Failures are thrown with
  // "CWPlotCTDWndw::SaveIQDataToFile".
  void SaveIQDataToFile(const std::string& name);

  // "I && Q vs Time": I to memory 1 and Q to memory 2, both shown; otherwise dataset 1 to memory 1.
  void SaveToMemory1() override;
  // Dataset 1 to memory 2; nothing in "I && Q vs Time".
  void SaveToMemory2() override;

 protected:
  void LoadPlot(const CJCArrayTD& block) override;
  void SaveToFile(const std::string& name) override { SaveIQDataToFile(name); }
  void OnPlotTypeChanged() override;
  [[nodiscard]] bool MarkerFitsPlot() const override;
  void ReadMarkerAt(int index) override;
  [[nodiscard]] std::string PlotTypeText(const CWPlotTypeItem& item) const override;

 private:
  bool iqNaming_ = false;
};
