#pragma once

#include <memory>
#include <span>
#include <utility>

#include "dsp/CJGrowBuffer.h"
#include "dsp/CJSpectrumAverager.h"
#include "dsp/CJSpectrumSettings.h"

class CJCArrayTD;
class CJFArrayFD;
struct CJSpectrumMeasResults;

// The averaged spectrum (as CJAvgSpectrum, but automatic limits of +-bw/2, or +-fs/2 when the
// bandwidth is within 1 Hz of 0, for real blocks too) with an optional max-hold spectrum and the
// measurements of the measured-results window: noise floor, the level of the signal's flat top,
// C/N, C/No, carrier power and occupied bandwidth with its centre.
//
// Settings (the inherited spectrum settings and the fields below) and results are plain fields
// that callers set and read directly. Results are reset by every Compute and belong to it only when
// valid is true; a measurement that finds no band is not an error, it leaves valid false. Errors
// leave with "CJVSAAvgSpectrum::<Method>" on their trail.
class CJVSAAvgSpectrum : public CJSpectrumSettings {
 public:
  // Ways of finding the occupied band (bwMethod; the numbers are kept in settings).
  static constexpr int kBWMethodDBDown = 1;             // 3 dB below the flat-top level
  static constexpr int kBWMethodIntegPowerFlatTop = 2;  // integrated power inside the signal
  static constexpr int kBWMethodIntegPower = 3;         // integrated power over the whole span

  CJVSAAvgSpectrum();
  ~CJVSAAvgSpectrum();
  CJVSAAvgSpectrum(const CJVSAAvgSpectrum&) = delete;
  CJVSAAvgSpectrum& operator=(const CJVSAAvgSpectrum&) = delete;

  // Resets the results, computes the spectra (the checks and messages of CJAvgSpectrum::Compute)
  // and, when measurementsOn, DoPowerMeas and the bwMethod's measurement; when both succeed and
  // the noise floor is above zero, sets C/N (when the flat top lies above the floor), C/No and
  // valid.
  void Compute();
  // On avgSpectrum: noise floor (noiseLevelLow, noiseLevelHigh, noiseLevel), peakIndex and
  // signalLevel; false when no flat top was found. Throws "Null pointer to average spectrum data."
  // without a spectrum and "Invalid number of input points." (trail "CJArrayMath::FindMin") for a
  // spectrum of one point.
  bool DoPowerMeas();
  // Occupied band, its centre and the carrier power on avgSpectrum by the three methods (the two
  // but the last after DoPowerMeas); false when there is no band. Same spectrum errors.
  bool DoBWMeasBydBDown();
  bool DoBWMeasByIntegPowerFlatTop();
  bool DoBWMeasByIntegPower();
  // valid, C/N, C/No, carrier power and occupied bandwidth as the results record holds them.
  [[nodiscard]] CJSpectrumMeasResults GetResults() const;

  // Settings besides the spectrum settings.
  bool measurementsOn = true;  // run the measurements after the spectrum
  bool maxHoldOn = false;      // also keep the per-point maximum over the segments
  float powerPercent = 98.0f;  // % of the power inside the band for the integrated-power methods
  int bwMethod = kBWMethodIntegPower;
  const CJCArrayTD* input = nullptr;  // the block, not owned; alive and unchanged during Compute

  // Results.
  bool valid = false;                           // the results below belong to the last Compute
  int peakIndex = 0;                            // strongest point of the smoothed spectrum
  float signalLevel = 0.0f;                     // W per point over the signal's flat top
  float noiseLevel = 0.0f;                      // W per point, mean of the two halves below
  float noiseLevelLow = 0.0f;                   // W per point in the lower half of the span
  float noiseLevelHigh = 0.0f;                  // W per point in the upper half of the span
  float carrierToNoise = 0.0f;                  // dB
  float carrierToNoiseDensity = 0.0f;           // dB-Hz
  float carrierPowerW = 0.0f;                   // W
  float carrierPower = 0.0f;                    // dBm; -200 when there is none
  double noiseBW = 0.0;                         // Hz, of the window
  double occupiedBW = 0.0;                      // Hz
  double occupiedBWCenterFreq = 0.0;            // Hz, absolute
  std::unique_ptr<CJFArrayFD> avgSpectrum;      // W per point; created by the first Compute
  std::unique_ptr<CJFArrayFD> maxHoldSpectrum;  // W per point; created by a Compute with max hold

 private:
  // A band in points of a spectrum: its edges (fractional) and the sum of its points' power.
  struct Band {
    double left;
    double right;
    double powerSum;
  };

  // Whether the n points of p cover exactly one period of the last Compute's sample rate: the first
  // and the last point are then one frequency (-fs/2 and +fs/2) and the points are circular.
  [[nodiscard]] bool CoversWholePeriod(std::span<const float> p) const;
  // The weight of p's first and last point in a band first .. last of p: a band over a whole
  // period holds its one end frequency twice, so each of the two counts half.
  [[nodiscard]] double EndPointWeight(std::span<const float> p, int first, int last) const;
  // Edges in points of the band that holds powerPercent of the power of p's points first .. last
  // (the others count as zero), and that power.
  [[nodiscard]] Band MeasureIntegratedPower(std::span<const float> p, int first, int last) const;
  // The band inside the signal around peak: down to the floor (low below, high above the peak) or
  // to an end of p.
  [[nodiscard]] static std::pair<int, int> FlatTopRange(std::span<const float> p, int peak,
                                                        float low, float high);
  // No occupied band and no carrier power.
  void ResetBand();
  // Sets the occupied band from its edges in points and the carrier power from the power of its
  // points.
  void SetBand(double left, double right, double bandPowerSum);

  CJSpectrumAverager averager_;
  CJGrowBuffer<float> smoothed_;
  CJGrowBuffer<float> rotated_;  // the spectrum turned by half a period, for a band across its ends
  double sampleRateHz_ = 0.0;    // of the last Compute's input
};
