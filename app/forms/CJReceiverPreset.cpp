/*
 * Turns a capture file's signal description into receiver settings in two steps: the receiver type
 * goes to the engine without waiting, then that receiver's record is fetched, edited and sent
 * back. Because the edit starts from the engine's own record, fields that the description leaves
 * out keep their values. The NR, DVB and PSK/QAM edits take fallbacks and code conversions from
 * static helpers that need no engine. A kind without a record edit, such as GSM, changes the
 * selected receiver and nothing else.
 */
#include "app/forms/CJReceiverPreset.h"

#include <cmath>

#include "core/CWUIThread.h"
#include "datafiles/CJModFileInfo.h"
#include "demod/ofdm/CJNR.h"
#include "dsp/CJRecvFilter.h"
#include "engine/CJDocsisRcvrMgrSettings.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "engine/CJLTERcvrMgrSettings.h"
#include "engine/CJNRRcvrMgrSettings.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/CJWLANaRcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"

namespace {

// Each kind that has a record edit in Apply also has a case here, so the selected receiver and the
// edited record belong together. A new kind with a record needs an entry in both switches.
int ReceiverOfPresetKind(int kind) {
  switch (kind) {
    case CJModFileInfo::KIND_PSK_QAM:
      return RCVR_TYPE_PSK;
    case CJModFileInfo::KIND_WLANA:
      return RCVR_TYPE_WLAN;
    case CJModFileInfo::KIND_LTE:
      return RCVR_TYPE_LTE;
    case CJModFileInfo::KIND_GSM:
      return RCVR_TYPE_GSM;
    case CJModFileInfo::KIND_NR:
      return RCVR_TYPE_NR;
    case CJModFileInfo::KIND_DOCSIS:
      return RCVR_TYPE_DOCSIS;
    case CJModFileInfo::KIND_DVB:
      return RCVR_TYPE_DVB;
    default:
      return RCVR_TYPE_SPEC_AN;
  }
}

// Gets the engine's record of a receiver, lets edit overwrite it and sends it back whole.
template <class Record, class Edit>
void PresetEngineRecord(CWUIThread* engine, CWParamKey<Record> key, Edit edit) {
  if (engine == nullptr) return;
  Record record;
  engine->GetParam(key, record);
  // An edit that throws, as the NR one can, skips the SetParam below, so the engine keeps its old
  // record whole.
  edit(record);
  engine->SetParam(key, std::move(record));
}

// Receive filter of the PSK/QAM and DVB receivers: none for a raised-cosine file (the receiver then
// takes the signal as it is), root raised cosine with the file's roll-off; other codes leave it.
template <class Record>
void PresetReceiveFilter(const CJModFileInfo& mod, Record& record, bool takeParameter) {
  const int filter = mod.Get(CJModFileInfo::kFilterType);
  // Code 0 is treated like raised cosine: the filter is switched off and this function leaves the
  // roll-off field alone.
  if (filter == 0 || filter == CJRecvFilter::kFilterRaisedCosine) record.receiveFilterType = CJRecvFilter::kFilterNone;
  if (filter != CJRecvFilter::kFilterRootRaisedCosine) return;
  record.receiveFilterType = CJRecvFilter::kFilterRootRaisedCosine;
  const float parameter = mod.Get(CJModFileInfo::kFilterParam);
  // The DVB caller passes false because its receiveFilterParameter holds a roll-off code, not a
  // factor. For PSK/QAM a factor of 0.22 is stored as 0.22, while zero or less keeps the engine's
  // value.
  if (takeParameter && parameter > 0.0F) record.receiveFilterParameter = parameter;
}

void PresetNr(const CJModFileInfo& mod, CJNRRcvrMgrSettings& record) {
  using N = CJModFileInfo::NR;
  record.signal = mod.Get(N::kSignal);
  record.subcarrierSpacingType = mod.Get(N::kSubcarrierSpacing);
  record.modulationType = mod.Get(N::kModulation);
  record.cyclicPrefixType = mod.Get(N::kCyclicPrefix);
  record.precoderOn = mod.Get(N::kTransformPrecoding) != 0;
  // The block count has to be settled before Point A, which is derived from it when the
  // description stores none.
  record.numResourceBlocks = CJReceiverPreset::NRResourceBlocks(mod);
  record.pointAHz = CJReceiverPreset::NRPointAHz(mod, record.numResourceBlocks);
  record.valid = true;
}

void PresetDvb(const CJModFileInfo& mod, CJDvbRcvrMgrSettings& record) {
  using V = CJModFileInfo::DVB;
  record.standard = mod.Get(V::kStandard);
  record.symbolType = mod.GetSymbolType();
  const double rate = mod.Get(CJModFileInfo::kSymbolRate);
  if (rate > 0.0) record.symbolRateSps = rate;
  PresetReceiveFilter(mod, record, false);
  // Set whatever the filter code is, so a file without a root-raised-cosine filter still replaces
  // the engine's roll-off code.
  record.receiveFilterParameter = CJReceiverPreset::DvbRollOffCode(mod.Get(CJModFileInfo::kFilterParam));
  for (int gamma = 1; gamma <= 7; ++gamma) {
    const float value = CJReceiverPreset::DvbGamma(mod, gamma);
    // Gammas count from 1 and the array from 0, so gamma 3 lands in gammas[2]. A value of zero or
    // less keeps what the engine holds.
    if (value > 0.0F) record.gammas[static_cast<std::size_t>(gamma - 1)] = value;
  }
  record.frameLength = mod.Get(V::kFrameLength);
  record.waveformId = mod.Get(V::kWaveformId);
}

}  // namespace

