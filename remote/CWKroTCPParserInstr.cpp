// The INSTR group of the remote commands: the IIO instrument manager's connection, model, baseband
// configuration and receiver.
#include <string>

#include "core/CJError.h"
#include "core/CWUIThread.h"
#include "core/InstrParamIds.h"
#include "instruments/CJInstrADI.h"
#include "remote/CWKroTCPParser.h"

namespace {

// libiio opens serial ports and local files through its other URI schemes: a remote client may only
// name USB boards.
constexpr std::string_view kRemoteUsbScheme = "usb:";
constexpr char kInvalidUsbNameMessage[] = "Invalid USB name: it must begin with \"usb:\".";

// Only SetModel reads this table. SendModel takes its text from CJInstrADI::GetModelNameA, so its
// answer need not be one of these words.
constexpr RemoteWord kInstrModelWords[] = {
    {"AD9081", INSTR_AD9081}, {"AD9082", INSTR_AD9082}, {"ADRV9009", INSTR_ADRV9009},
    {"PLUTO", INSTR_PLUTO},   {"FMCOMMS3", INSTR_FMCOMMS3},
};

// Used in both directions, by SetBasebandConfig from word to code and by SendBasebandConfig from
// code to word, so a code may stand in one row only. Words match by their beginning, so none may
// begin another: AD936X_2MSPS and AD936X_20MSPS part right after the 2, at M against 0.
constexpr RemoteWord kBasebandConfigWords[] = {
    {"AD936X_2MSPS", RATE_AD9361_2MSPS},
    {"AD936X_5MSPS", RATE_AD9361_5MSPS},
    {"AD936X_8MSPS", RATE_AD9361_8MSPS},
    {"AD936X_10MSPS", RATE_AD9361_10MSPS},
    {"AD936X_12MSPS", RATE_AD9361_12MSPS},
    {"AD936X_20MSPS", RATE_AD9361_20MSPS},
    {"AD936X_24MSPS", RATE_AD9361_24MSPS},
    {"AD936X_25MSPS", RATE_AD9361_25MSPS},
    {"AD936X_30MSPS", RATE_AD9361_30MSPS},
    {"AD936X_40MSPS", RATE_AD9361_40MSPS},
    {"AD936X_LTE10_15P36MSPS", RATE_AD9361_LTE10},
    {"AD936X_LTE20_30P72MSPS", RATE_AD9361_LTE20},
    {"AD936X_GSM_1P625MSPS", RATE_AD9361_GSM_1P625MSPS},
    {"AD936X_GSM_3P25MSPS", RATE_AD9361_GSM_3P25MSPS},
    {"AD936X_GSM_6P5MSPS", RATE_AD9361_GSM_6P5MSPS},
    {"AD936X_WLAN_20MSPS", RATE_AD9361_WLAN_20MSPS},
    {"AD936X_14MSPS", RATE_AD9361_14MSPS},
    {"AD936X_28MSPS", RATE_AD9361_28MSPS},
    {"AD936X_50MSPS", RATE_AD9361_50MSPS},
    {"ADRV9009_BOOT_ZCU102", RATE_ADRV9009_ZCU102_BOOT},
    {"ADRV9009_BOOT_ZC706", RATE_ADRV9009_ZC706_BOOT},
    {"AD9081_250MSPS", RATE_AD9081_250MSPS},
    {"AD9082_1P5GSPS", RATE_AD9082_1P5GSPS},
    {"AD9082_1P47456GSPS", RATE_AD9082_1P47456GSPS},
};

}  // namespace

// The parameter id is a template argument so that each instantiation is a member function without
// arguments, as a row of the keyword table needs.
template <int paramId>
void CWKroTCPParser::SendRxInt() {
  int value = 0;
  IIOManager().GetParam(value, paramId);
  SendText(std::to_string(value));
}

template <class T, int paramId>
void CWKroTCPParser::SetRxNumber() {
  // Fetched outside the try, so that an error from IIOManager() itself is not reported as a
  // refused argument.
  CWUIThread& manager = IIOManager();
  // Noted before ReadNumber reads on, so that a refusal can point at the start of the argument.
  const std::size_t argumentAt = position_;
  // An unreadable number leaves the setting as it is; the block goes on.
  const std::optional<T> value = ReadNumber<T>();
  if (!value) return;
  // The manager refuses a value no board can use; the line is logged as any refused argument.
  try {
    manager.SetParam(*value, paramId);
  } catch (const CJError& refusal) {
    ThrowRefusedArgument(argumentAt, refusal);
  }
}

// A row with a null handler leads on to the level that its third member returns. Each query stands
// above the setter of the same name: where keywords match by their beginning, as in FindRcvrField,
// MODEL would take MODEL? as well.
const RemoteLevel& CWKroTCPParser::InstrCommands() {
  static constexpr RemoteKeyword kCommands[] = {
      {"CONN", nullptr, &CWKroTCPParser::InstrConnCommands},
      {"MODEL?", &CWKroTCPParser::SendModel},
      {"MODEL", &CWKroTCPParser::SetModel},
      {"BBCONFIG?", &CWKroTCPParser::SendBasebandConfig},
      {"BBCONFIG", &CWKroTCPParser::SetBasebandConfig},
      {"RX", nullptr, &CWKroTCPParser::InstrRxCommands},
  };
  static constexpr RemoteLevel kLevel{kCommands, kLevelDelimiters};
  return kLevel;
}

