/*
 * Splits a requested sample range into leading zeros, samples from the file and trailing zeros. In
 * an incremental read the three parts add up to the requested count.
 */
#include "datafiles/CJReadWindow.h"

#include "datafiles/CJFileDataRequest.h"

CJReadWindow CJReadWindow::Make(bool incremental, std::int64_t startSample, std::int32_t sampleCount,
                                std::int64_t samplesInFile) {
  CJReadWindow window;
  if (!incremental) {
    if (samplesInFile > MAX_READ_SAMPLES) throw CJError(kTooManyMessage, "CJReadWindow::Make");
    // The limit check above comes first so that this narrowing cannot lose digits.
    window.samplesToRead = static_cast<int>(samplesInFile);
    return window;
  }
  if (sampleCount < 1) throw CJError(kCountMessage, "CJReadWindow::Make");
  if (sampleCount > MAX_READ_SAMPLES) throw CJError(kTooManyMessage, "CJReadWindow::Make");
  const std::int64_t count = sampleCount;
  window.startSample = startSample;
  // Written so that no sum can overflow, whatever the start.
  if (startSample <= -count || startSample >= samplesInFile) {
    (startSample < 0 ? window.leadingZeros : window.trailingZeros) = sampleCount;
    return window;
  }
  // With 100 samples in the file, start -10 and count 200 give 10 leading zeros, 100 samples from
  // sample 0 and 90 trailing zeros.
  std::int64_t first = startSample;
  std::int64_t available = count;
  if (first < 0) {
    window.leadingZeros = static_cast<int>(-first);
    available += first;
    first = 0;
  }
  if (available > samplesInFile - first) {
    window.trailingZeros = static_cast<int>(available - (samplesInFile - first));
    available = samplesInFile - first;
  }
  window.firstSample = first;
  window.samplesToRead = static_cast<int>(available);
  return window;
}
