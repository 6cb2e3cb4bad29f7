/*
 * Feeds spectra into a persistence bitmap and draws the resulting image. The bitmap must be as
 * wide as a spectrum has points, and the power scale has to be set before AddASpectrum, which
 * hands it over with the values; DrawNow follows once a batch is in.
 */
#include "plots/CWPlotPersSpec.h"

#include "core/CJError.h"
#include "core/CJFArrayFD.h"
#include "plots/CWDrawSurface.h"

CWPlotPersSpec::CWPlotPersSpec() {
  try {
    bitmap_.SetSize(width_, height_);
  }
  CJ_RETHROW_WITH("CWPlotPersSpec::CWPlotPersSpec")
}

void CWPlotPersSpec::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  try {
    // The bitmap goes first: if it throws, width_ and height_ keep their old values.
    bitmap_.SetSize(width, height);
    width_ = width;
    height_ = height;
  }
  CJ_RETHROW_WITH("CWPlotPersSpec::SetSize")
}

void CWPlotPersSpec::AddASpectrum(const CJFArrayFD* spectrum) {
  try {
    if (spectrum == nullptr) throw CJError("Null pointer to spectrum.");
    if (spectrum->GetData() == nullptr) throw CJError("Null pointer to spectrum data.");
    if (spectrum->GetNumPoints() < 1) throw CJError("Invalid number of spectrum points.");
    if (spectrum->GetNumPoints() != bitmap_.GetWidth()) {
      throw CJError("The number of spectrum points does not match the bitmap width.");
    }
    // The limits change after the values are in, so a rejected spectrum leaves them alone.
    bitmap_.NewData(spectrum->GetData(), spectrum->GetNumPoints(), powerMaxdBm_, powerMindBm_);
    startFreqHz_ = spectrum->GetStartFreq();
    stopFreqHz_ = spectrum->GetStopFreq();
  }
  CJ_RETHROW_WITH("CWPlotPersSpec::AddASpectrum")
}

void CWPlotPersSpec::DrawNow() {
  bitmap_.UpdateImage();
  drawn_ = true;
}

// The image size and the power scale survive a reset.
void CWPlotPersSpec::ResetPlot() {
  startFreqHz_ = kResetStartFreqHz;
  stopFreqHz_ = kResetStopFreqHz;
  bitmap_.ResetImage();
  bitmap_.ResetPersistence();
  drawn_ = false;
}

void CWPlotPersSpec::Draw(CWDrawSurface& surface, int x, int y) const {
  const CWBitmap& image = bitmap_.GetImage();
  if (image.GetWidth() <= 0 || image.GetHeight() <= 0 || image.GetPixels().empty()) return;
  surface.DrawImage(CJRect{x, y, x + width_, y + height_}, image.View());
}
