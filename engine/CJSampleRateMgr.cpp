#include "engine/CJSampleRateMgr.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "core/CJArrayMath.h"
#include "core/CJCArrayTD.h"
#include "core/CJError.h"
#include "dsp/CJCDecimate.h"
#include "dsp/CJCInterpolate.h"
#include "dsp/CJCLowPassFIR.h"
#include "dsp/CJCNoiseTD.h"
#include "dsp/CJCResampleCZT.h"
#include "dsp/CJFrequencyShift.h"
#include "dsp/CJTimeShiftCircular.h"
#include "engine/CopyInSetting.h"
#include "engine/EngineTypes.h"

namespace {

// The stages by their sub-step numbers; 11 ends the run.
enum SampleRateStage : int {
  kInterpolate = 1,
  kDecimate = 2,
  kResample = 3,
  kFreqShift = 4,
  kFilter = 5,
  kTimeShift = 6,
  kPhase = 7,
  kGain = 8,
  kNoise = 9,
  kLimit = 10,
  kFinish = 11,
};

constexpr float kDegToRad = 0.01745329238F;

// A decimated block's band: the decimator's stages pass 0.4 of their output rate on either side of
// zero frequency.
constexpr double kDecimatedBandwidthPerRate = 0.8;

// The largest block a stage may make, whoever hands the block in. The engine hands in no more, of a
// file or a board, than the stages turn into about the kept block (CWKroEngine::ReadLimit), and
// streams what is longer than that in pieces.
constexpr std::int64_t kMaxStageBlockSamples = MAX_BLOCKS_PER_READ * MAX_BLOCK_SAMPLES;

// A streamed piece holds a margin of this fraction of it on either side: far more than the
// decimation filters reach, and enough for the resampler's periodic interpolant to have settled
// where the piece's own samples begin.
constexpr std::int64_t kPieceSamplesPerMargin = 16;

void Rotate(CJCArrayTD& block, double angleRad) {
  const CJComplex turn(static_cast<float>(std::cos(angleRad)), static_cast<float>(std::sin(angleRad)));
  for (CJComplex& x : block.GetSpan()) {
    x = CJComplex(x.re * turn.re - x.im * turn.im, x.re * turn.im + x.im * turn.re);
  }
}

}  // namespace

// Every sample is copied once, to its place, however many pieces the stream has.
class CJSampleRateMgr::GatheredOutput {
 public:
  explicit GatheredOutput(std::int64_t expectedSamples) : expectedSamples_(expectedSamples) {}

  // Adds count samples of from, starting at first (as many as it holds).
  void Add(const CJCArrayTD& from, std::int64_t first, std::int64_t count) {
    count = std::min(count, from.GetNumPoints() - first);
    if (first < 0 || count < 1) return;
    if (!block_) {
      block_ = from.MakeCopyOfSubset(static_cast<int>(first), static_cast<int>(std::max(count, expectedSamples_)));
    } else {
      // Rounding at the joins may leave the expected length a sample or so short: the rest is added.
      const std::int64_t room = std::min(count, block_->GetNumPoints() - filled_);
      CJArrayMath::CopyArray(from.GetData() + first, block_->GetData() + filled_, static_cast<int>(room));
      if (room < count) block_->Append(from.GetData() + first + room, static_cast<int>(count - room));
    }
    filled_ += count;
  }

  // What was added; an empty block when nothing was.
  std::unique_ptr<CJCArrayTD> Take() {
    if (!block_) return std::make_unique<CJCArrayTD>();
    if (filled_ < block_->GetNumPoints()) block_->LimitToNumPoints(static_cast<int>(filled_));
    return std::move(block_);
  }

 private:
  const std::int64_t expectedSamples_;
  std::int64_t filled_ = 0;
  std::unique_ptr<CJCArrayTD> block_;
};

CJSampleRateMgr::CJSampleRateMgr()
    : CJRcvrStepMachine("CJSampleRateMgr", Steps{[this] { SetUp(); },
                                                [this](int stage) { return RunStage(stage); }, kFinish,
                                                [this] { return Configure(); }}) {
  Restart();
}

CJSampleRateMgr::~CJSampleRateMgr() = default;

