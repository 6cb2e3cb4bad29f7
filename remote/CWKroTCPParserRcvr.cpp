// The receiver settings groups of the remote commands: each command reads the engine's record afresh,
// changes one field and writes the whole record back, so a dialog's change between two commands stays.
#include <string>

#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/EngineTypes.h"
#include "remote/CWKroTCPParser.h"

namespace {

constexpr char kNoPskSettingsMessage[] = "Error while trying to get the PSK receiver settings.";
constexpr std::string_view kRcvrErrorReply = "Error";

// "RRC" does not begin with "RC", so the order of the test does not hide it.
constexpr RemoteWord kRcvrFilterWords[] = {{"RC", CJRecvFilter::kFilterRaisedCosine},
                                           {"RRC", CJRecvFilter::kFilterRootRaisedCosine},
                                           {"NONE", CJRecvFilter::kFilterNone}};

}  // namespace

template <class Record>
bool CWKroTCPParser::ExecuteRcvrCommon(std::string_view keyword, Record& record, bool& changed) {
  if (Matches(keyword, "SYMBOLTYPE?")) {
    SendText(CJSymbol::TypeToString(record.symbolType));
  } else if (Matches(keyword, "SYMBOLTYPE")) {
    const int symbolType = CJSymbol::StringToType(ReadWord());
    if (symbolType == 0) ThrowParseError();
    record.symbolType = symbolType;
    changed = true;
  } else if (Matches(keyword, "SYMBOLRATE?")) {
    SendText(RemoteNumberText("%.3f", record.symbolRateSps));
  } else if (Matches(keyword, "SYMBOLRATE")) {
    const std::optional<double> rate = ReadDouble();
    if (!rate) ThrowParseError();
    record.symbolRateSps = *rate;
    changed = true;
  } else if (Matches(keyword, "FILTERTYPE?")) {
    SendText(RemoteWordOf(record.receiveFilterType, kRcvrFilterWords, "unknown"));
  } else if (Matches(keyword, "FILTERTYPE")) {
    record.receiveFilterType = MatchWordOrFail(ReadWord(), kRcvrFilterWords);
    changed = true;
  } else {
    return false;
  }
  return true;
}

template <class Record>
void CWKroTCPParser::ExecuteRcvrGroup(int paramId, const char* noRecordMessage,
                                      bool (CWKroTCPParser::*ownCommand)(std::string_view, Record&, bool&)) {
  Record record;
  if (!Engine().GetParamIfAny(record, paramId)) {
    SendText(kRcvrErrorReply);
    throw CJError(noRecordMessage);
  }
  const std::string_view keyword = ReadLastKeyword();
  bool changed = false;
  if (!ExecuteRcvrCommon(keyword, record, changed) && !(this->*ownCommand)(keyword, record, changed)) {
    ThrowParseError();
  }
  if (changed) Engine().SetParam(record, paramId);
}

void CWKroTCPParser::ExecutePskQam() {
  ExecuteRcvrGroup(ENGINE_PARAM_PSK, kNoPskSettingsMessage, &CWKroTCPParser::ExecutePskQamCommand);
}

bool CWKroTCPParser::ExecutePskQamCommand(std::string_view keyword, CJPSKRcvrMgrSettings& record, bool& changed) {
  if (Matches(keyword, "FILTERPARAM?")) {
    SendText(RemoteNumberText("%.6f", record.receiveFilterParameter));
  } else if (Matches(keyword, "FILTERPARAM")) {
    const std::optional<float> rollOff = ReadFloat();
    if (!rollOff) ThrowParseError();
    record.receiveFilterParameter = *rollOff;
    changed = true;
  } else if (Matches(keyword, "IQCORXN?")) {
    SendText(record.iqImbalanceCorrectionOn || record.iqOffsetCorrectionOn ? "ON" : "OFF");
  } else if (Matches(keyword, "IQCORXN")) {
    record.iqImbalanceCorrectionOn = record.iqOffsetCorrectionOn = ReadOnOff();
    changed = true;
  } else {
    return false;
  }
  return true;
}

void CWKroTCPParser::ExecuteDvb() { ThrowParseError(); }
