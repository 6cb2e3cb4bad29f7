#include "platform/CWSharedLibrary.h"

#include <dlfcn.h>

#include <utility>

CWSharedLibrary::~CWSharedLibrary() { Close(); }

CWSharedLibrary::CWSharedLibrary(CWSharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), loadError_(std::move(other.loadError_)) {}

CWSharedLibrary& CWSharedLibrary::operator=(CWSharedLibrary&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    loadError_ = std::move(other.loadError_);
  }
  return *this;
}

bool CWSharedLibrary::Open(const std::filesystem::path& absolutePath) {
  Close();
  // dlopen searches the loader's path for a name without a slash and resolves a relative one against
  // the current directory: only an absolute path names one file for certain.
  if (!absolutePath.is_absolute()) {
    loadError_ = "not an absolute path: " + absolutePath.string();
    return false;
  }
  handle_ = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* text = dlerror();
    loadError_ = text != nullptr ? text : "unknown loader error";
    return false;
  }
  loadError_.clear();
  return true;
}

void CWSharedLibrary::Close() {
  if (handle_ != nullptr) dlclose(std::exchange(handle_, nullptr));
}

void* CWSharedLibrary::FindSymbol(const char* name) const {
  if (handle_ == nullptr) return nullptr;
  return dlsym(handle_, name);
}
