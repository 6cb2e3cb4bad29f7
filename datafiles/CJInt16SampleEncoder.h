#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/CJComplex.h"

class CJAtomicFileWriter;

// Writes blocks of samples as little-endian signed 16-bit I/Q pairs, the form of the R&S capture
// files: every component times the factors (in single precision, one after the other), limited to
// +-32767 (-32768 is never written) and rounded to the nearest integer, halves to the even one.
// Works through a block in pieces, so its buffers stay small and are kept from one block to the
// next.
class CJInt16SampleEncoder {
 public:
  // Appends the encoded points to out; a failed write throws CJError(writeMessage, code 4).
  void Write(std::span<const CJComplex> points, float firstFactor, float secondFactor,
             CJAtomicFileWriter& out, const char* writeMessage);

 private:
  std::vector<float> values_;
  std::vector<std::int16_t> integers_;
};
