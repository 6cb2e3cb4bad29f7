#pragma once

#include <cstdint>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"

// Which samples of a file one block read takes, and how many zeros stand before and after them, so
// that an incremental read always yields exactly the samples asked for: zeros where the window lies
// before or after the file, the file's samples where it overlaps it. Every block reader of the
// capture formats cuts its blocks with it.
struct CJReadWindow {
  static constexpr char kCountMessage[] = "Invalid number of samples to read.";
  static constexpr char kTooManyMessage[] =
      "The number of samples to read is above the limit of 1073741824.";

  // The window of an incremental read of sampleCount samples from startSample (any value, also
  // before or past the file), or of the whole file. Refuses an incremental count below 1
  // (kCountMessage) and any read of more than MAX_READ_SAMPLES samples (kTooManyMessage).
  [[nodiscard]] static CJReadWindow Make(bool incremental, std::int64_t startSample,
                                         std::int32_t sampleCount, std::int64_t samplesInFile);

  // Zeros before the first sample read.
  int leadingZeros = 0;
  // The file's first sample that is read (0 when nothing is read).
  std::int64_t firstSample = 0;
  // Samples read from the file.
  int samplesToRead = 0;
  // Zeros after the last sample read.
  int trailingZeros = 0;
  // The sample number of the block's first element, zero or not; the block's time origin is
  // fileTimeOrigin + startSample / sampleRate.
  std::int64_t startSample = 0;

  [[nodiscard]] int BlockSize() const { return leadingZeros + samplesToRead + trailingZeros; }
  [[nodiscard]] double TimeOrigin(double fileTimeOriginSec, double sampleRateHz) const {
    return fileTimeOriginSec + static_cast<double>(startSample) / sampleRateHz;
  }

  // Makes block the window's block, in place: BlockSize() points (none when the window is empty),
  // zeros at both ends and read(destination) filling the samplesToRead points between them; complex,
  // with the sample rate and the window's time origin. A failing read leaves the block empty, never
  // holding stale or unwritten points; the error passes on.
  template <typename Read>
  void Fill(CJCArrayTD& block, double sampleRateHz, double fileTimeOriginSec, Read&& read) const;
};

template <typename Read>
void CJReadWindow::Fill(CJCArrayTD& block, double sampleRateHz, double fileTimeOriginSec,
                        Read&& read) const {
  const int total = BlockSize();
  if (total == 0) {
    block.Clear();
  } else {
    CJComplex* const points = block.SetSizeForOverwrite(total);
    CJArrayMath::ZeroFill(points, leadingZeros);
    CJArrayMath::ZeroFill(points + leadingZeros + samplesToRead, trailingZeros);
    if (samplesToRead > 0) {
      try {
        read(points + leadingZeros);
      } catch (...) {
        block.Clear();
        throw;
      }
    }
  }
  block.SetIsComplex(true);
  block.SetSampleRate(sampleRateHz);
  block.SetTimeOrigin(TimeOrigin(fileTimeOriginSec, sampleRateHz));
}
