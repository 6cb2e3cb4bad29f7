#pragma once

#include <memory>
#include <span>
#include <vector>

#include "core/CJComplex.h"
#include "demod/singlecarrier/SampleCopy.h"

class CJCArrayTD;
class CJCInterpolate;
class CJZoomDFT;
class CJDFT;
class CJFFT;

// Finds the symbol clock of a filtered single-carrier block: the squared magnitude of a
// band-limited PSK/QAM signal carries a spectral line at the symbol rate, whose phase gives the
// timing of the symbol instants. With the rate known, DoSingleFreq only measures that line;
// DoSearch takes, of the lines that stand above their smoothed neighbourhood (optionally between a
// minimum and maximum frequency), the strongest, and refines it with a 101-point zoom (CJZoomDFT)
// over +-2.5 fs / N, then between the zoom's outputs (see FindZoomLine). Symbols that repeat every
// P symbols put lines every Rs / P beside the clock line, each standing as far above its
// neighbourhood and, where a filter cuts the band's edges, stronger. The line at f is the sum over
// the block's frequencies g of X(g) X*(g - f): the clock line's pairs all share the timing's phase,
// a repetition line's pairs have random phases (LineCoherence). Where the search holds several
// lines the clock is the strongest whose pairs stand in phase, or none is found.
// A line above 0.4 fs lies so near its image about fs / 2 that the two meet (at 2 samples a symbol
// it lies on fs / 2, where only its cosine part is left and a timing of a quarter symbol cancels
// it): the block is then squared at twice its rate (CJCInterpolate).
//
// The timing offset is the phase of the line / (2 pi) / symbol rate: used as the delay of a
// resampler whose output starts at -delay, it puts sample 0 on a symbol instant (modulo one
// symbol). Receivers resample to int(fs / symbol rate + 0.01) samples per symbol at the detected
// rate with that delay, or to 2 below 2 when the signal's band fits (CJSingleCarrierChain).
class CJPSKClockDetect {
 public:
  CJPSKClockDetect();
  ~CJPSKClockDetect();
  CJPSKClockDetect(const CJPSKClockDetect&) = delete;
  CJPSKClockDetect& operator=(const CJPSKClockDetect&) = delete;

  // DoSearch looks only between the minimum and maximum frequency (default false).
  void SetConstrained(bool constrained) { constrained_ = constrained; }
  [[nodiscard]] bool IsConstrained() const { return constrained_; }
  // Search limits in Hz (default 0, 0).
  void SetMinFrequency(double minFrequencyHz) { minFrequencyHz_ = minFrequencyHz; }
  void SetMaxFrequency(double maxFrequencyHz) { maxFrequencyHz_ = maxFrequencyHz; }
  // The caller's choice between DoSingleFreq and DoSearch; the detector only keeps it.
  void SetUseExactRate(bool useExactRate) { useExactRate_ = useExactRate; }
  [[nodiscard]] bool GetUseExactRate() const { return useExactRate_; }
  // The symbol rate in Hz that DoSingleFreq measures and DoSearch expects (0: none expected).
  void SetKnownRate(double knownRateHz) { knownRateHz_ = knownRateHz; }

  // Copies numPoints samples taken at sampleRateHz. Checks: "Null pointer to input data.",
  // "Invalid number of input points." (numPoints <= 0), "Invalid sample rate." (<= 0); on an error
  // the previous copy stays. "CJPSKClockDetect::SetInput" on the trail.
  void SetInput(const CJComplex* data, int numPoints, double sampleRateHz);
  // The same from a block's samples, count and rate ("Null pointer to input data." for null).
  void SetInput(const CJCArrayTD* block);

  // Measures the line at the known rate: rate and timing always, found when one of the two bins
  // round the rate stands above its smoothed neighbourhood as a search's line must (over two
  // bins). Errors: "Null pointer to input data." (no input), "Invalid symbol rate." (known rate
  // <= 0), with "CJPSKClockDetect::DoSingleFreq" on the trail.
  void DoSingleFreq();
  // Searches the line; found when it stands above its smoothed neighbourhood by more than
  // LineThreshold of the number of bins searched, or, in the two bins round a known rate, by as
  // much as DoSingleFreq asks there and with its frequency pairs in phase; when several lines stand
  // out, the strongest whose pairs stand in phase. Unconstrained it never looks below fs / 64.
  // Errors: "Null pointer to input data.", "Invalid frequency constraints for clock detection."
  // (constrained with minimum < 0, maximum <= 0 or minimum >= maximum), with
  // "CJPSKClockDetect::DoSearch" on the trail.
  void DoSearch();

