#pragma once

#include <memory>
#include <vector>

#include "core/CJComplex.h"
#include "demod/singlecarrier/SampleCopy.h"

class CJCArrayTD;
class CJZoomDFT;
class CJFFT;

// Estimates the residual carrier of a block already resampled to a whole number of samples per
// symbol with a symbol instant on sample 0. One sample per symbol is raised to the power M that
// strips the modulation (BPSK 2; QPSK, OQPSK and the square QAMs 4; DQPSK and both 8-PSKs 8;
// 16-APSK 12; 32- and 64-APSK 12 and 256-APSK 32, each symbol first brought to magnitude 1, so
// that the rings the power strips carry the line), which leaves a spectral line at M times the
// carrier offset. The line is found in an FFT of 4 x NextPowerOf2(symbols) points within
// +-Rs / (8 M) and refined by a 101-point zoom (CJZoomDFT) over +-2.5 Rs / (M Ns) in steps of
// 0.05 Rs / (M Ns), then between the zoom's outputs (see FindZoomLine). Its angle over M, measured there, is the constellation phase, known
// modulo 360 / M degrees.
// Calling order per block: SetOversample, SetSymbolType, SetInput, Compute. The buffers and plans
// are kept for the next block of the same size until FreeMemory.
class CJCarrierDetect {
 public:
  CJCarrierDetect();
  ~CJCarrierDetect();
  CJCarrierDetect(const CJCarrierDetect&) = delete;
  CJCarrierDetect& operator=(const CJCarrierDetect&) = delete;

  // Refine a detected line with the zoom (default true); off, the offset keeps the
  // resolution of the FFT bin.
  void SetZoomOn(bool zoomOn) { zoomOn_ = zoomOn; }
  // Samples per symbol of the input, >= 1 (default 1).
  void SetOversample(int oversample) { oversample_ = oversample; }
  // SymbolType of the block.
  void SetSymbolType(int symbolType) { symbolType_ = symbolType; }

  // Copies numPoints samples taken at sampleRateHz. Checks: "Null pointer to input data.",
  // "Invalid number of input points." (numPoints <= 0), "Invalid sample rate." (<= 0); on an error
  // the previous copy stays. "CJCarrierDetect::SetInput" on the trail.
  void SetInput(const CJComplex* data, int numPoints, double sampleRateHz);
  // The same from a block's samples, count and rate ("Null pointer to input data." for null).
  void SetInput(const CJCArrayTD* block);

  // Estimates found, frequency offset and phase (0, 0 and not found first). A line must stand
  // above the mean magnitude of the search window by 12 (M = 2), 6 (M = 4), 4.5 (M = 8) or 4
  // (M = 12 and 32) and, zoomed, peak within one lobe Rs / Ns of its coarse bin, which the
  // sidelobes of a line beyond the search range do not; without one, or for an all-zero block, the
  // result is not found, with no error.
  // Errors: "Null pointer to input data.", "Unknown symbol type.", "Invalid symbol oversample
  // rate." (< 1), those of the transforms (the zoom needs two symbols), with
  // "CJCarrierDetect::Compute" on the trail.
  void Compute();
  // Frees the input copy, the work buffers and the transforms' working memory.
  void FreeMemory();

  // Half the span of carrier offsets that Compute searches for a symbol type at symbolRateHz
  // symbols a second, Rs / (8 M); 0 for a type it refuses.
  [[nodiscard]] static double SearchHalfWidthHz(int symbolType, double symbolRateHz);

  // A carrier line was found by the last Compute.
  [[nodiscard]] bool IsFound() const { return found_; }
  // Carrier offset of the input, Hz; the block is corrected by shifting it by minus this value.
  [[nodiscard]] double GetFrequencyOffset() const { return frequencyOffsetHz_; }
  // Constellation phase at sample 0, degrees: within +-180 / M, for 8-PSK rotated of its own
  // constellation (whose points lie at 22.5 + 45k degrees).
  [[nodiscard]] float GetPhase() const { return phaseDeg_; }
  [[nodiscard]] int GetNumPoints() const { return input_.GetNumPoints(); }
  [[nodiscard]] double GetSampleRate() const { return input_.GetSampleRate(); }

 private:
  // The line's offset (Hz) and phase (degrees) from its position at power M and its angle.
  void TakeLine(double lineHz, const CJComplex& line, int power);
  // Refines a coarse line with the zoom over the powered symbols; a zoomed peak more than a lobe
  // from the coarse one is a line beyond the search range, and the result becomes not found.
  void Zoom(int numSymbols, double symbolRateHz, int power);

  bool zoomOn_ = true;
  bool found_ = false;
  int oversample_ = 1;
  float phaseDeg_ = 0.0f;
  double frequencyOffsetHz_ = 0.0;
  int symbolType_ = 0;
  std::vector<CJComplex> symbols_;   // one sample per symbol, raised to the power M; grows only
  std::vector<CJComplex> spectrum_;  // the powered symbols zero-padded, then their FFT; grows only
  std::vector<CJComplex> window_;    // the searched bins of spectrum_ in ascending order; grows only
  SampleCopy input_;
  std::unique_ptr<CJZoomDFT> zoom_;  // made on first use
  std::unique_ptr<CJFFT> fft_;
};
