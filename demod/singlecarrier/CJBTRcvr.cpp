#include "demod/singlecarrier/CJBTRcvr.h"

#include <algorithm>
#include <cmath>

#include "core/CJError.h"
#include "demod/singlecarrier/CJBTClockDetect.h"
#include "demod/singlecarrier/CJBTDecodeHeader.h"
#include "demod/singlecarrier/CJBTDemodHeader.h"
#include "demod/singlecarrier/CJBTFindFrame.h"
#include "demod/singlecarrier/CJBTReceiveFilter.h"
#include "demod/singlecarrier/CJFSKConvertToFrequency.h"
#include "demod/singlecarrier/CJFSKResample.h"
#include "dsp/CJCDecimate.h"
#include "dsp/CJCResampleCZT.h"
#include "dsp/CJFrequencyShift.h"
#include "dsp/CJVSAAvgSpectrum.h"
#include "dsp/RateChangeStretch.h"

namespace {

// Channel k lies at 2402 + k MHz.
constexpr double kFirstChannelHz = 2.402e9;
constexpr double kChannelSpacingHz = 1e6;
constexpr int kLastChannel = 78;
// A shift smaller than this is not worth a pass over the samples.
constexpr double kLeastShiftHz = 1.0;
// RBW of the resampled spectrum: 1/50 of the sample rate.
constexpr double kResampledRBWFraction = 1.0 / 50.0;

}  // namespace

CJBTRcvr::CJBTRcvr()
    : CJRcvrStepMachine("CJBTRcvr", Steps{[this] { SetUp(); },
                                          [this](int stage) { return RunStage(stage); }, kFinish}) {
  btResults_.decoderCount = CJBTDecodeHeader::kNoPacketType;
}

CJBTRcvr::~CJBTRcvr() = default;

void CJBTRcvr::DropBlockWork() {
  ReleaseInput();
  ClearBlocks();
  findFrame_.reset();
  spectrum_.reset();
  resampler_.reset();
  shifter_.reset();
  decimator_.reset();
  toFrequency_.reset();
  clockDetect_.reset();
  symbolResampler_.reset();
  demodHeader_.reset();
  decodeHeader_.reset();
}

void CJBTRcvr::ClearBlocks() {
  working_.Clear();
  filteredBurst_.Clear();
  resampledBurst_.Clear();
  headerDecisions_.Clear();
  headerSymbols_.Clear();
  frequency_.Clear();
  burstSpectrum_.Clear();
  resampledSpectrum_.Clear();
}

void CJBTRcvr::SetUp() {
  ClearBlocks();
  spectrumResults_ = {};
  btResults_ = {};
  btResults_.decoderCount = CJBTDecodeHeader::kNoPacketType;
  if (findFrame_ == nullptr) findFrame_ = std::make_unique<CJBTFindFrame>();
  if (spectrum_ == nullptr) spectrum_ = std::make_unique<CJVSAAvgSpectrum>();
  if (resampler_ == nullptr) resampler_ = std::make_unique<CJCResampleCZT>();
  if (shifter_ == nullptr) shifter_ = std::make_unique<CJFrequencyShift>();
  if (decimator_ == nullptr) decimator_ = std::make_unique<CJCDecimate>();
  if (toFrequency_ == nullptr) toFrequency_ = std::make_unique<CJFSKConvertToFrequency>();
  if (clockDetect_ == nullptr) clockDetect_ = std::make_unique<CJBTClockDetect>();
  if (symbolResampler_ == nullptr) symbolResampler_ = std::make_unique<CJFSKResample>();
  if (demodHeader_ == nullptr) demodHeader_ = std::make_unique<CJBTDemodHeader>();
  if (decodeHeader_ == nullptr) decodeHeader_ = std::make_unique<CJBTDecodeHeader>();
}

