#pragma once

#include <cstdint>

#include "dsp/CJMeasBandList.h"

// One power-in-band band: settings edited in the spectrum window's dialog and the last result.
struct CJPiBMeasBand {
  bool on = false;                  // the band is measured
  double offsetHz = 0.0;            // band centre minus the spectrum centre
  double bandwidthHz = 1e6;
  bool averagingOn = false;         // running average of successive measurements
  std::int32_t averagingFactor = 1; // length of the running average
  std::int32_t averageCount = 0;    // measurements in the average so far, at most the factor
  bool valid = false;               // the power fields hold a result
  double spectrumCenterHz = 0.0;    // centre of the last measured spectrum, written for every band
  float powerW = 0.0F;              // band power (averaged when averaging is on)
  float powerdBm = 0.0F;

  // Average count 0, not valid, both powers 0.
  void ResetResult();
  // Copies every field of other; null does nothing.
  void Set(const CJPiBMeasBand* other);
  bool operator==(const CJPiBMeasBand&) const = default;
};

using CJPiBMeasBandList = CJMeasBandList<CJPiBMeasBand, "CJPiBMeasBandList">;
