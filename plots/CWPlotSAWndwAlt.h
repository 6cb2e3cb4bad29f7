#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/CJCArrayTD.h"
#include "core/CJSnapshot.h"
#include "dsp/CJACPRMeasBandsList.h"
#include "dsp/CJACPRMeasurement.h"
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
// that sits on the bins, the adjacent-channel power of up to four ACPR band sets and the power in up
// to two bands, all drawn as hatched blocks behind the trace; the power in band is read out below the
// plot and each computed ACPR band set goes, named after the window, to NewACPRResult.
//
// A block is kept by SetData, computed by ComputeSpectrum and drawn by DrawPlot; errors of
// computing and drawing are reported (ReportError) and the window keeps its picture. The three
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
  static constexpr int kNumACPRSets = 4;
  // Colours of the ACPR blocks by the set's position.
  static constexpr std::array<int, kNumACPRSets> kACPRBlockColors{COLOR_DARK_BLUE, COLOR_MEDIUM_GREEN, COLOR_BROWN,
                                                                  COLOR_OLIVE};
  // Hatches of the ACPR blocks: centre band, adjacent bands, adjacent 2 bands, extra band.
  enum ACPRBlockHatch : int { kACPRHatchCenter = 0, kACPRHatchAdj = 1, kACPRHatchAdj2 = 2, kACPRHatchExtra = 3 };

  CWPlotSAWndwAlt(const WindowTableEntry& entry, CWWindowViewPort& viewPort);
  ~CWPlotSAWndwAlt() override;

  // Keeps the block, shared with its sender and never written. Null or a block without points (a
  // receiver that processed nothing) empties the window: it never shows an earlier block's spectrum.
  void SetData(CJSnapshot<CJCArrayTD> block);
  // Forgets the block and its spectrum and empties the plot.
  void ClearSpectrum();
  // The averaged spectrum in dBm and the power in band from the copy; nothing without one. Failures
  // are reported.
  void ComputeSpectrum();
  // Draws the spectrum with its RBW and span notations; nothing without a spectrum. Failures are
  // reported.
  void DrawPlot();

  // The spectrum in dBm; null before the first computation.
  [[nodiscard]] const CJFArrayFD* GetSpectrum() const { return spectrum_.get(); }

  // ---- "Spectrum Settings..." ---------------------------------------------------------------------
  // The dialog's values (automatic limits, start, stop, number of frequencies, automatic RBW, RBW,
  // automatic averages, number of averages) as the averaged spectrum holds them.
  [[nodiscard]] CJSpectrumSettings GetSpectrumSettings() const;
  // The accepted values go to the averaged spectrum, which is recomputed and drawn.
  void ApplySpectrumSettings(const CJSpectrumSettings& accepted);

  // ---- "ACPR Measurement..." ----------------------------------------------------------------------
  // A copy of the four band sets for the "ACPR Measurements" sheet.
  [[nodiscard]] CJACPRMeasBandsList GetACPRBands() const;
  // The sheet's accepted sets replace the window's. With a set active, ACPR is on, every set's
  // averages restart and the spectrum is recomputed and drawn; with none, ACPR is off and the plot is
  // redrawn as it is. The blocks are cleared either way.
  void ApplyACPRBands(const CJACPRMeasBandsList& accepted);
  [[nodiscard]] bool IsACPROn() const { return acprOn_; }
  [[nodiscard]] const CJACPRMeasBandsList& GetACPRBandsList() const { return acprBands_; }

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
  // Each ACPR band set just computed, named "<window title>: Band <position>". Nothing here; the
  // controller hands the set on to the ACPR results window, which copies it before this returns.
  virtual void NewACPRResult(const CJACPRMeasBands& /*bands*/) {}
  // The tool window's items, then "Spectrum Settings..." and the measurement items.
  [[nodiscard]] std::vector<CWMenuItem> PopupMenu() const override;
  void SnapMarkerToData() override;
  [[nodiscard]] bool HasMarker() const override { return true; }

  // The averaged spectrum and the band lists, which the controller's keys save and recall without
  // recomputing.
  [[nodiscard]] CJAvgSpectrum& AvgSpectrum() { return avgSpectrum_; }
  [[nodiscard]] CJACPRMeasBandsList& ACPRBands() { return acprBands_; }
  [[nodiscard]] CJPiBMeasBandList& PiBBands() { return pibBands_; }
  // ACPR on or off; the measurements' blocks go.
  void SwitchACPR(bool on);
  // Power in band on or off with the plot's room for its read-outs; the measurement's blocks go.
  void SwitchPiB(bool on);

 private:
  // The averaged spectrum of the copy converted to dBm into the spectrum array.
  void ComputeAveragedSpectrum();
  // Each active ACPR band set in order: measured, its blocks added, named and handed on.
  void ComputeACPR();
  // The blocks of an ACPR band set measured on the spectrum whose span has its middle at centerHz.
  void AddACPRBlocks(const CJACPRMeasBands& bands, int position, double centerHz);
  // Power in each band that is on, with a block for each.
  void ComputePowerInBand();
  // Whether a measurement draws on the spectrum.
  [[nodiscard]] bool AnyMeasurementOn() const { return acprOn_ || pibOn_; }
  // The bin nearest to x, rounded half away from zero; may lie outside the spectrum.
  [[nodiscard]] long NearestBin(double x) const;
  void PlaceMarkerAtBin(long bin);

  bool acprOn_ = false;
  bool pibOn_ = false;
  CJSnapshot<CJCArrayTD> input_;
  std::unique_ptr<CJFArrayFD> spectrum_;
  CJAvgSpectrum avgSpectrum_;
  CJACPRMeasBandsList acprBands_;
  CJACPRMeasurement acprMeasurement_;
  CJPiBMeasBandList pibBands_;
  CJPiBMeasurement pibMeasurement_;
};
