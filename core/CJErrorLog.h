#pragma once

#include <atomic>
#include <filesystem>
#include <string_view>

class CJError;

// True while a remote-control client is connected: errors then go to the error log instead of a window,
// so that an unattended client is never held up. Written by the remote-control connection thread.
extern std::atomic<bool> gRemoteClientConnected;

// The error log: the text file of error records that ReportError appends to while a remote client is
// connected, and that the "Remote Error Log" dialog shows. It has no name until the first remote client
// connects. Safe to use from any thread.
class CJErrorLog {
 public:
  static constexpr std::string_view kFileName = "Error Log.txt";

  // Names the log "Error Log.txt" in the per-user folder unless it already has a name; the
  // remote-control connection calls it when it accepts a client. Needs CWAppDirectories::Initialize
  // first.
  static void NameInUserDirectory();
  // Names the log; an empty path leaves it without a name.
  static void SetFileName(const std::filesystem::path& fileName);
  // The log's file, empty while it has no name.
  static std::filesystem::path GetFileName();
  // Appends one record (symbolic links are not followed; appends of all threads are serialised). False
  // when the log has no name or the record could not be written.
  static bool Append(const CJError& error);
  // Empties the log's file (creating it when missing), between two appends, never during one. False
  // when the log has no name or the file could not be emptied.
  static bool Clear();
};
