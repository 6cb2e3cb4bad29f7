#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/CJArrayMath.h"
#include "core/CJComplex.h"

class CJCArrayTD;
class CJInputFile;

// Reads one channel out of an ACE capture file (".bin"): a headerless sequence of frames, one per
// sample instant, each holding every channel in channel order (I then Q for complex data) as
// little-endian signed 16-bit integers (data format 1) or doubles (data format 2). Sample k of
// channel c starts at byte k * frameBytes + c * valueBytes * (complex ? 2 : 1); a trailing partial
// frame is ignored. Raw values are multiplied by the scale factor. The work buffers survive between
// reads: one is reused while its capacity is at least what a read needs and at most twice that.
class CJReadAceBinFile {
 public:
  static constexpr int kFormatInt16 = 1;
  static constexpr int kFormatDouble = 2;
  // 1/32767: a full-scale 16-bit code reads as 1.
  static constexpr float kDefaultScaleFactor = 3.0518509e-05f;

  CJReadAceBinFile();
  ~CJReadAceBinFile();
  CJReadAceBinFile(const CJReadAceBinFile&) = delete;
  CJReadAceBinFile& operator=(const CJReadAceBinFile&) = delete;

  // Full path of the file (UTF-8); an empty name leaves none.
  void SetFileName(std::string_view name) { fileName_ = name; }
  // Plain setters; the values are checked when a read uses them.
  void SetNumChannels(int numChannels) { numChannels_ = numChannels; }
  // Position (0-based) of the channel to extract within one frame.
  void SetChannel(int channel) { channel_ = channel; }
  void SetIsComplex(bool isComplex) { isComplex_ = isComplex; }
  // kFormatInt16 or kFormatDouble; any other code is refused by the reads.
  void SetDataFormat(int dataFormat) { dataFormat_ = dataFormat; }
  void SetScaleFactor(float scaleFactor) { scaleFactor_ = scaleFactor; }
  void SetSampleRate(double sampleRateHz) { sampleRateHz_ = sampleRateHz; }
  void SetBandwidth(double bandwidthHz) { bandwidthHz_ = bandwidthHz; }
  void SetCenterFreq(double centerFreqHz) { centerFreqHz_ = centerFreqHz; }

  // Counts the whole frames in the file: the samples per channel that ReadData reads.
  void ReadNumDataPoints();
  // Reads every counted sample of the chosen channel into the result block, with the reader's sample
  // rate (time origin 0), centre frequency, bandwidth and complex flag. A failure keeps the result's
  // previous contents.
  void ReadData();

  [[nodiscard]] std::int64_t GetNumDataPoints() const { return numDataPoints_; }
  // The result block, owned by the reader; null before the first ReadData.
  [[nodiscard]] const CJCArrayTD* GetData() const { return result_.get(); }

 private:
  // A buffer from the aligned allocator, kept while later reads need between half its capacity and
  // all of it.
  template <typename T, T* (*Alloc)(int)>
  struct WorkBuffer {
    std::unique_ptr<T[], CJArrayMath::Deleter> data;
    std::int64_t capacity = 0;
    // Makes room for count elements (count ≥ 1 and within int).
    T* Fit(std::int64_t count);
    void Release();
  };

  // Bytes of one raw value in the current data format.
  [[nodiscard]] std::int64_t ValueBytes() const;
  [[nodiscard]] int ValuesPerSample() const { return isComplex_ ? 2 : 1; }
  [[nodiscard]] std::int64_t FrameBytes() const;
  // Raw values in numPoints frames; refuses more than one allocation can hold.
  std::int64_t RawCount(std::int64_t numPoints) const;
  // Refuses a data format other than 1 or 2 and a channel position outside the frame.
  void CheckLayout() const;
  // The raw values of numPoints frames, read from the start of file in one read.
  template <typename T, T* (*Alloc)(int)>
  const T* ReadRaw(WorkBuffer<T, Alloc>& buffer, const CJInputFile& file, std::int64_t numPoints);
  // Picks the chosen channel out of numPoints frames of raw values into the complex buffer.
  template <typename T>
  void Convert(const T* raw, CJComplex* out, std::int64_t numPoints) const;

  std::string fileName_;
  bool isComplex_ = true;
  int numChannels_ = 1;
  int channel_ = 0;
  std::int64_t numDataPoints_ = 0;
  float scaleFactor_ = kDefaultScaleFactor;
  double sampleRateHz_ = 1000000.0;
  double bandwidthHz_ = 800000.0;
  double centerFreqHz_ = 0.0;
  int dataFormat_ = kFormatInt16;

  WorkBuffer<std::int16_t, &CJArrayMath::AllocShortInt> rawInt16_;
  WorkBuffer<double, &CJArrayMath::AllocDouble> rawDouble_;
  WorkBuffer<CJComplex, &CJArrayMath::AllocComplex> samples_;
  std::unique_ptr<CJCArrayTD> result_;
};