void CJSampleRateMgr::SetSettings(const CJSampleRateMgrSettings& settings) {
  // Refused before anything is copied: the previous settings stay whole, and the chain never runs
  // with a rate its tools did not take.
  try {
    settings.CheckRates();
  }
  CJ_RETHROW_WITH("CJSampleRateMgr::SetSettings")
  if (CopyInSettings(settings_, settings)) Restart();
}

void CJSampleRateMgr::SetFreqShiftFirst(bool first) {
  if (CopyInSetting(settings_.freqShiftFirst, first)) Restart();
}

void CJSampleRateMgr::SetStreamedInput(std::int64_t inputSamples, std::int64_t pieceSamples, PieceReader read) {
  stream_ = StreamedInput{inputSamples, pieceSamples, std::move(read)};
}

std::unique_ptr<CJCArrayTD> CJSampleRateMgr::TakeOutput() {
  return working_ ? std::move(working_) : std::make_unique<CJCArrayTD>();
}

void CJSampleRateMgr::LetGoOfWork() {
  stream_ = {};
  working_.reset();
  streamedPiece_ = nullptr;
  spentPiece_.reset();
  DropTools();
}

void CJSampleRateMgr::SetUp() {
  if (!interpolate_) {
    interpolate_ = std::make_unique<CJCInterpolate>();
    decimate_ = std::make_unique<CJCDecimate>();
    resample_ = std::make_unique<CJCResampleCZT>();
    resampleDecimate_ = std::make_unique<CJCDecimate>();
  }
  if (!working_) working_ = std::make_unique<CJCArrayTD>();
}

bool CJSampleRateMgr::LowersInPieces(const CJCArrayTD& block) const {
  const CJSampleRateMgrSettings& s = settings_;
  if (!s.arbResampleOn || block.GetNumPoints() <= pieceSamples_) return false;
  double resampledRateHz = block.GetSampleRate();
  if (s.interpolationOn) resampledRateHz *= s.interpolationRate;
  if (s.decimationOn) resampledRateHz /= s.decimationRate;
  return ResamplingDecimation(resampledRateHz) > 1;
}

void CJSampleRateMgr::DropTools() {
  interpolate_.reset();
  decimate_.reset();
  resample_.reset();
  resampleDecimate_.reset();
}

int CJSampleRateMgr::Configure() {
  const CJSampleRateMgrSettings& s = settings_;
  // Taken first: an error on the way leaves the next computation to SetInputData's block.
  StreamedInput stream = std::exchange(stream_, {});
  const CJCArrayTD& input = CheckedInput();
  // Refused before a stage allocates anything: a stream by its pieces, whose whole the engine bounds,
  // a block given whole by its length, even one that goes through in pieces of itself.
  const std::int64_t blockSamples =
      stream.read ? std::min(stream.pieceSamples, stream.inputSamples) : input.GetNumPoints();
  s.CheckBlockGrowth(blockSamples, input.GetSampleRate(), kMaxStageBlockSamples);
  if (!stream.read && LowersInPieces(input)) {
    // The input stays whole while this computation reads its pieces.
    stream = StreamedInput{input.GetNumPoints(), pieceSamples_,
                           [&input](std::int64_t offset, std::int64_t count, std::unique_ptr<CJCArrayTD>) {
                             return input.MakeCopyOfSubset(static_cast<int>(offset), static_cast<int>(count));
                           }};
  }
  // The rates were checked when they were set: a tool that refuses one now is a fault of the code.
  if (s.interpolationOn && !interpolate_->SetInterpolationRate(s.interpolationRate)) {
    throw CJError(kInvalidInterpolationRateMessage);
  }
  if (s.decimationOn && !decimate_->SetDecimationRate(s.decimationRate)) {
    throw CJError(kInvalidDecimationRateMessage);
  }
  // A negative maximum means no limit at all.
  if (s.samplesLimitOn && s.maxSamples < 0) settings_.samplesLimitOn = false;
  if (stream.read) {
    StreamRateStages(stream);
    // Nothing came: the input went away, and there is nothing to process.
    if (working_->GetNumPoints() == 0) return kFinish;
    return s.freqShiftFirst ? kTimeShift : kFreqShift;
  }
  working_->Set(&input);
  return s.freqShiftFirst ? kFreqShift : kInterpolate;
}

