#pragma once

#include <filesystem>
#include <memory>

#include "core/CJCArrayTD.h"
#include "core/CJCCDFPowerRange.h"
#include "core/CJFArray.h"
#include "core/CJSnapshot.h"
#include "plots/CJHistArray.h"
#include "plots/CWPlot2DToolWndw.h"

// Popup-menu commands of the CCDF window.
enum CWPlotCCDFCommand : int {
  PLOT_CMD_CCDF_POWER_RANGE = 36141,  // "Power Range..."
  PLOT_CMD_SAVE_PDF_DATA = 36142,     // "Save PDF Data..."
  PLOT_CMD_SAVE_CDF_DATA = 36143,     // "Save CDF Data..."
};

// The "Input CCDF" window: how often the instantaneous power of each input block exceeds its average
// power by a given number of dB, in percent of time on a logarithmic axis, with the probability
// density (PDF) and cumulative distribution (CDF) behind it saved as text files.
//
// A block goes in with SetData; ComputeCCDF makes the three histograms, DrawPlot draws the CCDF. A
// range that cannot be binned (an increment not above 0 or no number, fewer than 1 or more than 2000
// steps) falls back to the automatic range, which the range then keeps. A block whose average power
// is 0 or no number empties the histograms as an empty block does and leaves the plot as it was.
class CWPlotCCDFWndw : public CWPlot2DToolWndw {
 public:
  static constexpr int kMaxPowerSteps = 2000;

  CWPlotCCDFWndw(const WindowTableEntry& entry, CWWindowViewPort& viewPort);

  // Keeps the block for the statistics; null forgets it.
  void SetData(CJSnapshot<CJCArrayTD> block);
  // The three histograms from the block kept: "CWPlotCCDFWndw::ComputeCCDF" on the trail.
  void ComputeCCDF();
  // The CCDF as one dataset over the bin centres; nothing without one.
  void DrawPlot();

  // "Power Range...": what the dialog shows, and its accepted answer, which recomputes and redraws
  // (a failure is reported).
  [[nodiscard]] const CJCCDFPowerRange& GetPowerRange() const { return range_; }
  void ApplyPowerRange(const CJCCDFPowerRange& range);
  // A range for the next statistics, kept as it is (an unusable one falls back when they are made).
  void SetPowerRange(const CJCCDFPowerRange& range) { range_ = range; }
  // "Save PDF Data..." and "Save CDF Data..." (the command's id): whether there is a histogram to
  // save; without one "There is no PDF data to save." is reported.
  bool CheckHistogramToSave(int command);
  // Writes the command's histogram to fileName; a failure is reported and writes nothing.
  void SaveHistogram(int command, const std::filesystem::path& fileName);
  // With the marker on, the arrows move it one bin and every key redraws; false when the key is not
  // the window's (the marker is off).
  bool OnKeyDown(CWPlotKey key) override;

  // The y axis is logarithmic: limits with a minimum not above 0 or not below the maximum are refused.
  void SetAxesLimits(const CJAxesLimits& limits) override;

  [[nodiscard]] const CJHistArray* GetPDFHistogram() const { return pdf_.get(); }
  [[nodiscard]] const CJHistArray* GetCCDFHistogram() const { return ccdf_.get(); }

  void OnDrawMessage() override { DrawPlot(); }
  void OnClearMessage() override { ClearDatasets(); }

 protected:
  [[nodiscard]] std::vector<CWMenuItem> PopupMenu() const override;
  void OnCommand(int command) override;
  // Places the marker on the centre of the nearest bin; off outside the bins.
  void SnapMarkerToData() override;
  [[nodiscard]] bool HasMarker() const override { return true; }

 private:
  // Hands the CCDF to the plot; false without one.
  bool LoadCCDF();
  // The range in force for the next statistics (the fallback written back into the range).
  void ResolvePowerRange();
  // Empties the histograms: there are no statistics for the block.
  void EmptyStatistics();
  // The CCDF's bin for the marker moved by step bins; false without statistics.
  bool MarkerBin(int step, int& bin) const;
  void PlaceMarkerOnBin(int bin);

  CJCCDFPowerRange range_;
  CJSnapshot<CJCArrayTD> input_;
  std::unique_ptr<CJHistArray> pdf_;
  std::unique_ptr<CJHistArray> cdf_;
  std::unique_ptr<CJHistArray> ccdf_;
};
