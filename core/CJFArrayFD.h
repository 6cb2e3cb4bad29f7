#pragma once

#include <memory>

#include "core/CJFArray.h"

class CJDArray;

// A real spectrum: values on a linear frequency axis with the resolution and noise bandwidths it was
// measured with. No size operation moves the axis.
class CJFArrayFD : public CJFArray {
 public:
  CJFArrayFD() = default;
  ~CJFArrayFD() override;

  // The plain fills stay available; they leave the axis as it is.
  using CJFArray::Set;
  // Validating fill and axis: "Null pointer to data.", "Invalid number of input points." (n < 1);
  // stop = start + (n − 1) · step. Offset and bandwidths keep their values.
  void Set(const float* data, int n, double startFreqHz, double freqStepHz);
  // Values and every field of the other: "Null pointer to data." (null or empty).
  void Set(const CJFArrayFD* other);
  // Start and step; stop = start + (count − 1) · step.
  void SetFreqAxis(double startFreqHz, double freqStepHz);
  // Added to every frequency by MakeCopyOfFreq: the centre frequency for relative axes, else 0.
  void SetFreqOffset(double freqOffsetHz) { freqOffsetHz_ = freqOffsetHz; }
  void SetResolutionBW(double resolutionBWHz) { resolutionBWHz_ = resolutionBWHz; }
  // Noise bandwidth of the window the spectrum was measured with.
  void SetNoiseBW(double noiseBWHz) { noiseBWHz_ = noiseBWHz; }

  [[nodiscard]] double GetStartFreq() const { return startFreqHz_; }
  [[nodiscard]] double GetStopFreq() const { return stopFreqHz_; }
  [[nodiscard]] double GetFreqStep() const { return freqStepHz_; }
  [[nodiscard]] double GetFreqOffset() const { return freqOffsetHz_; }
  [[nodiscard]] double GetResolutionBW() const { return resolutionBWHz_; }
  [[nodiscard]] double GetNoiseBW() const { return noiseBWHz_; }

  // The frequency of every value, i · step + (offset + start), owned by the caller; an empty array is
  // refused by the allocator (code 1).
  [[nodiscard]] std::unique_ptr<CJDArray> MakeCopyOfFreq() const;

 private:
  double startFreqHz_ = 0.0;
  double stopFreqHz_ = 0.0;
  double freqStepHz_ = 0.0;
  double freqOffsetHz_ = 0.0;
  double resolutionBWHz_ = 0.0;
  double noiseBWHz_ = 0.0;
};
