#pragma once

#include "demod/ofdm/CJPUSCHReferenceGen.h"

class CJNR;

// The NR PUSCH demodulation reference signal (CJPUSCHReferenceGen). Errors carry
// "CJNRReferenceGen::<Method>".
class CJNRReferenceGen : public CJPUSCHReferenceGen {
 public:
  // The record whose cyclic shifts and cell settings the reference uses; not owned. Building the
  // reference without one throws "Null pointer to NR configuration object.".
  void SetNR(const CJNR* nr) { nr_ = nr; }

  // The Zadoff-Chu sequence for group u (0..29), base sequence v (0..1) and m subcarriers.
  void MakeQthRootZCSequence(int u, int v, int m);
  // The base sequence of m values from the Zadoff-Chu sequence ("No Qth root Zadoff-Chu sequence
  // data. Call MakeQthRootZCSequence() first.").
  void MakeBaseSequence(int m);
  // The reference of m subcarriers (m >= 36 but for 12 and 24) with cyclic shift (the record's two
  // terms + nPN) mod 12.
  void MakePUSCHDemodRef(int u, int v, int nPN, int m);
  // The reference of the first slot over the record's PUSCH subcarriers, u, v and n_PN taken from
  // its cell and hopping settings with a Gold sequence of 8 x symbols per slot + 8 bits.
  void MakeFirstSlotDemodRef();

 private:
  [[nodiscard]] const CJNR& Record() const;

  const CJNR* nr_ = nullptr;
};
