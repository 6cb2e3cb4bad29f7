/*
 * Finds the program's folders through CWKnownFolders and hands them out as copies. The per-user
 * path is built once at start-up and kept in an optional behind a mutex, where an empty optional
 * means that no path has been stored yet. The program folder is asked for anew on each call and
 * needs no start-up.
 */
#include "core/CWAppDirectories.h"

#include <mutex>
#include <optional>
#include <system_error>

#include "core/CJError.h"
#include "platform/CWKnownFolders.h"

namespace {

constexpr char kCompanyFolder[] = "Pelta Systems";
constexpr char kProductFolder[] = "Pelta Receiver Pro";
constexpr char kNotInitialised[] =
    "Programming error: CWAppDirectories::Initialize() must be called during application start up.";

// Set at start-up, read by every thread that writes a file to the user folder.
std::mutex gDirectoriesLock;
std::optional<std::filesystem::path> gUserDirectory;

}  // namespace

void CWAppDirectories::Initialize() {
  try {
    const std::filesystem::path config = CWKnownFolders::GetUserConfigFolder();
    if (config.empty()) throw CJError("Error getting the user configuration folder.");
    const std::filesystem::path userDirectory = config / kCompanyFolder / kProductFolder;
    // With an error code, a failed creation does not throw for it, and the path is still stored
    // below.
    std::error_code ignored;
    std::filesystem::create_directories(userDirectory, ignored);
    const std::lock_guard lock(gDirectoriesLock);
    gUserDirectory = userDirectory;
  }
  CJ_RETHROW_WITH("CWAppDirectories::Initialize")
}

std::filesystem::path CWAppDirectories::GetUserDirectory() {
  try {
    const std::lock_guard lock(gDirectoriesLock);
    // The copy is made while the lock is held, so a repeated Initialize cannot change the path
    // during it.
    if (!gUserDirectory) {
      throw CJError(kNotInitialised);
    }
    return *gUserDirectory;
  }
  CJ_RETHROW_WITH("CWAppDirectories::GetUserDirectory")
}

std::filesystem::path CWAppDirectories::GetProgramDirectory() {
  try {
    std::filesystem::path folder = CWKnownFolders::GetExecutableFolder();
    if (folder.empty()) throw CJError("Error getting the program folder.");
    return folder;
  }
  CJ_RETHROW_WITH("CWAppDirectories::GetProgramDirectory")
}
