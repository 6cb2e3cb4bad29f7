/*
 * Flattens a results set into the record that a column shows. Spectrum and time-domain figures
 * come first, then the variant's type picks the overload that copies the demodulation record. An
 * overload writes only the fields its receiver has, so values from earlier sets stay in the rest,
 * and measuredBy and demodulated tell a reader which figures count.
 */
#include "plots/MeasResultsDisplay.h"

#include <algorithm>
#include <variant>

#include "dsp/CJMeasResultsSet.h"

void MeasResultsDisplay::CopyFrom(const CJMeasResultsSet& set) {
  // The flag follows every set, but the four figures below change only when it is true, so after
  // an invalid spectrum they are still the earlier ones.
  spectrumMeasured = set.spectrum && set.spectrum->valid;
  if (spectrumMeasured) {
    cnRatiodB = set.spectrum->cnRatiodB;
    cnoRatiodBHz = set.spectrum->cnoRatiodBHz;
    carrierPowerdBm = set.spectrum->carrierPowerdBm;
    occupiedBWHz = set.spectrum->occupiedBWHz;
  }
  peakToAveragedB = set.td && set.td->valid ? set.td->peakToAveragedB : 0.0F;
  // A status, not a figure: only the set that says so shows it.
  modulationMismatch = false;
  // Must come after the reset above, because the PSK overload writes the mismatch flag and a later
  // reset would erase it.
  std::visit([this, &set](const auto& record) { CopyRecord(record, set); }, set.record);
  // After a PSK set, a set of kind None leaves this at PSK, matching the demodulation figures that
  // were kept.
  if (set.Kind() != MeasResultsKind::None) measuredBy = set.Kind();
}

// Leaves demodulated and all receiver figures as the previous record set them.
void MeasResultsDisplay::CopyRecord(const std::monostate& /*spectrumOnly*/, const CJMeasResultsSet& /*set*/) {}

// The GSM receiver is the FSK receiver on a span of timeslots: its figures fill the same rows.
void MeasResultsDisplay::CopyRecord(const CJGSMMeasResults& r, const CJMeasResultsSet& set) {
  // The cast selects the FSK overload; passing r itself would choose this one again and recurse
  // without end.
  CopyRecord(static_cast<const CJFSKMeasResults&>(r), set);
}

void MeasResultsDisplay::CopyRecord(const CJWLANMeasResults& r, const CJMeasResultsSet& /*set*/) {
  carrierFreqHz = r.carrierFreqHz;
  frameFound = r.frameFound;
  shortTSFound = r.shortTSFound;
  longTSFound = r.longTSFound;
  numBits = r.numBits;
  bitRateCode = r.bitRateCode;
  modulationCode = r.modulationCode;
  esNodB = r.esNodB;
  ebNodB = r.ebNodB;
  evmPercent = r.avgEVMPercent;
  equalizationOn = r.equalizationOn;
  demodulated = r.frameFound;
}

void MeasResultsDisplay::CopyRecord(const CJLTEMeasResults& r, const CJMeasResultsSet& /*set*/) {
  carrierFreqHz = r.carrierFreqHz;
  lteRefSeqFound = r.refSeqFound;
  lteLink = r.link;
  lteBandwidthCode = r.bandwidthCode;
  lteModulationCode = r.modulationCode;
  lteNumSlots = r.numSlots;
  evmPercent = r.avgEVMPercent;
  lteStatus = r.status;
  // A status of 3 gives false here, although the other fields of the record have been copied all
  // the same.
  demodulated = r.status == kLteGoodDemod;
}

void MeasResultsDisplay::CopyRecord(const CJBTMeasResults& r, const CJMeasResultsSet& /*set*/) {
  symbolRateSps = r.symbolRateSps;
  carrierFreqHz = r.carrierFreqHz;
  symbolType = r.headerSymbolType;
  freqDeviationHz = r.freqDeviationHz;
  freqErrorHz = r.freqErrorHz;
  btVersion = r.version;
  // Keeps the channel within the range the field promises: -1 becomes 0 and 90 becomes 78.
  btChannel = std::clamp(r.channel, 0, kMaxBtChannel);
  numFSKBits = std::max(r.numFSKBits, 0);
  demodulated = r.demodulated;
}

void MeasResultsDisplay::CopyRecord(const CJPSKMeasResults& r, const CJMeasResultsSet& set) {
  esNodB = r.esNodB;
  ebNodB = r.ebNodB;
  symbolRateSps = r.symbolRateSps;
  carrierFreqHz = r.carrierFreqHz;
  symbolType = r.symbolType;
  evmPercent = r.evmPercent;
  evmdB = r.evmdB;
  merPercent = r.merPercent;
  iqDCOffsetdB = r.iqDCOffsetdB;
  iqImbalancedB = r.iqImbalancedB;
  quadratureErrorDeg = r.quadratureErrorDeg;
  // Without its clock or carrier the receiver measures nothing past the carrier frequency.
  demodulated = r.IsDemodulated();
  modulationMismatch = r.modulationMismatch;
  // Follows every PSK set, while the four counts below keep their old values when no bit-error
  // record came, so they are meaningful only with this flag.
  berValid = set.ber != nullptr;
  if (const CJBERMeasResults* ber = set.ber.get()) {
    bitsCompared = ber->bitsCompared;
    bitErrors = ber->bitErrors;
    symbolsCompared = ber->symbolsCompared;
    symbolErrors = ber->symbolErrors;
  }
}

void MeasResultsDisplay::CopyRecord(const CJFSKMeasResults& r, const CJMeasResultsSet& /*set*/) {
  symbolRateSps = r.symbolRateSps;
  carrierFreqHz = r.carrierFreqHz;
  symbolType = r.symbolType;
  freqDeviationHz = r.freqDeviationHz;
  freqErrorHz = r.freqErrorHz;
  // The Bluetooth overload does not write this field, so an FSK or GSM value outlasts a later
  // Bluetooth set.
  estCenterFreqHz = r.estCenterFreqHz;
  demodulated = r.demodulated;
}

void MeasResultsDisplay::CopyRecord(const CJNRMeasResults& r, const CJMeasResultsSet& /*set*/) {
  carrierFreqHz = r.carrierFreqHz;
  nrRefSeqFound = r.refSeqFound;
  nrLink = r.link;
  nrScsCode = r.scsCode;
  nrModulationCode = r.modulationCode;
  nrPrecodingOn = r.precodingOn;
  nrNumSlots = r.numSlots;
  esNodB = r.esNodB;
  ebNodB = r.ebNodB;
  evmPercent = r.avgEVMPercent;
  // A reference found in a block without a whole slot measured no symbol.
  demodulated = r.refSeqFound && r.numSlots > 0;
}
