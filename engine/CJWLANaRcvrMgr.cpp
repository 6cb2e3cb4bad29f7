/*
 * Turns one input block into demodulated 802.11a symbols, EVM traces and bits by a chain of
 * stages, each returning the number of the next. Samples pass from the input to working_, then to
 * burst_, which synchronisation overwrites with its corrected output before the receiver reads it.
 * A stage that finds nothing jumps to kWLANaDone, leaving later outputs empty. rcvr_ lives as long
 * as the object, while the other tools are dropped and made again.
 */
#include "engine/CJWLANaRcvrMgr.h"

#include "core/CJError.h"
#include "demod/ofdm/CJWLANFindFrame.h"
#include "demod/ofdm/CJWLANaRcvr.h"
#include "demod/ofdm/CJWLANaTimeFreqSync.h"
#include "demod/ofdm/WLANaCodes.h"
#include "dsp/CJSymbol.h"
#include "engine/CJOFDMRateChanger.h"
#include "engine/CopyInSetting.h"
#include "engine/EngineTypes.h"

namespace {

// The stages by their sub-step numbers; kWLANaDone ends the run.
enum WLANaRcvrStage : int {
  kWLANaInput = 1,
  kWLANaRate = 2,
  kWLANaBurst = 3,
  kWLANaSync = 4,
  kWLANaReceive = 5,
  kWLANaDone = 6,
};

// A block at the receiver's rate holds at most the engine's largest block; one at a lower rate is cut
// to as much before it is resampled, so that a file's rate (a header's 5 S/s makes four million
// samples of each) never sizes the resampling.
constexpr int kWLANaMaxWorkingPoints = static_cast<int>(MAX_BLOCK_SAMPLES);

// The guard kept on each side of a found burst.
constexpr double kWLANaGuardTimeSec = 5.0e-6;

}  // namespace

int CJWLANaRcvrMgr::BitsPerSubcarrier(int modulation) {
  switch (modulation) {
    case WLANA_MOD_BPSK:
      return 1;
    case WLANA_MOD_QPSK:
      return 2;
    case WLANA_MOD_16QAM:
      return 4;
    case WLANA_MOD_64QAM:
      return 6;
    default:
      return 0;
  }
}

CJWLANaRcvrMgr::CJWLANaRcvrMgr()
    : CJRcvrStepMachine("CJWLANaRcvrMgr", Steps{[this] { SetUp(); },
                                               [this](int stage) { return RunStage(stage); }, kWLANaDone,
                                               [this] { return Configure(); }}) {
  // Made here and not in SetUp, because ResetEqualizer and Configure use it without a null check.
  rcvr_ = std::make_unique<CJWLANaRcvr>();
}

// Defined here because the header only forward-declares the tools, and unique_ptr needs their full
// types to delete them.
CJWLANaRcvrMgr::~CJWLANaRcvrMgr() = default;

void CJWLANaRcvrMgr::DropBlockWork() {
  ReleaseInput();
  ClearBlockOutputs();
  // The receiver stays: its equaliser carries on from block to block.
  rateChanger_.reset();
  findFrame_.reset();
  sync_.reset();
}

void CJWLANaRcvrMgr::SetSettings(const CJWLANaRcvrMgrSettings& settings) {
  if (settings.valid && CopyInSettings(settings_, settings)) Restart();
}

const CJWLANaRcvrMgrSettings& CJWLANaRcvrMgr::GetSettings() {
  // Marked valid first, so that the returned record would be accepted by SetSettings.
  settings_.valid = true;
  return settings_;
}

void CJWLANaRcvrMgr::ResetEqualizer() { rcvr_->ResetEqualizer(); }

void CJWLANaRcvrMgr::SetUp() {
  // rateChanger_ stands for all three tools: DropBlockWork resets them together, so one dropped
  // alone would stay null here and fail in its stage.
  if (!rateChanger_) {
    rateChanger_ = std::make_unique<CJOFDMRateChanger>();
    rateChanger_->SetStopFlag(GetStopFlag());
    findFrame_ = std::make_unique<CJWLANFindFrame>();
    sync_ = std::make_unique<CJWLANaTimeFreqSync>();
  }
  results_ = CJWLANMeasResults{};
  ClearBlockOutputs();
}

void CJWLANaRcvrMgr::ClearBlockOutputs() {
  working_.Clear();
  burst_.Clear();
  processed_.Clear();
  symbols_.Clear();
  errorVectors_.Clear();
  evm_.GetTrace1().Clear();
  evm_.GetTrace2().Clear();
  userBits_.SetSize(0);
  channelBits_.SetSize(0);
}

int CJWLANaRcvrMgr::Configure() {
  // Decoding is asked for under the same condition by which Receive later copies the user bits;
  // the two must agree. Channel bits need no decoding.
  rcvr_->SetDecodeUserBits(settings_.berOn &&
                           settings_.berBitLocation == CJWLANaRcvrMgrSettings::kBERUserBits);
  return kWLANaInput;
}

