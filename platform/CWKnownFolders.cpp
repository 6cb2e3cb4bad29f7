/*
 * Finds folders from the environment, the password database and /proc, and answers a failure with
 * an empty path instead of an error. The configuration folder falls back from one source to the
 * next whenever a source gives no absolute path.
 */
#include "platform/CWKnownFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace {

std::filesystem::path AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return {};
  std::filesystem::path path(value);
  // Relative values are to be ignored: they would move with the current folder.
  return path.is_absolute() ? path : std::filesystem::path{};
}

std::filesystem::path HomeFolder() {
  std::filesystem::path home = AbsoluteFromEnvironment("HOME");
  if (!home.empty()) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 where there is no fixed limit, and 16384 bytes then serve. An entry that
  // needs more makes getpwuid_r fail, which leaves home empty.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr) {
    home = found->pw_dir;
  }
  return home.is_absolute() ? home : std::filesystem::path{};
}

}  // namespace

std::filesystem::path CWKnownFolders::GetUserConfigFolder() {
  std::filesystem::path config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  if (!config.empty()) return config;
  const std::filesystem::path home = HomeFolder();
  // An empty home is passed on as it is, because appending to it would give the relative path
  // ".config".
  return home.empty() ? home : home / ".config";
}

std::filesystem::path CWKnownFolders::GetExecutableFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path{} : executable.parent_path();
}
