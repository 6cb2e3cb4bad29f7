#pragma once

#include <memory>

#include "dsp/CJFrequencyShift.h"

class CJCArrayTD;

// Removes the residual carrier that CJCarrierDetect found: the block is turned by a phase and then
// shifted in frequency, so that with phase = minus the detected phase and shift = minus the
// detected offset the constellation stands still at its ideal angle from sample 0 on:
//   out[i] = in[i] e^(j (phase + 2 pi shift i / fs)).
// The output takes the input's samples and sample rate; its time origin, centre frequency and
// bandwidth are 0.
class CJCarrierCorrect {
 public:
  CJCarrierCorrect();
  ~CJCarrierCorrect();
  CJCarrierCorrect(const CJCarrierCorrect&) = delete;
  CJCarrierCorrect& operator=(const CJCarrierCorrect&) = delete;

  // Rotation in degrees (default 0).
  void SetPhase(float phaseDeg) { phaseDeg_ = phaseDeg; }
  // Frequency shift in Hz (default 0).
  void SetFrequencyShift(double frequencyShiftHz) { frequencyShiftHz_ = frequencyShiftHz; }
  // The block to correct, not owned; read by Compute.
  void SetInput(const CJCArrayTD* block) { input_ = block; }

  // Writes the corrected copy of the input into the output. Errors: "Null pointer to input data."
  // (no block or no samples), those of the frequency shift ("Invalid sample rate."), with
  // "CJCarrierCorrect::Compute" on the trail.
  void Compute();
  // The corrected block, owned by this object and valid until the next Compute; null before the
  // first. Callers may empty it.
  [[nodiscard]] const CJCArrayTD* GetOutput() const { return output_.get(); }

 private:
  float phaseDeg_ = 0.0f;
  double frequencyShiftHz_ = 0.0;
  const CJCArrayTD* input_ = nullptr;
  std::unique_ptr<CJCArrayTD> output_;
  CJFrequencyShift shift_;  // kept, so that blocks of one size reuse its output
};
