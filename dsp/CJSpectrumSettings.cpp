/*
 * Fits the wanted spectrum settings to one block, overwriting the fields and returning segment
 * length and hop. Each stage feeds the next: the sample rate bounds the limits and gives the
 * automatic RBW, the RBW sets the segment length, a clamped length rewrites the RBW, and that RBW
 * sets the automatic point count, which can in turn cap the segments. A throw midway leaves the
 * fields rewritten so far.
 */
#include "dsp/CJSpectrumSettings.h"

#include <algorithm>
#include <cstdint>

#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "core/ScalarHelpers.h"
#include "dsp/CJDSPWindow.h"

namespace {

// Automatic RBW: this many RBWs across the sample rate.
constexpr double kAutoRBWDivisor = 400.0;
// Automatic number of frequencies: this many points per RBW across the sample rate.
constexpr std::int64_t kAutoPointsPerRBW = 4;

}  // namespace

CJSpectrumSettings::Segmentation CJSpectrumSettings::Resolve(const CJCArrayTD* input,
                                                             AutoLimits rule, int windowShape,
                                                             std::int64_t maxKeptPoints) {
  if (input == nullptr || input->GetData() == nullptr) {
    throw CJError("Null pointer to input data.");
  }
  const int n = input->GetNumPoints();
  if (n < 1) throw CJError("Invalid number of input points.");
  const double fs = input->GetSampleRate();
  // Written so that a NaN fails the test as well.
  if (!(fs > 0.0)) throw CJError("Invalid sample rate.");

  if (autoFreqLimitsOn) {
    const double bw = input->GetBandwidth();
    const double minBandwidth = rule == AutoLimits::SymmetricAbove1Hz ? 1.0 : 0.0;
    const bool hasBandwidth = bw > minBandwidth;
    if (rule == AutoLimits::HalfBandForReal && !input->IsComplex()) {
      startFreq = 0.0;
      stopFreq = hasBandwidth ? bw : fs / 2.0;
    } else {
      const double span = hasBandwidth ? bw : fs;
      startFreq = -span / 2.0;
      stopFreq = span / 2.0;
    }
  } else {
    // A NaN limit passes through max and min unchanged and then fails the comparison below, so it
    // throws too.
    startFreq = std::max(startFreq, -fs / 2.0);
    stopFreq = std::min(stopFreq, fs / 2.0);
    if (!(startFreq < stopFreq)) throw CJError("Invalid frequency limits.");
  }

  if (autoRBWOn) {
    rbw = fs / kAutoRBWDivisor;
  } else if (!(rbw > 0.0)) {
    throw CJError("Invalid resolution bandwidth.");
  }

  int length = CJDSPWindow::CalcNumPointsFromRBW(fs, rbw, windowShape);
  if (length < kMinSegmentLength) {
    length = kMinSegmentLength;
    rbw = CJDSPWindow::CalcRBWFromNumPoints(fs, length, windowShape);
  }
  // Tested after the minimum, so the block's length wins: a block of 2 points gets L = 2, not 4.
  if (length > n) {
    length = n;
    rbw = CJDSPWindow::CalcRBWFromNumPoints(fs, length, windowShape);
  }
  windowRBW = CJDSPWindow::CalcRBWFromNumPoints(fs, length, windowShape);

  if (autoNumFreqsOn) {
    // An unclamped automatic RBW gives 4 * 400 + 1 = 1601 points. The count stays in 64 bits until
    // it is capped, so a tiny RBW cannot overflow the int.
    const std::int64_t count = kAutoPointsPerRBW * RoundToInt64(fs / rbw) + 1;
    numFreqs = static_cast<int>(std::min<std::int64_t>(count, maxNumFreqs));
  } else if (numFreqs < kMinNumFreqs) {
    throw CJError("Invalid number of frequencies.");
  }
  numFreqs = std::min(numFreqs, maxNumFreqs);
  freqStep = (stopFreq - startFreq) / (numFreqs - 1);

  if (autoNumAvgsOn) numAvgs = kAutoNumAvgs;
  numAvgs = std::max(numAvgs, 1);
  if (maxKeptPoints > 0) {
    numAvgs = static_cast<int>(
        std::min<std::int64_t>(numAvgs, std::max<std::int64_t>(maxKeptPoints / numFreqs, 1)));
  }
  // With n = 1000, L = 950 and 100 segments the hop would be 0; 51 segments one point apart then
  // end exactly at the block's last point. This only ever lowers numAvgs, so the cap above still
  // holds.
  int hop = (n - length) / numAvgs;
  if (hop < 1) {
    numAvgs = n - length + 1;
    hop = 1;
  }
  return {length, hop};
}
