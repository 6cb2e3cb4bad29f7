#include "dsp/CJDSPWindow.h"

#include <cmath>
#include <limits>
#include <span>

#include "core/CJError.h"
#include "dsp/DSPMath.h"

namespace {

constexpr char kBadShape[] = "Invalid window shape.";
constexpr char kBadNumPoints[] = "Invalid number of points in window.";

struct Shape {
  float a[4];         // cosine-sum coefficients a0 .. a3 (shapes 1 to 5)
  double alpha;       // Gaussian width parameter (shapes 6 to 8), 0 for the cosine sums
  double rbwFactor;   // 3 dB bandwidth in FFT bins
  double timeFactor;  // time resolution per window length
};

constexpr Shape kShapes[CJDSPWindow::kMaxShape] = {
    {{1.0f, 0.0f, 0.0f, 0.0f}, 0.0, 0.886, 1.0},                    // rectangular
    {{0.5f, 0.5f, 0.0f, 0.0f}, 0.0, 1.441, 0.364},                  // Hann
    {{0.54348f, 0.45652f, 0.0f, 0.0f}, 0.0, 1.293, 0.383},          // Hamming
    {{0.42323f, 0.49755f, 0.07922f, 0.0f}, 0.0, 1.623, 0.291},      // 3-term Blackman-Harris
    {{0.35875f, 0.48829f, 0.14128f, 0.01168f}, 0.0, 1.899, 0.244},  // 4-term Blackman-Harris
    {{0.0f, 0.0f, 0.0f, 0.0f}, 2.78, 1.5, 0.299},                   // Gaussian, -50 dB
    {{0.0f, 0.0f, 0.0f, 0.0f}, 3.46, 1.839, 0.24},                  // Gaussian, -70 dB
    {{0.0f, 0.0f, 0.0f, 0.0f}, 4.3, 2.281, 0.193},                  // Gaussian, -100 dB
};

bool IsValidShape(int shape) {
  return shape >= CJDSPWindow::kMinShape && shape <= CJDSPWindow::kMaxShape;
}

const Shape& ShapeOf(int shape, const char* context) {
  if (!IsValidShape(shape)) throw CJError(kBadShape, context);
  return kShapes[shape - 1];
}

float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }

// Periodic cosine sum divided by a0, so its mean is 1; single precision as the window has always
// been computed.
void FillCosineSum(const Shape& shape, std::span<float> w) {
  const float a0 = shape.a[0];
  const float a1 = shape.a[1];
  const float a2 = shape.a[2];
  const float a3 = shape.a[3];
  const float step = static_cast<float>(kTwoPi12Digits / static_cast<double>(w.size()));
  for (std::size_t i = 0; i < w.size(); ++i) {
    const float x = static_cast<float>(i) * step;
    w[i] = (a0 - a1 * Cos(x) + a2 * Cos(2.0f * x) - a3 * Cos(3.0f * x)) / a0;
  }
}

// exp(-0.5 ((i - b) alpha / b)^2) with b = (N - 1) / 2, symmetric about b, divided by its mean. A
// single point has no width and is 1.
void FillGaussian(double alpha, std::span<float> w) {
  const double b = (static_cast<double>(w.size()) - 1.0) * 0.5;
  if (w.size() == 1) {
    w[0] = 1.0f;
    return;
  }
  double sum = 0.0;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const double u = (static_cast<double>(i) - b) * alpha / b;
    const double value = std::exp(-0.5 * u * u);
    w[i] = static_cast<float>(value);
    sum += value;
  }
  const float mean = static_cast<float>(sum / static_cast<double>(w.size()));
  for (float& v : w) v /= mean;
}

}  // namespace

CJDSPWindow::CJDSPWindow() = default;
CJDSPWindow::~CJDSPWindow() = default;

void CJDSPWindow::SetShape(int shape) {
  if (!IsValidShape(shape)) throw CJError(kBadShape, "CJDSPWindow::SetShape");
  shape_ = shape;
}

