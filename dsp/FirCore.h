#pragma once

#include <span>
#include <vector>

#include "core/CJComplex.h"

// The block filter under CJFIR (T = float) and CJCFIR (T = CJComplex): real taps, a block filtered
// as one period of a periodic signal with the filter centred on the output point, so there is
// neither group delay nor start-up transient. With n taps h, H = n / 2 and a block x of N points,
// output k of a call with decimation rate R is
//     y[k] = sum over j = 0 .. n - 1 of h[j] x[(k R - H + j) mod N],   k = 0 .. N / R - 1,
// the taps applied in the order given. Indices wrap modulo N as often as needed, so blocks shorter
// than the filter are filtered too. Sums are formed in single precision.
template <typename T>
class FirCore {
 public:
  // Copies n >= 1 taps (the caller checks them).
  void SetTaps(const float* taps, int n);
  [[nodiscard]] int GetNumTaps() const { return static_cast<int>(taps_.size()); }
  [[nodiscard]] std::span<const float> GetTaps() const { return taps_; }

  // Filters count points with decimation by rate (1: plain filtering) into the output buffer, which
  // is reused while its length stays. Checks in order, each a CJError with the given context:
  // count < 1 "Invalid number of input points.", null data "Null pointer to input data.", rate < 1
  // "Invalid decimation rate.", count / rate < 1 "Invalid number of input points.", no taps
  // "Invalid number of filter coefficients.". A failure after the checks leaves no output.
  void Apply(const T* data, int count, int rate, const char* context);
  // Filters count points of in (checked by the caller) into out, which holds count / rate points
  // and does not overlap in.
  void Filter(const T* in, int count, int rate, T* out) const;
  // The count x factor outputs that Apply with rate 1 gives for the block of count points with
  // factor - 1 zeros after each point (an interpolator's zero-filled stage), equal to the bit, but
  // from the points alone: each output multiplies only the taps that meet a point, 1 / factor of
  // the work, and adds the products in the lanes and the order that Apply adds them (the terms it
  // adds beside them are zero and change no sum). Checks as Apply with rate 1, then factor < 1
  // "Invalid interpolation rate."; the caller keeps count x factor within the int range.
  void ApplyZeroFilled(const T* data, int count, int factor, const char* context);
  // The same into out, which holds count x factor points and does not overlap data; the output
  // buffer stays as it was.
  void ApplyZeroFilled(const T* data, int count, int factor, T* out, const char* context);

  [[nodiscard]] T* GetOutputData() { return output_.empty() ? nullptr : output_.data(); }
  [[nodiscard]] int GetNumOutputPoints() const { return static_cast<int>(output_.size()); }

 private:
  std::vector<float> taps_;
  // The taps laid out along the floats of a point: the taps themselves for real data, each tap
  // twice (for I and Q) for complex data, so the contiguous part runs as one multiply-add over
  // floats.
  std::vector<float> laneTaps_;
  std::vector<T> output_;

  // The taps that meet a point of a zero-filled block for outputs of phase p (p < factor, the first
  // such tap): taps p, p + factor, ..., tap t of them summed in lane t % phasePeriod_, the lanes
  // then added in laneOrder, the order of the lanes of Apply that they stand for.
  struct Phase {
    std::vector<float> taps;
    std::vector<int> laneOrder;
    bool lanesInOrder = false;  // laneOrder is 0, 1, 2, ...
  };
  // Makes phases_ for factor unless they are made for it.
  void MakePhases(int factor);
  // The outputs of ApplyZeroFilled into out, with Period lanes per output.
  template <int Period>
  void FilterZeroFilled(const T* in, int count, int factor, T* out) const;
  // numOutputs outputs of phase, output o from the points in + o onwards, into out[o x stride].
  template <int Period>
  void FilterPhase(const Phase& phase, const T* in, int numOutputs, T* out, int stride) const;
  // Outputs outputs of phase from the points in + first onwards into out[(first + b) x stride].
  template <int Period, int Outputs>
  void FilterPhaseOutputs(const Phase& phase, const T* in, int first, T* out, int stride) const;

  std::vector<Phase> phases_;
  int phasesFactor_ = 0;  // the factor of phases_, 0 for none
  int phasePeriod_ = 0;   // the lanes of each output of a phase
};

extern template class FirCore<float>;
extern template class FirCore<CJComplex>;
