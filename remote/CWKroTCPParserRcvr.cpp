// The receiver settings groups of the remote commands: each command reads the engine's record afresh,
// changes one field and writes the whole record back, so a dialog's change between two commands stays.
#include <cmath>
#include <string>

#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "demod/singlecarrier/CJDvb.h"
#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "remote/CWKroTCPParser.h"

namespace {

constexpr char kNoPskSettingsMessage[] = "Error while trying to get the PSK receiver settings.";
constexpr char kNoDvbSettingsMessage[] = "Error while trying to get the DVB receiver settings.";
constexpr std::string_view kRcvrErrorReply = "Error";

// "RRC" does not begin with "RC", so the order of the test does not hide it.
constexpr RemoteWord kRcvrFilterWords[] = {{"RC", CJRecvFilter::kFilterRaisedCosine},
                                           {"RRC", CJRecvFilter::kFilterRootRaisedCosine},
                                           {"NONE", CJRecvFilter::kFilterNone}};

// "DVB-S2" and "DVB-S2X" select DVB-S (the DVB-S2 family's code): the word need only begin with a name.
constexpr RemoteWord kRcvrDvbStandardWords[] = {{"DVB-S", DVB_STANDARD_S2}, {"DVB-RCS2", DVB_STANDARD_RCS2}};

// The roll-offs that a client may give for the DVB receive filter, by their codes.
struct DvbRollOff {
  int code;
  float rollOff;
  std::string_view text;
};
constexpr DvbRollOff kRcvrDvbRollOffs[] = {{1, 0.20F, "0.20"}, {2, 0.25F, "0.25"}, {3, 0.35F, "0.35"}};
// A typed roll-off selects a code when it lies this close, compared in single precision.
constexpr float kRcvrDvbRollOffTolerance = 0.01F;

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
void CWKroTCPParser::ExecuteRcvrGroup(CWParamKey<Record> key, const char* noRecordMessage,
                                      bool (CWKroTCPParser::*ownCommand)(std::string_view, Record&, bool&)) {
  Record record;
  if (!Engine().GetParamIfAny(key, record)) {
    SendText(kRcvrErrorReply);
    throw CJError(noRecordMessage);
  }
  const std::string_view keyword = ReadLastKeyword();
  bool changed = false;
  if (!ExecuteRcvrCommon(keyword, record, changed) && !(this->*ownCommand)(keyword, record, changed)) {
    ThrowParseError();
  }
  if (changed) Engine().SetParam(key, record);
}

void CWKroTCPParser::ExecutePskQam() {
  ExecuteRcvrGroup(kEnginePSK, kNoPskSettingsMessage, &CWKroTCPParser::ExecutePskQamCommand);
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

void CWKroTCPParser::ExecuteDvb() {
  ExecuteRcvrGroup(kEngineDVB, kNoDvbSettingsMessage, &CWKroTCPParser::ExecuteDvbCommand);
}

bool CWKroTCPParser::ExecuteDvbCommand(std::string_view keyword, CJDvbRcvrMgrSettings& record, bool& changed) {
  if (Matches(keyword, "SUBSTD?")) {
    SendText(RemoteWordOf(record.standard, kRcvrDvbStandardWords, "unknown"));
  } else if (Matches(keyword, "SUBSTD")) {
    record.standard = MatchWordOrFail(ReadWord(), kRcvrDvbStandardWords);
    changed = true;
  } else if (Matches(keyword, "WAVEFORMID?")) {
    SendText(std::to_string(record.waveformId));
  } else if (Matches(keyword, "WAVEFORMID")) {
    // An unreadable id leaves the record unwritten.
    const std::optional<int> waveformId = ReadInt();
    if (waveformId) record.waveformId = *waveformId;
    changed = waveformId.has_value();
  } else if (Matches(keyword, "USEEXACTSYMRATE?")) {
    SendText(record.useExactSymbolRate ? "ON" : "OFF");
  } else if (Matches(keyword, "USEEXACTSYMRATE")) {
    record.useExactSymbolRate = ReadOnOff();
    changed = true;
  } else if (Matches(keyword, "FILTERPARAM?")) {
    std::string_view text = "unknown";
    for (const DvbRollOff& rollOff : kRcvrDvbRollOffs) {
      if (rollOff.code == record.receiveFilterParameter) text = rollOff.text;
    }
    SendText(text);
  } else if (Matches(keyword, "FILTERPARAM")) {
    const std::optional<float> typed = ReadFloat();
    const DvbRollOff* match = nullptr;
    for (const DvbRollOff& rollOff : kRcvrDvbRollOffs) {
      if (typed && match == nullptr && std::fabs(*typed - rollOff.rollOff) < kRcvrDvbRollOffTolerance) match = &rollOff;
    }
    if (match == nullptr) ThrowParseError();
    record.receiveFilterParameter = match->code;
    changed = true;
  } else if (Matches(keyword, "IQCORXN?")) {
    SendText(record.zifCorrectionOn ? "ON" : "OFF");
  } else if (Matches(keyword, "IQCORXN")) {
    record.zifCorrectionOn = ReadOnOff();
    changed = true;
  } else {
    return false;
  }
  return true;
}
