#pragma once

#include <cstdint>

#include "core/CJDateTime.h"

// The description of a capture file, as the data manager hands it out (an owned copy). A new record
// says: complex, not floating point, every number 0, scale factor 1; the file's reader fills it.
class CJDataFileInfo {
 public:
  // A capture stored as floating-point complex numbers or text, with scale factor 1; every other field
  // as in a new record.
  [[nodiscard]] static CJDataFileInfo FloatingPointComplex(std::int64_t numSamples, double sampleRateHz,
                                                           double centerFreqHz, double bandwidthHz) {
    CJDataFileInfo info;
    info.isFloatingPoint = true;
    info.numSamples = numSamples;
    info.sampleRateHz = sampleRateHz;
    info.centerFreqHz = centerFreqHz;
    info.bandwidthHz = bandwidthHz;
    return info;
  }

  // False for files that hold one real value per sample.
  bool isComplex = true;
  // True for formats stored as floating-point numbers or text; false for 16-bit integer formats.
  bool isFloatingPoint = false;
  // Xdat files: the number of markers.
  std::int32_t numMarkers = 0;
  std::int64_t numSamples = 0;
  // From stored integers to sample values; 1 for floating-point formats.
  float scaleFactor = 1.0f;
  // Xdat files: the attenuation from the header.
  float attenuation = 0.0f;
  double sampleRateHz = 0.0;
  double centerFreqHz = 0.0;
  double bandwidthHz = 0.0;
  // Time of the first sample in seconds (Agilent ".bin" files; 0 for the others).
  double timeOriginSec = 0.0;
  // Time stamp of the first sample or of the start of the capture; all 0 when the file has none.
  CJDateTime startTime;
  // Xdat files: the time-calibration stamp; the other formats: the start time.
  CJDateTime referenceTime;
};
