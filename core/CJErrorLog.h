#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string_view>

class CJError;

// True while a remote-control client is connected: errors then go to the error log instead of a window,
// so that an unattended client is never held up. Written by the remote-control connection thread.
extern std::atomic<bool> gRemoteClientConnected;

// The error log: the text file of error records that ReportError appends to while a remote client is
// connected, and that the "Remote Error Log" dialog shows. It has no name until the first remote client
// connects. Safe to use from any thread.
// A client that keeps sending bad commands must not fill the disk: the file never grows past
// kMaxFileBytes. The append that would pass it first moves the file to its one older file (replacing
// the one before) and starts it anew, so the newest records are always in the log and the ones just
// before them in the older file.
class CJErrorLog {
 public:
  static constexpr std::string_view kFileName = "Error Log.txt";
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 20;

  // Names the log "Error Log.txt" in the per-user folder unless it already has a name; the
  // remote-control connection calls it when it accepts a client. Needs CWAppDirectories::Initialize
  // first.
  static void NameInUserDirectory();
  // Names the log; an empty path leaves it without a name.
  static void SetFileName(const std::filesystem::path& fileName);
  // The log's file, empty while it has no name.
  static std::filesystem::path GetFileName();
  // The older file beside a log file: "Error Log.old.txt" beside "Error Log.txt".
  static std::filesystem::path GetOlderFileName(const std::filesystem::path& fileName);
  // Appends one record (symbolic links are not followed; appends of all threads are serialised),
  // moving a full file to the older file first. A record longer than the cap is cut in the middle. False
  // when the log has no name or the record could not be written.
  static bool Append(const CJError& error);
  // Empties the log's file (creating it when missing) and removes its older file, between two appends,
  // never during one. False when the log has no name or the file could not be emptied.
  static bool Clear();
};
