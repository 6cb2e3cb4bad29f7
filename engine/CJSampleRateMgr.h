#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "demod/singlecarrier/CJRcvrStepMachine.h"
#include "engine/CJSampleRateMgrSettings.h"
#include "engine/EngineTypes.h"

class CJCDecimate;
class CJCInterpolate;
class CJCResampleCZT;

// The optional input processing of every block: interpolation, decimation, arbitrary resampling,
// frequency shift, time shift, phase rotation, low-pass filter, gain, added noise and a sample-count
// limit, each switched on separately, in that order, or with the frequency shift moved to the front.
// A block that a stage would grow past MAX_BLOCKS_PER_READ x MAX_BLOCK_SAMPLES samples is refused
// before any stage runs (CJSampleRateMgrSettings::CheckBlockGrowth).
// Input longer than one piece, which the stages that lower the rate turn into the kept block, is
// streamed: each piece, with a margin of its neighbours' samples on either side, goes through the
// rate-changing stages, and the output of its own samples is gathered into the whole stream's block, so that no stage holds the
// whole input and the joins are those of one long block. A block longer than one piece whose
// resampling lowers its rate goes through them in pieces of itself the same way: resampling to
// just below its rate goes through nearly twice its length (see Resample), which with its chirp-z
// transform would otherwise take about eleven times the block's memory at once.
class CJSampleRateMgr : public CJRcvrStepMachine {
 public:
  // Reads count samples of the streamed input from offset; null when the input went away, which
  // ends the stream with what came before. spent is the last piece's block (null for the first), for
  // a read that may fill its memory, which is mapped already.
  using PieceReader = std::function<std::unique_ptr<CJCArrayTD>(std::int64_t offset, std::int64_t count,
                                                                std::unique_ptr<CJCArrayTD> spent)>;

  CJSampleRateMgr();
  ~CJSampleRateMgr();

  // Copy-in with the tolerances of the receiver managers; a real change restarts the next
  // computation from its set-up. A rate that its stage cannot run is refused
  // (CJSampleRateMgrSettings::CheckRates) and the previous settings stay.
  void SetSettings(const CJSampleRateMgrSettings& settings);
  // The working settings (a limit switched off for a negative maximum reads off).
  [[nodiscard]] const CJSampleRateMgrSettings& GetSettings() const { return settings_; }
  // The engine switches the frequency shift to the front at every set-up.
  void SetFreqShiftFirst(bool first);

  // The next computation takes its input through read, inputSamples in all at the rate of the
  // block given to SetInputData, in pieces of at most pieceSamples, margins included; the block given
  // to SetInputData is only shown. The computation after it takes SetInputData's block again; so does
  // the next one after a call without read.
  void SetStreamedInput(std::int64_t inputSamples, std::int64_t pieceSamples, PieceReader read);
  // The pieces, margins included, in which a block given to SetInputData goes through the
  // rate-changing stages when its resampling lowers its rate (a quarter of the kept block unless set).
  void SetPieceSamples(std::int64_t pieceSamples) { pieceSamples_ = std::max<std::int64_t>(1, pieceSamples); }

  // The processed block of the last computation; moved out, so the next computation makes a new one.
  [[nodiscard]] std::unique_ptr<CJCArrayTD> TakeOutput();
  // A computation stopped between its steps still holds the block it worked on, the rate changers'
  // set-ups and, stopped before it began, the streamed input it was given (a finished one has let
  // them go); the engine lets go of them when its run stops, so that the idle program does not keep
  // them and no later computation reads that input.
  void LetGoOfWork();

 private:
  void SetUp();
  int Configure();
  int RunStage(int stage);
  // The block a stage made replaces the working block; a streamed piece's block is kept for the next
  // piece's read instead of being freed.
  void HandOn(std::unique_ptr<CJCArrayTD> made);
  // The rate changers' set-ups are sized by the block: they are let go once a block is processed, so
  // that they do not add to what the receiver after input processing holds. Set-up makes them again,
  // and the start step gives them their rates, for every block. The frequency shift, time shift and
  // low-pass filter make their tool in their own stage, so that one stage's set-up (the time
  // shift's transforms take three blocks' worth) is gone before the next stage runs.
  void DropTools();
  // True when resampling lowers the rate of block, which is longer than a piece.
  [[nodiscard]] bool LowersInPieces(const CJCArrayTD& block) const;
  // An input read in pieces: inputSamples in all, pieces of at most pieceSamples.
  struct StreamedInput {
    std::int64_t inputSamples = 0;
    std::int64_t pieceSamples = 0;
    PieceReader read;
  };
  // Runs every piece of stream through the rate-changing stages into the working block.
  void StreamRateStages(const StreamedInput& stream);
  // The output of a streamed input, gathered into one block sized for the whole stream.
  class GatheredOutput;
  // The working block, a piece that starts pieceStart samples into a stream of inputSamples, through
  // the rate-changing stages; what they make of its own samples, ownedStart to ownedEnd, is added to
  // gathered.
  void ChangeRateOfPiece(std::int64_t pieceStart, std::int64_t ownedStart, std::int64_t ownedEnd,
                         std::int64_t inputSamples, GatheredOutput& gathered);
  // Resamples the working block into the resampler's output, its first sample delaySec before the
  // block's first. A lower rate is reached by resampling to the smallest multiple of it that the
  // decimator runs, not below the block's rate, and decimating by that multiple (DecimateResampled):
  // what lies above the new band is filtered off as decimation does (flat to 0.4 x the new rate, at
  // least 78 dB down from 0.6 x) instead of folding into it. Returns the multiple, 1 where the rate
  // is not lowered.
  int Resample(double delaySec);
  // The multiple of the output rate that a block at blockRateHz is resampled to.
  [[nodiscard]] int ResamplingDecimation(double blockRateHz) const;
  // The resampler's output, at decimation times the output rate, decimated into resampleDecimate_'s
  // output, whose bandwidth is then the band the decimator passes.
  void DecimateResampled(const CJCArrayTD& resampled, int decimation);

  CJSampleRateMgrSettings settings_;
  StreamedInput stream_;
  std::int64_t pieceSamples_ = MAX_BLOCK_SAMPLES / 4;
  std::unique_ptr<CJCArrayTD> working_;
  const CJCArrayTD* streamedPiece_ = nullptr;  // the piece of the stream that is going through the stages
  std::unique_ptr<CJCArrayTD> spentPiece_;     // the last piece's block, for the next read
  std::unique_ptr<CJCInterpolate> interpolate_;
  std::unique_ptr<CJCDecimate> decimate_;
  std::unique_ptr<CJCResampleCZT> resample_;
  std::unique_ptr<CJCDecimate> resampleDecimate_;  // behind the resampler when it lowers the rate
};
