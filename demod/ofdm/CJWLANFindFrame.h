#pragma once

#include <vector>

#include "core/CJCArrayTD.h"

// Finds the first burst of a 20 MS/s block by its magnitude (smoothed over 2 us): a rise of 10 dB
// above the running mean of what came before starts it, a fall of 10 dB below the running mean
// of the burst ends it. The burst is measured (RMS power) and cut out with a guard time on each
// side, once at its own level and once scaled to the RMS amplitude of the training sequences, so
// that the synchroniser sees every burst at the reference level. Not finding a burst is not an
// error: it shows in the two flags. Every error leaves with "CJWLANFindFrame::Compute" on its
// trail.
class CJWLANFindFrame {
 public:
  // The time added before and after a found burst when the caller sets none.
  static constexpr double kDefaultGuardTimeSec = 5.0e-6;

  // The block to search, not owned; read by Compute.
  void SetInput(const CJCArrayTD* input) { input_ = input; }
  // Guard time on each side of the burst; a negative time counts as 0.
  void SetGuardTime(double guardTimeSec) { guardTimeSec_ = guardTimeSec; }
  [[nodiscard]] double GetGuardTime() const { return guardTimeSec_; }

  // Searches the input. Resets the flags, the indices (start 0, end n - 1), the power (-200 dBm)
  // and the duration first; the two bursts are replaced only when a whole burst is found. "Null
  // pointer to input data." (no block or no samples), "Invalid number of points for input data.",
  // "Invalid sample rate for input data." (not above 0).
  void Compute();

  // A burst exists only when both flags are true; a burst that runs to the end of the block gives
  // a start without an end.
  [[nodiscard]] bool GetStartFound() const { return startFound_; }
  [[nodiscard]] bool GetEndFound() const { return endFound_; }
  // First and last sample of the cut-out burst in the input, guard included.
  [[nodiscard]] int GetStartIndex() const { return startIndex_; }
  [[nodiscard]] int GetEndIndex() const { return endIndex_; }
  // RMS power of the burst without its guard, |x|^2 / 100 W in dBm; -200 until one is measured.
  [[nodiscard]] float GetBurstPowerdBm() const { return burstPowerdBm_; }
  // (end - start + 1) / sample rate.
  [[nodiscard]] double GetBurstDuration() const { return burstDurationSec_; }
  // The samples start..end at their own level and scaled to an RMS amplitude of 0.11267 (by the
  // RMS of the burst without its guard), at the input's rate with the time of sample start.
  [[nodiscard]] const CJCArrayTD& GetBurst() const { return burst_; }
  [[nodiscard]] const CJCArrayTD& GetNormalizedBurst() const { return normalizedBurst_; }

 private:
  // The first rising edge of the smoothed magnitude at or after index 0, or -1.
  [[nodiscard]] int FindRisingEdge(int n) const;
  // The first falling edge after start, or -1.
  [[nodiscard]] int FindFallingEdge(int start, int n) const;
  // The last low sample before the burst that ends at end, searching backwards; start when none.
  [[nodiscard]] int RefineStart(int start, int end) const;
  // Cuts both bursts out of the input.
  void CutOut(int start, int end, float rmsMagnitude);

  const CJCArrayTD* input_ = nullptr;
  double guardTimeSec_ = kDefaultGuardTimeSec;
  bool startFound_ = false;
  bool endFound_ = false;
  int startIndex_ = 0;
  int endIndex_ = 0;
  float burstPowerdBm_ = -200.0f;
  double burstDurationSec_ = 0.0;
  std::vector<float> magnitude_;  // grown, never shrunk
  std::vector<float> smoothed_;
  CJCArrayTD burst_;
  CJCArrayTD normalizedBurst_;
};
