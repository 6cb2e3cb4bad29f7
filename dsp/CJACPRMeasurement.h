#pragma once

#include "dsp/CJACPRMeasBandsList.h"
#include "dsp/CJBandPower.h"

// Adjacent-channel power of one ACPR band set, measured on an averaged power spectrum (watts per bin).
// Results are written into the set.
class CJACPRMeasurement {
 public:
  // Noise bandwidth of the spectrum's window, Hz.
  void SetNoiseBW(double noiseBWHz) { spectrum_.SetNoiseBW(noiseBWHz); }
  // Copies the spectrum; null keeps the previous copy.
  void SetInputData(const CJFArrayFD* spectrum) { spectrum_.SetInputData(spectrum); }
  // The band set to measure and write, not owned.
  void SetBands(CJACPRMeasBands* bands) { bands_ = bands; }
  // Measures the centre, adjacent, optional second adjacent and extra bands with their running
  // averages over the set's averaging factor (whatever its averaging flag) and the averaged ratios
  // to the centre power. The caller tests the set's active flag. No set: nothing.
  void Compute();

 private:
  CJBandPower spectrum_;
  CJACPRMeasBands* bands_ = nullptr;
};
