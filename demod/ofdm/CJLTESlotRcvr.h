#pragma once

#include "core/CJArrayStore.h"
#include "core/CJComplex.h"
#include "demod/ofdm/CJOFDMSlotRcvr.h"
#include "demod/ofdm/CJSymbolSlicer.h"
#include "demod/ofdm/NumerologyCodes.h"

class CJCArrayTD;
class CJLTE;

// The configuration and the slot layout that the LTE PUSCH and PDSCH receivers share, on top of the
// results of CJOFDMSlotRcvr. A configuration change takes effect at the next Compute, which then
// initialises again.
class CJLTESlotRcvr : public CJOFDMSlotRcvr {
 public:
  void SetLTE(const CJLTE* lte);  // the record, not owned
  // LTEEqualizationType; how a receiver uses it and what an unknown value becomes is its own.
  void SetEqualizationType(int type);
  void SetBandlimitOn(bool on) { bandlimitOn_ = on; }
  // The block of the next Compute, not owned and left as it is (band-limiting filters a copy).
  void SetInput(const CJCArrayTD* block) { input_ = block; }

  [[nodiscard]] int GetEqualizationType() const { return equalizationType_; }

 protected:
  CJLTESlotRcvr();
  ~CJLTESlotRcvr();

  // The record ("Null pointer to LTE Info object." without one).
  [[nodiscard]] const CJLTE& Record() const;
  // The record after the checks of an initialisation, in order: "Null pointer to LTE Info
  // object.", bandwidth type 1..6 "Invalid LTE bandwidth type.", CP type 1..2 "Invalid LTE cyclic
  // prefix type.", modulation type 2..4 "Invalid LTE modulation type."; an equalisation type other
  // than 0 or 1 becomes unknownEqualizationType.
  const CJLTE& CheckConfiguration(int unknownEqualizationType);
  // Begins a measurement (CJOFDMSlotRcvr::BeginMeasurement) of the input block after its checks
  // ("Null pointer to input data.", "Invalid number of input points.", "Invalid input sample
  // rate." more than 1 Hz off the record's rate). Returns its count.
  int BeginBlock();
  // The count samples of the input block to measure (after BeginBlock): the block's own, or a copy
  // filtered by bandwidth when band-limiting is on.
  [[nodiscard]] const CJComplex* InputSamples(int count);
  // Where the prefix of symbol symbolIndex begins in a slot: 0 for symbol 0, which carries the
  // first (long) prefix, first CP + FFT length + (i - 1) x (other CP + FFT length) for symbol i.
  [[nodiscard]] int SymbolPrefixStart(int symbolIndex) const;
  // The constellation of an LTEModulationType; another code: "Unknown modulation type.".
  static CJSymbolSlicer::Constellation ConstellationOf(int modulationType);

  bool initialised_ = false;  // Compute initialises first when false

 private:
  bool bandlimitOn_ = false;
  int equalizationType_ = LTE_EQ_REF_SEQ_ONLY;
  const CJLTE* lte_ = nullptr;
  const CJCArrayTD* input_ = nullptr;
  CJArrayStore<CJComplex> bandlimited_;  // the filtered copy of the input
};
