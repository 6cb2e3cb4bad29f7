#pragma once

#include <string>
#include <string_view>

// The name of the file that a capture-file class reads or writes: a UTF-8 path, the form in which the
// system passes names around and in which the file is opened. Empty when no name is set.
class CJFileName {
 public:
  // Replaces the name; an empty name leaves none.
  void Set(std::string_view name) { name_.assign(name); }
  void Clear() { name_.clear(); }
  [[nodiscard]] bool IsSet() const { return !name_.empty(); }
  [[nodiscard]] const std::string& Get() const { return name_; }
  // For the POSIX calls that open the file.
  [[nodiscard]] const char* CStr() const { return name_.c_str(); }

 private:
  std::string name_;
};
