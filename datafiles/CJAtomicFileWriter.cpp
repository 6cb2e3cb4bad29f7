/*
 * Collects output in an exclusively created temporary file and puts it in place of the target by a
 * rename. The constructor opens the file, Write appends to it, and Commit closes and renames it.
 * The pair fd_ and temporary_ holds the state: an open descriptor means writing is possible, a
 * non-empty path means there is a file to remove. Failures in Write and Commit go through Fail,
 * which cleans up before it throws.
 */
#include "datafiles/CJAtomicFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "core/CJError.h"
#include "datafiles/CJFileUtils.h"
#include "platform/CWPosixFile.h"

namespace {

// Distinguishes the temporary files of one process; the process id distinguishes processes.
std::atomic<unsigned> gTemporaryCounter{0};

// Room for the decorations within the 255 bytes a file name may have.
constexpr std::size_t kMaxStemBytes = 128;

// For "/data/cap.bin", process 41 and counter 0 this gives "/data/.cap.bin.41-0.tmp". Keeping the
// target's folder matters because rename cannot cross file systems.
std::string TemporaryPath(std::string_view target) {
  const std::string_view name = CJFileUtils::LastComponent(target);
  const std::string_view folder = target.substr(0, target.size() - name.size());
  char suffix[48];
  std::snprintf(suffix, sizeof suffix, ".%ld-%u.tmp", static_cast<long>(::getpid()),
                gTemporaryCounter.fetch_add(1, std::memory_order_relaxed));
  return std::string(folder) + "." + std::string(name.substr(0, kMaxStemBytes)) + suffix;
}

}  // namespace

CJAtomicFileWriter::CJAtomicFileWriter(std::string_view target, const char* createMessage)
    : target_(target) {
  if (target_.empty()) throw CJError(createMessage, "CJAtomicFileWriter::CJAtomicFileWriter");
  // A name taken by a stale file of an earlier process with the same id is skipped.
  constexpr int kAttempts = 16;
  for (int attempt = 0; attempt < kAttempts && fd_ < 0; ++attempt) {
    temporary_ = TemporaryPath(target_);
    fd_ = CWPosixFile::OpenNoFollow(temporary_, O_WRONLY | O_CREAT | O_EXCL, 0666);
    // O_EXCL reports a taken name as EEXIST, and the next attempt gets a new counter value.
    // Another error would only repeat, so the loop ends.
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    Discard();
    throw CJError(createMessage, "CJAtomicFileWriter::CJAtomicFileWriter");
  }
}

CJAtomicFileWriter::~CJAtomicFileWriter() { Discard(); }

void CJAtomicFileWriter::Write(std::span<const std::byte> bytes, const char* failureMessage) {
  // The descriptor is negative after a failure or a Commit, so later writes are refused.
  if (fd_ < 0 || !CWPosixFile::WriteAll(fd_, bytes)) Fail(failureMessage, "CJAtomicFileWriter::Write");
}

void CJAtomicFileWriter::Commit(const char* failureMessage) {
  if (fd_ < 0) Fail(failureMessage, "CJAtomicFileWriter::Commit");
  const int closed = ::close(fd_);
  // Reset before the result is tested: the descriptor must not be closed a second time by Discard.
  fd_ = -1;
  // Closing can report a late write error, so the rename happens only after a clean close.
  if (closed != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    Fail(failureMessage, "CJAtomicFileWriter::Commit");
  }
  // The temporary name no longer exists, and an empty path leaves the destructor nothing to
  // remove.
  temporary_.clear();
}

void CJAtomicFileWriter::Fail(const char* failureMessage, const char* context) {
  Discard();
  CJError error(failureMessage, QERR_FILE_WRITE);
  error.AddToCallStack(context);
  throw error;
}

// Can be called repeatedly, since it resets both members after using them.
void CJAtomicFileWriter::Discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}
