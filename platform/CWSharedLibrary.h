#pragma once

#include <filesystem>
#include <string>

// A shared library loaded from an absolute path with all its symbols bound at once and kept to itself
// (RTLD_NOW | RTLD_LOCAL), so that a plug-in with a missing symbol fails at load and two plug-ins
// never see each other's names. Never searches the loader's path or the current directory.
class CWSharedLibrary {
 public:
  CWSharedLibrary() = default;
  ~CWSharedLibrary();
  CWSharedLibrary(CWSharedLibrary&& other) noexcept;
  CWSharedLibrary& operator=(CWSharedLibrary&& other) noexcept;
  CWSharedLibrary(const CWSharedLibrary&) = delete;
  CWSharedLibrary& operator=(const CWSharedLibrary&) = delete;

  // Loads the library, first releasing one this object holds. False for a relative path or when the
  // loader refuses the file (see GetLoadError).
  bool Open(const std::filesystem::path& absolutePath);
  void Close();

  [[nodiscard]] bool IsOpen() const { return handle_ != nullptr; }
  // The address of an exported symbol, or null when the library has none (or none is loaded).
  [[nodiscard]] void* FindSymbol(const char* name) const;
  // The loader's text for the last failed Open.
  [[nodiscard]] const std::string& GetLoadError() const { return loadError_; }

 private:
  void* handle_ = nullptr;
  std::string loadError_;
};