void CJSampleRateMgr::StreamRateStages(const StreamedInput& stream) {
  const CJSampleRateMgrSettings& s = settings_;
  // Pieces start on a whole decimated sample, so that their outputs lie on the grid of the whole
  // stream's output.
  const std::int64_t grid = s.decimationOn ? s.decimationRate : 1;
  const std::int64_t margin = stream.pieceSamples / kPieceSamplesPerMargin / grid * grid;
  const std::int64_t owned = std::max(grid, (stream.pieceSamples - 2 * margin) / grid * grid);
  // The whole stream's output is sized once: gathering piece by piece would copy all that came before
  // at every piece.
  GatheredOutput gathered(static_cast<std::int64_t>(std::ceil(
      static_cast<double>(stream.inputSamples) / s.InputSamplesPerOutputSample(CheckedInput().GetSampleRate()))));
  for (std::int64_t start = 0; start < stream.inputSamples; start += owned) {
    // A Stop, a Start or a quit ends the stream between two pieces.
    ThrowIfStopped(GetStopFlag());
    const std::int64_t from = std::max<std::int64_t>(0, start - margin);
    const std::int64_t to = std::min(stream.inputSamples, start + owned + margin);
    // Too few samples left for one decimated sample: the whole stream's block has none of them either.
    if (to - from < grid) break;
    // A piece that no stage replaced is spent as well.
    if (working_ && working_.get() == streamedPiece_) spentPiece_ = std::move(working_);
    std::unique_ptr<CJCArrayTD> piece = stream.read(from, to - from, std::move(spentPiece_));
    if (!piece || piece->GetNumPoints() < 1) break;
    working_ = std::move(piece);
    streamedPiece_ = working_.get();
    ChangeRateOfPiece(from, start, std::min(stream.inputSamples, start + owned), stream.inputSamples, gathered);
  }
  streamedPiece_ = nullptr;
  spentPiece_.reset();
  working_ = gathered.Take();
}

void CJSampleRateMgr::ChangeRateOfPiece(std::int64_t pieceStart, std::int64_t ownedStart, std::int64_t ownedEnd,
                                        std::int64_t inputSamples, GatheredOutput& gathered) {
  const CJSampleRateMgrSettings& s = settings_;
  const double inputRateHz = working_->GetSampleRate();
  if (s.freqShiftFirst && s.freqShiftOn) {
    RunStage(kFreqShift);
    // Each shift starts at phase 0: the piece is turned on to the phase the stream has at its start.
    const double turns = static_cast<double>(pieceStart) * s.freqShiftHz / inputRateHz;
    Rotate(*working_, 2.0 * std::numbers::pi * (turns - std::floor(turns)));
  }
  RunStage(kInterpolate);
  RunStage(kDecimate);
  const bool last = ownedEnd == inputSamples;
  if (!s.arbResampleOn) {
    const double perInputSample = working_->GetSampleRate() / inputRateHz;
    const auto first = std::llround(static_cast<double>(ownedStart - pieceStart) * perInputSample);
    const auto end = static_cast<std::int64_t>(std::floor(static_cast<double>(ownedEnd - pieceStart) * perInputSample));
    gathered.Add(*working_, first, end - first);
    return;
  }
  // The output instants of the whole stream, counted from its first sample: the first in the piece,
  // and those that fall among its own samples; the last piece ends where the whole stream's
  // resampled block would.
  const double outputRateHz = s.arbResampleOutputRateHz;
  const double perInputSample = outputRateHz / inputRateHz;
  const auto instantFrom = [perInputSample](std::int64_t sample) {
    return static_cast<std::int64_t>(std::ceil(static_cast<double>(sample) * perInputSample - 1e-9));
  };
  const std::int64_t pieceInstant = instantFrom(pieceStart);
  const std::int64_t firstInstant = instantFrom(ownedStart);
  const std::int64_t endInstant =
      last ? static_cast<std::int64_t>(static_cast<double>(inputSamples) * perInputSample + 0.5) : instantFrom(ownedEnd);
  // The whole piece is resampled, margins too: a decimation behind the resampler wraps round the ends
  // of what it is given, and the margins keep that away from the piece's own samples. A negative delay
  // starts the output that much after the piece's first sample.
  const int decimation =
      Resample(static_cast<double>(pieceStart) / inputRateHz - static_cast<double>(pieceInstant) / outputRateHz);
  const CJCArrayTD* resampled = resample_->GetOutput();
  if (decimation > 1) {
    DecimateResampled(*resampled, decimation);
    resampled = resampleDecimate_->GetOutput();
  }
  gathered.Add(*resampled, firstInstant - pieceInstant, endInstant - firstInstant);
}

