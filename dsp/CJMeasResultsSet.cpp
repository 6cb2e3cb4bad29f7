/*
 * Copies result records, writes two of them as remote-control text, and copies or clears whole
 * sets. Each record type's MakeCopy goes through one template, and the deep copy of a set reaches
 * those same functions through CopyIfPresent. The demodulation record is held by value in a
 * variant whose index gives the kind, while the spectrum, bit-error and time-domain records are
 * owned separately and may be absent.
 */
#include "dsp/CJMeasResultsSet.h"

#include <iterator>

#include "core/CJError.h"
#include "core/NumberText.h"
#include "dsp/CJSymbol.h"
#include "dsp/MeasUnitText.h"

namespace {

// The context is passed in because it must name the record's own MakeCopy, so that an error's
// trail shows which type was being copied.
template <class Record>
std::unique_ptr<Record> CopyRecord(const Record* source, const char* context) {
  try {
    return std::make_unique<Record>(source != nullptr ? *source : Record{});
  }
  CJ_RETHROW_WITH(context)
}

// Keeps absence, which MakeCopy alone would not: a null source stays null here, so a record that
// was not measured does not turn up in the copy as a zeroed one.
template <class Record>
std::unique_ptr<Record> CopyIfPresent(const std::unique_ptr<Record>& source) {
  return source ? Record::MakeCopy(source.get()) : nullptr;
}

// Remote clients parse these texts with '.' as decimal point, whatever the process locale.
void AppendFixed(std::string& text, double value, int decimals) { text += FormatFixed(value, decimals); }

// Writes value in the largest unit that keeps its figure below 1000, e.g. "2.500000 Msps, ".
void AppendScaled(std::string& text, double value, const MeasUnit (&units)[4]) {
  text += FormatInMeasUnits(value, units);
}

}  // namespace

std::unique_ptr<CJSpectrumMeasResults> CJSpectrumMeasResults::MakeCopy(const CJSpectrumMeasResults* source) {
  return CopyRecord(source, "CJSpectrumMeasResults::MakeCopy");
}
std::unique_ptr<CJTDMeasResults> CJTDMeasResults::MakeCopy(const CJTDMeasResults* source) {
  return CopyRecord(source, "CJTDMeasResults::MakeCopy");
}
std::unique_ptr<CJPSKMeasResults> CJPSKMeasResults::MakeCopy(const CJPSKMeasResults* source) {
  return CopyRecord(source, "CJPSKMeasResults::MakeCopy");
}
std::unique_ptr<CJFSKMeasResults> CJFSKMeasResults::MakeCopy(const CJFSKMeasResults* source) {
  return CopyRecord(source, "CJFSKMeasResults::MakeCopy");
}
std::unique_ptr<CJBTMeasResults> CJBTMeasResults::MakeCopy(const CJBTMeasResults* source) {
  return CopyRecord(source, "CJBTMeasResults::MakeCopy");
}
std::unique_ptr<CJWLANMeasResults> CJWLANMeasResults::MakeCopy(const CJWLANMeasResults* source) {
  return CopyRecord(source, "CJWLANMeasResults::MakeCopy");
}
std::unique_ptr<CJLTEMeasResults> CJLTEMeasResults::MakeCopy(const CJLTEMeasResults* source) {
  return CopyRecord(source, "CJLTEMeasResults::MakeCopy");
}
std::unique_ptr<CJNRMeasResults> CJNRMeasResults::MakeCopy(const CJNRMeasResults* source) {
  return CopyRecord(source, "CJNRMeasResults::MakeCopy");
}
std::unique_ptr<CJBERMeasResults> CJBERMeasResults::MakeCopy(const CJBERMeasResults* source) {
  return CopyRecord(source, "CJBERMeasResults::MakeCopy");
}

std::string CJSpectrumMeasResults::MakeResultsString() const {
  std::string text;
  if (!valid) return text;
  text += "C/N ";
  AppendFixed(text, cnRatiodB, 1);
  text += " dB, C/No ";
  AppendFixed(text, cnoRatiodBHz, 1);
  text += " dB-Hz, Carrier power ";
  AppendFixed(text, carrierPowerdBm, 1);
  text += " dBm, Occ BW ";
  // Each entry gives a scale, a suffix and a number of decimals: 200000 Hz is written as "200.000
  // kHz".
  static constexpr MeasUnit kUnits[4] = {{1e9, " GHz", 3}, {1e6, " MHz", 3}, {1e3, " kHz", 3}, {1.0, " Hz", 1}};
  AppendScaled(text, occupiedBWHz, kUnits);
  return text;
}

