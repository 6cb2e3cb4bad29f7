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
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "remote/CWKroTCPParser.h"

namespace {

// Binary replies are the values' own bytes: 32-bit IEEE floats in little-endian order, I then Q.
static_assert(std::endian::native == std::endian::little, "binary replies are little-endian floats");
static_assert(sizeof(CJComplex) == 2 * sizeof(float), "a sample is its I and Q float");

constexpr RemoteWord kProcInputWords[] = {{"FILE", INPUT_TYPE_FILE}, {"INSTR", INPUT_TYPE_IIO}};
constexpr RemoteWord kProcRepeatWords[] = {{"SINGLE", REPEAT_TYPE_SINGLE}, {"CONTINUOUS", REPEAT_TYPE_CONTINUOUS}};
constexpr RemoteWord kProcRcvrWords[] = {
    {"SPECAN", RCVR_TYPE_SPEC_AN}, {"PSKQAM", RCVR_TYPE_PSK}, {"DVB", RCVR_TYPE_DVB}};

// The engine's current block or spectrum; null when it has none.
template <class T>
CJSnapshot<T> GetCurrentData(CWUIThread& engine, CWParamKey<CJSnapshot<T>> key) {
  CJSnapshot<T> data;
  if (!engine.GetParamIfAny(key, data)) return nullptr;
  return data;
}

}  // namespace

void CWKroTCPParser::ExecuteProc() {
  const std::string_view keyword = ReadKeyword();
  if (Matches(keyword, "INPUT")) {
    ExecuteProcInput();
  } else if (Matches(keyword, "REPEAT")) {
    ExecuteProcRepeat();
  } else if (Matches(keyword, "TYPE?")) {
    int rcvrType = 0;
    Engine().GetParam(kEngineRcvrType, rcvrType);
    SendText(RemoteWordOf(rcvrType, kProcRcvrWords, "UNKNOWN"));
  } else if (Matches(keyword, "TYPE")) {
    SetRcvrType();
  } else if (Matches(keyword, "PSKQAM")) {
    ExecutePskQam();
  } else if (Matches(keyword, "DVB")) {
    ExecuteDvb();
  } else if (Matches(keyword, "START")) {
    Engine().PutMessage(MSG_ENGINE_START, 0);
  } else if (Matches(keyword, "STOP")) {
    Engine().PutMessage(MSG_ENGINE_STOP, 0);
  } else if (Matches(keyword, "DATA")) {
    ExecuteProcData();
  } else if (Matches(keyword, "MEAS")) {
    ExecuteProcMeas();
  } else {
    ThrowParseError();
  }
}

void CWKroTCPParser::SetRcvrType() {
  const int rcvrType = MatchWordOrFail(ReadLine(), kProcRcvrWords);
  // The engine reports its selection to the main window.
  Engine().SetParamNoWait(kEngineRcvrType, rcvrType);
}

void CWKroTCPParser::ExecuteProcInput() {
  const std::string_view keyword = ReadKeyword();
  if (Matches(keyword, "TYPE?")) {
    int inputType = 0;
    Engine().GetParam(kEngineInputType, inputType);
    SendText(RemoteWordOf(inputType, kProcInputWords, "UNKNOWN"));
  } else if (Matches(keyword, "TYPE")) {
    const int inputType = MatchWordOrFail(ReadLine(), kProcInputWords);
    Engine().SetParamNoWait(kEngineInputType, inputType);
  } else if (Matches(keyword, "FILENAME?")) {
    std::string name;
    if (DataManager().GetParamIfAny(name, DATAMGR_PARAM_IQ_FILE_NAME, kDataMgrInputSlot)) SendText(name);
  } else if (Matches(keyword, "FILENAME")) {
    const std::string name(ReadRawName(kLineDelimiters));
    if (!name.empty()) DataManager().SetParam(name, DATAMGR_PARAM_IQ_FILE_NAME, kDataMgrInputSlot);
  } else {
    ThrowParseError();
  }
}

