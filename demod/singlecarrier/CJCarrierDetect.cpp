#include "demod/singlecarrier/CJCarrierDetect.h"

#include <cmath>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "demod/singlecarrier/SymbolAngle.h"
#include "demod/singlecarrier/ZoomLine.h"
#include "dsp/CJZoomDFT.h"
#include "dsp/CJFFT.h"
#include "dsp/CJSymbol.h"

namespace {

// The power that strips the modulation of a symbol type, the height (peak over mean magnitude of
// the search window) that its line must exceed, and whether the symbols are brought to magnitude 1
// first. The outer rings of 32- and 64-APSK do not land on the line at power 12; raised with their
// radius to that power they would bury the inner rings' line, at magnitude 1 they only add noise.
struct LineSearch {
  int power;
  float threshold;
  bool unitMagnitude = false;
};

// Power 0: no carrier detection for the type.
LineSearch LineSearchOf(int symbolType) {
  switch (symbolType) {
    case SYMBOL_BPSK:
      return {2, 12.0f};
    case SYMBOL_QPSK:
    case SYMBOL_OQPSK:
    case SYMBOL_16QAM:
    case SYMBOL_64QAM:
    case SYMBOL_256QAM:
      return {4, 6.0f};
    case SYMBOL_DQPSK:
    case SYMBOL_8PSK:
    case SYMBOL_8PSK_ROTATED:
      return {8, 4.5f};
    case SYMBOL_16APSK:
      return {12, 4.0f};
    case SYMBOL_32APSK:
    case SYMBOL_64APSK:
      return {12, 4.0f, true};
    case SYMBOL_256APSK:
      return {32, 4.0f, true};
    default:
      return {0, 0.0f};
  }
}

// Zoom: outputs and half-width in units of the natural resolution Rs / Ns.
constexpr int kCarrierZoomPoints = 101;
constexpr double kCarrierZoomHalfWidth = 2.5;
// How far, in lobes Rs / Ns, the zoomed line may lie from its coarse bin.
constexpr double kCarrierLineLobes = 1.0;
// The points of 8-PSK rotated lie this far round from those of 8-PSK, degrees.
constexpr double kRotated8PSKDeg = 22.5;

// Divides each value other than 0 by its magnitude.
void ToUnitMagnitude(CJComplex* values, int n) {
  for (int k = 0; k < n; ++k) {
    const float magnitude = values[k].Mag();
    if (magnitude > 0.0f) values[k] = {values[k].re / magnitude, values[k].im / magnitude};
  }
}

// Multiplies each value by 1 / the RMS magnitude of all; false (values unchanged) when that is 0.
bool NormaliseRMS(CJComplex* values, int n) {
  const float rms = CJArrayMath::CalcRMSAverage(values, n);
  if (rms <= 0.0f) return false;
  CJArrayMath::ArrayScalarMult(values, 1.0f / rms, n);
  return true;
}

// The constellation phase from the angle of the line at power M, degrees. The square and APSK
// constellations raised to their power land on 180 degrees, the PSK ones with M = 2 and 8 on 0.
double PhaseFromLineAngle(double angleDeg, int power) {
  if (power != 2 && power != 8) {
    return (angleDeg < 0.0 ? angleDeg + 180.0 : angleDeg - 180.0) / power;
  }
  return angleDeg / power;
}

}  // namespace

CJCarrierDetect::CJCarrierDetect() = default;
CJCarrierDetect::~CJCarrierDetect() = default;

double CJCarrierDetect::SearchHalfWidthHz(int symbolType, double symbolRateHz) {
  const int power = LineSearchOf(symbolType).power;
  return power > 0 ? symbolRateHz / (8.0 * power) : 0.0;
}

void CJCarrierDetect::SetInput(const CJComplex* data, int numPoints, double sampleRateHz) {
  input_.Set(data, numPoints, sampleRateHz, "CJCarrierDetect::SetInput");
}

void CJCarrierDetect::SetInput(const CJCArrayTD* block) {
  input_.Set(block, "CJCarrierDetect::SetInput");
}

