#pragma once

#include "dsp/CJBandPower.h"
#include "dsp/CJPiBMeasBandList.h"

// Power in each band of a list, measured on an averaged power spectrum (watts per bin). Results are
// written into the bands.
class CJPiBMeasurement {
 public:
  // Noise bandwidth of the spectrum's window, Hz.
  void SetNoiseBW(double noiseBWHz) { spectrum_.SetNoiseBW(noiseBWHz); }
  // Copies the spectrum; null keeps the previous copy.
  void SetInputData(const CJFArrayFD* spectrum) { spectrum_.SetInputData(spectrum); }
  // The bands to measure and write, not owned.
  void SetBandList(CJPiBMeasBandList* bands) { bands_ = bands; }
  // Every band gets the spectrum centre and loses its result; each band that is on gets its power
  // (a running average when averaging is on) and turns valid. No list or an empty one: nothing.
  void Compute();

 private:
  CJBandPower spectrum_;
  CJPiBMeasBandList* bands_ = nullptr;
};
