#include "core/CJErrorLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "core/CJError.h"
#include "core/CWAppDirectories.h"
#include "platform/CWPosixFile.h"

std::atomic<bool> gRemoteClientConnected{false};

namespace {

std::mutex gNameLock;
std::filesystem::path gFileName;
// One record at a time, so that records of several threads never interleave.
std::mutex gAppendLock;

// A record that alone would pass the cap keeps its start (time and message) and its end (the trail).
std::string ErrorLogRecordWithinCap(std::string record) {
  if (record.size() <= CJErrorLog::kMaxFileBytes) return record;
  constexpr std::string_view kCut = "\n[...]\n";
  const std::size_t keep = (CJErrorLog::kMaxFileBytes - kCut.size()) / 2;
  return record.substr(0, keep) + std::string(kCut) + record.substr(record.size() - keep);
}

int OpenErrorLogForAppend(const std::filesystem::path& fileName) {
  return CWPosixFile::OpenNoFollow(fileName, O_WRONLY | O_CREAT | O_APPEND, 0644);
}

// Opens the log for appending bytes more; a file that would pass the cap becomes the older file
// first. -1 when the log cannot be opened or moved.
int OpenErrorLogWithRoom(const std::filesystem::path& fileName, std::size_t bytes) {
  const int fd = OpenErrorLogForAppend(fileName);
  if (fd < 0) return -1;
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    ::close(fd);
    return -1;
  }
  const auto size = static_cast<std::uintmax_t>(status.st_size);
  if (size == 0 || size + bytes <= CJErrorLog::kMaxFileBytes) return fd;
  ::close(fd);
  // rename(2) replaces the older file, and a link planted under either name is moved, never followed.
  if (std::rename(fileName.c_str(), CJErrorLog::GetOlderFileName(fileName).c_str()) != 0) return -1;
  return OpenErrorLogForAppend(fileName);
}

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

std::filesystem::path CJErrorLog::GetOlderFileName(const std::filesystem::path& fileName) {
  std::filesystem::path older = fileName;
  older.replace_filename(fileName.stem().string() + ".old" + fileName.extension().string());
  return older;
}

bool CJErrorLog::Append(const CJError& error) {
  const std::filesystem::path fileName = GetFileName();
  if (fileName.empty()) return false;
  try {
    const std::string record = ErrorLogRecordWithinCap(error.FormatRecord(std::chrono::system_clock::now()));
    const std::lock_guard lock(gAppendLock);
    const int fd = OpenErrorLogWithRoom(fileName, record.size());
    if (fd < 0) return false;
    const bool written = CWPosixFile::WriteAll(fd, record);
    return (::close(fd) == 0) && written;
  } catch (...) {
    // Error reporting relies on an append that never throws.
    return false;
  }
}

bool CJErrorLog::Clear() {
  const std::filesystem::path fileName = GetFileName();
  if (fileName.empty()) return false;
  const std::lock_guard lock(gAppendLock);
  const int fd = CWPosixFile::OpenNoFollow(fileName, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::error_code ignored;  // an older file that cannot be removed still leaves the log empty
  std::filesystem::remove(GetOlderFileName(fileName), ignored);
  return ::close(fd) == 0;
}