int CJBTRcvr::RunStage(int stage) {
  switch (stage) {
    case kInput: {
      const CJCArrayTD& input = CheckedInput();
      working_.Set(&input);
      btResults_.carrierFreqHz = input.GetCenterFreq();
      return kBurst;
    }
    case kBurst:
      return FindBurst();
    case kChannel:
      return MeasureChannel();
    case kShift:
      return ShiftToChannel();
    case kResample:
      return ResampleBurst();
    case kSpectrum:
      return MeasureResampledSpectrum();
    case kFilter:
      CJBTReceiveFilter::ApplyInPlace(working_.GetData(), working_.GetNumPoints());
      filteredBurst_.Set(&working_);
      return kFrequency;
    case kFrequency:
      return ConvertToFrequency();
    case kClock:
      return DetectClock();
    case kSymbolResample:
      return ResampleToSymbols();
    case kHeader:
      return DecideHeader();
    case kDecode:
      return DecodeHeader();
    default:
      return kFinish;
  }
}

int CJBTRcvr::FindBurst() {
  findFrame_->SetSecondBurst(false);
  findFrame_->SetInput(&working_);
  findFrame_->Compute();
  if (findFrame_->GetDurationSec() < kShortestPacketSec) return kFinish;
  working_.Set(&findFrame_->GetOutput());
  return kChannel;
}

int CJBTRcvr::MeasureChannel() {
  CJVSAAvgSpectrum& vsa = *spectrum_;
  vsa.autoNumFreqsOn = true;
  vsa.autoNumAvgsOn = true;
  vsa.autoRBWOn = true;
  vsa.autoFreqLimitsOn = true;
  vsa.measurementsOn = true;
  vsa.bwMethod = CJVSAAvgSpectrum::kBWMethodDBDown;
  vsa.input = &working_;
  vsa.Compute();
  spectrumResults_ = vsa.GetResults();
  burstSpectrum_.Set(vsa.avgSpectrum.get());
  // Without an occupied band there is no band centre; the burst stays where the block is tuned.
  const double bandCentreHz =
      vsa.occupiedBW > 0.0 ? vsa.occupiedBWCenterFreq : working_.GetCenterFreq();
  carrierFreqHz_ = std::round(bandCentreHz / kChannelSpacingHz) * kChannelSpacingHz;
  channelOffsetHz_ = working_.GetCenterFreq() - carrierFreqHz_;
  const auto channel =
      static_cast<int>(std::round((carrierFreqHz_ - kFirstChannelHz) / kChannelSpacingHz));
  btResults_.channel = std::clamp(channel, 0, kLastChannel);
  return kShift;
}

int CJBTRcvr::ShiftToChannel() {
  if (std::abs(channelOffsetHz_) > kLeastShiftHz) {
    shifter_->Compute(&working_, channelOffsetHz_);
    working_.Set(shifter_->GetOutput());
    shifter_->GetOutput()->Clear();
    btResults_.carrierFreqHz -= channelOffsetHz_;
  }
  return kResample;
}

int CJBTRcvr::ResampleBurst() {
  const double targetHz = oversample_ * kSymbolRateHz;
  // Resampling up to a whole multiple of the target and decimating lets the decimator's low-pass
  // keep the neighbouring channels from aliasing.
  const int factor = CJCDecimate::GetValidRateAbove(working_.GetSampleRate() / targetHz);
  // A burst longer than the resampler may make measures its start.
  const double kept = SamplesWithinOutput(working_.GetSampleRate(), targetHz * factor, maxResampledPoints_, true);
  if (!(kept >= 1.0)) throw CJError("Invalid input sample rate.");
  if (kept < working_.GetNumPoints()) working_.LimitToNumPoints(static_cast<int>(kept));
  resampler_->SetInput(&working_);
  resampler_->SetOutputParameters(targetHz * factor, 0.0);
  // Compute sets the resampler up for the block's length and rate when they changed.
  resampler_->Compute();
  working_.Set(resampler_->GetOutput());
  if (factor > 1) {
    decimator_->SetDecimationRate(factor);
    decimator_->Decimate(&working_);
    working_.Set(decimator_->GetOutput());
    decimator_->GetOutput()->Clear();
  }
  resampledBurst_.Set(&working_);
  const double fs = working_.GetSampleRate();
  if (findFrame_->IsEnhancedPartFound()) {
    // Only the GFSK part goes on.
    const double phaseModulatedSec =
        working_.GetNumPoints() / fs - findFrame_->GetConstantEnvelopeDurationSec();
    working_.RemoveData(0, static_cast<int>(std::max(phaseModulatedSec, 0.0) * fs), true);
  }
  return working_.GetNumPoints() / fs < kShortestPacketSec ? kFinish : kSpectrum;
}

