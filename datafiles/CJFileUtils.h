#pragma once

#include <string>
#include <string_view>

// Name and folder operations shared by the file classes and their users. Names are UTF-8 paths with
// '/' between folders and no length limit. Every operation that looks at a file's name or extension
// looks at the last path component only, so a folder such as "run.xdat.old" never makes the files in
// it look like Xdat files.
class CJFileUtils {
 public:
  CJFileUtils() = delete;

  // The name without folder and extension: "/data/run1.tar.iqbin" gives "run1.tar".
  [[nodiscard]] static std::string GetName(std::string_view fileName);
  // The name without folder, with its extension: "/data/run1.iqbin" gives "run1.iqbin".
  [[nodiscard]] static std::string GetNameWithExtension(std::string_view fileName);
  // Folder and name without extension: "/data.old/run1.iqbin" gives "/data.old/run1", and
  // "/data.old/run1" stays as it is. Reference-file names are made by appending to it.
  [[nodiscard]] static std::string GetPathWithName(std::string_view fileName);
  // The three name operations above refuse an empty name with this message.
  static constexpr char kEmptyNameMessage[] = "Invalid length for file name string.";

  // Deletes every entry of the folder that is not a folder and whose name matches the shell pattern
  // (an empty pattern is "*"); symbolic links are removed, never followed. An empty folder name does
  // nothing; failures are ignored and nothing throws.
  static void DeleteFiles(std::string_view folder, std::string_view pattern);
  // Whether the path names an existing file or folder; false for an empty path. Never throws.
  [[nodiscard]] static bool FileExists(std::string_view path);

  // The file-type test of the data manager: whether the last path component, in upper case,
  // contains upperMarker (given in upper case, for example ".IQBIN") anywhere.
  [[nodiscard]] static bool NameHasMarker(std::string_view fileName, std::string_view upperMarker);
  // The last path component: everything after the last '/'.
  [[nodiscard]] static std::string_view LastComponent(std::string_view fileName);
};
