#pragma once

#include <memory>
#include <span>

#include "core/CJCArray.h"
#include "core/CJCArrayTD.h"
#include "core/CJChArrayTD.h"
#include "core/CJOFDMEVMArray.h"
#include "demod/singlecarrier/CJRcvrStepMachine.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CJOFDMWorkingBlock.h"
#include "engine/CJWLANaRcvrMgrSettings.h"

class CJOFDMRateChanger;
class CJWLANFindFrame;
class CJWLANaRcvr;
class CJWLANaTimeFreqSync;

// The 802.11a receiver of the engine: brings the block to 20 MS/s, finds the first burst, finds
// and removes its timing and carrier offset and demodulates its frame. A missing or empty block, a
// block without a burst or a burst that does not synchronise is no error: the results say what was
// found.
class CJWLANaRcvrMgr : public CJRcvrStepMachine {
 public:
  CJWLANaRcvrMgr();
  ~CJWLANaRcvrMgr();

  // Between blocks: lets go of the block, its copies at the receiver's rates and the tools with their
  // set-ups, which the next block makes again; the settings and the last results stay.
  void DropBlockWork();

  // Copy-in of a valid record, every field compared exactly; an invalid one does nothing.
  void SetSettings(const CJWLANaRcvrMgrSettings& settings);
  // The working settings, valid.
  [[nodiscard]] const CJWLANaRcvrMgrSettings& GetSettings();
  // A new measurement starts the equaliser from a flat channel.
  void ResetEqualizer();
  [[nodiscard]] int GetBERBitLocation() const { return settings_.berBitLocation; }

  // Outputs of the last computation, valid until the next.
  [[nodiscard]] const CJWLANMeasResults& GetResults() const { return results_; }
  // The found burst at its own level, for the processing windows.
  [[nodiscard]] const CJCArrayTD& GetProcessed() const { return processed_; }
  // The frame's data subcarrier values as received, and their error vectors.
  [[nodiscard]] const CJCArray& GetSymbols() const { return symbols_; }
  [[nodiscard]] const CJCArray& GetErrorVectors() const { return errorVectors_; }
  // Average and maximum EVM per data subcarrier.
  [[nodiscard]] const CJOFDMEVMArray& GetEVM() const { return evm_; }
  // With BER on: the decoded bits (bit location 0) or the channel bits (1); empty otherwise.
  [[nodiscard]] const CJChArrayTD& GetUserBits() const { return userBits_; }
  [[nodiscard]] const CJChArrayTD& GetChannelBits() const { return channelBits_; }

  // Coded bits per subcarrier of a WLANaModulation, for Eb/No; 0 for none, which gives Eb/No 0.
  static int BitsPerSubcarrier(int modulation);

 private:
  void SetUp();
  // Empties what one block made: the working block, the burst and every output but the results.
  void ClearBlockOutputs();
  int Configure();
  int RunStage(int stage);
  // True when a whole burst was found in the working block.
  bool FindBurst();
  bool Synchronise();
  void Receive();
  // The bits at rate 1 and time origin 0.
  static void CopyOutBits(std::span<const unsigned char> bits, CJChArrayTD& into);

  CJWLANaRcvrMgrSettings settings_;
  CJWLANMeasResults results_;
  CJOFDMWorkingBlock working_;
  CJCArrayTD burst_;
  CJCArrayTD processed_;
  CJCArray symbols_;
  CJCArray errorVectors_;
  CJOFDMEVMArray evm_;
  CJChArrayTD userBits_;
  CJChArrayTD channelBits_;
  std::unique_ptr<CJOFDMRateChanger> rateChanger_;
  std::unique_ptr<CJWLANFindFrame> findFrame_;
  std::unique_ptr<CJWLANaTimeFreqSync> sync_;
  std::unique_ptr<CJWLANaRcvr> rcvr_;
};
