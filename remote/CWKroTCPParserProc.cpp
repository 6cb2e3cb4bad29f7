// The PROC group of the remote commands: input, repeat and receiver type, start and stop, the current
// samples and spectrum, and the measured results.
#include <bit>
#include <string>

#include "core/CJCArrayTD.h"
#include "core/CJFArrayFD.h"
#include "core/CJSnapshot.h"
#include "core/CWUIThread.h"
#include "core/ThreadMessages.h"
#include "datafiles/CWMultiDataMgrThread.h"
#include "dsp/CJMeasResultsSet.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "remote/CWKroTCPParser.h"

namespace {

// Binary replies are the values' own bytes: 32-bit IEEE floats in little-endian order, I then Q.
static_assert(std::endian::native == std::endian::little, "binary replies are little-endian floats");
static_assert(sizeof(CJComplex) == 2 * sizeof(float), "a sample is its I and Q float");

// These tables serve the setter and the query alike, so a code must not appear in two rows, or the
// query could answer with another word than the one that was set.
constexpr RemoteWord kProcInputWords[] = {{"FILE", INPUT_TYPE_FILE}, {"INSTR", INPUT_TYPE_IIO}};
constexpr RemoteWord kProcRepeatWords[] = {{"SINGLE", REPEAT_TYPE_SINGLE}, {"CONTINUOUS", REPEAT_TYPE_CONTINUOUS}};
constexpr RemoteWord kProcRcvrWords[] = {
    {"SPECAN", RCVR_TYPE_SPEC_AN}, {"PSKQAM", RCVR_TYPE_PSK}, {"DVB", RCVR_TYPE_DVB}};

// The engine's current block or spectrum; null when it has none.
template <class T>
CJSnapshot<T> GetCurrentData(CWUIThread& engine, CWParamKey<CJSnapshot<T>> key) {
  // Callers must test the result for null in either case: a parameter that is present is passed on
  // as it is, even if its snapshot is empty.
  CJSnapshot<T> data;
  if (!engine.GetParamIfAny(key, data)) return nullptr;
  return data;
}

}  // namespace

// The PSKQAM and DVB rows have a handler instead of a next level. Their fourth member is the field
// list of the settings record, the same list in which ExecuteRcvrField looks up the keyword that
// follows.
const RemoteLevel& CWKroTCPParser::ProcCommands() {
  static constexpr RemoteKeyword kCommands[] = {
      {"INPUT", nullptr, &CWKroTCPParser::ProcInputCommands},
      {"REPEAT", nullptr, &CWKroTCPParser::ProcRepeatCommands},
      {"TYPE?", &CWKroTCPParser::SendRcvrType},
      {"TYPE", &CWKroTCPParser::SetRcvrType},
      {"PSKQAM", &CWKroTCPParser::ExecutePskQam, nullptr, RemoteFieldsOf<CJPSKRcvrMgrSettings>},
      {"DVB", &CWKroTCPParser::ExecuteDvb, nullptr, RemoteFieldsOf<CJDvbRcvrMgrSettings>},
      {"START", &CWKroTCPParser::Start},
      {"STOP", &CWKroTCPParser::Stop},
      {"DATA", nullptr, &CWKroTCPParser::ProcDataCommands},
      {"MEAS", nullptr, &CWKroTCPParser::ProcMeasCommands},
  };
  static constexpr RemoteLevel kLevel{kCommands, kLevelDelimiters};
  return kLevel;
}

const RemoteLevel& CWKroTCPParser::ProcInputCommands() {
  static constexpr RemoteKeyword kCommands[] = {
      {"TYPE?", &CWKroTCPParser::SendInputType},    {"TYPE", &CWKroTCPParser::SetInputType},
      {"FILENAME?", &CWKroTCPParser::SendFileName}, {"FILENAME", &CWKroTCPParser::SetFileName},
  };
  static constexpr RemoteLevel kLevel{kCommands, kLevelDelimiters};
  return kLevel;
}

const RemoteLevel& CWKroTCPParser::ProcRepeatCommands() {
  static constexpr RemoteKeyword kCommands[] = {
      {"TYPE?", &CWKroTCPParser::SendRepeatType},
      {"TYPE", &CWKroTCPParser::SetRepeatType},
  };
  static constexpr RemoteLevel kLevel{kCommands, kLevelDelimiters};
  return kLevel;
}

const RemoteLevel& CWKroTCPParser::ProcDataCommands() {
  static constexpr RemoteKeyword kCommands[] = {
      {"ACQ", nullptr, &CWKroTCPParser::ProcAcqCommands},
      {"SPECTRUM", nullptr, &CWKroTCPParser::ProcSpectrumCommands},
  };
  static constexpr RemoteLevel kLevel{kCommands, kLevelDelimiters};
  return kLevel;
}