void CWKroTCPParser::ExecuteProcRepeat() {
  const std::string_view keyword = ReadKeyword();
  if (Matches(keyword, "TYPE?")) {
    int repeatType = 0;
    Engine().GetParam(kEngineRepeatType, repeatType);
    SendText(RemoteWordOf(repeatType, kProcRepeatWords, "OTHER"));
  } else if (Matches(keyword, "TYPE")) {
    Engine().SetParam(kEngineRepeatType, MatchWordOrFail(ReadLine(), kProcRepeatWords));
  } else {
    ThrowParseError();
  }
}

void CWKroTCPParser::ExecuteProcData() {
  const std::string_view keyword = ReadKeyword();
  if (Matches(keyword, "ACQ")) {
    ExecuteProcAcq();
  } else if (Matches(keyword, "SPECTRUM")) {
    ExecuteProcSpectrum();
  } else {
    ThrowParseError();
  }
}

void CWKroTCPParser::ExecuteProcAcq() {
  const std::string_view keyword = ReadLastKeyword();
  const CJSnapshot<CJCArrayTD> block = GetCurrentData(Engine(), kEngineCurrentBlock);
  if (Matches(keyword, "BINARY?")) {
    if (!block || block->GetNumPoints() <= 0 || block->GetData() == nullptr) return;
    const std::span<const CJComplex> samples = block->GetSpan();
    SendReply(std::span<const char>(reinterpret_cast<const char*>(samples.data()), samples.size_bytes()));
  } else if (Matches(keyword, "SAMPLERATE?")) {
    SendText(RemoteNumberText("%.1f", block ? block->GetSampleRate() : 0.0));
  } else if (Matches(keyword, "CENTERFREQ?")) {
    SendText(RemoteNumberText("%.1f", block ? block->GetCenterFreq() : 0.0));
  } else if (Matches(keyword, "NUMSAMPLES?")) {
    SendText(std::to_string(block ? block->GetNumPoints() : 0));
  } else {
    ThrowParseError();
  }
}

void CWKroTCPParser::ExecuteProcSpectrum() {
  const std::string_view keyword = ReadLastKeyword();
  const CJSnapshot<CJFArrayFD> spectrum = GetCurrentData(Engine(), kEngineCurrentSpectrum);
  if (Matches(keyword, "BINARY?")) {
    if (!spectrum || spectrum->GetNumPoints() <= 0 || spectrum->GetData() == nullptr) return;
    const std::span<const float> values = spectrum->GetSpan();
    SendReply(std::span<const char>(reinterpret_cast<const char*>(values.data()), values.size_bytes()));
  } else if (Matches(keyword, "STARTFREQ?")) {
    SendText(RemoteNumberText("%.1f", spectrum ? spectrum->GetStartFreq() : 0.0));
  } else if (Matches(keyword, "DELTAFREQ?")) {
    SendText(RemoteNumberText("%.1f", spectrum ? spectrum->GetFreqStep() : 0.0));
  } else if (Matches(keyword, "NUMFREQS?")) {
    SendText(std::to_string(spectrum ? spectrum->GetNumPoints() : 0));
  } else if (Matches(keyword, "RBW?")) {
    SendText(RemoteNumberText("%.1f", spectrum ? spectrum->GetResolutionBW() : 0.0));
  } else {
    ThrowParseError();
  }
}

void CWKroTCPParser::ExecuteProcMeas() {
  CJSnapshot<CJMeasResultsSet> results;
  // Results that are not there yet are no results: the empty line, not an error, since a client
  // polls for them from its start on.
  if (!Engine().GetParamIfAny(kEngineResults, results) || !results) {
    results = MakeSnapshot(CJMeasResultsSet());
  }
  const std::string_view keyword = ReadLastKeyword();
  if (Matches(keyword, "SPECTRUM?")) {
    SendText(results->spectrum ? results->spectrum->MakeResultsString() : std::string());
  } else if (Matches(keyword, "PSKQAM?") || Matches(keyword, "DVB?")) {
    // The DVB receiver reports in the PSK results record.
    const CJPSKMeasResults* psk = results->Get<CJPSKMeasResults>();
    SendText(psk != nullptr ? psk->MakeResultsString() : std::string());
  } else {
    ThrowParseError();
  }
}
