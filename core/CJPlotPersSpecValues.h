#pragma once

// The settings of the persistence spectrum window that its settings dialog shows and changes.
// Frequencies are Hz relative to the block's centre frequency.
struct CJPlotPersSpecValues {
  bool autoFreqLimits = true;  // limits from the block
  double startFreqHz = -1e6;
  double stopFreqHz = 1e6;
  bool autoRBW = true;  // RBW from the sample rate
  double rbwHz = 0.0;
  float powerScaleMindBm = -100.0F;
  float powerScaleMaxdBm = 0.0F;
  int numSpectra = 16;       // spectra per input block
  int persistenceType = 1;   // PERSISTENCE_TYPE
  bool overlayTrace = true;  // the last spectrum in yellow
  friend bool operator==(const CJPlotPersSpecValues&, const CJPlotPersSpecValues&) = default;
};
