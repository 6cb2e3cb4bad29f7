#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

// Result records of one measured block and the set that carries them to the measured-results window
// and to remote control. Records are plain values: a new one is all zeros, copies are deep, and
// MakeCopy of a null source gives a zeroed record (an allocation failure throws code 1 with
// "<Record>::MakeCopy" on the trail).

// Spectrum figures of a block.
struct CJSpectrumMeasResults {
  bool valid = false;             // the figures were measured for this block
  float cnRatiodB = 0.0F;         // carrier-to-noise ratio
  float cnoRatiodBHz = 0.0F;      // carrier-to-noise density
  float carrierPowerdBm = 0.0F;
  double occupiedBWHz = 0.0;

  static std::unique_ptr<CJSpectrumMeasResults> MakeCopy(const CJSpectrumMeasResults* source);
  bool operator==(const CJSpectrumMeasResults&) const = default;
  // Remote-control text, '.' as decimal point; empty when not valid.
  [[nodiscard]] std::string MakeResultsString() const;
};

// Time-domain power figures of a block.
struct CJTDMeasResults {
  bool valid = false;
  float peakPowerdBm = 0.0F;
  float averagePowerdBm = 0.0F;
  float peakToAveragedB = 0.0F;   // the results window shows it only when not 0

  static std::unique_ptr<CJTDMeasResults> MakeCopy(const CJTDMeasResults* source);
  bool operator==(const CJTDMeasResults&) const = default;
};

// Single-carrier PSK/QAM, DOCSIS and DVB results.
struct CJPSKMeasResults {
  bool clockFound = false;        // symbol clock detected; only carrierFreqHz is meaningful without it
  double symbolRateSps = 0.0;
  double timingOffsetSec = 0.0;   // clock-line phase / (2 pi) / rate
  bool carrierFound = false;
  std::int32_t symbolType = 0;    // SymbolType
  float esNodB = 0.0F;
  float ebNodB = 0.0F;            // see CJSymbol::EbNodBFromEsNodB
  float evmPercent = 0.0F;
  float evmdB = 0.0F;             // 20 log10(EVM / 100); 0 when EVM is 0
  float merPercent = 0.0F;        // 0: not measured, not shown
  float phaseErrorDeg = 0.0F;     // RMS
  float iqDCOffsetdB = 0.0F;      // relative to the RMS of the ideal symbols
  float iqImbalancedB = 0.0F;     // I gain over Q gain
  float quadratureErrorDeg = 0.0F;
  double carrierFreqHz = 0.0;
  float carrierPhaseDeg = 0.0F;
  // DVB: the frame's header names another modulation than the one set, so the frame was not
  // demodulated against points that are not its own.
  bool modulationMismatch = false;

  static std::unique_ptr<CJPSKMeasResults> MakeCopy(const CJPSKMeasResults* source);
  bool operator==(const CJPSKMeasResults&) const = default;
  // Symbol clock and carrier found: only then were the symbols decided on the signal itself.
  [[nodiscard]] bool IsDemodulated() const { return clockFound && carrierFound; }
  // Remote-control text, '.' as decimal point: every field whatever its value once demodulated,
  // else "Status Modulation Mismatch" or "Status No Demod" alone, since nothing else was measured.
  [[nodiscard]] std::string MakeResultsString() const;
};

// FSK and GSM results.
struct CJFSKMeasResults {
  bool clockFound = false;
  double symbolRateSps = 0.0;
  double timingOffsetSec = 0.0;
  bool demodulated = false;       // symbols were decided
  std::int32_t symbolType = 0;    // SymbolType, 15 to 20
  double freqDeviationHz = 0.0;
  double freqErrorHz = 0.0;       // RMS
  double estCenterFreqHz = 0.0;   // spectral carrier estimate
  double carrierFreqHz = 0.0;

  static std::unique_ptr<CJFSKMeasResults> MakeCopy(const CJFSKMeasResults* source);
  bool operator==(const CJFSKMeasResults&) const = default;
};

// GSM results: the FSK record's fields, told apart from FSK so that readers know which receiver
// measured them.
struct CJGSMMeasResults : CJFSKMeasResults {
  bool operator==(const CJGSMMeasResults&) const = default;
};

// Bluetooth results.
struct CJBTMeasResults {
  bool clockFound = false;
  double symbolRateSps = 0.0;
  double timingOffsetSec = 0.0;
  bool demodulated = false;       // header symbols were decided
  std::int32_t headerSymbolType = 0;
  double freqDeviationHz = 0.0;
  double freqErrorHz = 0.0;
  std::int32_t channel = 0;       // 0 to 78
  std::int32_t numFSKBits = 0;    // bits decided by the header decoder
  std::int32_t decoderFlags = 0;  // low-energy access address found, 0 when none
  std::uint64_t decoderValue = 0; // basic-rate sync word found, 0 when none
  std::int32_t version = 0;       // 0 none, 1 BR, 2 EDR, 4 LE
  std::int32_t decoderCount = 0;  // BR/EDR header TYPE 0..15; the receiver writes 16 for none
  double carrierFreqHz = 0.0;

  static std::unique_ptr<CJBTMeasResults> MakeCopy(const CJBTMeasResults* source);
  bool operator==(const CJBTMeasResults&) const = default;
};

