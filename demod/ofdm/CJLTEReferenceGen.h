#pragma once

#include <span>

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"
#include "demod/ofdm/CJPUSCHReferenceGen.h"

class CJLTE;

// The LTE PUSCH demodulation reference signal (CJPUSCHReferenceGen) and the primary
// synchronisation signal. Errors carry "CJLTEReferenceGen::<Method>".
class CJLTEReferenceGen : public CJPUSCHReferenceGen {
 public:
  static constexpr int kNumPSSPoints = 62;

  // The record whose cyclic shifts and cell settings the reference uses; not owned. Building the
  // reference without one throws "Null pointer to LTE Info object.".
  void SetLTE(const CJLTE* lte) { lte_ = lte; }

  // The Zadoff-Chu sequence for group u (0..29), base sequence v (0..1) and m subcarriers.
  void MakePUSCHQthRootZCSequence(int u, int v, int m);
  // The base sequence of m values from the Zadoff-Chu sequence ("No Qth root Zadoff-Chu sequence
  // data. Call MakeQthRootZCSequence() first.").
  void MakePUSCHBaseSequence(int m);
  // The reference of m subcarriers (m >= 36 but for 12 and 24) with cyclic shift (the record's two
  // terms + nPN) mod 12.
  void MakePUSCHDemodRef(int u, int v, int nPN, int m);
  // The number of slots of a radio frame, over which the reference of a slot changes.
  static constexpr int kSlotsPerFrame = 20;

  // The reference of slot n_s (0..19, "Invalid slot number.") over the record's subcarriers, u, v
  // and n_PN taken from its cell and hopping settings with a Gold sequence of 160 x symbols per
  // slot + 8 bits.
  void MakeSlotDemodRef(int slot);

  // The 62 values of the primary synchronisation signal of root 25 (TS 36.211 6.11.1.1).
  void MakePSSSymbols();
  [[nodiscard]] std::span<const CJComplex> GetPSS() const { return pss_.View(); }

 private:
  [[nodiscard]] const CJLTE& Record() const;

  const CJLTE* lte_ = nullptr;
  CJArrayStore<CJComplex> pss_;
};
