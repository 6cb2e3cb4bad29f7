#pragma once

#include <optional>
#include <string>

// This computer's name and address as the network knows them, for showing to the user.
class CWHostInfo {
 public:
  enum class Lookup {
    Found,        // the address is set
    NotResolved,  // the name has no IPv4 address
    NotPrintable, // an address was found but could not be written as text
  };

  // The host name; none when the system cannot tell it.
  static std::optional<std::string> GetHostName();
  // The first IPv4 address of a host name in dotted form.
  static Lookup GetFirstIPv4Address(const std::string& hostName, std::string& address);
};
