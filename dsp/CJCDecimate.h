#pragma once

#include <memory>
#include <utility>

#include "core/CJCArrayTD.h"
#include "core/CJComplex.h"
#include "dsp/CJCFIR.h"
#include "dsp/DecimationStages.h"

// Lowers the sample rate of a complex block by an integer rate whose only prime factors are 2, 3, 5
// and 7: the complex counterpart of CJDecimate, with the same stages and rate rules. The filters
// are circular and centred, so output point k lies at the time of input point k x rate and the time
// origin carries over. Callers set the rate, then decimate every block and copy the output. Errors
// carry "CJCDecimate::Decimate" and, from a stage, "CJCDecimate::DecimateBy<F>" on their trail.
class CJCDecimate {
 public:
  CJCDecimate() = default;

  // As CJDecimate::SetDecimationRate.
  bool SetDecimationRate(int rate);
  // Decimates the block: count / rate points at its rate / rate, with its time origin and centre
  // frequency, and its bandwidth limited to the 0.8 x output rate that the stages pass. A null
  // block: "Null pointer to input data."; otherwise the checks of the raw form.
  void Decimate(const CJCArrayTD* block);
  // Decimates raw samples: time origin 0, centre frequency and bandwidth 0 (unknown). Checks in
  // order: "Null pointer to input data.", "Invalid number of input points." (count < 1), "Invalid
  // input sample rate.", "Coding error: Call SetDecimationRate() first.", "Invalid number of input
  // points." (fewer points than the rate).
  void Decimate(const CJComplex* data, int count, double sampleRateHz);
  // The decimated block, owned by this object; null before the first call.
  [[nodiscard]] const CJCArrayTD* GetOutput() const { return output_.get(); }
  // Writable for a caller that takes the block over and clears it to free the samples early.
  [[nodiscard]] CJCArrayTD* GetOutput() { return output_.get(); }
  // The output moved to the caller, so that no copy of a long block stays behind; the next call
  // makes a new one.
  [[nodiscard]] std::unique_ptr<CJCArrayTD> TakeOutput() { return std::move(output_); }

  static int GetValidRateAbove(double ratio);
  static int GetValidRateBelow(double ratio);

 private:
  std::unique_ptr<CJCArrayTD> output_;
  DecimationStages<CJCFIR, CJComplex> stages_;
};
