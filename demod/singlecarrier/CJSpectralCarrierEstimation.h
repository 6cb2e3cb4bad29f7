#pragma once

#include <memory>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CJComplex.h"

class CJDSPWindow;
class CJFFT;

// Carrier estimate from the spectrum alone: the centre of the band that holds a given percentage
// of the block's power, from a Gaussian-windowed, averaged power spectrum with 4-fold zero padding.
// The band edges are fractional bin positions, so the estimate resolves a fraction of a bin.
class CJSpectralCarrierEstimation {
 public:
  CJSpectralCarrierEstimation();
  ~CJSpectralCarrierEstimation();
  CJSpectralCarrierEstimation(const CJSpectralCarrierEstimation&) = delete;
  CJSpectralCarrierEstimation& operator=(const CJSpectralCarrierEstimation&) = delete;

  // The block, not owned.
  void SetInput(const CJCArrayTD* input) { input_ = input; }
  // 100 averages (default true); otherwise SetNumAverages (at least 1).
  void SetAutoAverages(bool on) { autoAverages_ = on; }
  void SetNumAverages(int numAverages) { numAverages_ = numAverages; }
  // RBW = sample rate / 400 (default true); otherwise SetRBW.
  void SetAutoRBW(bool on) { autoRBW_ = on; }
  void SetRBW(double rbwHz) { rbwHz_ = rbwHz; }
  // % of the power inside the band (default 98).
  void SetPowerPercentage(float percent) { powerPercentage_ = percent; }

  // Clears the three results, checks the input ("Null pointer to input data.", "Invalid number of
  // input points.", "Invalid sample rate."), then ComputeAvgSpectrum and EstimateCenterFreq.
  void Compute();
  // The averaged power spectrum, ascending frequency. Also "Invalid resolution bandwidth.".
  void ComputeAvgSpectrum();
  // Band edges and centre from the averaged spectrum.
  void EstimateCenterFreq();
  // A Gaussian window of numPoints; numPoints <= 0: "Invalid number of points for the window
  // function.".
  void MakeWindow(int numPoints);

  [[nodiscard]] int GetFFTLength() const { return fftLength_; }
  [[nodiscard]] int GetNumAverages() const { return numAverages_; }
  // Hz relative to the block's centre: bin 0 and the last bin (+fs/2); fs / M.
  [[nodiscard]] double GetStartFrequency() const { return startFreqHz_; }
  [[nodiscard]] double GetStopFrequency() const { return stopFreqHz_; }
  [[nodiscard]] double GetFrequencyStep() const { return freqStepHz_; }
  // Hz: requested (written when automatic or corrected) and actual resolution bandwidth.
  [[nodiscard]] double GetRBW() const { return rbwHz_; }
  [[nodiscard]] double GetActualRBW() const { return actualRBWHz_; }
  [[nodiscard]] double GetOccupiedBandwidth() const { return occupiedBandwidthHz_; }
  // Hz, band centre relative to the block's centre frequency, and as an absolute frequency.
  [[nodiscard]] double GetCenterOffset() const { return centerOffsetHz_; }
  [[nodiscard]] double GetCarrierFrequency() const { return carrierFreqHz_; }
  // The averaged power spectrum, M values from the start frequency.
  [[nodiscard]] const std::vector<float>& GetAverageSpectrum() const { return average_; }

 private:
  void CheckInput() const;

  bool autoAverages_ = true;
  bool autoRBW_ = true;
  int fftLength_ = 0;
  int numAverages_ = 0;
  float powerPercentage_ = 98.0F;
  double startFreqHz_ = 0.0;
  double stopFreqHz_ = 0.0;
  double freqStepHz_ = 0.0;
  double rbwHz_ = 0.0;
  double actualRBWHz_ = 0.0;
  double occupiedBandwidthHz_ = 0.0;
  double centerOffsetHz_ = 0.0;
  double carrierFreqHz_ = 0.0;
  std::vector<float> power_;
  std::vector<float> average_;
  std::vector<float> forwardSum_;
  std::vector<float> backwardSum_;
  std::vector<CJComplex> segment_;
  const CJCArrayTD* input_ = nullptr;
  std::unique_ptr<CJDSPWindow> window_;
  std::unique_ptr<CJFFT> fft_;
};
