#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "dsp/CJACPRMeasBandsList.h"
#include "dsp/CJAvgSpectrum.h"
#include "dsp/CJPiBMeasBandList.h"
#include "dsp/CJPiBMeasurement.h"
#include "dsp/CJSpectrumSettings.h"
#include "plots/CWPlot2DToolWndw.h"

class CJFArrayFD;

// Popup menu commands that the spectrum windows add after the tool window's items.
enum CWPlotSACommand : int {
  SA_CMD_SPECTRUM_SETTINGS = 36129,  // "Spectrum Settings..."
  SA_CMD_ACPR = 36130,               // "ACPR Measurement..."
  SA_CMD_POWER_IN_BAND = 36131,      // "Power in a Band Measurement..."
  SA_CMD_RESET_AVERAGING = 36132,    // "Reset Measurement Averaging"
};

// The "Input Spectrum", "Input Spectrum 2" and "Processing Spectrum" windows: the averaged spectrum
// of the last block in dBm against frequency (relative to the centre of the band), with a marker
// that sits on the bins and the power in up to two bands, drawn as hatched blocks behind the trace
// and read out below the plot.
//
// A block is copied by SetData, computed by ComputeSpectrum and drawn by DrawPlot; errors of
// computing and drawing are reported (ReportError) and the window keeps its picture. The two
// settings dialogs run on the GUI thread on copies taken with Get...Settings and hand their answer
// to Apply...Settings, which recompute and redraw.
class CWPlotSAWndwAlt : public CWPlot2DToolWndw {
 public:
  // What "Power in A Band" edits: the measurement's on flag and its two bands.
  struct PiBSettings {
    bool on = false;
    CJPiBMeasBandList bands;
  };

  static constexpr int kNumPiBBands = 2;
  // Room below the axis for the three read-out lines while power in band is on.
  static constexpr int kPiBExtraBottomMarginPx = 36;
  // Colours of the power-in-band blocks and of each band's read-out.
  static constexpr std::array<int, kNumPiBBands> kPiBBlockColors{COLOR_DARK_GREEN, COLOR_BROWN};
  static constexpr std::array<int, kNumPiBBands> kPiBTextColors{COLOR_GREEN, COLOR_ORANGE};

  CWPlotSAWndwAlt(const WindowTableEntry& entry, CWWindowViewPort& viewPort);
  ~CWPlotSAWndwAlt() override;

  // Keeps the block, shared with its sender and never written; null or a block without points keeps
  // the previous one.
  void SetData(CJSnapshot<CJCArrayTD> block);
  // The averaged spectrum in dBm and the power in band from the copy; nothing without one. Failures
  // are reported.
  void ComputeSpectrum();
  // Draws the spectrum with its RBW and span notations; nothing without a spectrum. Failures are
  // reported.
  void DrawPlot();

  // Called once for every active ACPR band set after it was measured; nothing here.
  virtual void NewACPRResult(const CJACPRMeasBands* /*bands*/) {}

  // The spectrum in dBm; null before the first computation.
  [[nodiscard]] const CJFArrayFD* GetSpectrum() const { return spectrum_.get(); }

  // ---- "Spectrum Settings..." ---------------------------------------------------------------------
  // The dialog's values (automatic limits, start, stop, number of frequencies, automatic RBW, RBW,
  // automatic averages, number of averages) as the averaged spectrum holds them.
  [[nodiscard]] CJSpectrumSettings GetSpectrumSettings() const;
  // The accepted values go to the averaged spectrum, which is recomputed and drawn.
  void ApplySpectrumSettings(const CJSpectrumSettings& accepted);

  // ---- "Power in a Band Measurement..." -----------------------------------------------------------
  [[nodiscard]] PiBSettings GetPiBSettings() const;
  // On: the bottom margin makes room for the read-outs, the bands are taken with their averages
  // reset, then the spectrum is recomputed and drawn. Off: the default margin, redrawn as it is.
  void ApplyPiBSettings(const PiBSettings& accepted);
  [[nodiscard]] bool IsPiBOn() const { return pibOn_; }
  [[nodiscard]] const CJPiBMeasBandList& GetPiBBands() const { return pibBands_; }

  // "Reset Measurement Averaging": the next block starts new averages in every measurement that is
  // on; nothing is redrawn.
  void ResetMeasurementAveraging();

  // Arrow keys move the marker by one bin, clamped to the first and last; false (the key is not
  // taken) while the marker is off.
  bool OnKeyDown(CWPlotKey key) override;

  bool HandleCommand(int command) override;
  void SetAxesLimits(const CJAxesLimits& limits) override;
  void OnDrawMessage() override { DrawPlot(); }

  // The read-out lines of band k (0 or 1): centre frequency, bandwidth and, with a valid result, its
  // power.
  [[nodiscard]] std::vector<std::string> PiBLines(int band) const;
  // The power-in-band read-outs below the plot while the measurement is on.
  void PaintPiB(CWDrawSurface& surface) override;

 protected:
  // The tool window's items, then "Spectrum Settings..." and the power-in-band items.
  [[nodiscard]] std::vector<CWMenuItem> PopupMenu() const override;
  void SnapMarkerToData() override;
  [[nodiscard]] bool HasMarker() const override { return true; }

  // The averaged spectrum and the power-in-band bands, which the controller's keys save and recall
  // without recomputing.
  [[nodiscard]] CJAvgSpectrum& AvgSpectrum() { return avgSpectrum_; }
  [[nodiscard]] CJPiBMeasBandList& PiBBands() { return pibBands_; }
  // Power in band on or off with the plot's room for its read-outs; the measurement's blocks go.
  void SwitchPiB(bool on);

 private:
  // The averaged spectrum of the copy converted to dBm into the spectrum array.
  void ComputeAveragedSpectrum();
  // Power in each band that is on, with a block for each.
  void ComputePowerInBand();
  // Whether a measurement draws on the spectrum.
  [[nodiscard]] bool AnyMeasurementOn() const { return pibOn_; }
  // The bin nearest to x, rounded half away from zero; may lie outside the spectrum.
  [[nodiscard]] long NearestBin(double x) const;
  void PlaceMarkerAtBin(long bin);

  bool pibOn_ = false;
  CJSnapshot<CJCArrayTD> input_;
  std::unique_ptr<CJFArrayFD> spectrum_;
  CJAvgSpectrum avgSpectrum_;
  CJPiBMeasBandList pibBands_;
  CJPiBMeasurement pibMeasurement_;
};
