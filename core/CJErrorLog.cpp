#include "core/CJErrorLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

#include "core/CJError.h"
#include "core/CWAppDirectories.h"
#include "platform/CWPosixFile.h"

std::atomic<bool> gRemoteClientConnected{false};

namespace {

std::mutex gNameLock;
std::filesystem::path gFileName;
// One record at a time, so that records of several threads never interleave.
std::mutex gAppendLock;

}  // namespace

void CJErrorLog::NameInUserDirectory() {
  try {
    const std::filesystem::path fileName = CWAppDirectories::GetUserDirectory() / kFileName;
    const std::lock_guard lock(gNameLock);
    if (gFileName.empty()) gFileName = fileName;
  }
  CJ_RETHROW_WITH("CJErrorLog::NameInUserDirectory")
}

void CJErrorLog::SetFileName(const std::filesystem::path& fileName) {
  const std::lock_guard lock(gNameLock);
  gFileName = fileName;
}

std::filesystem::path CJErrorLog::GetFileName() {
  const std::lock_guard lock(gNameLock);
  return gFileName;
}

bool CJErrorLog::Append(const CJError& error) {
  const std::filesystem::path fileName = GetFileName();
  if (fileName.empty()) return false;
  const std::lock_guard lock(gAppendLock);
  return error.WriteToFile(fileName, true);
}

bool CJErrorLog::Clear() {
  const std::filesystem::path fileName = GetFileName();
  if (fileName.empty()) return false;
  const std::lock_guard lock(gAppendLock);
  const int fd = CWPosixFile::OpenNoFollow(fileName, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  return ::close(fd) == 0;
}
