#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>

// The two POSIX file steps every writer of the system needs done the same way: opening a file that
// outside input may have planted a symbolic link in place of, and writing a buffer whole although
// write(2) may take only part of it or be interrupted by a signal.
class CWPosixFile {
 public:
  // Opens path with flags plus O_NOFOLLOW and O_CLOEXEC (a symbolic link as the last component is
  // refused, the descriptor is not inherited by child processes), retrying when a signal
  // interrupts.
  // Returns the descriptor, or -1 with errno set.
  static int OpenNoFollow(const std::filesystem::path& path, int flags, mode_t mode);
  // Writes every byte to fd, continuing after partial writes and interrupting signals. False on the
  // first failed write (errno set); the bytes before it may have been written.
  static bool WriteAll(int fd, std::span<const std::byte> bytes);
  static bool WriteAll(int fd, std::string_view text) {
    return WriteAll(fd, std::as_bytes(std::span<const char>(text.data(), text.size())));
  }
};
