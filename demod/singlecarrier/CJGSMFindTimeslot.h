#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/CJCArrayTD.h"

// Cuts the span of a GSM capture from the start of its first burst to the end of its n-th. A burst
// begins where the power rises above a threshold about 5 dB below the block's mean power for three
// samples in a row and ends at the third of three samples in a row below it, so short dips inside a
// burst do not end it.
class CJGSMFindTimeslot {
 public:
  // Samples of one burst in a power buffer: the last sample at or below the threshold before the
  // rise, and the third sample of the fall.
  struct Burst {
    int start = 0;
    int end = 0;
  };

  // The capture, not owned.
  void SetInput(const CJCArrayTD* input) { input_ = input; }
  // Bursts to gather into the span (default 1); below 1 counts as 1.
  void SetNumTimeslots(int numTimeslots) { numTimeslots_ = numTimeslots; }
  [[nodiscard]] int GetNumTimeslots() const { return numTimeslots_; }

  // Finds the span and fills found, the indexes, the duration and the output; the output keeps
  // its last span when nothing is found. Errors: "Null pointer to input data.", "Invalid number of
  // samples for input data.", "Invalid sample rate for input data."; with
  // "CJGSMFindTimeslot::Compute".
  void Compute();

  // Finds one burst in power[from .. last] against the threshold; nothing when the rise or the fall
  // is missing. Error: "Null pointer to input data." for a power buffer without data; with
  // "CJGSMFindTimeslot::FindTimeslot".
  static std::optional<Burst> FindTimeslot(std::span<const float> power, int from, int last,
                                           float threshold);

  // All requested bursts were found.
  [[nodiscard]] bool IsFound() const { return found_; }
  // Of the bursts found, the one of the highest mean power (the first of equals), in input
  // samples; start and end 0 when none was found.
  [[nodiscard]] const Burst& GetStrongestBurst() const { return strongest_; }
  // The bursts of the span in order, in input samples; empty when not all were found.
  [[nodiscard]] const std::vector<Burst>& GetBursts() const { return bursts_; }
  // First and last sample of the span in the input.
  [[nodiscard]] int GetStartIndex() const { return startIndex_; }
  [[nodiscard]] int GetEndIndex() const { return endIndex_; }
  // s, length of the span.
  [[nodiscard]] double GetDuration() const { return durationSec_; }
  // The span on the input's time axis, with its centre frequency and bandwidth.
  [[nodiscard]] const CJCArrayTD& GetOutput() const { return output_; }

 private:
  bool found_ = false;
  int numTimeslots_ = 1;
  int startIndex_ = 0;
  int endIndex_ = 0;
  double durationSec_ = 0.0;
  Burst strongest_;
  std::vector<Burst> bursts_;
  std::vector<float> power_;  // grows only
  const CJCArrayTD* input_ = nullptr;
  CJCArrayTD output_;
};
