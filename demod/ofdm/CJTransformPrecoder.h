#pragma once

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"
#include "demod/ofdm/CJCZTGrid.h"

// Undoes the DFT spreading of DFT-s-OFDM and SC-FDMA: the base of CJNRTransformPrecoder and
// CJLTETransformPrecoder, which supply the record's subcarrier count and spacing. Each block of M
// values becomes its unitary inverse DFT, x[n] = (1/sqrt(M)) sum_k X[k] e^(+j 2 pi k n / M),
// computed as a chirp-z transform on the grid t_n = n / (M df), f_k = k df.
class CJTransformPrecoder {
 public:
  CJTransformPrecoder(const CJTransformPrecoder&) = delete;
  CJTransformPrecoder& operator=(const CJTransformPrecoder&) = delete;

  // The values of the last Decode, blocks in input order.
  [[nodiscard]] const CJComplex* GetOutputData() const { return output_.Data(); }
  [[nodiscard]] int GetNumOutputPoints() const { return output_.Size(); }

 protected:
  CJTransformPrecoder();
  ~CJTransformPrecoder();

  // De-precodes count values in blocks of numSubcarriers on a grid of spacingHz; grids whose times
  // agree within timeTolerance x the time step are reused. Checks "Null pointer to input data.",
  // then "Invalid number of input symbols." unless count >= 1 is a multiple of numSubcarriers >= 1.
  void DecodeBlocks(const CJComplex* values, int count, int numSubcarriers, double spacingHz,
                    double timeTolerance);

 private:
  CJCZTGrid transform_;
  CJArrayStore<CJComplex> output_;
};