// No row sets the connection type by itself: IPADDR, USBNAME and USBAUTO each choose it as a side
// effect, so the last one accepted decides.
const RemoteLevel& CWKroTCPParser::InstrConnCommands() {
  static constexpr RemoteKeyword kCommands[] = {
      {"IPADDR?", &CWKroTCPParser::SendIPAddress}, {"IPADDR", &CWKroTCPParser::SetIPAddress},
      {"USBNAME?", &CWKroTCPParser::SendUsbName},  {"USBNAME", &CWKroTCPParser::SetUsbName},
      {"USBAUTO", &CWKroTCPParser::SetUsbAuto},
  };
  static constexpr RemoteLevel kLevel{kCommands, kLevelDelimiters};
  return kLevel;
}

// Both rows of a pair must name the same parameter id. The center frequency is a double, so its
// query cannot use SendRxInt.
const RemoteLevel& CWKroTCPParser::InstrRxCommands() {
  static constexpr RemoteKeyword kCommands[] = {
      {"CHANNEL?", &CWKroTCPParser::SendRxInt<IIO_PARAM_RCVR_CHANNEL>},
      {"CHANNEL", &CWKroTCPParser::SetRxNumber<int, IIO_PARAM_RCVR_CHANNEL>},
      {"SAMPLES?", &CWKroTCPParser::SendRxInt<IIO_PARAM_RCVR_NUM_SAMPLES>},
      {"SAMPLES", &CWKroTCPParser::SetRxNumber<int, IIO_PARAM_RCVR_NUM_SAMPLES>},
      {"GAIN?", &CWKroTCPParser::SendRxInt<IIO_PARAM_RCVR_GAIN_DB>},
      {"GAIN", &CWKroTCPParser::SetRxNumber<int, IIO_PARAM_RCVR_GAIN_DB>},
      {"LOFREQ?", &CWKroTCPParser::SendLOFrequency},
      {"LOFREQ", &CWKroTCPParser::SetRxNumber<double, IIO_PARAM_RCVR_CENTER_FREQ>},
  };
  static constexpr RemoteLevel kLevel{kCommands, kLevelDelimiters};
  return kLevel;
}

void CWKroTCPParser::SendModel() {
  int model = 0;
  IIOManager().GetParam(model, IIO_PARAM_MODEL);
  SendText(CJInstrADI::GetModelNameA(model));
}

void CWKroTCPParser::SetModel() {
  IIOManager().SetParam(MatchWordOrFail(ReadLine(), kInstrModelWords), IIO_PARAM_MODEL);
}

void CWKroTCPParser::SendBasebandConfig() {
  int rateCode = 0;
  IIOManager().GetParam(rateCode, IIO_PARAM_RATE_CODE);
  // A code no client can set (the default, a user filter file, another board's own) is answered as
  // the other queries answer a state they have no word for.
  SendText(RemoteWordOf(rateCode, kBasebandConfigWords, kUnknownReply));
}

void CWKroTCPParser::SetBasebandConfig() {
  IIOManager().SetParam(MatchWordOrFail(ReadLine(), kBasebandConfigWords), IIO_PARAM_RATE_CODE);
}

void CWKroTCPParser::SendIPAddress() { SendTextParam(IIOManager(), IIO_PARAM_IP_ADDRESS); }

void CWKroTCPParser::SetIPAddress() {
  const std::string name(ReadRawName(kValueDelimiters));
  if (name.empty()) return;
  // The address goes in before the type: if the manager throws on it, the connection type stays as
  // it was. An empty name has already left both unchanged.
  IIOManager().SetParam(name, IIO_PARAM_IP_ADDRESS);
  IIOManager().SetParam(int{CONNECT_IIO_LAN}, IIO_PARAM_CONNECTION_TYPE);
}

void CWKroTCPParser::SendUsbName() { SendTextParam(IIOManager(), IIO_PARAM_USB_NAME); }

void CWKroTCPParser::SetUsbName() {
  // The value set does not end at a colon, so a name such as usb:1.4.5 arrives whole for the
  // scheme test.
  const std::string name(ReadRawName(kValueDelimiters));
  if (name.empty()) return;
  // Tested before either parameter is written: usb:1.4.5 passes, while serial:COM3 throws and
  // leaves name and connection type alone. The comparison is case-sensitive.
  if (!name.starts_with(kRemoteUsbScheme)) throw CJError(kInvalidUsbNameMessage);
  IIOManager().SetParam(name, IIO_PARAM_USB_NAME);
  IIOManager().SetParam(int{CONNECT_IIO_USB_URI}, IIO_PARAM_CONNECTION_TYPE);
}

// Reads no argument and writes only the connection type; the USB name parameter is not touched.
void CWKroTCPParser::SetUsbAuto() {
  IIOManager().SetParam(int{CONNECT_IIO_USB_SCAN}, IIO_PARAM_CONNECTION_TYPE);
}

void CWKroTCPParser::SendLOFrequency() {
  double frequencyHz = 0.0;
  IIOManager().GetParam(frequencyHz, IIO_PARAM_RCVR_CENTER_FREQ);
  SendText(RemoteNumberText(2, frequencyHz));
}
