#include "demod/ofdm/CJTransformPrecoder.h"

#include <cmath>

#include "core/CJArrayMath.h"
#include "core/CJError.h"

CJTransformPrecoder::CJTransformPrecoder() = default;

CJTransformPrecoder::~CJTransformPrecoder() = default;

void CJTransformPrecoder::DecodeBlocks(const CJComplex* values, int count, int numSubcarriers,
                                       double spacingHz, double timeTolerance) {
  if (values == nullptr) throw CJError("Null pointer to input data.");
  if (count < 1 || numSubcarriers < 1 || count % numSubcarriers != 0)
    throw CJError("Invalid number of input symbols.");
  const double timeStep = 1.0 / (numSubcarriers * spacingHz);
  const CJCZTGrid::Grid grid{CJCZT::Type::FreqToTime, 0.0, timeStep, numSubcarriers, 0.0, spacingHz,
                             numSubcarriers};
  const float unitaryScale =
      static_cast<float>(1.0 / std::sqrt(static_cast<double>(numSubcarriers)));
  output_.Refill(count, {SourceBytes(values, count)}, [&](CJComplex* out) {
    for (int first = 0; first < count; first += numSubcarriers) {
      const std::span<const CJComplex> block =
          transform_.Transform(grid, timeTolerance * timeStep, values + first);
      CJArrayMath::ArrayScalarMult(block.data(), unitaryScale, out + first, numSubcarriers);
    }
  });
}
