/*
 * Demodulates one block of a DVB signal as a stage machine: each stage returns the number of the
 * next, and the chain's working block carries the signal from one to the other. The frame
 * standards first find a frame start and cut out its payload; RCS2 filters the block directly and
 * takes its phase from the burst's known symbols after slicing. Both share the clock, carrier,
 * correction and measuring stages. A stage that finds no frame, clock or carrier ends the run
 * early without an error. Changed settings restart the machine, so that they are checked and
 * handed to the tools again.
 */
#include "engine/CJDvbRcvrMgr.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

#include "core/CJArrayMath.h"
#include "core/CJError.h"
#include "demod/singlecarrier/CJCarrierLineTracker.h"
#include "demod/singlecarrier/CJDvb.h"
#include "demod/singlecarrier/CJDvbExtractPayload.h"
#include "demod/singlecarrier/CJDvbIdealSymbolsFromSymbols.h"
#include "demod/singlecarrier/CJDvbRcs2BurstGen.h"
#include "demod/singlecarrier/CJDvbSFindSOF.h"
#include "demod/singlecarrier/CJSingleCarrierChain.h"
#include "demod/singlecarrier/SymbolAngle.h"
#include "dsp/CJCorrelate.h"
#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "dsp/DSPMath.h"
#include "engine/CopyInSetting.h"
#include "engine/EngineTypes.h"

