#include "platform/CWPosixFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

int CWPosixFile::OpenNoFollow(const std::filesystem::path& path, int flags, mode_t mode) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool CWPosixFile::WriteAll(int fd, std::span<const std::byte> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    // write(2) returns 0 only for an empty request; treat it as a failure rather than loop forever.
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}
