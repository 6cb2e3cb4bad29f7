#pragma once

#include <filesystem>

// The folders the desktop gives a program. An empty path means the folder could not be found.
class CWKnownFolders {
 public:
  // The per-user configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else ".config" in
  // the home folder ($HOME, else the password database).
  static std::filesystem::path GetUserConfigFolder();
  // The folder that holds the running executable.
  static std::filesystem::path GetExecutableFolder();
};
