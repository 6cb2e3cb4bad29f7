#pragma once

#include <cstdint>
#include <memory>

#include "core/CJDateTime.h"

class CJCArrayTD;
class CJCIArrayTD;

// The most samples one read may return; a larger read is refused, never cut short.
inline constexpr std::int64_t MAX_READ_SAMPLES = 1073741824;

// A read request of the data manager: the caller says which block it wants, the manager fills in the
// block and what the file says about it. The caller owns the request and everything in it; it travels
// to the data manager thread and back as a whole (CWUIThread::SetParamInOut), so the block is never
// shared with the manager. A moved-from request may only be assigned to or destroyed.
class CJFileDataRequest {
 public:
  // Incremental, every number 0, both arrays empty (the raw array with scale 1).
  CJFileDataRequest();
  ~CJFileDataRequest();
  // Deep copies of both arrays with their descriptions.
  CJFileDataRequest(const CJFileDataRequest& other);
  CJFileDataRequest& operator=(const CJFileDataRequest& other);
  CJFileDataRequest(CJFileDataRequest&& other) noexcept;
  CJFileDataRequest& operator=(CJFileDataRequest&& other) noexcept;

  // In: true reads [startSample, startSample + sampleCount), padded with zeros where the window lies
  // outside the file; false reads the whole file.
  bool incremental = true;
  // In: the block's first sample, counted from the file's first; may be negative.
  std::int64_t startSample = 0;
  // In: the block's length in samples.
  std::int32_t sampleCount = 0;
  // In: the slot's count of file names given (DATAMGR_PARAM_FILE_CHANGES) that the reader prepared
  // for; -1 reads whatever file the slot names now.
  std::int64_t fileChanges = -1;
  // Out: the slot was given another file name since fileChanges: nothing was read (as Reset).
  bool fileReplaced = false;
  // Out: the file's number of samples.
  std::int64_t samplesInFile = 0;
  // Out: the file's centre frequency and sample rate.
  double centerFreqHz = 0.0;
  double sampleRateHz = 0.0;
  // Out: the acquisition stamp (Xdat files only).
  CJDateTime dateTime;

  // Out: the block read.
  [[nodiscard]] CJCArrayTD& Samples() { return *samples_; }
  [[nodiscard]] const CJCArrayTD& Samples() const { return *samples_; }
  // Moves the block read out, so that a reader keeps a large block without copying it. The next
  // read fills next (its memory reused when the size matches; null: a new empty block), which takes
  // the block's description.
  [[nodiscard]] std::unique_ptr<CJCArrayTD> TakeSamples(std::unique_ptr<CJCArrayTD> next = nullptr);
  // Emptied by every read; no reader fills it.
  [[nodiscard]] CJCIArrayTD& RawSamples() { return *rawSamples_; }
  [[nodiscard]] const CJCIArrayTD& RawSamples() const { return *rawSamples_; }

  // What a read of no samples does: incremental, every number 0 (the date stays), the block's
  // samples freed (its description stays) and the raw array emptied. The file check stays.
  void Reset();

 private:
  std::unique_ptr<CJCArrayTD> samples_;
  std::unique_ptr<CJCIArrayTD> rawSamples_;
};
