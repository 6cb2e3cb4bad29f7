#pragma once

// The settings of the spectrogram window that its settings dialog shows and changes. Frequencies
// are Hz relative to the block's centre frequency.
struct CJPlotSpgmValues {
  bool autoTimeRange = true;   // analyse the whole block
  double timeRangeSec = 0.001;  // analysed when not automatic
  bool autoFreqLimits = true;  // limits from the block
  double startFreqHz = -1e6;
  double stopFreqHz = 1e6;
  bool autoRBW = true;  // RBW = sample rate / 400
  double rbwHz = 100000.0;
  int windowShape = 7;  // DSP window shape code: 1 rectangular; 6, 7, 8 Gaussian
  float powerScaleMindBm = -100.0F;
  float powerScaleMaxdBm = 0.0F;
  int colorMapType = 0;  // 0 "Rainbow", 1 "Grayscale"
  friend bool operator==(const CJPlotSpgmValues&, const CJPlotSpgmValues&) = default;
};
