#include "platform/CWWakeEvent.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/CWSocketError.h"
#include "platform/PollDeadline.h"

CWWakeEvent::CWWakeEvent() : descriptor_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (descriptor_ < 0) throw CWSocketError(CWSocketError::Step::Create, errno, "eventfd");
}

CWWakeEvent::~CWWakeEvent() { ::close(descriptor_); }

void CWWakeEvent::Signal() {
  const std::uint64_t one = 1;
  // Only a counter at its maximum refuses the write, and that counter is signalled already.
  [[maybe_unused]] const ssize_t written = ::write(descriptor_, &one, sizeof one);
}

void CWWakeEvent::Clear() {
  std::uint64_t count = 0;
  // A non-blocking read of a cleared event fails with EAGAIN, which leaves it cleared.
  [[maybe_unused]] const ssize_t read = ::read(descriptor_, &count, sizeof count);
}

bool CWWakeEvent::Wait(std::chrono::milliseconds wait) const {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  pollfd event{descriptor_, POLLIN, 0};
  for (;;) {
    const int count = ::poll(&event, 1, PollTimeoutMs(deadline));
    if (count < 0 && errno == EINTR) continue;
    return count > 0;
  }
}
