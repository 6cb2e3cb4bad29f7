#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/forms/CJFormModel.h"
#include "platform/CWHostInfo.h"

// The form of the "Remote Connection" dialog: whether remote clients may connect and on which TCP
// port, with this computer's host name and first IPv4 address for the user to give the client's owner.
// It talks to the remote-control thread (gTCPControlThread) only through get and set requests and does
// nothing while that thread does not exist. Apply sends the port first and then the allow flag, so a
// changed port reaches the listener when connections are enabled from the disabled state.
class CJTCPControlForm : public CJFormModel {
 public:
  // Control ids of the dialog.
  enum : int {
    kHostName = 1037,  // read-only: this computer's host name
    kAddress = 1039,   // read-only: its first IPv4 address, "unknown" when it cannot be shown
    kPort = 1040,      // the TCP port, decimal
    kAllow = 1041,     // "Allow remote connections"
  };

  using HostNameLookup = std::function<std::optional<std::string>()>;
  using AddressLookup = std::function<CWHostInfo::Lookup(const std::string&, std::string&)>;

  // The lookups of the host's name and address (tests give their own).
  explicit CJTCPControlForm(HostNameLookup hostName = &CWHostInfo::GetHostName,
                            AddressLookup address = &CWHostInfo::GetFirstIPv4Address);

 protected:
  // The allow flag and port of the remote-control thread, then the host's name and address; a name
  // that cannot be found leaves both fields as they were, an address that does not resolve its field.
  void Load() override;
  // A port that is no number of 1 to 65535 is refused, with the field and that range, before
  // anything is sent.
  void Apply() override;

 private:
  void ShowHost();

  const HostNameLookup hostName_;
  const AddressLookup address_;
};
