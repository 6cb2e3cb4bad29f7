// The receiver settings groups of the remote commands: each command reads the engine's record afresh,
// changes one field and writes the whole record back, so a dialog's change between two commands stays.
// A group's commands are the remote commands that its record's visit list gives.
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>

#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "demod/singlecarrier/CJDvb.h"
#include "dsp/CJRecvFilter.h"
#include "dsp/CJSymbol.h"
#include "engine/CJDvbRcvrMgrSettings.h"
#include "engine/CJPSKRcvrMgrSettings.h"
#include "engine/EngineParamKeys.h"
#include "engine/EngineTypes.h"
#include "engine/RemoteField.h"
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
void CWKroTCPParser::ExecuteRcvrGroup(CWParamKey<Record> key, const char* noRecordMessage) {
  Record record;
  if (!Engine().GetParamIfAny(key, record)) {
    SendText(kRcvrErrorReply);
    throw CJError(noRecordMessage);
  }
  bool taken = false;
  const std::string_view keyword = ReadLastKeyword();
  const std::size_t argumentAt = position_;
  if (!ExecuteRcvrField(keyword, record, taken)) ThrowParseError();
  if (!taken) return;
  // The record goes back whole, as it is: the receiver's copy-in alone decides what changed (the same
  // value again is no change and leaves a running measurement alone), and the receiver refuses a value
  // it cannot measure with; the line is then logged as any refused argument.
  try {
    Engine().SetParam(key, record);
  } catch (const CJError& refusal) {
    ThrowRefusedArgument(argumentAt, refusal);
  }
}

void CWKroTCPParser::ExecutePskQam() {
  ExecuteRcvrGroup(kEnginePSK, kNoPskSettingsMessage);
}

void CWKroTCPParser::ExecuteDvb() { ExecuteRcvrGroup(kEngineDVB, kNoDvbSettingsMessage); }

template <class Record>
bool CWKroTCPParser::ExecuteRcvrField(std::string_view keyword, Record& record, bool& taken) {
  const std::optional<RemoteField> command = FindRcvrField(keyword, RemoteFieldsOf<Record>());
  if (!command) return false;
  if (keyword.substr(command->keyword.size()).starts_with('?')) {
    // The first field answers; switches that share the command answer together.
    std::optional<std::string> reply;
    bool anyOn = false;
    Record::VisitValues(record, [&](std::string_view, const auto& field, const auto&... description) {
      const RemoteField* remote = SettingsDescriptionAmong<RemoteField>(description...);
      if (remote == nullptr || remote->keyword != command->keyword) return;
      anyOn = anyOn || static_cast<bool>(field);
      if (!reply) reply = RcvrFieldText(*command, field);
    });
    SendText(command->format == RemoteFormat::OnOff ? RcvrFieldText(*command, anyOn) : *reply);
    return true;
  }
  // The argument is read once, for the first field of the command, and then given to all of them.
  bool argumentRead = false;
  std::optional<double> argument;
  Record::VisitValues(record, [&](std::string_view, auto& field, const auto&... description) {
    const RemoteField* remote = SettingsDescriptionAmong<RemoteField>(description...);
    if (remote == nullptr || remote->keyword != command->keyword) return;
    using Field = std::remove_reference_t<decltype(field)>;
    if (!argumentRead) {
      argumentRead = true;
      const std::optional<Field> value = ReadRcvrField<Field>(*command);
      if (value) argument = static_cast<double>(*value);
    }
    if (argument) field = static_cast<Field>(*argument);
  });
  taken = argument.has_value();
  return true;
}

std::optional<RemoteField> CWKroTCPParser::FindRcvrField(std::string_view keyword,
                                                         const std::vector<RemoteField>& fields) {
  // No keyword begins another, so the first command that begins the token is the one.
  for (const RemoteField& field : fields) {
    if (Matches(keyword, field.keyword)) return field;
  }
  return std::nullopt;
}

template <class T>
std::string CWKroTCPParser::RcvrFieldText(const RemoteField& remote, T value) const {
  if constexpr (std::is_integral_v<T>) {
    const int code = static_cast<int>(value);
    switch (remote.format) {
      case RemoteFormat::OnOff:
        return code != 0 ? "ON" : "OFF";
      case RemoteFormat::Integer:
        return std::to_string(code);
      case RemoteFormat::SymbolType:
        return std::string(CJSymbol::TypeToString(code));
      case RemoteFormat::FilterType:
        return std::string(RemoteWordOf(code, kRcvrFilterWords, "unknown"));
      case RemoteFormat::DvbStandard:
        return std::string(RemoteWordOf(code, kRcvrDvbStandardWords, "unknown"));
      case RemoteFormat::DvbRollOff:
        for (const DvbRollOff& rollOff : kRcvrDvbRollOffs) {
          if (rollOff.code == code) return std::string(rollOff.text);
        }
        return "unknown";
      case RemoteFormat::Number:
        break;
    }
  }
  return RemoteNumberText(remote.decimals, static_cast<double>(value));
}

template <class T>
std::optional<T> CWKroTCPParser::ReadRcvrField(const RemoteField& remote) {
  switch (remote.format) {
    case RemoteFormat::OnOff:
      return static_cast<T>(ReadOnOff());
    case RemoteFormat::Number: {
      // A float field reads as a float would, not as a double cut to one.
      using Number = std::conditional_t<std::is_same_v<T, float>, float, double>;
      const std::optional<Number> number = ReadNumber<Number>();
      if (!number) ThrowParseError();
      return static_cast<T>(*number);
    }
    case RemoteFormat::Integer: {
      // An unreadable id leaves the record unwritten.
      const std::optional<int> integer = ReadNumber<int>();
      if (!integer) return std::nullopt;
      return static_cast<T>(*integer);
    }
    case RemoteFormat::SymbolType: {
      const int symbolType = CJSymbol::StringToType(ReadWord());
      if (symbolType == 0) ThrowParseError();
      return static_cast<T>(symbolType);
    }
    case RemoteFormat::FilterType:
      return static_cast<T>(MatchWordOrFail(ReadWord(), kRcvrFilterWords));
    case RemoteFormat::DvbStandard:
      return static_cast<T>(MatchWordOrFail(ReadWord(), kRcvrDvbStandardWords));
    case RemoteFormat::DvbRollOff:
      break;
  }
  const std::optional<float> typed = ReadNumber<float>();
  const DvbRollOff* match = nullptr;
  for (const DvbRollOff& rollOff : kRcvrDvbRollOffs) {
    if (typed && match == nullptr && std::fabs(*typed - rollOff.rollOff) < kRcvrDvbRollOffTolerance) match = &rollOff;
  }
  if (match == nullptr) ThrowParseError();
  return static_cast<T>(match->code);
}