// The last keywords of the data and measurement levels are read with the value set: a colon does not
// end them.
const RemoteLevel& CWKroTCPParser::ProcAcqCommands() {
  static constexpr RemoteKeyword kCommands[] = {
      {"BINARY?", &CWKroTCPParser::SendBlockBinary},
      {"SAMPLERATE?", &CWKroTCPParser::SendBlockSampleRate},
      {"CENTERFREQ?", &CWKroTCPParser::SendBlockCenterFreq},
      {"NUMSAMPLES?", &CWKroTCPParser::SendBlockNumSamples},
  };
  // The senders of this level read block_ without fetching it, so they depend on FetchCurrentBlock
  // having run before them.
  static constexpr RemoteLevel kLevel{kCommands, kValueDelimiters, &CWKroTCPParser::FetchCurrentBlock};
  return kLevel;
}

const RemoteLevel& CWKroTCPParser::ProcSpectrumCommands() {
  static constexpr RemoteKeyword kCommands[] = {
      {"BINARY?", &CWKroTCPParser::SendSpectrumBinary},
      {"STARTFREQ?", &CWKroTCPParser::SendSpectrumStartFreq},
      {"DELTAFREQ?", &CWKroTCPParser::SendSpectrumDeltaFreq},
      {"NUMFREQS?", &CWKroTCPParser::SendSpectrumNumFreqs},
      {"RBW?", &CWKroTCPParser::SendSpectrumRBW},
  };
  // As for the block, the fetch function has to fill spectrum_ before a sender of this level reads
  // it.
  static constexpr RemoteLevel kLevel{kCommands, kValueDelimiters, &CWKroTCPParser::FetchCurrentSpectrum};
  return kLevel;
}

const RemoteLevel& CWKroTCPParser::ProcMeasCommands() {
  // The DVB receiver reports in the PSK results record.
  static constexpr RemoteKeyword kCommands[] = {
      {"SPECTRUM?", &CWKroTCPParser::SendSpectrumResults},
      {"PSKQAM?", &CWKroTCPParser::SendPskResults},
      {"DVB?", &CWKroTCPParser::SendPskResults},
  };
  // FetchResults is essential here: the senders dereference results_ without a null test.
  static constexpr RemoteLevel kLevel{kCommands, kValueDelimiters, &CWKroTCPParser::FetchResults};
  return kLevel;
}

void CWKroTCPParser::SendRcvrType() {
  int rcvrType = 0;
  Engine().GetParam(kEngineRcvrType, rcvrType);
  SendText(RemoteWordOf(rcvrType, kProcRcvrWords, kUnknownReply));
}

void CWKroTCPParser::SetRcvrType() {
  const int rcvrType = MatchWordOrFail(ReadLine(), kProcRcvrWords);
  // The engine reports its selection to the main window.
  Engine().SetParamNoWait(kEngineRcvrType, rcvrType);
}

// Start and Stop only put a message to the engine and send no reply. A client learns of the
// outcome by polling the measurement level, which answers an empty line until there are results.
void CWKroTCPParser::Start() { Engine().PutMessage(MSG_ENGINE_START, 0); }

void CWKroTCPParser::Stop() { Engine().PutMessage(MSG_ENGINE_STOP, 0); }

void CWKroTCPParser::SendInputType() {
  int inputType = 0;
  Engine().GetParam(kEngineInputType, inputType);
  SendText(RemoteWordOf(inputType, kProcInputWords, kUnknownReply));
}

void CWKroTCPParser::SetInputType() {
  const int inputType = MatchWordOrFail(ReadLine(), kProcInputWords);
  // Set without waiting, like the receiver type; the repeat type goes through the plain SetParam.
  Engine().SetParamNoWait(kEngineInputType, inputType);
}

void CWKroTCPParser::SendFileName() { SendTextParam(DataManager(), DATAMGR_PARAM_IQ_FILE_NAME, kDataMgrInputSlot); }

void CWKroTCPParser::SetFileName() {
  // Read with the line set, not the value set that the address and USB name use, so a character
  // that ends a value but not a line can be part of a file name.
  const std::string name(ReadRawName(kLineDelimiters));
  // An empty name keeps the current file. A new name does not select file input, which takes INPUT
  // TYPE FILE as a command of its own.
  if (!name.empty()) DataManager().SetParam(name, DATAMGR_PARAM_IQ_FILE_NAME, kDataMgrInputSlot);
}

void CWKroTCPParser::SendRepeatType() {
  int repeatType = 0;
  Engine().GetParam(kEngineRepeatType, repeatType);
  // A repeat type without a word is answered as OTHER, not with the kUnknownReply of the input and
  // receiver type queries.
  SendText(RemoteWordOf(repeatType, kProcRepeatWords, "OTHER"));
}

void CWKroTCPParser::SetRepeatType() {
  Engine().SetParam(kEngineRepeatType, MatchWordOrFail(ReadLine(), kProcRepeatWords));
}

