#include "platform/CWHostInfo.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <memory>

std::optional<std::string> CWHostInfo::GetHostName() {
  char name[512] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return std::nullopt;
  return std::string(name);
}

CWHostInfo::Lookup CWHostInfo::GetFirstIPv4Address(const std::string& hostName, std::string& address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  if (::getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return Lookup::NotResolved;
  }
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);
  char text[INET_ADDRSTRLEN] = {};
  const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(addresses->ai_addr);
  if (::inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) == nullptr) return Lookup::NotPrintable;
  address = text;
  return Lookup::Found;
}
