/*
 * Keeps the list lines of an error dialog and saves the error to a numbered file on request. Each
 * button handler rebuilds the lines from the stored copy of the error, so pressing buttons
 * repeatedly does not pile up text. Saving takes two steps: CreateDetailsFile reserves an unused
 * name by creating an empty file, then WriteToFile opens that file again and fills it.
 */
#include "core/CJErrorDlg.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>

#include "core/CWAppDirectories.h"
#include "platform/CWPosixFile.h"

namespace {

// Bounds the search for a free name, so a folder full of earlier files cannot keep the loop
// running.
constexpr int kMaxNameTries = 1000;

// The number of the next details file; every "Write to File" in any error dialog advances it.
std::atomic<int> gNextDetailsNumber{1};

std::string DetailsFileName(int number) { return "Error Details " + std::to_string(number) + ".txt"; }

// Creates the next free details file (exclusively, never through a symbolic link). Returns it, or
// none with failedName set to the name that could not be created.
std::optional<std::filesystem::path> CreateDetailsFile(std::string& failedName) {
  // The atomic increment gives concurrent callers different numbers. A number is used up even when
  // no file results.
  int number = gNextDetailsNumber++;
  std::filesystem::path folder;
  try {
    folder = CWAppDirectories::GetUserDirectory();
  } catch (const CJError&) {
    failedName = DetailsFileName(number);
    return std::nullopt;
  }
  for (int tries = 1;; ++tries) {
    const std::filesystem::path fileName = folder / DetailsFileName(number);
    // O_EXCL makes the creation itself the test for a free name, leaving no gap between checking
    // and creating.
    const int fd = CWPosixFile::OpenNoFollow(fileName, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
      ::close(fd);
      return fileName;
    }
    // Only an existing name is worth another number; other errors, such as a missing folder or
    // permission, end the search at once.
    if (errno != EEXIST || tries == kMaxNameTries) {
      failedName = fileName.string();
      return std::nullopt;
    }
    number = gNextDetailsNumber++;
  }
}

}  // namespace

CJErrorDlg::CJErrorDlg(const CJError& error) : error_(error) { ShowMessage(); }

void CJErrorDlg::AddLines(const std::string& text) {
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines_.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Adds what follows the last newline, even when empty: "a\nb\n" gives "a", "b" and an empty
  // line.
  lines_.push_back(text.substr(start));
}

void CJErrorDlg::ShowMessage() {
  lines_.clear();
  if (error_.HasMessage()) {
    AddLines(error_.GetMessage());
  } else {
    lines_.emplace_back("No error information");
  }
}

void CJErrorDlg::OnCallStackButton() {
  ShowMessage();
  if (!error_.HasCallStack()) return;
  lines_.emplace_back(" ");
  lines_.emplace_back("Call stack:");
  AddLines(error_.GetCallStack());
}

void CJErrorDlg::OnSaveButton() {
  std::string failedName;
  const std::optional<std::filesystem::path> fileName = CreateDetailsFile(failedName);
  const bool written = fileName && error_.WriteToFile(*fileName, false);
  lines_.clear();
  if (written) {
    lines_.emplace_back("Error details written to the file:");
    lines_.push_back(fileName->string());
  } else {
    lines_.emplace_back("Error details could not be written to the file:");
    // failedName is filled only when no file was created; if the write failed afterwards, the
    // created file's name is shown.
    lines_.push_back(fileName ? fileName->string() : failedName);
  }
}