void CJReceiverPreset::Apply(const CJModFileInfo& mod, CWUIThread* engine) {
  const int kind = mod.GetKind();
  if (engine != nullptr) engine->SetParamNoWait(kEngineRcvrType, ReceiverOfPresetKind(kind));
  switch (kind) {
    case CJModFileInfo::KIND_PSK_QAM:
      PresetEngineRecord<CJPSKRcvrMgrSettings>(engine, kEnginePSK,
                                               [&mod](auto& r) { CJReceiverPreset::PresetPsk(mod, r); });
      break;
    case CJModFileInfo::KIND_WLANA:
      // Takes no value from the description: the signal is left to automatic detection, and the
      // other fields go back as they came.
      PresetEngineRecord<CJWLANaRcvrMgrSettings>(engine, kEngineWLAN, [](auto& r) { r.autoDetectSignal = true; });
      break;
    case CJModFileInfo::KIND_LTE:
      PresetEngineRecord<CJLTERcvrMgrSettings>(engine, kEngineLTE, [&mod](auto& r) {
        using L = CJModFileInfo::LTE;
        r.signal = mod.Get(L::kSignal);
        r.bandwidth = mod.Get(L::kBandwidth);
        r.modulationType = mod.Get(L::kModulation);
        r.cyclicPrefixType = mod.Get(L::kCyclicPrefix);
        r.valid = true;
      });
      break;
    case CJModFileInfo::KIND_NR:
      PresetEngineRecord<CJNRRcvrMgrSettings>(engine, kEngineNR, [&mod](auto& r) { PresetNr(mod, r); });
      break;
    case CJModFileInfo::KIND_DOCSIS:
      PresetEngineRecord<CJDocsisRcvrMgrSettings>(engine, kEngineDOCSIS, [&mod](auto& r) {
        r.version = mod.Get(CJModFileInfo::DOCSIS::kVersion);
        r.signal = mod.Get(CJModFileInfo::DOCSIS::kDirection);
        r.symbolType = mod.GetSymbolType();
      });
      break;
    case CJModFileInfo::KIND_DVB:
      PresetEngineRecord<CJDvbRcvrMgrSettings>(engine, kEngineDVB, [&mod](auto& r) { PresetDvb(mod, r); });
      break;
    default:
      break;
  }
}

