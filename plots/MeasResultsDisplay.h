#pragma once

#include <cstdint>

#include "dsp/CJMeasResultsSet.h"

// One set of results as the Measured Results window shows it: the current column or the memory
// column. Every value keeps what was last written into it; a new record is all zeros but its links.
struct MeasResultsDisplay {
  bool frameFound = false;  // 802.11a/g
  bool shortTSFound = false;
  bool longTSFound = false;
  bool equalizationOn = false;
  bool lteRefSeqFound = false;
  bool nrRefSeqFound = false;
  bool nrPrecodingOn = false;
  bool berValid = false;  // the PSK set carried bit-error counts
  int btChannel = 0;      // 0 to 78
  int numFSKBits = 0;     // 0 or more
  int numBits = 0;
  int lteNumSlots = 0;
  int nrNumSlots = 0;
  std::int64_t bitsCompared = 0;
  std::int64_t bitErrors = 0;
  std::int64_t symbolsCompared = 0;
  std::int64_t symbolErrors = 0;
  float cnRatiodB = 0.0F;
  float cnoRatiodBHz = 0.0F;
  float esNodB = 0.0F;
  float ebNodB = 0.0F;
  float evmPercent = 0.0F;
  float evmdB = 0.0F;
  float merPercent = 0.0F;
  float iqDCOffsetdB = 0.0F;
  float iqImbalancedB = 0.0F;
  float quadratureErrorDeg = 0.0F;
  float carrierPowerdBm = 0.0F;
  float peakToAveragedB = 0.0F;
  double occupiedBWHz = 0.0;
  double symbolRateSps = 0.0;
  double carrierFreqHz = 0.0;
  double freqDeviationHz = 0.0;
  double freqErrorHz = 0.0;
  double estCenterFreqHz = 0.0;  // FSK and GSM sets only (the FSK table's "Est Center Freq" row)
  int btVersion = 0;             // 1 BR, 2 and 3 EDR, 4 LE
  int bitRateCode = 0;           // WLANaBitRate
  int modulationCode = 0;        // WLANaModulation
  int lteLink = 1;               // 1 PUSCH, 2 PDSCH
  int lteBandwidthCode = 0;
  int lteModulationCode = 0;
  int lteStatus = 0;  // 0 no demodulation, 1 not enough data, 2 good, 3 modulation mismatch
  int nrLink = 1;     // 1 PUSCH, 2 PDSCH
  int nrScsCode = 0;
  int nrModulationCode = 0;
  int symbolType = 0;  // SymbolType
  // The kind of the last demodulation record copied in; None while no receiver has written one
  // (a new record, or one written field by field).
  MeasResultsKind measuredBy = MeasResultsKind::None;
  // Whether that receiver demodulated the block: the PSK/QAM family found its symbol clock and carrier, the FSK
  // family (FSK, GSM, Bluetooth) decided symbols, 802.11a found a frame, LTE demodulated slots ("Good
  // Demod"; decisions that do not fit the set modulation are none), NR found its reference sequence and
  // measured a slot.
  // A record without it holds no symbol figures, nor a carrier frequency (the receiver leaves the
  // block's centre there), nor the settings it would have demodulated with.
  bool demodulated = false;
  // A DVB set whose frame carried another modulation than the one set ("Modulation Mismatch" in
  // place of "No Demod"); false after a set of any other record.
  bool modulationMismatch = false;
  // The last set carried valid spectrum figures. A GSM or Bluetooth receiver that found no timeslots
  // or no burst measures none, nor does a block without power, and the figures kept are an earlier
  // set's.
  bool spectrumMeasured = false;

  static constexpr int kLteGoodDemod = 2;  // lteStatus of a block whose slots were demodulated

  static constexpr int kMaxBtChannel = 78;

  // Back to the state of a new record.
  void Clear() { *this = MeasResultsDisplay(); }
  // Copies what the set measured: its spectrum and time-domain figures when valid (the peak to
  // average becomes 0 without them) and the fields of the record of the set's kind when it carries
  // it; every other value stays.
  void CopyFrom(const CJMeasResultsSet& set);

  friend bool operator==(const MeasResultsDisplay&, const MeasResultsDisplay&) = default;

 private:
  // The fields of one kind of demodulation record; the set gives what travels beside it.
  void CopyRecord(const std::monostate& spectrumOnly, const CJMeasResultsSet& set);
  void CopyRecord(const CJGSMMeasResults& r, const CJMeasResultsSet& set);
  void CopyRecord(const CJWLANMeasResults& r, const CJMeasResultsSet& set);
  void CopyRecord(const CJLTEMeasResults& r, const CJMeasResultsSet& set);
  void CopyRecord(const CJBTMeasResults& r, const CJMeasResultsSet& set);
  void CopyRecord(const CJPSKMeasResults& r, const CJMeasResultsSet& set);
  void CopyRecord(const CJFSKMeasResults& r, const CJMeasResultsSet& set);
  void CopyRecord(const CJNRMeasResults& r, const CJMeasResultsSet& set);
};
