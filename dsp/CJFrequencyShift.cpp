/*
 * Shifts a complex block in frequency by multiplying it with a rotating phasor, leaving the result
 * in output_. Both Compute forms go through Shift, which checks the input, creates output_ on
 * first use and sets its sample rate. The array form then sets the time origin, centre frequency
 * and bandwidth, which the pointer form leaves alone.
 */
#include "dsp/CJFrequencyShift.h"

#include <algorithm>
#include <cmath>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "dsp/DSPMath.h"

namespace {

// The rotator restarts from sin and cos this often, bounding the drift of the recurrence.
constexpr int kReseedInterval = 100;

}  // namespace

CJFrequencyShift::CJFrequencyShift() = default;

CJFrequencyShift::~CJFrequencyShift() = default;

void CJFrequencyShift::Shift(const CJComplex* data, int numPoints, double sampleRateHz,
                             double freqShiftHz) {
  if (data == nullptr) throw CJError("Null pointer to input data.");
  if (numPoints <= 0) throw CJError("Invalid number of input points.");
  if (!(sampleRateHz > 0.0)) throw CJError("Invalid sample rate.");
  if (!output_) output_ = std::make_unique<CJCArrayTD>();
  // Reading each point before writing it keeps a block that is this object's own output intact.
  CJComplex* const out = output_->SetSizeForOverwrite(numPoints);
  output_->SetIsComplex(true);
  // Radians per sample: 250 Hz at a sample rate of 1000 Hz is a quarter turn.
  const double step = freqShiftHz * kTwoPi12Digits / sampleRateHz;
  const double stepRe = std::cos(step);
  const double stepIm = std::sin(step);
  for (int start = 0; start < numPoints; start += kReseedInterval) {
    double zRe = std::cos(start * step);
    double zIm = std::sin(start * step);
    const int end = std::min(start + kReseedInterval, numPoints);
    for (int i = start; i < end; ++i) {
      // The rotator advances before it is used, so point i is turned by i + 1 steps, also across a
      // restart: points 99 and 100 get 100 and 101. The new real part waits in re because zIm
      // still needs the old one.
      const double re = zRe * stepRe - zIm * stepIm;
      zIm = zRe * stepIm + zIm * stepRe;
      zRe = re;
      out[i] = data[i] * CJComplex(static_cast<float>(zRe), static_cast<float>(zIm));
    }
  }
  output_->SetSampleRate(sampleRateHz);
}

void CJFrequencyShift::Compute(const CJComplex* data, int numPoints, double sampleRateHz,
                               double freqShiftHz) {
  try {
    Shift(data, numPoints, sampleRateHz, freqShiftHz);
  }
  CJ_RETHROW_WITH("CJFrequencyShift::Compute")
}

void CJFrequencyShift::Compute(const CJCArrayTD* input, double freqShiftHz) {
  try {
    if (input == nullptr || input->GetData() == nullptr) {
      throw CJError("Null pointer to input data.");
    }
    // Read before the output is filled: the input may be this object's own output.
    const double timeOrigin = input->GetTimeOrigin();
    const double bandwidth = input->GetBandwidth();
    // Content moves up by freqShiftHz, so zero frequency now stands for one that much lower; an
    // input not marked complex counts as centred on 0.
    const double centerFreq =
        input->IsComplex() ? input->GetCenterFreq() - freqShiftHz : -freqShiftHz;
    Shift(input->GetData(), input->GetNumPoints(), input->GetSampleRate(), freqShiftHz);
    output_->SetTimeOrigin(timeOrigin);
    output_->SetCenterFreq(centerFreq);
    output_->SetBandwidth(bandwidth);
  }
  CJ_RETHROW_WITH("CJFrequencyShift::Compute")
}