void CJReceiverPreset::PresetPsk(const CJModFileInfo& mod, CJPSKRcvrMgrSettings& record) {
  const int code = mod.Get(CJModFileInfo::kSymbolCode);
  // A symbol code outside 1 to 8 keeps the engine's symbol type, just as a rate of zero or less
  // below keeps its symbol rate.
  if (code >= 1 && code <= 8) record.symbolType = mod.GetSymbolType();
  const double rate = mod.Get(CJModFileInfo::kSymbolRate);
  if (rate > 0.0) record.symbolRateSps = rate;
  PresetReceiveFilter(mod, record, true);
}

double CJReceiverPreset::NRSubcarrierSpacingHz(int spacingCode) {
  if (spacingCode < 1 || spacingCode > 5) return 0.0;
  // Each code doubles the spacing: code 1 gives 15000 * 1 = 15 kHz, code 3 gives 15000 * 4 = 60
  // kHz. The range check above also keeps the shift count from going negative.
  return 15000.0 * static_cast<double>(1 << (spacingCode - 1));
}

int CJReceiverPreset::NRResourceBlocks(const CJModFileInfo& mod) {
  const int blocks = mod.Get(CJModFileInfo::NR::kResourceBlocks);
  if (blocks > 0) return blocks;
  // A temporary CJNR supplies the largest count. The spacing is the one argument taken from the
  // description; the other three are fixed.
  CJNR nr;
  const int spacing = mod.Get(CJModFileInfo::NR::kSubcarrierSpacing);
  // An unknown spacing is left to GetMaxNumResourceBlocks, whose error names the spacing.
  if (NRSubcarrierSpacingHz(spacing) > 0.0) nr.Initialize(NR_SIGNAL_PUSCH, spacing, CP_NORMAL, NR_MOD_QPSK);
  return nr.GetMaxNumResourceBlocks();
}

double CJReceiverPreset::NRPointAHz(const CJModFileInfo& mod, int resourceBlocks) {
  const double stored = mod.Get(CJModFileInfo::NR::kPointA);
  if (std::fabs(stored) > 1.0) return stored;
  // With 12 subcarriers per block and the band centred on 0 Hz, this is the centre of the lowest
  // subcarrier. For 100 blocks at code 2 (30 kHz) it gives -(600 - 0.5) * 30000 = -17985000 Hz.
  return -(6.0 * resourceBlocks - 0.5) * NRSubcarrierSpacingHz(mod.Get(CJModFileInfo::NR::kSubcarrierSpacing));
}

float CJReceiverPreset::DvbGamma(const CJModFileInfo& mod, int gamma) {
  using V = CJModFileInfo::DVB;
  if (gamma == 1) return mod.Get(V::kGamma1);
  if (gamma == 2) return mod.Get(V::kGamma2);
  // Gammas 3 to 7 are read as consecutive floats starting at kGamma3, so gamma 5 lies two floats,
  // or 8 bytes, after it. The number must stay within 1 to 7, as in PresetDvb's loop.
  return mod.Get(CJModField<float>{V::kGamma3.offsetBytes + sizeof(float) * static_cast<std::size_t>(gamma - 3)});
}

int CJReceiverPreset::DvbRollOffCode(float rollOff) {
  constexpr struct {
    float rollOff;
    int code;
  } kDvbRollOffCodes[] = {{0.05F, 4}, {0.10F, 5}, {0.15F, 6}, {0.20F, 1}, {0.25F, 2}, {0.35F, 3}};
  for (const auto& entry : kDvbRollOffCodes) {
    // The tolerance absorbs float rounding and is much narrower than the 0.05 between the closest
    // entries, so at most one can match: 0.198 gives code 1, while 0.22 matches none and ends as
    // 2.
    if (std::fabs(rollOff - entry.rollOff) < 0.01F) return entry.code;
  }
  return 2;
}