int CJBTRcvr::MeasureResampledSpectrum() {
  CJVSAAvgSpectrum& vsa = *spectrum_;
  vsa.autoNumFreqsOn = true;
  vsa.autoNumAvgsOn = true;
  vsa.autoRBWOn = false;
  vsa.rbw = working_.GetSampleRate() * kResampledRBWFraction;
  vsa.autoFreqLimitsOn = true;
  vsa.measurementsOn = true;
  vsa.bwMethod = CJVSAAvgSpectrum::kBWMethodIntegPower;
  vsa.input = &working_;
  vsa.Compute();
  resampledSpectrum_.Set(vsa.avgSpectrum.get());
  spectrumResults_.carrierPowerdBm = vsa.carrierPower;
  spectrumResults_.occupiedBWHz = vsa.occupiedBW;
  return kFilter;
}

int CJBTRcvr::ConvertToFrequency() {
  toFrequency_->SetSymbolRate(kSymbolRateHz);
  toFrequency_->SetInput(&working_);
  toFrequency_->Compute();
  frequency_.Set(&toFrequency_->GetOutput());
  return kClock;
}

int CJBTRcvr::DetectClock() {
  clockDetect_->SetInput(&frequency_);
  clockDetect_->Compute();
  if (!clockDetect_->IsFound()) return kFinish;
  btResults_.clockFound = true;
  btResults_.symbolRateSps = clockDetect_->GetSymbolRate();
  btResults_.timingOffsetSec = clockDetect_->GetTimingOffset();
  return kSymbolResample;
}

int CJBTRcvr::ResampleToSymbols() {
  symbolResampler_->SetOversample(oversample_);
  symbolResampler_->SetSymbolRate(btResults_.symbolRateSps);
  symbolResampler_->SetTimeDelay(btResults_.timingOffsetSec);
  symbolResampler_->SetInput(&frequency_);
  symbolResampler_->Compute();
  frequency_.Set(&symbolResampler_->GetOutput());
  return kHeader;
}

int CJBTRcvr::DecideHeader() {
  CJBTDemodHeader& demod = *demodHeader_;
  demod.SetInput(&frequency_);
  demod.SetOversample(oversample_);
  demod.Compute();
  btResults_.demodulated = demod.IsValid();
  if (demod.IsValid()) {
    headerSymbols_.Set(&demod.GetSymbols());
    headerDecisions_.Set(&demod.GetIdealSymbols());
    btResults_.headerSymbolType = demod.GetSymbolType();
    btResults_.freqDeviationHz = demod.GetFrequencyDeviation();
    btResults_.freqErrorHz = demod.GetFrequencyError();
    btResults_.carrierFreqHz += demod.GetFrequencyOffset();
  }
  return kDecode;
}

int CJBTRcvr::DecodeHeader() {
  CJBTDecodeHeader& decoder = *decodeHeader_;
  decoder.SetEnhancedRate(findFrame_->IsEnhancedPartFound());
  decoder.SetDeviation(demodHeader_->GetFrequencyDeviation());
  decoder.Compute(&headerDecisions_);
  btResults_.numFSKBits = decoder.GetNumBits();
  // The record keeps the 32-bit address in its integer field bit for bit.
  btResults_.decoderFlags = static_cast<std::int32_t>(decoder.GetAccessAddress());
  btResults_.decoderValue = decoder.GetSyncWord();
  btResults_.decoderCount = decoder.GetPacketType();
  btResults_.version = decoder.GetVersion();
  if (btResults_.version == CJBTDecodeHeader::kVersionLowEnergy) btResults_.channel /= 2;
  return kFinish;
}
