#pragma once

#include <clocale>
#include <locale>
#include <string>

// Switches the C and C++ process locales for one test and restores both afterwards. Installed() is
// false when the locale is not available on this machine (the test then skips).
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : savedC_(std::setlocale(LC_ALL, nullptr)), savedCpp_() {
    installed_ = std::setlocale(LC_ALL, name) != nullptr;
    if (installed_) std::locale::global(std::locale(name));
  }
  ~ScopedLocale() {
    std::setlocale(LC_ALL, savedC_.c_str());
    std::locale::global(savedCpp_);
  }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  [[nodiscard]] bool Installed() const { return installed_; }

 private:
  std::string savedC_;
  std::locale savedCpp_;
  bool installed_ = false;
};
