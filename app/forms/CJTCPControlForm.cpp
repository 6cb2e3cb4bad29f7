#include "app/forms/CJTCPControlForm.h"

#include <utility>

#include "remote/CWKroTCPControl.h"
#include "remote/CWKroTCPControlThread.h"

CJTCPControlForm::CJTCPControlForm(HostNameLookup hostName, AddressLookup address)
    : CJFormModel("CWKroTCPControlDlg"), hostName_(std::move(hostName)), address_(std::move(address)) {
  CJFormState& state = State();
  state.AddCheck(kAllow, "Allow remote connections");
  state.AddText(kHostName, " ");
  state.AddText(kAddress);
  state.AddEdit(kPort, "IP port", "0");
}

void CJTCPControlForm::Load() {
  CWKroTCPControlThread* const thread = gTCPControlThread.load();
  if (thread == nullptr) return;
  bool allow = false;
  int port = 0;
  thread->GetParam(allow, TCPCONTROL_PARAM_ALLOW);
  thread->GetParam(port, TCPCONTROL_PARAM_PORT);
  State().SetChecked(kAllow, allow);
  State().SetText(kPort, std::to_string(port));
  ShowHost();
}

void CJTCPControlForm::ShowHost() {
  const std::optional<std::string> name = hostName_();
  if (!name) return;
  State().SetText(kHostName, *name);
  std::string address;
  switch (address_(*name, address)) {
    case CWHostInfo::Lookup::Found:
      State().SetText(kAddress, address);
      break;
    case CWHostInfo::Lookup::NotPrintable:
      State().SetText(kAddress, "unknown");
      break;
    case CWHostInfo::Lookup::NotResolved:
      break;
  }
}

void CJTCPControlForm::Apply() {
  CWKroTCPControlThread* const thread = gTCPControlThread.load();
  if (thread == nullptr) return;
  const int port = State().ReadIntInRange(kPort, CWKroTCPControl::kLowestPort, CWKroTCPControl::kHighestPort);
  thread->SetParam(port, TCPCONTROL_PARAM_PORT);
  thread->SetParam(State().IsChecked(kAllow), TCPCONTROL_PARAM_ALLOW);
}