int CJWLANaRcvrMgr::RunStage(int stage) {
  switch (stage) {
    case kWLANaInput: {
      const CJCArrayTD* input = GetInput();
      // The later stages dereference GetInput() unchecked and rely on this test.
      if (input == nullptr || input->GetNumPoints() == 0) return kWLANaDone;
      results_.equalizationOn = settings_.eqOn;
      return kWLANaRate;
    }
    case kWLANaRate: {
      const CJCArrayTD& input = *GetInput();
      working_.Set(rateChanger_->ChangeAtMost(CJOFDMRateChanger::ForWLANa(input.GetSampleRate()),
                                              input, CJOFDMRateChanger::kWLANaRateHz, kWLANaMaxWorkingPoints),
                   input);
      return kWLANaBurst;
    }
    case kWLANaBurst:
      return FindBurst() ? kWLANaSync : kWLANaDone;
    case kWLANaSync:
      return Synchronise() ? kWLANaReceive : kWLANaDone;
    case kWLANaReceive:
      Receive();
      return kWLANaDone;
    default:
      return kWLANaDone;
  }
}

bool CJWLANaRcvrMgr::FindBurst() {
  const CJCArrayTD& working = *working_.Get(GetInput());
  if (working.GetNumPoints() < CJWLANaRcvr::kMinNumPoints) return false;
  findFrame_->SetGuardTime(kWLANaGuardTimeSec);
  findFrame_->SetInput(&working);
  findFrame_->Compute();
  // Both edges are needed: a burst that the block cuts off at either end is not demodulated.
  if (!findFrame_->GetStartFound() || !findFrame_->GetEndFound()) return false;
  results_.frameFound = true;
  // The normalised copy goes on to be corrected and demodulated, while processed_ keeps the burst
  // as it was found.
  burst_.Set(&findFrame_->GetNormalizedBurst());
  processed_.Set(&findFrame_->GetBurst());
  return true;
}

bool CJWLANaRcvrMgr::Synchronise() {
  sync_->SetFreqCorrectionOn(true);
  sync_->SetInput(&burst_);
  // On failure the carrier and training-sequence results keep their reset values, though
  // frameFound is already true.
  if (!sync_->Compute()) return false;
  // A block centred on 5.18 GHz with a measured offset of +12 kHz gives 5.180012 GHz.
  results_.carrierFreqHz = GetInput()->GetCenterFreq() + sync_->GetFreqOffset();
  results_.shortTSFound = sync_->GetShortTSFound();
  results_.longTSFound = sync_->GetLongTSFound();
  burst_.Set(&sync_->GetOutput());
  return true;
}

void CJWLANaRcvrMgr::Receive() {
  const CJWLANaRcvrMgrSettings& s = settings_;
  CJWLANaRcvr& rcvr = *rcvr_;
  rcvr.SetInput(&burst_);
  rcvr.SetEqualizationOn(s.eqOn);
  rcvr.SetEqualizerType(s.eqType);
  rcvr.SetAutoDetectSignal(s.autoDetectSignal);
  if (!s.autoDetectSignal) {
    rcvr.SetBitRate(s.bitRate);
    rcvr.SetNumSymbolsPerFrame(s.numSymbolsPerFrame);
  }
  // A failed demodulation leaves the symbols, traces and bits empty as SetUp left them, so readers
  // must test their sizes and not frameFound alone.
  if (!rcvr.Compute()) return;
  symbols_.Set(&rcvr.GetActualSymbols());
  errorVectors_.Set(&rcvr.GetErrorVectors());
  evm_.Set(&rcvr.GetAvgEVMPerSubcarrier(), &rcvr.GetMaxEVMPerSubcarrier());
  evm_.SetSignalKind(1);
  if (s.berOn && s.berBitLocation == CJWLANaRcvrMgrSettings::kBERUserBits) {
    CopyOutBits(rcvr.GetUserBits(), userBits_);
  } else if (s.berOn && s.berBitLocation == CJWLANaRcvrMgrSettings::kBERChannelBits) {
    CopyOutBits(rcvr.GetCodedBits(), channelBits_);
  }
  CJWLANMeasResults& r = results_;
  // Counts coded bits whatever the BER settings, so it can differ from the size of userBits_ and
  // is set even when both bit arrays are empty.
  r.numBits = static_cast<std::int32_t>(rcvr.GetCodedBits().size());
  r.bitRateCode = rcvr.GetBitRate();
  r.modulationCode = rcvr.GetModulation();
  r.avgEVMPercent = rcvr.GetAverageEVM();
  r.esNodB = rcvr.GetEsNodB();
  // Needs the modulation code stored just above: 64QAM passes 6 bits per subcarrier, an unlisted
  // code 0.
  r.ebNodB = CJSymbol::EbNodBFromEsNodB(r.esNodB, BitsPerSubcarrier(r.modulationCode));
}

void CJWLANaRcvrMgr::CopyOutBits(std::span<const unsigned char> bits, CJChArrayTD& into) {
  // An empty span may have a null data pointer, so it is turned into an empty array without
  // reaching Set.
  if (bits.empty()) {
    into.SetSize(0);
    return;
  }
  into.Set(bits.data(), static_cast<int>(bits.size()), 1.0, 0.0);
}
