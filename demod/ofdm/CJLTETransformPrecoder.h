#pragma once

#include "core/CJComplex.h"
#include "demod/ofdm/CJTransformPrecoder.h"

class CJLTE;

// SC-FDMA de-spreading of LTE uplink symbols: the unitary inverse DFT of each block of the record's
// subcarriers at 15 kHz (CJTransformPrecoder).
class CJLTETransformPrecoder : public CJTransformPrecoder {
 public:
  // The numerology Decode reads; set by the owner before use, not owned.
  void SetLTE(const CJLTE* lte) { lte_ = lte; }

  // De-spreads count values, count a multiple of the record's subcarriers M_sc: "Null pointer to
  // LTE Info object.", "Null pointer to input data.", "Invalid number of input symbols.". Trail
  // "CJLTETransformPrecoder::Decode".
  void Decode(const CJComplex* values, int count);

 private:
  const CJLTE* lte_ = nullptr;
};
