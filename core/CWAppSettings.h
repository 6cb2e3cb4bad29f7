#pragma once

#include <filesystem>
#include <string_view>

// Names the settings file that the settings store gAppSettings reads and writes: the settings file or
// the start-up settings file in the per-user folder, or a file the user picks. Nothing sets the name
// back, so every save or recall uses the name set last.
class CWAppSettings {
 public:
  static constexpr std::string_view kSettingsFileName = "Pelta Receiver Pro Settings.config";
  static constexpr std::string_view kStartupSettingsFileName =
      "Pelta Receiver Pro Startup Settings.config";

  // Points the store at the settings file; needs CWAppDirectories::Initialize first.
  static void Initialize();
  // Points the store at a file the user picked.
  static void SetFileName(const std::filesystem::path& fileName);
  // Points the store at the start-up settings file; before Initialize raises "Invalid app type.".
  static void SetFileNameToStartupSettings();
  // Truncates the current file to its first line: the first step of every save.
  static void ResetContents();
};
