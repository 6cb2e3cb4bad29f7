/*
 * Splits paths by searching backwards for the last '/' and then for the last '.' in what follows,
 * and does the few folder operations with the standard filesystem library. LastComponent is the
 * shared first step, so dots in folder names have no effect on names, stems or markers.
 */
#include "datafiles/CJFileUtils.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/CJError.h"

namespace {

void CheckName(std::string_view fileName, const char* context) {
  if (fileName.empty()) throw CJError(CJFileUtils::kEmptyNameMessage, context);
}

// The length of the last component up to its last '.', or the whole component when it has none.
std::size_t StemLength(std::string_view component) {
  // A leading dot counts too: ".iqbin" has a stem of length 0.
  const std::size_t dot = component.rfind('.');
  return dot == std::string_view::npos ? component.size() : dot;
}

// Bytes outside a to z pass unchanged, so multi-byte UTF-8 characters stay intact.
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string_view CJFileUtils::LastComponent(std::string_view fileName) {
  const std::size_t slash = fileName.rfind('/');
  return slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
}

std::string CJFileUtils::GetName(std::string_view fileName) {
  CheckName(fileName, "CJFileUtils::GetName");
  const std::string_view component = LastComponent(fileName);
  return std::string(component.substr(0, StemLength(component)));
}

std::string CJFileUtils::GetNameWithExtension(std::string_view fileName) {
  CheckName(fileName, "CJFileUtils::GetNameWithExtension");
  return std::string(LastComponent(fileName));
}

std::string CJFileUtils::GetPathWithName(std::string_view fileName) {
  CheckName(fileName, "CJFileUtils::GetPathWithName");
  const std::string_view component = LastComponent(fileName);
  // For "/data.old/run1.iqbin", 20 characters long, the component takes 10, the folder the other
  // 10 and the stem 4, so the first 14 are kept.
  const std::size_t folderLength = fileName.size() - component.size();
  return std::string(fileName.substr(0, folderLength + StemLength(component)));
}

void CJFileUtils::DeleteFiles(std::string_view folder, std::string_view pattern) {
  if (folder.empty()) return;
  const std::string glob = pattern.empty() ? std::string("*") : std::string(pattern);
  std::error_code error;
  std::filesystem::directory_iterator entries(std::filesystem::path(folder), error);
  if (error) return;
  for (const std::filesystem::directory_entry& entry : entries) {
    std::error_code entryError;
    // is_directory follows links, so a link to a folder needs the second test to count as a plain
    // entry; remove then deletes the link itself.
    if (entry.is_directory(entryError) && !entry.is_symlink(entryError)) continue;
    const std::string name = entry.path().filename().string();
    // With flags 0, "*" also matches names that start with a dot.
    if (::fnmatch(glob.c_str(), name.c_str(), 0) != 0) continue;
    std::filesystem::remove(entry.path(), entryError);
  }
}

bool CJFileUtils::FileExists(std::string_view path) {
  if (path.empty()) return false;
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(path), error);
}

bool CJFileUtils::NameHasMarker(std::string_view fileName, std::string_view upperMarker) {
  const std::string_view component = LastComponent(fileName);
  if (component.empty() || upperMarker.empty()) return false;
  std::string upper(component);
  std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpper);
  // The marker is compared as given, so one with lower-case ASCII letters never matches.
  return upper.find(upperMarker) != std::string::npos;
}

