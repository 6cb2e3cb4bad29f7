#pragma once

#include <span>
#include <vector>

#include "core/CJComplex.h"

class CJZoomDFT;
class CJFFT;
class CJFArrayTD;

// The spectral line at the symbol rate that a squared signal carries (the squared magnitude of a
// PSK/QAM block, the squared frequency of an FSK burst), shared by the clock detectors. Its phase
// gives the timing: the line's maxima lie at t = m / rate - phase / (2 pi rate).

// Frequency and timing of one clock line.
struct ClockLine {
  double rateHz = 0.0;
  double timingSec = 0.0;
};

// Seconds from the phase of the line at rateHz: phase / (2 pi) / rate; 0 without a rate.
double ClockTiming(const CJComplex& line, double rateHz);

// spectrum := the FFT of values zero-padded to NextPowerOf2(size), scaled by 1 / size, so that a
// line of amplitude A has magnitude A / 2. values must not be empty.
void ClockSpectrum(CJFFT& fft, std::span<const float> values, std::vector<CJComplex>& spectrum);

// How far the line at bin lag of a squared block stands above what its pairs of frequencies give
// at random phases. spectrum is the block's FFT X of L points (numPoints samples zero-padded); the
// squared block's spectrum at lag is sum_k X[k] X*[k - lag] / L. Returns the power of that sum
// over sum_k |X[k]|^2 |X[k - lag]|^2, times numPoints / L for the neighbouring bins that the
// zero-padding ties together: about 1 for pairs of random phase (noise; the lines every Rs / P
// that symbols repeating every P symbols put beside the clock line), and about the number of pairs
// for pairs in phase (the clock line, whose pairs at the band's edges all carry the timing's
// phase); 0 when no pair has power.
float LineCoherence(std::span<const CJComplex> spectrum, int lag, int numPoints);

// Refines a line near centreHz: a zoom (CJZoomDFT) of values (taken at sampleRateHz) over numPoints
// frequencies spanning +-2.5 sampleRate / size; the strongest, refined between the outputs
// (FindZoomLine), is returned.
ClockLine ZoomClockLine(CJZoomDFT& zoom, std::span<const float> values, double sampleRateHz,
                        double centreHz, int numPoints);

// Frees a zoom's working memory when it leaves scope, whatever the outcome: the FSK detectors
// keep none between blocks.
class ZoomRelease {
 public:
  explicit ZoomRelease(CJZoomDFT& zoom) : zoom_(zoom) {}
  ~ZoomRelease();
  ZoomRelease(const ZoomRelease&) = delete;
  ZoomRelease& operator=(const ZoomRelease&) = delete;

 private:
  CJZoomDFT& zoom_;
};

// The squared frequency signal scaled to mean 1, which the FSK clock detectors search: false when
// the signal has no power at all (no line can exist). Checks: "Null pointer to input data." (no
// values), "Invalid number of input points.", "Invalid sample rate.".
bool NormalisedSquares(const CJFArrayTD& signal, std::vector<float>& squares);