// 802.11a/g results.
struct CJWLANMeasResults {
  bool frameFound = false;
  bool shortTSFound = false;      // short training sequence
  bool longTSFound = false;       // long training sequence
  std::int32_t numBits = 0;
  std::int32_t bitRateCode = 0;   // 1..8 = 6, 9, 12, 18, 24, 36, 48, 54 Mbps; 0 not recognised
  std::int32_t modulationCode = 0;  // 1 BPSK, 2 QPSK, 3 16-QAM, 4 64-QAM; 0 not recognised
  float avgEVMPercent = 0.0F;
  float esNodB = 0.0F;
  float ebNodB = 0.0F;
  double carrierFreqHz = 0.0;
  bool equalizationOn = false;

  static std::unique_ptr<CJWLANMeasResults> MakeCopy(const CJWLANMeasResults* source);
  bool operator==(const CJWLANMeasResults&) const = default;
};

// LTE results.
struct CJLTEMeasResults {
  bool refSeqFound = false;
  std::int32_t numSlots = 0;
  std::int32_t link = 0;          // 1 PUSCH, 2 PDSCH
  std::int32_t bandwidthCode = 0; // 1..6 = 1.4, 3, 5, 10, 15, 20 MHz; 0 not recognised
  std::int32_t modulationCode = 0;  // 1 BPSK .. 5 256-QAM; 0 not recognised
  float avgEVMPercent = 0.0F;
  double carrierFreqHz = 0.0;
  // 0 no demodulation, 1 not enough data, 2 good demodulation, 3 decisions that do not fit the
  // set modulation
  std::int32_t status = 0;
  bool equalizationOn = false;

  static std::unique_ptr<CJLTEMeasResults> MakeCopy(const CJLTEMeasResults* source);
  bool operator==(const CJLTEMeasResults&) const = default;
};

// 5G NR results.
struct CJNRMeasResults {
  bool refSeqFound = false;
  bool precodingOn = false;
  std::int32_t numSlots = 0;
  std::int32_t link = 0;          // 1 PUSCH, 2 PDSCH
  std::int32_t scsCode = 0;       // subcarrier spacing 1..5 = 15..240 kHz; 0 not recognised
  std::int32_t modulationCode = 0;  // as for LTE
  float avgEVMPercent = 0.0F;
  float esNodB = 0.0F;
  float ebNodB = 0.0F;
  double carrierFreqHz = 0.0;
  bool equalizationOn = false;

  static std::unique_ptr<CJNRMeasResults> MakeCopy(const CJNRMeasResults* source);
  bool operator==(const CJNRMeasResults&) const = default;
};

// Bit and symbol error counts accumulated over a measurement.
struct CJBERMeasResults {
  std::int64_t bitErrors = 0;
  std::int64_t bitsCompared = 0;
  std::int64_t symbolErrors = 0;
  std::int64_t symbolsCompared = 0;

  static std::unique_ptr<CJBERMeasResults> MakeCopy(const CJBERMeasResults* source);
  bool operator==(const CJBERMeasResults&) const = default;
};

// Which demodulation record a set carries.
enum class MeasResultsKind : std::int32_t {
  None = 0,       // spectrum only
  GSM = 1,
  WLAN = 3,       // 802.11
  LTE = 4,
  Bluetooth = 5,
  PSK = 6,        // single-carrier PSK/QAM, DOCSIS or DVB
  FSK = 7,
  NR = 8,
};

// The one demodulation record of a set, of the kind of the receiver that measured the block;
// std::monostate for spectrum only.
using MeasResultsRecord = std::variant<std::monostate, CJGSMMeasResults, CJWLANMeasResults, CJLTEMeasResults,
                                       CJBTMeasResults, CJPSKMeasResults, CJFSKMeasResults, CJNRMeasResults>;

// The records of one measurement. It owns every record present; copies are deep.
class CJMeasResultsSet {
 public:
  CJMeasResultsSet() = default;
  CJMeasResultsSet(const CJMeasResultsSet& other);
  CJMeasResultsSet& operator=(const CJMeasResultsSet& other);
  CJMeasResultsSet(CJMeasResultsSet&&) noexcept = default;
  CJMeasResultsSet& operator=(CJMeasResultsSet&&) noexcept = default;
  ~CJMeasResultsSet() = default;

  // Clears this set, then (for a non-null other) copies its demodulation record and a copy of each
  // other record it holds, so a record absent from other is absent here afterwards. Setting a set
  // from itself keeps it.
  void Set(const CJMeasResultsSet* other);
  // Deletes every record and the run's failure; kind None.
  void Clear();

  // The kind of the demodulation record.
  [[nodiscard]] MeasResultsKind Kind() const;
  // The demodulation record when it is a Record, else null.
  template <class Record>
  [[nodiscard]] const Record* Get() const {
    return std::get_if<Record>(&record);
  }
  // Remote-control text of a run that ended with an error before it measured: "Status Failed: "
  // and the error's message; empty when the run did not fail.
  [[nodiscard]] std::string MakeFailureString() const;

  MeasResultsRecord record;
  std::string runFailure;  // the message of the error that ended the run; empty when none did
  std::unique_ptr<CJSpectrumMeasResults> spectrum;
  std::unique_ptr<CJBERMeasResults> ber;  // present only while bit-error testing is on
  std::unique_ptr<CJTDMeasResults> td;
};