void CJDSPWindow::SetNumPoints(int numPoints) {
  if (numPoints <= 0) throw CJError(kBadNumPoints, "CJDSPWindow::SetNumPoints");
  numPoints_ = numPoints;
}

void CJDSPWindow::Make() {
  try {
    values_.reset();
    complexValues_.reset();
    madePoints_ = 0;
    if (numPoints_ < 1) throw CJError(kBadNumPoints);
    values_.reset(CJArrayMath::AllocFloat(numPoints_));
    complexValues_.reset(CJArrayMath::AllocComplex(numPoints_));
    const std::span<float> w(values_.get(), static_cast<std::size_t>(numPoints_));
    const Shape& shape = kShapes[shape_ - 1];
    if (shape.alpha > 0.0) {
      FillGaussian(shape.alpha, w);
    } else {
      FillCosineSum(shape, w);
    }
    CJArrayMath::CopyArray(values_.get(), complexValues_.get(), numPoints_);
    madePoints_ = numPoints_;
  }
  CJ_RETHROW_WITH("CJDSPWindow::Make")
}

void CJDSPWindow::Apply(CJComplex* data, int numPoints) const {
  try {
    if (data == nullptr) throw CJError("Invalid pointer.");
    if (madePoints_ == 0) throw CJError("No window function.");
    // Compared with the window that exists, not the N last set: a block never outruns the window.
    if (numPoints != madePoints_) throw CJError(kBadNumPoints);
    CJArrayMath::ArrayMult(data, complexValues_.get(), numPoints);
  }
  CJ_RETHROW_WITH("CJDSPWindow::Apply")
}

double CJDSPWindow::ComputeNBW(double sampleRateHz) const {
  try {
    if (sampleRateHz <= 0.0) throw CJError("Invalid sample rate.");
    if (madePoints_ == 0) throw CJError("No window function.");
    const int n = madePoints_;
    const std::unique_ptr<float[], CJArrayMath::Deleter> squares(CJArrayMath::AllocFloat(n));
    CJArrayMath::ArrayMult(values_.get(), values_.get(), squares.get(), n);
    const double points = static_cast<double>(n);
    const double mean = static_cast<double>(CJArrayMath::Sum(values_.get(), n)) / points;
    const double meanSquare = static_cast<double>(CJArrayMath::Sum(squares.get(), n)) / points;
    return meanSquare / (mean * mean) / (points / sampleRateHz);
  }
  CJ_RETHROW_WITH("CJDSPWindow::ComputeNBW")
}

float CJDSPWindow::GetValue(int index) const {
  if (index < 0 || index >= madePoints_) return 0.0f;
  return values_[static_cast<std::size_t>(index)];
}

int CJDSPWindow::CalcNumPointsFromRBW(double sampleRateHz, double rbwHz, int shape) {
  const double points =
      ShapeOf(shape, "CJDSPWindow::CalcNumPointsFromRBW").rbwFactor / rbwHz * sampleRateHz + 0.5;
  // Truncation of a value outside the int range is undefined: saturate (NaN gives 0).
  constexpr double kLargest = std::numeric_limits<int>::max();
  constexpr double kSmallest = std::numeric_limits<int>::min();
  if (!(points == points)) return 0;
  if (points >= kLargest) return std::numeric_limits<int>::max();
  if (points <= kSmallest) return std::numeric_limits<int>::min();
  return static_cast<int>(points);
}

double CJDSPWindow::CalcRBWFromNumPoints(double sampleRateHz, int numPoints, int shape) {
  return ShapeOf(shape, "CJDSPWindow::CalcRBWFromNumPoints").rbwFactor /
         (static_cast<double>(numPoints) / sampleRateHz);
}

double CJDSPWindow::CalcTimeResolution(double sampleRateHz, int numPoints, int shape) {
  return static_cast<double>(numPoints) / sampleRateHz *
         ShapeOf(shape, "CJDSPWindow::CalcTimeResolution").timeFactor;
}
