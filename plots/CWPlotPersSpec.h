#pragma once

#include "plots/CWPersBitmap.h"

class CJFArrayFD;
class CWDrawSurface;

// The persistence image of the persistence spectrum window: spectra in dBm added one by one with a
// power scale (minimum in row 0, maximum in the top row), the frequency limits of the last spectrum,
// and the drawing of the image. Errors carry "CWPlotPersSpec::<Method>".
class CWPlotPersSpec {
 public:
  static constexpr int kInitialSize = 201;
  static constexpr double kResetStartFreqHz = -1000000.0;
  static constexpr double kResetStopFreqHz = 1000000.0;

  CWPlotPersSpec();

  // Nothing unless both are positive; a changed size clears the image and the persistence.
  void SetSize(int width, int height);
  // The spectrum's values into the persistence, and its frequency limits. Checks in order: "Null pointer to
  // spectrum.", "Null pointer to spectrum data.", "Invalid number of spectrum points.", "The
  // number of spectrum points does not match the bitmap width.".
  void AddASpectrum(const CJFArrayFD* spectrum);
  // Colours the image; from now on it is drawn.
  void DrawNow();
  // Forgets every spectrum: limits back to +-1 MHz, image and persistence cleared, nothing drawn.
  void ResetPlot();
  // The image stretched to width x height at (x, y).
  void Draw(CWDrawSurface& surface, int x, int y) const;

  void SetPowerScale(float minimumdBm, float maximumdBm) {
    powerMindBm_ = minimumdBm;
    powerMaxdBm_ = maximumdBm;
  }
  [[nodiscard]] float GetPowerMin() const { return powerMindBm_; }
  [[nodiscard]] float GetPowerMax() const { return powerMaxdBm_; }
  [[nodiscard]] double GetStartFreq() const { return startFreqHz_; }
  [[nodiscard]] double GetStopFreq() const { return stopFreqHz_; }
  [[nodiscard]] bool IsDrawn() const { return drawn_; }
  [[nodiscard]] int GetWidth() const { return width_; }
  [[nodiscard]] int GetHeight() const { return height_; }
  [[nodiscard]] CWPersBitmap& GetBitmap() { return bitmap_; }
  [[nodiscard]] const CWPersBitmap& GetBitmap() const { return bitmap_; }

 private:
  bool drawn_ = false;
  int width_ = kInitialSize;
  int height_ = kInitialSize;
  float powerMindBm_ = -130.0F;
  float powerMaxdBm_ = -30.0F;
  double startFreqHz_ = kResetStartFreqHz;
  double stopFreqHz_ = kResetStopFreqHz;
  CWPersBitmap bitmap_;
};