std::string CJPSKMeasResults::MakeResultsString() const {
  // These suffixes carry their own comma and space, so the label after a scaled figure is appended
  // without a separator.
  static constexpr MeasUnit kRateUnits[4] = {
      {1e9, " Gsps, ", 6}, {1e6, " Msps, ", 6}, {1e3, " ksps, ", 3}, {1.0, " sps, ", 1}};
  static constexpr MeasUnit kFreqUnits[4] = {
      {1e9, " GHz, ", 6}, {1e6, " MHz, ", 6}, {1e3, " kHz, ", 3}, {1.0, " Hz, ", 1}};
  // A client that reads a field of a block that was not demodulated must not read a perfect 0.00 %.
  if (modulationMismatch) return "Status Modulation Mismatch";
  // Comes after the mismatch test, because a frame left undemodulated for that reason could
  // otherwise be reported as a plain missing demodulation.
  if (!IsDemodulated()) return "Status No Demod";
  std::string text = "Symbol type ";
  text += CJSymbol::TypeToString(symbolType);
  text += ", Symbol rate ";
  AppendScaled(text, symbolRateSps, kRateUnits);
  text += "Carrier freq ";
  AppendScaled(text, carrierFreqHz, kFreqUnits);
  text += "Es/No ";
  AppendFixed(text, esNodB, 1);
  text += " dB, Eb/No ";
  AppendFixed(text, ebNodB, 1);
  text += " dB, EVM ";
  AppendFixed(text, evmPercent, 2);
  text += " %, ";
  // Remote clients read the EVM in dB as a positive figure (1 % is written 40.0 dB).
  AppendFixed(text, -evmdB, 1);
  text += " dB, ";
  // This field is left out, label included, when it is 0 for not measured. The fields after it
  // then move up by one, so a reader has to find them by label and not by position.
  if (merPercent != 0.0F) {
    text += "MER ";
    AppendFixed(text, merPercent, 2);
    text += " %, ";
  }
  text += "IQ DC offset ";
  AppendFixed(text, iqDCOffsetdB, 3);
  text += " dB, IQ imbalance ";
  AppendFixed(text, iqImbalancedB, 3);
  text += " dB, Quadrature error ";
  AppendFixed(text, quadratureErrorDeg, 3);
  text += " Deg";
  return text;
}

// Written by hand because the unique_ptr members rule out a defaulted copy; Set starts from the
// empty members and fills them with copies.
CJMeasResultsSet::CJMeasResultsSet(const CJMeasResultsSet& other) { Set(&other); }

CJMeasResultsSet& CJMeasResultsSet::operator=(const CJMeasResultsSet& other) {
  Set(&other);
  return *this;
}

void CJMeasResultsSet::Set(const CJMeasResultsSet* other) {
  if (other == this) return;
  if (other == nullptr) {
    Clear();
    return;
  }
  // Built aside first, so that a failed copy leaves this set as it was.
  CJMeasResultsSet copy;
  // The variant and the string copy themselves, while the three pointers need a new object each. A
  // member added to the set must be added here and in Clear, or copies lose it and clearing keeps
  // it.
  copy.record = other->record;
  copy.spectrum = CopyIfPresent(other->spectrum);
  copy.ber = CopyIfPresent(other->ber);
  copy.td = CopyIfPresent(other->td);
  copy.runFailure = other->runFailure;
  *this = std::move(copy);
}

void CJMeasResultsSet::Clear() {
  // Destroys the held record and selects alternative 0, which Kind reports as None.
  record = std::monostate{};
  spectrum.reset();
  ber.reset();
  td.reset();
  runFailure.clear();
}

std::string CJMeasResultsSet::MakeFailureString() const {
  // An empty message counts as no failure, so whoever stores a failure has to give it some text.
  return runFailure.empty() ? std::string() : "Status Failed: " + runFailure;
}

// The index cannot be cast to the enum, whose values have a gap: WLAN is alternative 2 but kind 3,
// and PSK is alternative 5 but kind 6.
MeasResultsKind CJMeasResultsSet::Kind() const {
  // By the alternatives' order in MeasResultsRecord.
  static constexpr MeasResultsKind kKinds[] = {MeasResultsKind::None, MeasResultsKind::GSM,       MeasResultsKind::WLAN,
                                               MeasResultsKind::LTE,  MeasResultsKind::Bluetooth, MeasResultsKind::PSK,
                                               MeasResultsKind::FSK,  MeasResultsKind::NR};
  // Compares the counts only, so it catches an added alternative but not two that changed places;
  // a new order in the variant has to be repeated in the table by hand.
  static_assert(std::size(kKinds) == std::variant_size_v<MeasResultsRecord>);
  return kKinds[record.index()];
}
