#include "plots/MeasResultsDisplay.h"

#include <algorithm>

#include "dsp/CJMeasResultsSet.h"

void MeasResultsDisplay::CopyFrom(const CJMeasResultsSet& set) {
  if (set.spectrum && set.spectrum->valid) {
    cnRatiodB = set.spectrum->cnRatiodB;
    cnoRatiodBHz = set.spectrum->cnoRatiodBHz;
    carrierPowerdBm = set.spectrum->carrierPowerdBm;
    occupiedBWHz = set.spectrum->occupiedBWHz;
  }
  peakToAveragedB = set.td && set.td->valid ? set.td->peakToAveragedB : 0.0F;
  switch (set.kind) {
    case MeasResultsKind::WLAN:
      if (const CJWLANMeasResults* r = set.wlan.get()) {
        carrierFreqHz = r->carrierFreqHz;
        frameFound = r->frameFound;
        shortTSFound = r->shortTSFound;
        longTSFound = r->longTSFound;
        numBits = r->numBits;
        bitRateCode = r->bitRateCode;
        modulationCode = r->modulationCode;
        esNodB = r->esNodB;
        ebNodB = r->ebNodB;
        evmPercent = r->avgEVMPercent;
        equalizationOn = r->equalizationOn;
      }
      break;
    case MeasResultsKind::LTE:
      if (const CJLTEMeasResults* r = set.lte.get()) {
        carrierFreqHz = r->carrierFreqHz;
        lteRefSeqFound = r->refSeqFound;
        lteLink = r->link;
        lteBandwidthCode = r->bandwidthCode;
        lteModulationCode = r->modulationCode;
        lteNumSlots = r->numSlots;
        evmPercent = r->avgEVMPercent;
        lteStatus = r->status;
      }
      break;
    case MeasResultsKind::Bluetooth:
      if (const CJBTMeasResults* r = set.bluetooth.get()) {
        symbolRateSps = r->symbolRateSps;
        carrierFreqHz = r->carrierFreqHz;
        symbolType = r->headerSymbolType;
        freqDeviationHz = r->freqDeviationHz;
        freqErrorHz = r->freqErrorHz;
        btVersion = r->version;
        btChannel = std::clamp(r->channel, 0, kMaxBtChannel);
        numFSKBits = std::max(r->numFSKBits, 0);
      }
      break;
    case MeasResultsKind::PSK:
      if (const CJPSKMeasResults* r = set.psk.get()) {
        esNodB = r->esNodB;
        ebNodB = r->ebNodB;
        symbolRateSps = r->symbolRateSps;
        carrierFreqHz = r->carrierFreqHz;
        symbolType = r->symbolType;
        evmPercent = r->evmPercent;
        evmdB = r->evmdB;
        merPercent = r->merPercent;
        iqDCOffsetdB = r->iqDCOffsetdB;
        iqImbalancedB = r->iqImbalancedB;
        quadratureErrorDeg = r->quadratureErrorDeg;
        berValid = set.ber != nullptr;
        if (const CJBERMeasResults* ber = set.ber.get()) {
          bitsCompared = ber->bitsCompared;
          bitErrors = ber->bitErrors;
          symbolsCompared = ber->symbolsCompared;
          symbolErrors = ber->symbolErrors;
        }
      }
      break;
    case MeasResultsKind::FSK:
      if (const CJFSKMeasResults* r = set.fsk.get()) {
        symbolRateSps = r->symbolRateSps;
        carrierFreqHz = r->carrierFreqHz;
        symbolType = r->symbolType;
        freqDeviationHz = r->freqDeviationHz;
        freqErrorHz = r->freqErrorHz;
      }
      break;
    case MeasResultsKind::NR:
      if (const CJNRMeasResults* r = set.nr.get()) {
        carrierFreqHz = r->carrierFreqHz;
        nrRefSeqFound = r->refSeqFound;
        nrLink = r->link;
        nrScsCode = r->scsCode;
        nrModulationCode = r->modulationCode;
        nrPrecodingOn = r->precodingOn;
        nrNumSlots = r->numSlots;
        esNodB = r->esNodB;
        ebNodB = r->ebNodB;
        evmPercent = r->avgEVMPercent;
      }
      break;
    default:
      break;
  }
}
