#pragma once

#include <memory>
#include <vector>

class CJCArrayTD;

// Cuts one burst out of a block that may hold silence before and after it. The magnitude of the
// samples is smoothed over about one symbol; the burst rises where the smoothed level exceeds ten
// times the running mean of the quiet part before it, ends at the first point where the level
// falls below a tenth of the burst's running mean, and starts, walking back from that end, at the
// last point below a tenth of the running mean of the burst seen from there. The cut so keeps one
// quiet smoothed sample at each edge.
class CJPSKFindFrame {
 public:
  CJPSKFindFrame();
  ~CJPSKFindFrame();
  CJPSKFindFrame(const CJPSKFindFrame&) = delete;
  CJPSKFindFrame& operator=(const CJPSKFindFrame&) = delete;

  // Samples of the smoothing window, >= 1; an even length grows by one (default 11). Receivers set
  // the samples per symbol.
  void SetMovingAverageLength(int numSamples) { movingAverageLength_ = numSamples; }
  // The block to search, not owned; read by Compute.
  void SetInput(const CJCArrayTD* block) { input_ = block; }

  // Searches the input. With a burst, the output holds samples start .. end with the input's rate,
  // centre frequency and bandwidth and its time origin moved by start / sample rate. Without a
  // rise, or with a burst that lasts to the end of the block, there is no output (it is emptied).
  // Errors: "Null pointer to input data." (no block or no samples), "Invalid sample rate for input
  // data.", "Invalid number of samples for moving average.", with "CJPSKFindFrame::Compute" on the
  // trail.
  void Compute();

  // A rise above the quiet level was found.
  [[nodiscard]] bool IsStartFound() const { return startFound_; }
  // The burst's end was found too: only then is there an output.
  [[nodiscard]] bool IsEndFound() const { return endFound_; }
  // First and last sample of the cut in the input (0 and 0 without a burst).
  [[nodiscard]] int GetStart() const { return start_; }
  [[nodiscard]] int GetEnd() const { return end_; }
  // (end - start + 1) / sample rate, seconds; 0 without a burst.
  [[nodiscard]] double GetDuration() const { return durationSec_; }
  // The cut burst, owned by this object; null before the first Compute.
  [[nodiscard]] const CJCArrayTD* GetOutput() const { return output_.get(); }

 private:
  // Smooths the magnitudes of the n input samples into smoothed_ over windows of 2 h + 1 points
  // clipped to the block.
  void SmoothMagnitude(int n, int halfWindow);
  // Over the n smoothed points: the first rise above 10 x the running mean of the quiet part;
  // -1 when none.
  [[nodiscard]] int FindRise(int n) const;
  // The first point after start below a tenth of the running mean from start on; -1 when none.
  [[nodiscard]] int FindEnd(int start, int n) const;
  // Walking back from end, the first point down to index 1 below a tenth of the running mean from
  // end back; fallback when there is none.
  [[nodiscard]] int FindStartBefore(int end, int fallback) const;

  bool startFound_ = false;
  bool endFound_ = false;
  int movingAverageLength_ = 11;
  int start_ = 0;
  int end_ = 0;
  double durationSec_ = 0.0;
  std::vector<float> magnitude_;  // |x|; grows only
  std::vector<float> smoothed_;   // moving average of the magnitude; grows only
  const CJCArrayTD* input_ = nullptr;
  std::unique_ptr<CJCArrayTD> output_;
};