  // A clock line was found by the last detection.
  [[nodiscard]] bool IsFound() const { return found_; }
  // Detected symbol rate, Hz.
  [[nodiscard]] double GetSymbolRate() const { return symbolRateHz_; }
  // Time of a symbol instant before sample 0, seconds (modulo one symbol): the resampling delay.
  [[nodiscard]] double GetTimingOffset() const { return timingOffsetSec_; }
  [[nodiscard]] int GetNumPoints() const { return input_.GetNumPoints(); }
  [[nodiscard]] double GetSampleRate() const { return input_.GetSampleRate(); }

  // How many times a line must stand above its neighbourhood when numBins (at least 1) were looked
  // at: ln(numBins) + 7, so that noise passes in about one block of a thousand however wide the
  // search.
  [[nodiscard]] static float LineThreshold(int numBins);
  // The rate a block taken at sampleRateHz is squared at when lines up to topFrequencyHz are
  // looked for: twice sampleRateHz when topFrequencyHz lies above 0.4 of it, else sampleRateHz.
  [[nodiscard]] static double SquaringRate(double sampleRateHz, double topFrequencyHz);

 private:
  // A bin of the line spectrum, how many times it stands above its smoothed neighbourhood and
  // whether that is enough for a line.
  struct Line {
    int bin;
    float ratio;
    bool qualifies;
  };
  // Bin spacing of the line spectrum, Hz.
  [[nodiscard]] double BinHz() const;
  // Number of bins of the line spectrum of the input squared at squaringRateHz_.
  [[nodiscard]] int SpectrumSize() const;
  // magSqr_ := |x|^2 at unit RMS taken at squaringRateHz_, lineSpectrum_ := its spectrum
  // (ClockSpectrum).
  void ComputeLineSpectrum();
  // A bin that stands out as a line, and its power.
  struct Candidate {
    int bin;
    float ratio;
    float power;
  };
  // Of the bins lo .. hi that stand above their 41-point neighbourhood more than threshold times
  // (LineThreshold(2) in the two bins round the known rate, when lower), the strongest; when they
  // hold more than one line, the strongest of those that the block's frequency pairs make in phase
  // (CoherentLine), or none. Without one, the bin that stands highest.
  Line StrongestLine(int lo, int hi, float threshold);
  // The candidates, strongest first, hold a bin beyond the main lobe of the strongest.
  [[nodiscard]] bool HoldsSeveralLines() const;
  // Of the candidates, strongest first, the first whose frequency pairs stand in phase
  // (LineCoherence); a repetition of the symbols explains the others. Not qualified when none does.
  Line CoherentLine();
  // The bin at or below the known rate; -2 (no bin) without a known rate.
  [[nodiscard]] int KnownRateBin() const;
  // "Null pointer to input data." without an input copy.
  void CheckInput() const;
  // Rate and timing of the strongest output of a zoom around symbolRateHz_ over the squared
  // magnitudes.
  void Zoom();

  bool constrained_ = false;
  bool useExactRate_ = false;
  bool found_ = false;
  double symbolRateHz_ = 0.0;
  double timingOffsetSec_ = 0.0;
  double minFrequencyHz_ = 0.0;
  double maxFrequencyHz_ = 0.0;
  double knownRateHz_ = 0.0;
  double squaringRateHz_ = 0.0;  // the rate of magSqr_
  SampleCopy input_;
  std::unique_ptr<CJCInterpolate> interpolator_;  // made on first use
  std::unique_ptr<CJZoomDFT> zoom_;  // made on first use
  std::unique_ptr<CJFFT> fft_;
  std::unique_ptr<CJDFT> dft_;
  std::unique_ptr<CJFFT> blockFft_;  // transforms blockSpectrum_, made on first use
  // The detection's work, kept so that blocks of one size allocate nothing.
  std::vector<float> magSqr_;             // |x|^2 at unit RMS, N
  std::vector<CJComplex> lineSpectrum_;   // its spectrum, L
  std::vector<float> power_;              // |spectrum|^2 of the searched bins and surroundings
  std::vector<float> neighbourhood_;      // power_ smoothed
  std::vector<Candidate> candidates_;     // the bins that stand out, strongest first
  std::span<const CJComplex> squared_;    // the samples squared, the input's or the interpolator's
  std::vector<CJComplex> blockSpectrum_;  // their spectrum on twice the line spectrum's bins
};