void CJCarrierDetect::Compute() {
  try {
    found_ = false;
    phaseDeg_ = 0.0f;
    frequencyOffsetHz_ = 0.0;
    if (input_.IsEmpty()) throw CJError("Null pointer to input data.");
    const LineSearch search = LineSearchOf(symbolType_);
    if (search.power == 0) throw CJError("Unknown symbol type.");
    if (oversample_ < 1) throw CJError("Invalid symbol oversample rate.");
    const int numSymbols = GetNumPoints() / oversample_;
    if (numSymbols < 1) throw CJError("Too few symbols to process.");

    if (!fft_) fft_ = std::make_unique<CJFFT>();
    const double symbolRateHz = input_.GetSampleRate() / oversample_;
    const int fftSize = 4 * CJFFT::NextPowerOf2(numSymbols);
    const double binHz = symbolRateHz / fftSize;

    if (symbols_.size() < static_cast<std::size_t>(numSymbols)) symbols_.resize(numSymbols);
    if (spectrum_.size() < static_cast<std::size_t>(fftSize)) spectrum_.resize(fftSize);
    CJComplex* const s = symbols_.data();
    const std::span<const CJComplex> samples = input_.GetSamples();
    for (int k = 0; k < numSymbols; ++k) s[k] = samples[static_cast<std::size_t>(k) * oversample_];
    if (search.unitMagnitude) ToUnitMagnitude(s, numSymbols);
    if (!NormaliseRMS(s, numSymbols)) return;
    for (int k = 0; k < numSymbols; ++k) {
      const CJComplex symbol = s[k];
      for (int m = 1; m < search.power; ++m) s[k] = s[k] * symbol;
    }
    if (!NormaliseRMS(s, numSymbols)) return;

    CJComplex* const spectrum = spectrum_.data();
    CJArrayMath::ZeroFill(spectrum, fftSize);
    CJArrayMath::CopyArray(s, spectrum, numSymbols);
    fft_->ComputeInPlace(spectrum, fftSize, CJFFT::Type::Forward);

    // The window covers bins -L/8 + 1 .. L/8 + 1, in ascending order at index i = bin + L/8 - 1:
    // taken from the transform's own order, so the rest of it is never reordered.
    const int halfWidth = fftSize / 8;
    const int firstBin = 1 - halfWidth;
    const int length = 2 * halfWidth + 1;
    if (window_.size() < static_cast<std::size_t>(length)) window_.resize(length);
    CJComplex* const window = window_.data();
    for (int i = 0; i < length; ++i) {
      const int bin = firstBin + i;
      window[i] = spectrum[bin < 0 ? bin + fftSize : bin];
    }
    const float mean = CJArrayMath::CalcMagAverage(window, length);
    int index = 0;
    const float peak = CJArrayMath::FindMaxMag(window, length, &index);
    if (!(mean > 0.0f && peak / mean > search.threshold)) return;
    found_ = true;
    TakeLine((firstBin + index) * binHz, window[index], search.power);
    if (zoomOn_) Zoom(numSymbols, symbolRateHz, search.power);
  }
  CJ_RETHROW_WITH("CJCarrierDetect::Compute")
}

void CJCarrierDetect::TakeLine(double lineHz, const CJComplex& line, int power) {
  frequencyOffsetHz_ = lineHz / power;
  double phaseDeg = PhaseFromLineAngle(SymbolAngleDeg(line), power);
  if (symbolType_ == SYMBOL_8PSK_ROTATED) phaseDeg += kRotated8PSKDeg;
  phaseDeg_ = static_cast<float>(phaseDeg);
}

void CJCarrierDetect::Zoom(int numSymbols, double symbolRateHz, int power) {
  if (!zoom_) zoom_ = std::make_unique<CJZoomDFT>();
  const double halfWidthHz = kCarrierZoomHalfWidth * symbolRateHz / numSymbols;
  const double centreHz = power * frequencyOffsetHz_;
  const double startHz = centreHz - halfWidthHz;
  const double stepHz = (centreHz + halfWidthHz - startHz) / (kCarrierZoomPoints - 1);
  const ZoomLine line = FindZoomLine(*zoom_, symbols_.data(), numSymbols, 1.0 / symbolRateHz,
                                     startHz, stepHz, kCarrierZoomPoints);
  // A real line peaks within a fraction of a lobe (Rs / Ns) of its coarse bin. A line beyond the
  // search range leaks into it as sidelobes that grow towards the line, so the coarse peak is one
  // of them and the zoom's strongest output lies two lobes or more further out: no carrier of the
  // range, and taking it would leave the block turning.
  if (std::abs(line.frequencyHz - centreHz) > kCarrierLineLobes * symbolRateHz / numSymbols) {
    found_ = false;
    frequencyOffsetHz_ = 0.0;
    phaseDeg_ = 0.0f;
    return;
  }
  TakeLine(line.frequencyHz, line.value, power);
}

void CJCarrierDetect::FreeMemory() {
  input_.Free();
  std::vector<CJComplex>().swap(symbols_);
  std::vector<CJComplex>().swap(spectrum_);
  std::vector<CJComplex>().swap(window_);
  if (zoom_) zoom_->FreeMemory();
  if (fft_) fft_->FreeMemory();
}
