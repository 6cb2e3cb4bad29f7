/*
 * Fills the dialog from the remote-control thread and from two host lookups that run anew on each
 * load, and sends the port and the allow flag back. Load and Apply each read the global thread
 * pointer once and work with that copy, so the null test and the later calls concern the same
 * pointer.
 */
#include "app/forms/CJTCPControlForm.h"

#include <utility>

#include "remote/CWKroTCPControl.h"
#include "remote/CWKroTCPControlThread.h"

CJTCPControlForm::CJTCPControlForm(HostNameLookup hostName, AddressList addresses)
    : CJFormModel("CWKroTCPControlDlg"), hostName_(std::move(hostName)), addresses_(std::move(addresses)) {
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
  if (const std::optional<std::string> name = hostName_()) State().SetText(kHostName, *name);
  // The host name may resolve to the loopback only: a client on another computer needs the addresses
  // of the interfaces themselves.
  const std::vector<CWNetworkAddress> all = addresses_();
  const std::vector<std::string> reachable = CWHostInfo::ReachableAddresses(all);
  if (reachable.empty()) return;
  std::string shown = reachable.front();
  // Starts at the second address so that commas stand only between entries; the empty list has
  // already returned, which makes front() valid.
  for (std::size_t i = 1; i < reachable.size(); ++i) shown += ", " + reachable[i];
  State().SetText(kAddress, shown);
}

void CJTCPControlForm::Apply() {
  CWKroTCPControlThread* const thread = gTCPControlThread.load();
  if (thread == nullptr) return;
  // Read before either value is sent, so the field must hold a valid port even when the user just
  // wants to switch connections off.
  const int port = State().ReadIntInRange(kPort, CWKroTCPControl::kLowestPort, CWKroTCPControl::kHighestPort);
  thread->SetParam(port, TCPCONTROL_PARAM_PORT);
  thread->SetParam(State().IsChecked(kAllow), TCPCONTROL_PARAM_ALLOW);
}
