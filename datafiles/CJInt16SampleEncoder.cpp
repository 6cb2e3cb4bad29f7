/*
 * Converts complex samples to 16-bit integers and appends them to the output piece by piece. Each
 * piece is copied into values_, scaled and limited there, converted into integers_ and written
 * before the next one starts, so the caller's points stay unchanged.
 */
#include "datafiles/CJInt16SampleEncoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/CJArrayMath.h"
#include "datafiles/CJAtomicFileWriter.h"

namespace {

// Points per piece: 256 KiB of floats.
constexpr std::size_t kPiecePoints = 32768;
constexpr float kFullScale = 32767.0f;

}  // namespace

void CJInt16SampleEncoder::Write(std::span<const CJComplex> points, float firstFactor,
                                 float secondFactor, CJAtomicFileWriter& out,
                                 const char* writeMessage) {
  // Each point gives two values. 100000 points need buffers of 65536 values and go out as three
  // pieces of 32768 points and one of 1696.
  const std::size_t pieceValues = 2 * std::min(points.size(), kPiecePoints);
  if (values_.size() < pieceValues) {
    values_.resize(pieceValues);
    integers_.resize(pieceValues);
  }
  for (std::size_t first = 0; first < points.size(); first += kPiecePoints) {
    const std::span<const CJComplex> piece =
        points.subspan(first, std::min(kPiecePoints, points.size() - first));
    const int n = static_cast<int>(2 * piece.size());
    std::memcpy(values_.data(), piece.data(), piece.size_bytes());
    CJArrayMath::ArrayScalarMult(values_.data(), firstFactor, n);
    CJArrayMath::ArrayScalarMult(values_.data(), secondFactor, n);
    // The limits must come before the conversion: a scaled value of 40000 would not fit in 16
    // bits.
    CJArrayMath::LimitMaxValue(values_.data(), kFullScale, n);
    CJArrayMath::LimitMinValue(values_.data(), -kFullScale, n);
    CJArrayMath::CopyArray(values_.data(), integers_.data(), n);
    if constexpr (std::endian::native == std::endian::big) {
      for (std::int16_t& v : std::span(integers_.data(), static_cast<std::size_t>(n))) {
        const auto bits = static_cast<std::uint16_t>(v);
        v = static_cast<std::int16_t>(static_cast<std::uint16_t>((bits >> 8) | (bits << 8)));
      }
    }
    out.Write(std::as_bytes(std::span(integers_.data(), static_cast<std::size_t>(n))),
              writeMessage);
  }
}
