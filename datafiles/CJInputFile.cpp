/*
 * Wraps one POSIX file descriptor, with -1 for none. Reads carry their own offset and move no
 * shared file position, so they can come in any order.
 */
#include "datafiles/CJInputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool CJInputFile::Open(const char* path) {
  Close();
  do {
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  return fd_ >= 0;
}

void CJInputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::int64_t CJInputFile::Size() const {
  struct stat info {};
  // A pipe, device or directory has no usable length and gives -1.
  if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return info.st_size;
}

std::size_t CJInputFile::ReadAt(std::int64_t offset, std::span<std::byte> destination) const {
  std::size_t done = 0;
  while (done < destination.size()) {
    const ssize_t got = ::pread(fd_, destination.data() + done, destination.size() - done,
                                static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    // Zero means end of file; the bytes read so far still count.
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}
