#include "demod/singlecarrier/ClockLine.h"

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "core/CJFArrayTD.h"
#include "demod/singlecarrier/ZoomLine.h"
#include "dsp/CJFFT.h"
#include "dsp/CJZoomDFT.h"
#include "dsp/DSPMath.h"

namespace {

// Half-width of a zoom in units of the natural resolution fs / N.
constexpr double kClockLineZoomHalfWidth = 2.5;

}  // namespace

double ClockTiming(const CJComplex& line, double rateHz) {
  return rateHz > 0.0 ? line.Phase() / kTwoPi12Digits / rateHz : 0.0;
}

void ClockSpectrum(CJFFT& fft, std::span<const float> values, std::vector<CJComplex>& spectrum) {
  const int n = static_cast<int>(values.size());
  const int fftSize = CJFFT::NextPowerOf2(n);
  spectrum.assign(static_cast<std::size_t>(fftSize), CJComplex());
  CJArrayMath::CopyArray(values.data(), spectrum.data(), n);
  fft.Compute(spectrum.data(), n, CJFFT::Type::Forward);
  CJArrayMath::ArrayScalarMult(fft.GetOutputData(), 1.0f / static_cast<float>(n), spectrum.data(),
                               fftSize);
}

ClockLine ZoomClockLine(CJZoomDFT& zoom, std::span<const float> values, double sampleRateHz,
                        double centreHz, int numPoints) {
  const int n = static_cast<int>(values.size());
  const double halfWidthHz = kClockLineZoomHalfWidth * sampleRateHz / n;
  const double stepHz = 2.0 * halfWidthHz / (numPoints - 1);
  const ZoomLine zoomed = FindZoomLine(zoom, values.data(), n, 1.0 / sampleRateHz,
                                       centreHz - halfWidthHz, stepHz, numPoints);
  return ClockLine{zoomed.frequencyHz, ClockTiming(zoomed.value, zoomed.frequencyHz)};
}

ZoomRelease::~ZoomRelease() { zoom_.FreeMemory(); }

bool NormalisedSquares(const CJFArrayTD& signal, std::vector<float>& squares) {
  if (signal.GetData() == nullptr) throw CJError("Null pointer to input data.");
  const int n = signal.GetNumPoints();
  if (n < 1) throw CJError("Invalid number of input points.");
  if (signal.GetSampleRate() <= 0.0) throw CJError("Invalid sample rate.");
  squares.assign(signal.GetData(), signal.GetData() + n);
  CJArrayMath::ArrayMult(squares.data(), squares.data(), n);
  const float sum = CJArrayMath::Sum(squares.data(), n);
  if (!(sum > 0.0f)) return false;
  CJArrayMath::ArrayScalarMult(squares.data(), static_cast<float>(n) / sum, n);
  return true;
}
