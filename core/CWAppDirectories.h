#pragma once

#include <filesystem>

// The program's places on disk. The per-user folder, "Pelta Systems/Pelta Receiver Pro" in the user's
// configuration folder, holds the settings files, the error log and error details files.
class CWAppDirectories {
 public:
  // Finds the per-user folder and creates its two levels when missing (a folder that cannot be created
  // shows later, when a file in it cannot be opened). Called once at start-up; a repeat finds it anew.
  static void Initialize();
  // The per-user folder; before Initialize raises "Programming error: CWAppDirectories::Initialize()
  // must be called during application start up.".
  static std::filesystem::path GetUserDirectory();
  // The folder of the program's executable.
  static std::filesystem::path GetProgramDirectory();
};
