/*
 * Uses the ownership of a bound Unix socket as a lock: bind succeeds for one holder of a name, and
 * closing the descriptor frees it. descriptor_ is the whole lock state, with -1 for nothing held,
 * so a move hands it over and leaves -1 behind.
 */
#include "platform/CWNamedMutex.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

CWNamedMutex::~CWNamedMutex() { Release(); }

CWNamedMutex::CWNamedMutex(CWNamedMutex&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), errorNumber_(other.errorNumber_) {}

CWNamedMutex& CWNamedMutex::operator=(CWNamedMutex&& other) noexcept {
  if (this != &other) {
    Release();
    descriptor_ = std::exchange(other.descriptor_, -1);
    errorNumber_ = other.errorNumber_;
  }
  return *this;
}

CWNamedMutex::Result CWNamedMutex::Acquire(const std::string& name) {
  // Releasing first lets an object take again the name it already holds, which its own socket
  // would otherwise block. It also means that a failed acquire leaves nothing held.
  Release();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An abstract name starts with a zero byte and is exactly as long as the address length says.
  if (name.size() + 1 > sizeof address.sun_path) {
    errorNumber_ = ENAMETOOLONG;
    return Result::Failed;
  }
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());

  const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) {
    errorNumber_ = errno;
    return Result::Failed;
  }
  if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    // Saved before close, which may overwrite errno.
    errorNumber_ = errno;
    ::close(descriptor);
    return errorNumber_ == EADDRINUSE ? Result::HeldElsewhere : Result::Failed;
  }
  descriptor_ = descriptor;
  errorNumber_ = 0;
  return Result::Acquired;
}

void CWNamedMutex::Release() {
  if (descriptor_ >= 0) ::close(std::exchange(descriptor_, -1));
}