namespace {

// The stages by their sub-step numbers; kDvbDone ends the run.
enum DvbRcvrStage : int {
  kDvbInput = 1,
  // Run for the frame standards only; RCS2 goes from the input straight to the receive filter.
  kDvbStartOfFrame = 2,
  kDvbReceiveFilter = 3,
  kDvbClock = 4,
  kDvbResample = 5,
  kDvbCarrier = 6,
  kDvbSlice = 7,
  // Run for RCS2 only.
  kDvbBurstPhase = 8,
  kDvbCorrectIQ = 9,
  kDvbEqualise = 10,
  kDvbMeasure = 11,
  kDvbDone = 12,
};

// DVB-RCS2 reference waveforms and the symbol type each sends.
struct DvbRcs2Modulation {
  int waveformId;
  int symbolType;
  int peakWindowSymbols;  // one burst's span of correlation lags
};
constexpr DvbRcs2Modulation kDvbRcs2Modulations[] = {
    {1, SYMBOL_QPSK, 664},
    {8, SYMBOL_8PSK_ROTATED, 536},
    {11, SYMBOL_16QAM, 536},
};

// A burst's known symbols must correlate above this to give its phase.
constexpr float kDvbBurstPeakThreshold = 0.9F;
// The receive filter of DVB-RCS2 bursts: root raised cosine 0.2.
constexpr float kDvbRcs2RollOff = 0.2F;
// The receive filter and the resampler trim two symbols each from the front of a payload, the clock
// phase at most one more: the decided symbols begin at most this many symbols into it.
constexpr int kDvbMaxPayloadSymbolsTrimmed = 8;
// The 16-QAM waveform's clock is searched within +-0.5 % only.
constexpr int kDvbNarrowClockWaveform = 11;
constexpr double kDvbNarrowClockSpan = 0.005;

// Returns null for an ID outside the table. Configure turns that into an error, which is why
// CorrectBurstPhase can use the result unchecked.
const DvbRcs2Modulation* FindDvbRcs2Modulation(int waveformId) {
  for (const DvbRcs2Modulation& m : kDvbRcs2Modulations) {
    if (m.waveformId == waveformId) return &m;
  }
  return nullptr;
}

bool IsDvbOneOf(int value, std::initializer_list<int> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// A range test: it holds only while the APSK types are numbered together, from 16APSK to 256APSK.
bool IsDvbApsk(int symbolType) { return symbolType >= SYMBOL_16APSK && symbolType <= SYMBOL_256APSK; }

}  // namespace

CJDvbRcvrMgr::CJDvbRcvrMgr()
    : CJRcvrStepMachine("CJDvbRcvrMgr", Steps{[this] { SetUp(); },
                                             [this](int stage) { return RunStage(stage); }, kDvbDone,
                                             [this] { return Configure(); }}) {
  // Made here and not in SetUp, because GetSymbols and GetIdealSymbols dereference the chain even
  // before the first run.
  chain_ = std::make_unique<CJSingleCarrierChain>();
  Restart();
}

CJDvbRcvrMgr::~CJDvbRcvrMgr() = default;

// Leaves the settings, the results and the EVM average alone.
void CJDvbRcvrMgr::DropBlockWork() {
  ReleaseInput();
  for (CJCArrayTD* block : {&payload_, &correlation_, &dataSymbols_, &idealDataSymbols_}) block->Clear();
  // Replaced rather than reset, as the symbol getters and SetUp need a chain at all times.
  chain_ = std::make_unique<CJSingleCarrierChain>();
  // SetUp tests findSOF_ alone to decide whether to make all six tools, so they have to be dropped
  // together.
  findSOF_.reset();
  extract_.reset();
  burstGen_.reset();
  slicer_.reset();
  correlate_.reset();
  phaseTracker_.reset();
}

// Turning averaging on from off starts a new average; settings that leave it on let the average
// run on.
void CJDvbRcvrMgr::SetSettings(const CJDvbRcvrMgrSettings& settings) {
  // Refused before anything is copied, the averaging switch included.
  try {
    settings.CheckChangesFrom(settings_);
  }
  CJ_RETHROW_WITH("CJDvbRcvrMgr::SetSettings")
  if (settings.avgEvmOn && !settings_.avgEvmOn) evmAverage_.Restart();
  // Copied ahead of CopyInSettings, where the switch then compares equal: toggling it alone does
  // not restart the computation.
  settings_.avgEvmOn = settings.avgEvmOn;
  if (CopyInSettings(settings_, settings)) Restart();
}

// This reference and that of GetIdealSymbols point into the chain, so they end when DropBlockWork
// replaces it.
const CJCArrayTD& CJDvbRcvrMgr::GetSymbols() const { return chain_->GetSymbols(); }

const CJCArrayTD& CJDvbRcvrMgr::GetIdealSymbols() const { return chain_->GetIdealSymbols(); }

bool CJDvbRcvrMgr::IsRcs2() const { return settings_.standard == DVB_STANDARD_RCS2; }

void CJDvbRcvrMgr::SetUp() {
  if (!findSOF_) {
    findSOF_ = std::make_unique<CJDvbSFindSOF>();
    extract_ = std::make_unique<CJDvbExtractPayload>();
    burstGen_ = std::make_unique<CJDvbRcs2BurstGen>();
    slicer_ = std::make_unique<CJDvbIdealSymbolsFromSymbols>();
    correlate_ = std::make_unique<CJCorrelate>();
    phaseTracker_ = std::make_unique<CJCarrierLineTracker>();
  }
  chain_->Clear();
  payload_.Clear();
  correlation_.Clear();
  // Without this, a run that ends early would still show the previous block's figures.
  results_ = CJPSKMeasResults{};
}

// Called for S2 and S2X only. Configure has already refused unknown standards and handled RCS2, so
// whatever is not S2 here is S2X.
void CJDvbRcvrMgr::CheckFrameSettings() const {
  const CJDvbRcvrMgrSettings& s = settings_;
  if (s.standard == DVB_STANDARD_S2) {
    if (!IsDvbOneOf(s.symbolType, {SYMBOL_QPSK, SYMBOL_8PSK, SYMBOL_16APSK, SYMBOL_32APSK})) {
      throw CJError("Invalid symbol type for DVB-S.");
    }
    if (s.frameLength < DVB_FRAME_NORMAL || s.frameLength > DVB_FRAME_SHORT) {
      throw CJError("Invalid frame length.");
    }
    if (s.receiveFilterParameter < 1 || s.receiveFilterParameter > 3) {
      throw CJError("Invalid filter parameter for DVB-S.");
    }
    return;
  }
  if (!IsDvbOneOf(s.symbolType, {SYMBOL_QPSK, SYMBOL_8PSK, SYMBOL_16APSK, SYMBOL_32APSK, SYMBOL_64APSK,
                              SYMBOL_256APSK})) {
    throw CJError("Invalid symbol type for DVB-S2X.");
  }
  // S2X takes one frame length more than S2, so the medium code has to be numbered after the short
  // one.
  if (s.frameLength < DVB_FRAME_NORMAL || s.frameLength > DVB_FRAME_MEDIUM) {
    throw CJError("Invalid frame length.");
  }
  if (s.receiveFilterParameter < 1 || s.receiveFilterParameter > 6) {
    throw CJError("Invalid filter parameter for DVB-S2X.");
  }
}

int CJDvbRcvrMgr::Configure() {
  CJDvbRcvrMgrSettings& s = settings_;
  if (s.standard < DVB_STANDARD_S2 || s.standard > DVB_STANDARD_S2X) throw CJError("Unknown DVB standard.");
  // Written as a negation so that a NaN rate is refused along with zero and negative ones.
  if (!(s.symbolRateSps > 0.0)) throw CJError("Invalid symbol rate.");
  double clockSpan = CJSingleCarrierChain::kDefaultClockSearchSpan;
  if (IsRcs2()) {
    const DvbRcs2Modulation* modulation = FindDvbRcs2Modulation(s.waveformId);
    if (modulation == nullptr) throw CJError("Invalid waveform ID for DVB-RCS2.");
    // The waveform fixes the modulation: ID 11 makes this 16-QAM whatever symbol type came in. The
    // slicer and the tracker below read the overwritten value.
    s.symbolType = modulation->symbolType;
    if (s.waveformId == kDvbNarrowClockWaveform) clockSpan = kDvbNarrowClockSpan;
    chain_->Configure(s.symbolType, s.symbolRateSps, s.useExactSymbolRate,
                      CJRecvFilter::kFilterRootRaisedCosine, kDvbRcs2RollOff, clockSpan);
    burstGen_->SetSymbolRate(s.symbolRateSps);
    burstGen_->SetWaveformId(s.waveformId);
    // The known symbols depend on the rate and the waveform, so both are set first.
    burstGen_->ComputePostAndPreamble();
    // Coefficients do not depend on the signal's level, which lets CorrectBurstPhase compare them
    // with a fixed threshold.
    correlate_->SetNormalizationType(CJCorrelate::Normalization::Coefficient);
  } else {
    CheckFrameSettings();
    findSOF_->SetSymbolRate(s.symbolRateSps);
    findSOF_->SetSymbolType(s.symbolType);
    findSOF_->SetRollOffCode(s.receiveFilterParameter);
    findSOF_->SetFrameLength(s.frameLength);
    extract_->SetStandard(s.standard);
    extract_->SetSymbolRate(s.symbolRateSps);
    extract_->SetSymbolType(s.symbolType);
    extract_->SetFrameLength(s.frameLength);
    chain_->Configure(s.symbolType, s.symbolRateSps, s.useExactSymbolRate, s.receiveFilterType,
                      static_cast<float>(CJDvb::RollOffOfCode(s.receiveFilterParameter)), clockSpan);
  }
  // Has to follow the branches above, since RCS2 settles its symbol type there.
  slicer_->SetSymbolType(s.symbolType);
  slicer_->SetRingRatios(s.gammas);
  // The tracker decides by the slicer class's own rule with the same type and ring ratios, so both
  // place a symbol on the same ideal point.
  phaseTracker_->SetDecision([symbolType = s.symbolType, gammas = s.gammas](const CJComplex& symbol) {
    return CJDvbIdealSymbolsFromSymbols::Decide(symbolType, gammas, symbol);
  });
  return kDvbInput;
}

// Returns false, which ends the run, when no frame start is found, the header names another
// modulation or the extraction fails.
bool CJDvbRcvrMgr::ExtractPayload() {
  CJCArrayTD& working = chain_->GetWorking();
  findSOF_->SetInput(&working);
  findSOF_->Compute();
  // Shown found or not: without a frame start the trace tells how far below the threshold the
  // peak stayed.
  correlation_.Set(&findSOF_->GetCorrelation());
  if (!findSOF_->IsFound()) return false;
  extract_->SetFrameStart(findSOF_->GetFrameStart());
  extract_->SetPhase(findSOF_->GetPhase());
  extract_->SetInput(&working);
  // Kept and tested only after the header, so that a mismatch is reported even when the extraction
  // failed.
  const bool extracted = extract_->Compute();
  // A frame of another modulation would be decided on points that are not its own, and its EVM
  // read as a measurement.
  if (const std::optional<DvbPlsCode>& header = extract_->GetHeader();
      header && header->SymbolType() != settings_.symbolType) {
    results_.modulationMismatch = true;
    return false;
  }
  if (!extracted) return false;
  payload_.Set(&extract_->GetOutput());
  // From here on the chain works on the payload alone instead of the whole block.
  working.Set(&payload_);
  return true;
}

// Has to run again whenever the working block has been turned, or the chain would keep decisions
// made on the old phase.
void CJDvbRcvrMgr::Slice() {
  CJSingleCarrierChain& chain = *chain_;
  // Set for each block, because the clock stage settles the samples per symbol.
  slicer_->SetOversample(chain.GetSamplesPerSymbol());
  slicer_->SetInput(&chain.GetWorking());
  slicer_->Compute();
  chain.TakeDecisions(slicer_->GetReceivedSymbols(), slicer_->GetIdealSymbols(), slicer_->GetScaledInput());
}

// Correlates the decided symbols with the burst's known ones and turns the block back by the phase
// at the peak. If no peak is good enough, the block and its decisions stay as they are and are
// still measured.
void CJDvbRcvrMgr::CorrectBurstPhase() {
  const CJCArrayTD& symbols = chain_->GetSymbols();
  const CJCArrayTD& known = burstGen_->GetOutput();
  correlate_->ComputeDefaultLags(symbols.GetData(), symbols.GetNumPoints(), known.GetData(),
                                 known.GetNumPoints());
  // Stored before the threshold test, so the trace is there for a burst that fails it too.
  correlation_.Set(correlate_->GetCoefficients(), correlate_->GetNumLags(), symbols.GetSampleRate(), 0.0);
  if (!(correlate_->GetMaxMagnitude() > kDvbBurstPeakThreshold)) return;
  float magnitude = 0.0F;
  float phaseRad = 0.0F;
  const int window = FindDvbRcs2Modulation(settings_.waveformId)->peakWindowSymbols;
  if (!correlate_->FindAvgMax(window, kDvbBurstPeakThreshold, magnitude, phaseRad)) return;
  CJCArrayTD& working = chain_->GetWorking();
  // The conjugate phasor undoes the measured phase: at 90 degrees it is (0, -1), which brings a
  // symbol at (0, 1) back to (1, 0).
  const CJComplex turn(static_cast<float>(std::cos(-phaseRad)), static_cast<float>(std::sin(-phaseRad)));
  CJArrayMath::ArrayScalarMult(working.GetData(), turn, working.GetNumPoints());
  Slice();
}

void CJDvbRcvrMgr::FollowApskPhase() {
  CJSingleCarrierChain& chain = *chain_;
  // The carrier line left the phase known modulo 30 degrees: the scaled block is turned as the
  // slicer turned its symbols to resolve that before its decisions follow the carrier.
  CJCArrayTD& working = chain.GetWorking();
  // Read before the Slice at the end, which computes the slicer anew.
  const double turnDeg = slicer_->GetTurnDeg();
  CJArrayMath::ArrayScalarMult(working.GetData(), UnitPhasor(turnDeg / kDegPerRad),
                               working.GetNumPoints());
  // Turning the block forward means that much less carrier phase was taken off: a reported 50
  // degrees with a turn of 30 becomes 20.
  results_.carrierPhaseDeg -= static_cast<float>(turnDeg);
  const int samplesPerSymbol = chain.GetSamplesPerSymbol();
  // Without a line from the tracker the block keeps just the slicer's turn.
  if (phaseTracker_->Compute(working, samplesPerSymbol)) {
    phaseTracker_->TurnBack(working, samplesPerSymbol);
    phaseTracker_->AddLineTo(results_, results_.symbolRateSps);
  }
  // Needed on both paths, since the block has been turned at least once.
  Slice();
}

// Finds how many payload symbols were trimmed from the front by trying each count from 0 to the
// limit. The right one puts the pilot positions on symbols that all share one point, so the count
// with the least spread wins.
int CJDvbRcvrMgr::FirstPayloadSymbol() const {
  const CJCArrayTD& symbols = chain_->GetSymbols();
  const CJComplex* s = symbols.GetData();
  const int m = symbols.GetNumPoints();
  // Also the answer when no candidate has a pilot within the block.
  int best = 0;
  double bestSpread = std::numeric_limits<double>::infinity();
  for (int first = 0; first <= kDvbMaxPayloadSymbolsTrimmed; ++first) {
    double sumRe = 0.0;
    double sumIm = 0.0;
    double power = 0.0;
    int count = 0;
    for (int j = 0; j < m; ++j) {
      // Decided symbol j is payload symbol first + j under this candidate.
      if (!CJDvbExtractPayload::IsPilotSymbol(first + j)) continue;
      sumRe += s[j].re;
      sumIm += s[j].im;
      power += static_cast<double>(s[j].re) * s[j].re + static_cast<double>(s[j].im) * s[j].im;
      ++count;
    }
    // Keeps the division below from a zero divisor.
    if (count == 0 || !(power > 0.0)) continue;
    // The share of the power that is not the pilots' common point.
    const double spread = 1.0 - (sumRe * sumRe + sumIm * sumIm) / (count * power);
    // A strict comparison, so the smallest count wins a tie.
    if (spread < bestSpread) {
      bestSpread = spread;
      best = first;
    }
  }
  return best;
}

// Takes the pilots out of the received and the ideal symbols, so that the later stages see data
// symbols only.
void CJDvbRcvrMgr::RemovePilotSymbols() {
  const CJCArrayTD& symbols = chain_->GetSymbols();
  const CJCArrayTD& ideal = chain_->GetIdealSymbols();
  const int first = FirstPayloadSymbol();
  const int m = symbols.GetNumPoints();
  // Sized for the case that nothing is dropped, and cut to the n symbols kept after the loop.
  CJComplex* kept = dataSymbols_.SetSizeForOverwrite(m);
  CJComplex* keptIdeal = idealDataSymbols_.SetSizeForOverwrite(m);
  int n = 0;
  for (int j = 0; j < m; ++j) {
    if (CJDvbExtractPayload::IsPilotSymbol(first + j)) continue;
    kept[n] = symbols.GetData()[j];
    // Both arrays drop the same positions, so each received symbol stays paired with its decision.
    keptIdeal[n] = ideal.GetData()[j];
    ++n;
  }
  for (CJCArrayTD* a : {&dataSymbols_, &idealDataSymbols_}) {
    a->LimitToNumPoints(n);
    a->SetSampleRate(symbols.GetSampleRate());
  }
  chain_->SetDecisions(dataSymbols_, idealDataSymbols_);
}

// Correction goes before equalising when both are on; kDvbCorrectIQ then makes the step to the
// equaliser itself.
int CJDvbRcvrMgr::StageAfterSlice() const {
  if (settings_.zifCorrectionOn) return kDvbCorrectIQ;
  return settings_.adaptiveEqOn ? kDvbEqualise : kDvbMeasure;
}

void CJDvbRcvrMgr::Measure() {
  chain_->Measure(results_);
  if (!settings_.avgEvmOn) return;
  results_.evmPercent = evmAverage_.Add(results_.evmPercent);
  // Worked out again from the averaged percentage, so that the two EVM figures agree.
  results_.evmdB = CJSymbol::EVMdBFromPercent(results_.evmPercent);
}

int CJDvbRcvrMgr::RunStage(int stage) {
  const CJDvbRcvrMgrSettings& s = settings_;
  CJSingleCarrierChain& chain = *chain_;
  switch (stage) {
    case kDvbInput: {
      const CJCArrayTD& input = CheckedInput();
      chain.GetWorking().Set(&input);
      chain.KeepStretchWithin(input.GetSampleRate(), static_cast<int>(MAX_STRETCH_SAMPLES));
      results_.carrierFreqHz = input.GetCenterFreq();
      return IsRcs2() ? kDvbReceiveFilter : kDvbStartOfFrame;
    }
    case kDvbStartOfFrame:
      // Without a payload nothing further is measured, but the correlation trace is already
      // stored.
      return ExtractPayload() ? kDvbReceiveFilter : kDvbDone;
    case kDvbReceiveFilter:
      chain.ReceiveFilter();
      return kDvbClock;
    case kDvbClock:
      // No clock ends the run without an error.
      return chain.DetectClock(results_) ? kDvbResample : kDvbDone;
    case kDvbResample:
      chain.Resample();
      return kDvbCarrier;
    case kDvbCarrier:
      // A carrier the detector did not find (noise, an offset beyond its search, a payload of
      // another modulation) is no error, but decisions on the still turning block would be
      // measured as if they were the signal's.
      chain.RecoverCarrier(results_);
      return results_.carrierFound ? kDvbSlice : kDvbDone;
    case kDvbSlice:
      Slice();
      if (IsRcs2()) return kDvbBurstPhase;
      if (IsDvbApsk(s.symbolType)) FollowApskPhase();
      // Comes after FollowApskPhase, whose new slicing would bring the pilots back among the
      // decisions.
      if (extract_->HasPilots()) RemovePilotSymbols();
      return StageAfterSlice();
    case kDvbBurstPhase:
      CorrectBurstPhase();
      return StageAfterSlice();
    case kDvbCorrectIQ:
      // One switch turns on both the offset and the imbalance correction.
      chain.CorrectIQ(s.zifCorrectionOn, s.zifCorrectionOn);
      return s.adaptiveEqOn ? kDvbEqualise : kDvbMeasure;
    case kDvbEqualise:
      chain.Equalise();
      return kDvbMeasure;
    case kDvbMeasure:
      Measure();
      return kDvbDone;
    // An unknown stage number ends the run.
    default:
      return kDvbDone;
  }
}