int CJSampleRateMgr::ResamplingDecimation(double blockRateHz) const {
  return CJCDecimate::GetValidRateAbove(blockRateHz / settings_.arbResampleOutputRateHz);
}

int CJSampleRateMgr::Resample(double delaySec) {
  const int decimation = ResamplingDecimation(working_->GetSampleRate());
  resample_->SetOutputParameters(decimation * settings_.arbResampleOutputRateHz, delaySec);
  resample_->SetInput(working_.get());
  resample_->Compute();
  return decimation;
}

void CJSampleRateMgr::DecimateResampled(const CJCArrayTD& resampled, int decimation) {
  // The resampling and the decimation behind it are each a long piece of work: a Stop, a Start or a
  // quit is taken between them.
  ThrowIfStopped(GetStopFlag());
  // The rate is one the decimator runs: a refusal would be a fault of the code.
  if (!resampleDecimate_->SetDecimationRate(decimation)) throw CJError(kInvalidDecimationRateMessage);
  resampleDecimate_->Decimate(&resampled);
  resampleDecimate_->GetOutput()->SetBandwidth(kDecimatedBandwidthPerRate * settings_.arbResampleOutputRateHz);
}

void CJSampleRateMgr::HandOn(std::unique_ptr<CJCArrayTD> made) {
  if (working_ && working_.get() == streamedPiece_) spentPiece_ = std::move(working_);
  working_ = std::move(made);
}

int CJSampleRateMgr::RunStage(int stage) {
  const CJSampleRateMgrSettings& s = settings_;
  CJCArrayTD& block = *working_;
  switch (stage) {
    case kInterpolate:
      if (s.interpolationOn) {
        interpolate_->Compute(&block);
        HandOn(interpolate_->TakeOutput());
      }
      return kDecimate;
    case kDecimate:
      if (s.decimationOn) {
        decimate_->Decimate(&block);
        HandOn(decimate_->TakeOutput());
        working_->SetBandwidth(kDecimatedBandwidthPerRate * working_->GetSampleRate());
      }
      return kResample;
    case kResample:
      if (s.arbResampleOn) {
        const int decimation = Resample(0.0);
        // Handed on first, so that the block it was made from is gone while the decimator runs.
        HandOn(resample_->TakeOutput());
        if (decimation > 1) {
          DecimateResampled(*working_, decimation);
          HandOn(resampleDecimate_->TakeOutput());
        }
      }
      return s.freqShiftFirst ? kTimeShift : kFreqShift;
    case kFreqShift:
      if (s.freqShiftOn) {
        CJFrequencyShift shift;
        shift.Compute(&block, s.freqShiftHz);
        HandOn(shift.TakeOutput());
      }
      return s.freqShiftFirst ? kInterpolate : kTimeShift;
    case kTimeShift:
      if (s.timeShiftOn) {
        CJTimeShiftCircular shift;
        shift.SetTimeDelay(s.timeDelaySec);
        shift.SetInput(&block);
        shift.Compute();
        HandOn(shift.TakeOutput());
      }
      return kPhase;
    case kPhase:
      if (s.phaseAdjustOn && block.GetNumPoints() > 0) Rotate(block, static_cast<double>(s.phaseDeg * kDegToRad));
      return kFilter;
    case kFilter:
      if (s.filterOn) {
        CJCLowPassFIR lowPass;
        lowPass.SetFilterType(s.filterType);
        lowPass.SetInput(&block);
        lowPass.Compute();
        HandOn(lowPass.TakeOutput());
      }
      return kGain;
    case kGain:
      if (s.gainAdjustOn && block.GetNumPoints() > 0) {
        block.Multiply(static_cast<float>(std::pow(10.0, static_cast<double>(s.gaindB) / 20.0)));
      }
      return kNoise;
    case kNoise:
      if (s.noiseOn && block.GetNumPoints() > 0) {
        CJCNoiseTD::AddNoise(block.GetData(), block.GetNumPoints(), block.GetSampleRate(),
                             s.noiseLeveldBmPerHz);
      }
      return kLimit;
    case kLimit:
      if (s.samplesLimitOn) block.LimitToNumPoints(s.maxSamples);
      DropTools();
      return kFinish;
    default:
      return kFinish;
  }
}
