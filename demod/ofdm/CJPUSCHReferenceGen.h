#pragma once

#include <span>
#include <string>

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"

class CJPNSequence;
struct CJDMRSSettings;

// The PUSCH demodulation reference signal built from Zadoff-Chu base sequences (TS 36.211 5.5.1,
// 5.5.2.1): the base of CJNRReferenceGen and CJLTEReferenceGen, which name the operations, supply
// the record's cell settings and carry their own trail names. It owns the Zadoff-Chu sequence
// (N_ZC values), the base sequence (M values) and the reference (M values) of its last builds.
class CJPUSCHReferenceGen {
 public:
  CJPUSCHReferenceGen(const CJPUSCHReferenceGen&) = delete;
  CJPUSCHReferenceGen& operator=(const CJPUSCHReferenceGen&) = delete;

  [[nodiscard]] std::span<const CJComplex> GetZCSequence() const { return zc_.View(); }
  [[nodiscard]] std::span<const CJComplex> GetBaseSequence() const { return base_.View(); }
  // The reference r(n), n < M, of the last MakePUSCHDemodRef.
  [[nodiscard]] std::span<const CJComplex> GetDemodRef() const { return demodRef_.View(); }
  [[nodiscard]] const CJComplex* GetDemodRefData() const { return demodRef_.Data(); }
  [[nodiscard]] int GetNumDemodRefPoints() const { return demodRef_.Size(); }

 protected:
  // Group u, base sequence v and n_PN of a slot's reference.
  struct SequenceNumbers {
    int u;
    int v;
    int nPN;
  };

  CJPUSCHReferenceGen();
  ~CJPUSCHReferenceGen();

  // The Zadoff-Chu sequence of prime length N_ZC = the largest prime below m and root q of group u
  // (0..29, "Invalid value for group number u.") and base sequence v (0..1, "Invalid value for base
  // sequence number v."): x_q(n) = e^(-j pi q n (n + 1) / N_ZC).
  void BuildZCSequence(int u, int v, int m);
  // base(n) = x_q(n mod N_ZC), n < m; needs the Zadoff-Chu sequence, named by zcMethod in the
  // error.
  void BuildBaseSequence(int m, const char* zcMethod);
  // r(n) = e^(j alpha n) base(n) for (u, v, m), alpha = 2 pi ((cyclic shift 1 + cyclic shift 2 +
  // nPN) mod 12) / 12. m < 1: "Invalid number of subcarriers in reference sequence."; m of 1 or 2
  // resource blocks: "Reference sequence not yet implemented for this number of subcarriers.".
  void BuildDemodRef(int u, int v, int nPN, int m, const CJDMRSSettings& cell,
                     const char* zcMethod);
  // The numbers of slot n_s (0..19): f_ss = ((N_ID mod 30) + delta_ss) mod 30; pn started with
  // c_init = f_ss + 32 floor(N_ID / 30) (sequence hopping) or floor(N_ID / 30), pnLength bits; u =
  // (f_gh + f_ss) mod 30 with f_gh = c(8 n_s .. 8 n_s + 7) mod 30 under group hopping, else 0; v =
  // c(n_s) only with sequence hopping, no group hopping and m >= 72, else 0; n_PN = c(8
  // symbolsPerSlot n_s .. + 7), the cyclic shift that changes from slot to slot even without
  // hopping.
  static SequenceNumbers SlotNumbers(const CJDMRSSettings& cell, int m, int slot,
                                     int symbolsPerSlot, int pnLength, CJPNSequence& pn);

 private:
  CJArrayStore<CJComplex> zc_;
  CJArrayStore<CJComplex> base_;
  CJArrayStore<CJComplex> demodRef_;
};
