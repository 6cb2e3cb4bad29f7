#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>

// Who listens on a TCP port, read from /proc. Tests that start the program on a free port need it:
// a port found free is free only until another test's program is given the same one.
enum class PortListener { Nobody, TheProcess, Another };

inline PortListener ListenerOf(std::uint16_t port, pid_t pid) {
  constexpr char kListenState[] = "0A";
  std::set<std::string> listening;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream rows(table);
    std::string row;
    std::getline(rows, row);  // the column titles
    while (std::getline(rows, row)) {
      std::istringstream fields(row);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      const std::string::size_type colon = local.rfind(':');
      if (state == kListenState && colon != std::string::npos &&
          std::stoul(local.substr(colon + 1), nullptr, 16) == port) {
        listening.insert("socket:[" + inode + "]");
      }
    }
  }
  if (listening.empty()) return PortListener::Nobody;
  std::error_code error;
  for (std::filesystem::directory_iterator descriptor("/proc/" + std::to_string(pid) + "/fd", error);
       !error && descriptor != std::filesystem::directory_iterator(); descriptor.increment(error)) {
    std::error_code unreadable;
    const std::filesystem::path target = std::filesystem::read_symlink(descriptor->path(), unreadable);
    if (!unreadable && listening.contains(target.string())) return PortListener::TheProcess;
  }
  return PortListener::Another;
}