// When the engine has no block this clears block_, so the number queries answer zero and not the
// figures of an earlier block.
void CWKroTCPParser::FetchCurrentBlock() { block_ = GetCurrentData(Engine(), kEngineCurrentBlock); }

void CWKroTCPParser::FetchCurrentSpectrum() { spectrum_ = GetCurrentData(Engine(), kEngineCurrentSpectrum); }

void CWKroTCPParser::FetchResults() {
  // Results that are not there yet are no results: the empty line, not an error, since a client
  // polls for them from its start on.
  if (!Engine().GetParamIfAny(kEngineResults, results_) || !results_) {
    // An empty set takes the place of missing results, so results_ is not null once this function
    // has returned.
    results_ = MakeSnapshot(CJMeasResultsSet());
  }
}

// A snapshot in paired goes before block_, so that the bytes can belong to the block whose size
// the client was told, even if the engine has a newer one by now. If paired is set but holds a
// null snapshot, value_or yields that null and does not fall back to block_.
void CWKroTCPParser::SendBlockBinary() {
  const CJSnapshot<CJCArrayTD> block = countedBlock_.paired.value_or(block_);
  // Without samples nothing is sent, not even an empty line, whereas the number queries of this
  // level answer zero.
  if (!block || block->GetNumPoints() <= 0 || block->GetData() == nullptr) return;
  const std::span<const CJComplex> samples = block->GetSpan();
  // The length is in bytes, not samples: 1024 samples give 8192 bytes.
  SendReply(std::span<const char>(reinterpret_cast<const char*>(samples.data()), samples.size_bytes()));
}

void CWKroTCPParser::SendBlockSampleRate() {
  SendText(RemoteNumberText(1, block_ ? block_->GetSampleRate() : 0.0));
}

void CWKroTCPParser::SendBlockCenterFreq() {
  SendText(RemoteNumberText(1, block_ ? block_->GetCenterFreq() : 0.0));
}

void CWKroTCPParser::SendBlockNumSamples() {
  SendText(std::to_string(block_ ? block_->GetNumPoints() : 0));
  // Remembers which block the count described, for the binary query that may follow. It is stored
  // even when null, and only after the reply has gone out.
  countedBlock_.counted = block_;
}

// Works like SendBlockBinary, with the spectrum's own pairing. A point is one float here, so 1024
// points give 4096 bytes.
void CWKroTCPParser::SendSpectrumBinary() {
  const CJSnapshot<CJFArrayFD> spectrum = countedSpectrum_.paired.value_or(spectrum_);
  if (!spectrum || spectrum->GetNumPoints() <= 0 || spectrum->GetData() == nullptr) return;
  const std::span<const float> values = spectrum->GetSpan();
  SendReply(std::span<const char>(reinterpret_cast<const char*>(values.data()), values.size_bytes()));
}

void CWKroTCPParser::SendSpectrumStartFreq() {
  SendText(RemoteNumberText(1, spectrum_ ? spectrum_->GetStartFreq() : 0.0));
}

// With the start frequency this gives the client its frequency axis: point i lies at start + i *
// step, so a start of 99000000 and a step of 1000 put point 500 at 99500000.
void CWKroTCPParser::SendSpectrumDeltaFreq() {
  SendText(RemoteNumberText(1, spectrum_ ? spectrum_->GetFreqStep() : 0.0));
}

void CWKroTCPParser::SendSpectrumNumFreqs() {
  SendText(std::to_string(spectrum_ ? spectrum_->GetNumPoints() : 0));
  // The counterpart of the block count: it ties a following binary query to the spectrum just
  // counted.
  countedSpectrum_.counted = spectrum_;
}

void CWKroTCPParser::SendSpectrumRBW() {
  SendText(RemoteNumberText(1, spectrum_ ? spectrum_->GetResolutionBW() : 0.0));
}

// A failed run is reported in place of the results. Without a failure, a set that has no spectrum
// part gives an empty text.
void CWKroTCPParser::SendSpectrumResults() {
  if (SendRunFailure()) return;
  SendText(results_->spectrum ? results_->spectrum->MakeResultsString() : std::string());
}

// Serves both PSKQAM? and DVB?. Get returns null when the set holds no such record, and the client
// then gets an empty text.
void CWKroTCPParser::SendPskResults() {
  if (SendRunFailure()) return;
  const CJPSKMeasResults* psk = results_->Get<CJPSKMeasResults>();
  SendText(psk != nullptr ? psk->MakeResultsString() : std::string());
}

// Returns true when it has already sent the reply; the caller must then return at once, or the
// client would get a second line for one query.
bool CWKroTCPParser::SendRunFailure() {
  // A client that polls until the line is not empty stops at it.
  const std::string failure = results_->MakeFailureString();
  if (failure.empty()) return false;
  SendText(failure);
  return true;
}
