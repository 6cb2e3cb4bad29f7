#pragma once

#include <vector>

#include "core/CJCArrayTD.h"

// Finds one Bluetooth burst in a complex block from its envelope: the 2 us moving mean of the
// magnitude rises 10 dB above the running mean of the quiet stretch before it and falls 10 dB below
// the running mean of the burst. Inside the burst it finds where the constant GFSK envelope gives
// way to the varying envelope of an enhanced-data-rate payload.
class CJBTFindFrame {
 public:
  // The block to search, not owned.
  void SetInput(const CJCArrayTD *input) { input_ = input; }
  // Search once more after the first burst and report the second one.
  void SetSecondBurst(bool secondBurst) { secondBurst_ = secondBurst; }

  // Finds the burst and copies it into the output, its time origin moved to the burst's first
  // sample. No burst is no error: the flags stay false, the duration 0 and the output keeps its
  // previous content. Errors: "Null pointer to input data.", "Invalid number of points for input
  // data."; a block sampled below 750 kHz (a 2 us window of one sample) fails in
  // "CJArrayMath::CalcMeanStdDev"; all with "CJBTFindFrame::Compute" on the trail.
  void Compute();

  // Samples in the 2 us window at sampleRateHz: rounded, made odd.
  static int WindowPoints(double sampleRateHz);

  [[nodiscard]] bool IsStartFound() const { return startFound_; }
  [[nodiscard]] bool IsEndFound() const { return endFound_; }
  // A varying-envelope stretch follows the constant-envelope start.
  [[nodiscard]] bool IsEnhancedPartFound() const { return enhancedPartFound_; }
  // First and last sample of the burst in the input; first sample of the varying-envelope part.
  [[nodiscard]] int GetStartIndex() const { return startIndex_; }
  [[nodiscard]] int GetEndIndex() const { return endIndex_; }
  [[nodiscard]] int GetEnhancedPartIndex() const { return enhancedPartIndex_; }
  // s: the burst's length, and the length of its constant-envelope part (meaningful only when
  // the enhanced part was found).
  [[nodiscard]] double GetDurationSec() const { return durationSec_; }
  [[nodiscard]] double GetConstantEnvelopeDurationSec() const { return constantEnvelopeSec_; }
  [[nodiscard]] const CJCArrayTD &GetOutput() const { return output_; }

 private:
  // Rise, fall and start refinement from sample from on; false when no complete burst follows.
  bool FindBurst(int from, int n);
  // The first varying-envelope sample after the constant-envelope start of the burst.
  void FindEnhancedPart(int window);

  bool startFound_ = false;
  bool endFound_ = false;
  bool enhancedPartFound_ = false;
  bool secondBurst_ = false;
  int startIndex_ = 0;
  int endIndex_ = 0;
  int enhancedPartIndex_ = 0;
  double durationSec_ = 0.0;
  double constantEnvelopeSec_ = 0.0;
  // Per sample: magnitude, its moving mean and its relative standard deviation; grow only.
  std::vector<float> magnitude_;
  std::vector<float> mean_;
  std::vector<float> ratio_;
  const CJCArrayTD *input_ = nullptr;
  CJCArrayTD output_;
};
