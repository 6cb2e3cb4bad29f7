#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/forms/CJFormModel.h"
#include "platform/CWHostInfo.h"

// The form of the "Remote Connection" dialog: whether remote clients may connect and on which TCP
// port, with this computer's host name and the IPv4 addresses other computers reach it at, for the user to
// give the client's owner.
// It talks to the remote-control thread (gTCPControlThread) only through get and set requests and does
// nothing while that thread does not exist. Apply sends the port first and then the allow flag, so a
// changed port reaches the listener when connections are enabled from the disabled state.
class CJTCPControlForm : public CJFormModel {
 public:
  // Control ids of the dialog.
  enum : int {
    kHostName = 1037,  // read-only: this computer's host name
    kAddress = 1039,   // read-only: the addresses a client can reach ("192.0.2.2, 198.51.100.7")
    kPort = 1040,      // the TCP port, decimal
    kAllow = 1041,     // "Allow remote connections"
  };

  using HostNameLookup = std::function<std::optional<std::string>()>;
  using AddressList = std::function<std::vector<CWNetworkAddress>()>;

  // The lookups of the host's name and of its interfaces' addresses (tests give their own).
  explicit CJTCPControlForm(HostNameLookup hostName = &CWHostInfo::GetHostName,
                            AddressList addresses = &CWHostInfo::GetIPv4Addresses);

 protected:
  // The allow flag and port of the remote-control thread, then the host's name and the addresses a
  // client can reach (CWHostInfo::ReachableAddresses); a name that cannot be found, or no address,
  // leaves its field as it was.
  void Load() override;
  // A port that is no number of 1 to 65535 is refused, with the field and that range, before
  // anything is sent.
  void Apply() override;

 private:
  void ShowHost();

  const HostNameLookup hostName_;
  const AddressList addresses_;
};
