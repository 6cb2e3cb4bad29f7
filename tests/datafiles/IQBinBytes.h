#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/CJComplex.h"

// Builds ".iqbin" files byte by byte, independently of the writer under test.
namespace iqbin {

template <typename T>
void Put(std::string& bytes, T value) {
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.append(raw, sizeof(T));
}

// The 32-byte header.
inline std::string Header(std::int32_t version, std::int32_t numSamples, double sampleRateHz,
                          double timeOriginSec, double centerFreqHz) {
  std::string bytes;
  Put(bytes, version);
  Put(bytes, numSamples);
  Put(bytes, sampleRateHz);
  Put(bytes, timeOriginSec);
  Put(bytes, centerFreqHz);
  return bytes;
}

// A 1024-byte extra header whose first bytes are record.
inline std::string Extra(const std::string& record = {}) {
  std::string bytes = record;
  bytes.resize(1024, '\0');
  return bytes;
}

inline std::string Samples(const std::vector<CJComplex>& samples) {
  std::string bytes;
  for (const CJComplex& s : samples) {
    Put(bytes, s.re);
    Put(bytes, s.im);
  }
  return bytes;
}

// Sample k is (k + 0.25, -2k): every sample distinct and exact in float.
inline std::vector<CJComplex> Ramp(int n, int first = 0) {
  std::vector<CJComplex> samples;
  for (int k = first; k < first + n; ++k) {
    samples.emplace_back(static_cast<float>(k) + 0.25f, -2.0f * static_cast<float>(k));
  }
  return samples;
}

// A complete file: header of the given version with numSamples, the extra header for version 2,
// then the samples.
inline std::string File(std::int32_t version, const std::vector<CJComplex>& samples,
                        double sampleRateHz, double timeOriginSec, double centerFreqHz,
                        const std::string& record = {}) {
  std::string bytes = Header(version, static_cast<std::int32_t>(samples.size()), sampleRateHz,
                             timeOriginSec, centerFreqHz);
  if (version == 2) bytes += Extra(record);
  return bytes + Samples(samples);
}

}  // namespace iqbin
