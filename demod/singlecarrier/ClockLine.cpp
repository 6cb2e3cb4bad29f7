#include "demod/singlecarrier/ClockLine.h"

#include <algorithm>
#include <cmath>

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

// Hands visit(k, re, im) the twiddles e^(-j 2 pi k / size) for k = 0 .. last in order: a
// double-precision rotation restarted from exact values every few hundred points (a sine and
// cosine per point would cost ten times as much).
template <typename Visit>
void ForEachTwiddle(int size, int last, Visit visit) {
  constexpr int kTwiddleExact = 256;
  const double step = -kTwoPi12Digits / size;
  const double stepRe = std::cos(step);
  const double stepIm = std::sin(step);
  for (int start = 0; start <= last; start += kTwiddleExact) {
    double re = std::cos(start * step);
    double im = std::sin(start * step);
    const int end = std::min(start + kTwiddleExact - 1, last);
    for (int k = start; k <= end; ++k) {
      visit(k, re, im);
      const double next = re * stepRe - im * stepIm;
      im = re * stepIm + im * stepRe;
      re = next;
    }
  }
}

}  // namespace

double ClockTiming(const CJComplex& line, double rateHz) {
  return rateHz > 0.0 ? line.Phase() / kTwoPi12Digits / rateHz : 0.0;
}

void ClockSpectrum(CJFFT& fft, std::span<const float> values, std::vector<CJComplex>& spectrum) {
  const int n = static_cast<int>(values.size());
  const int fftSize = CJFFT::NextPowerOf2(n);
  const float scale = 1.0f / static_cast<float>(n);
  spectrum.resize(static_cast<std::size_t>(fftSize));
  if (fftSize == 1) {
    spectrum[0] = CJComplex(values[0] * scale, 0.0f);
    return;
  }
  // The values are real: as h = L / 2 complex points z[m] = x[2m] + j x[2m+1] they take a
  // transform of half the length, whose bins Z[k] and Z[h-k] give X[k] = E + W^k O with
  // E = (Z[k] + Z*[h-k]) / 2, O = (Z[k] - Z*[h-k]) / 2j and W = e^(-j 2 pi / L); the upper half is
  // the conjugate of the lower.
  const int half = fftSize / 2;
  CJComplex* const x = spectrum.data();
  const int numPairs = (n + 1) / 2;
  for (int m = 0; m < n / 2; ++m) x[m] = CJComplex(values[2 * m], values[2 * m + 1]);
  if (n % 2 != 0) x[numPairs - 1] = CJComplex(values[n - 1], 0.0f);
  fft.Compute(x, numPairs, CJFFT::Type::Forward);
  const CJComplex* const z = fft.GetOutputData();
  x[0] = CJComplex((z[0].re + z[0].im) * scale, 0.0f);
  x[half] = CJComplex((z[0].re - z[0].im) * scale, 0.0f);
  const float halfScale = 0.5f * scale;
  ForEachTwiddle(fftSize, half / 2, [&](int k, double wRe, double wIm) {
    if (k == 0) return;
    const CJComplex a = z[k];
    const CJComplex b = z[half - k];
    // E and O of bin k; those of bin h - k are their conjugates, with W^(h-k) = -conj(W^k).
    const float eRe = a.re + b.re;
    const float eIm = a.im - b.im;
    const float oRe = a.im + b.im;
    const float oIm = b.re - a.re;
    const float tRe = static_cast<float>(wRe * oRe - wIm * oIm);
    const float tIm = static_cast<float>(wRe * oIm + wIm * oRe);
    x[k] = CJComplex((eRe + tRe) * halfScale, (eIm + tIm) * halfScale);
    x[half - k] = CJComplex((eRe - tRe) * halfScale, (tIm - eIm) * halfScale);
  });
  for (int k = 1; k < half; ++k) x[fftSize - k] = CJComplex(x[k].re, -x[k].im);
}

float LineCoherence(std::span<const CJComplex> spectrum, int lag, int numPoints) {
  const std::size_t size = spectrum.size();
  const std::size_t shift = static_cast<std::size_t>(lag) % size;
  double lineRe = 0.0;
  double lineIm = 0.0;
  double pairs = 0.0;
  // Pairs X[k] X*[k - lag], the lag taken round the spectrum's end.
  const auto addPairs = [&](std::size_t first, std::size_t last, std::size_t firstPartner) {
    for (std::size_t k = first, j = firstPartner; k < last; ++k, ++j) {
      const CJComplex a = spectrum[k];
      const CJComplex b = spectrum[j];
      const double re = static_cast<double>(a.re) * b.re + static_cast<double>(a.im) * b.im;
      const double im = static_cast<double>(a.im) * b.re - static_cast<double>(a.re) * b.im;
      lineRe += re;
      lineIm += im;
      pairs += re * re + im * im;
    }
  };
  addPairs(shift, size, 0);
  addPairs(0, shift, size - shift);
  if (!(pairs > 0.0)) return 0.0f;
  const double linePower = lineRe * lineRe + lineIm * lineIm;
  return static_cast<float>(linePower / pairs * numPoints / static_cast<double>(size));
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
