#pragma once

#include "core/CJComplex.h"
#include "demod/ofdm/CJTransformPrecoder.h"

class CJNR;

// Transform de-precoding of NR DFT-s-OFDM symbols: the unitary inverse DFT of each block of the
// record's subcarriers (CJTransformPrecoder).
class CJNRTransformPrecoder : public CJTransformPrecoder {
 public:
  // The numerology Decode reads; set by the owner before use, not owned.
  void SetNR(const CJNR* nr) { nr_ = nr; }

  // De-precodes count values, count a multiple of the record's subcarriers M_sc: "Null pointer to
  // NR configuration object.", "Null pointer to input data.", "Invalid number of input symbols.".
  // Trail "CJNRTransformPrecoder::Decode".
  void Decode(const CJComplex* values, int count);

 private:
  const CJNR* nr_ = nullptr;
};
