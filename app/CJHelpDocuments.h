#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

// The help documents of the Help menu, which lie in one folder (the program's) and open in the
// desktop's program for their type. A document that is missing, or that no program would open, is
// told to the user as a warning naming it: without one the command would do nothing visible.
class CJHelpDocuments {
 public:
  // Opens a file in the desktop's program for its type; false when no program could be started.
  using Opener = std::function<bool(const std::filesystem::path& file)>;

  CJHelpDocuments(std::filesystem::path folder, Opener opener);

  // Opens the document name of the folder, or warns: a missing document by its name, one that no
  // program opened by its full path, so that the user can open it by hand.
  void Open(std::string_view name) const;

 private:
  std::filesystem::path folder_;
  Opener opener_;
};
