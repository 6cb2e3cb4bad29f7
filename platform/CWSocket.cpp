/*
 * Runs TCP over non-blocking descriptors and gives its calls a time limit by polling in WaitFor
 * when the system cannot go on at once. Listen, Connect, Accept and Close can throw CWSocketError,
 * while Send, Receive and WaitReadable return a SocketStatus. A new descriptor sits in a guard
 * until a CWSocket takes it over, so a throw in between still closes it.
 */
#include "platform/CWSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <linux/sockios.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "platform/CWSocketError.h"
#include "platform/PollDeadline.h"
#include "platform/CWWakeEvent.h"

namespace {

using Clock = std::chrono::steady_clock;
using Step = CWSocketError::Step;

// A descriptor that closes itself unless released: keeps the creating calls free of leaks.
class DescriptorGuard {
 public:
  explicit DescriptorGuard(int descriptor) : descriptor_(descriptor) {}
  ~DescriptorGuard() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  DescriptorGuard(const DescriptorGuard&) = delete;
  DescriptorGuard& operator=(const DescriptorGuard&) = delete;
  [[nodiscard]] int Get() const { return descriptor_; }
  int Release() { return std::exchange(descriptor_, -1); }

 private:
  int descriptor_;
};

enum class Readiness { Ready, Woken, TimedOut, Failed };

// Waits for `events` on the descriptor, or for the wake event, until the deadline; a signal that
// interrupts the wait does not end it early.
Readiness WaitFor(int descriptor, short events, Clock::time_point deadline, const CWWakeEvent* wake,
                  int& errorNumber) {
  // Without a wake event the second entry holds -1, which poll ignores, and the count passed below
  // leaves it out as well.
  pollfd fds[2] = {{descriptor, events, 0}, {wake != nullptr ? wake->GetDescriptor() : -1, POLLIN, 0}};
  for (;;) {
    // The timeout comes from the fixed deadline on every turn, so repeated signals do not restart
    // the full wait.
    const int count = ::poll(fds, wake != nullptr ? 2 : 1, PollTimeoutMs(deadline));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      errorNumber = errno;
      return Readiness::Failed;
    }
    if (count == 0) return Readiness::TimedOut;
    // Hang-ups and errors count as ready: the following call reports them.
    if ((fds[0].revents & (events | POLLHUP | POLLERR)) != 0) return Readiness::Ready;
    // poll reports a bad descriptor in revents and not through errno, so the error number is set
    // by hand.
    if ((fds[0].revents & POLLNVAL) != 0) {
      errorNumber = EBADF;
      return Readiness::Failed;
    }
    // Only the wake entry is left at this point. A socket that is ready at the same moment wins,
    // because it is tested first. The event is not reset here.
    return Readiness::Woken;
  }
}

// Switches off the delay that gathers small writes, so a short message does not wait for the
// acknowledgement of earlier data.
void SetNoDelay(int descriptor) {
  const int on = 1;
  if (::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) {
    throw CWSocketError(Step::Option, errno, "setsockopt(TCP_NODELAY)");
  }
}

std::string NumericAddress(const sockaddr* address, socklen_t length) {
  char text[NI_MAXHOST] = {};
  // The numeric form needs no name look-up, so this does not wait for a name server. A failure
  // gives an empty text and does not end the connection.
  if (::getnameinfo(address, length, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) return {};
  return text;
}

}  // namespace

CWSocket::CWSocket(int descriptor, std::string peerAddress)
    : descriptor_(descriptor), connected_(true), peerAddress_(std::move(peerAddress)) {}

// An error from close is dropped here, since a destructor must not throw; a caller that wants to
// hear of it calls Close first.
CWSocket::~CWSocket() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

CWSocket::CWSocket(CWSocket&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      connected_(std::exchange(other.connected_, false)),
      peerAddress_(std::move(other.peerAddress_)) {}

CWSocket& CWSocket::operator=(CWSocket&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    connected_ = std::exchange(other.connected_, false);
    peerAddress_ = std::move(other.peerAddress_);
  }
  return *this;
}

CWSocket CWSocket::Listen(std::uint16_t port, Scope scope) {
  DescriptorGuard descriptor(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (descriptor.Get() < 0) throw CWSocketError(Step::Create, errno, "socket");
  // Without it a restarted listener is refused while connections of the last one linger in TIME_WAIT;
  // Linux still refuses a second listener on the same port.
  const int on = 1;
  if (::setsockopt(descriptor.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
    throw CWSocketError(Step::Option, errno, "setsockopt(SO_REUSEADDR)");
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(scope == Scope::Loopback ? INADDR_LOOPBACK : INADDR_ANY);
  if (::bind(descriptor.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw CWSocketError(Step::Bind, errno, "bind");
  }
  if (::listen(descriptor.Get(), SOMAXCONN) != 0) throw CWSocketError(Step::Listen, errno, "listen");
  // Made with the default constructor, because the one that takes a descriptor marks the socket as
  // connected, which a listener is not.
  CWSocket listener;
  listener.descriptor_ = descriptor.Release();
  return listener;
}

CWSocket CWSocket::Connect(const std::string& host, std::uint16_t port, Milliseconds timeout) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int resolved = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  // getaddrinfo returns codes of its own and not errno values, so the error number is 0 and the
  // text carries the reason.
  if (resolved != 0) throw CWSocketError(Step::Resolve, 0, ::gai_strerror(resolved));
  const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, &::freeaddrinfo);

  // Taken after the name look-up, so the timeout covers the connection attempts alone, and all
  // addresses share it. With 5 s, a first address refused after 3 s leaves 2 s for the next.
  const Clock::time_point deadline = Clock::now() + timeout;
  int lastError = ETIMEDOUT;
  for (const addrinfo* entry = addresses.get(); entry != nullptr; entry = entry->ai_next) {
    DescriptorGuard descriptor(
        ::socket(entry->ai_family, entry->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, entry->ai_protocol));
    if (descriptor.Get() < 0) {
      lastError = errno;
      continue;
    }
    if (::connect(descriptor.Get(), entry->ai_addr, entry->ai_addrlen) != 0) {
      // EINPROGRESS is the normal start of a non-blocking connect. Any other error rules out this
      // address; the guard closes its descriptor and the loop goes on to the next.
      if (errno != EINPROGRESS) {
        lastError = errno;
        continue;
      }
      int waitError = 0;
      const Readiness ready = WaitFor(descriptor.Get(), POLLOUT, deadline, nullptr, waitError);
      if (ready == Readiness::TimedOut) {
        lastError = ETIMEDOUT;
        // The shared deadline has passed, so the remaining addresses are not tried.
        break;
      }
      if (ready == Readiness::Failed) {
        lastError = waitError;
        continue;
      }
      // Writable only says that the attempt has ended. SO_ERROR holds its outcome, with 0 for
      // connected.
      int connectError = 0;
      socklen_t length = sizeof connectError;
      if (::getsockopt(descriptor.Get(), SOL_SOCKET, SO_ERROR, &connectError, &length) != 0) {
        connectError = errno;
      }
      if (connectError != 0) {
        lastError = connectError;
        continue;
      }
    }
    SetNoDelay(descriptor.Get());
    return CWSocket(descriptor.Release(), NumericAddress(entry->ai_addr, entry->ai_addrlen));
  }
  throw CWSocketError(Step::Connect, lastError, "connect to " + host + ":" + std::to_string(port));
}

std::optional<CWSocket> CWSocket::Accept(Milliseconds wait, const CWWakeEvent* wake) {
  if (descriptor_ < 0) return std::nullopt;
  int waitError = 0;
  const Readiness ready = WaitFor(descriptor_, POLLIN, Clock::now() + wait, wake, waitError);
  if (ready == Readiness::Failed) throw CWSocketError(Step::Wait, waitError, "poll");
  // A timeout and a wake-up both give none, so a caller that must tell them apart has to look at
  // its event.
  if (ready != Readiness::Ready) return std::nullopt;
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  DescriptorGuard client(
      ::accept4(descriptor_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC));
  // A client may give up between poll and accept4. The listener is non-blocking, so the call then
  // returns at once instead of hanging, and the result is none.
  if (client.Get() < 0) return std::nullopt;
  SetNoDelay(client.Get());
  std::string peerAddress = NumericAddress(reinterpret_cast<const sockaddr*>(&peer), length);
  return CWSocket(client.Release(), std::move(peerAddress));
}

SocketStatus CWSocket::StatusOfFailure(int errorNumber, SocketStatus whenLost) {
  // The listed codes mean the connection is gone, so connected_ drops, but the descriptor stays
  // open until Close or destruction. whenLost lets the caller name the loss: Receive reports a
  // reset as ClosedByPeer, Send reports it as NotConnected.
  switch (errorNumber) {
    case EPIPE:
    case ECONNRESET:
    case ECONNABORTED:
    case ENOTCONN:
    case ETIMEDOUT:
      connected_ = false;
      return whenLost;
    default:
      return SocketStatus::Failed;
  }
}

SocketStatus CWSocket::Send(std::span<const char> data, Milliseconds timeout) {
  if (descriptor_ < 0) return SocketStatus::NotConnected;
  // One deadline covers the whole buffer. It matters only when the system's send buffer is full,
  // so data that fits goes out even with a timeout of 0.
  const Clock::time_point deadline = Clock::now() + timeout;
  std::size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL turns a broken connection into EPIPE instead of a SIGPIPE, which by default
    // ends the process. Partial sends are normal: if 600 of 1000 bytes are taken, the next turn
    // offers the 400 from offset 600.
    const ssize_t count = ::send(descriptor_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (count >= 0) {
      sent += static_cast<std::size_t>(count);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return StatusOfFailure(errno, SocketStatus::NotConnected);
    int waitError = 0;
    const Readiness ready = WaitFor(descriptor_, POLLOUT, deadline, nullptr, waitError);
    // Part of the data may already be on its way and its size is not returned, so sending the same
    // buffer again would repeat those bytes.
    if (ready == Readiness::TimedOut) return SocketStatus::TimedOut;
    if (ready == Readiness::Failed) return SocketStatus::Failed;
  }
  // Done means that the system has taken all bytes, not that the peer has them;
  // UnacknowledgedBytes tells what is still outstanding.
  return SocketStatus::Done;
}

SocketStatus CWSocket::Receive(std::span<char> buffer, std::size_t& received, Milliseconds timeout) {
  received = 0;
  if (descriptor_ < 0) return SocketStatus::NotConnected;
  // A recv into an empty buffer can return 0, which would be read below as a closed connection.
  if (buffer.empty()) return SocketStatus::Done;
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    // Tried before any wait, so data already there is returned without a poll. The first bytes end
    // the call, so received may be less than the buffer holds.
    const ssize_t count = ::recv(descriptor_, buffer.data(), buffer.size(), 0);
    if (count > 0) {
      received = static_cast<std::size_t>(count);
      return SocketStatus::Done;
    }
    // Zero bytes mark the orderly end of the peer's sending. connected_ stays as it was, since a
    // peer that closed only its sending half can still read.
    if (count == 0) return SocketStatus::ClosedByPeer;
    if (errno == EINTR) continue;
    if (errno == ECONNRESET) return StatusOfFailure(errno, SocketStatus::ClosedByPeer);
    if (errno != EAGAIN && errno != EWOULDBLOCK) return StatusOfFailure(errno, SocketStatus::NotConnected);
    int waitError = 0;
    const Readiness ready = WaitFor(descriptor_, POLLIN, deadline, nullptr, waitError);
    if (ready == Readiness::TimedOut) return SocketStatus::TimedOut;
    if (ready == Readiness::Failed) return SocketStatus::Failed;
  }
}

SocketStatus CWSocket::WaitReadable(Milliseconds wait, const CWWakeEvent* wake) {
  if (descriptor_ < 0) return SocketStatus::NotConnected;
  int waitError = 0;
  switch (WaitFor(descriptor_, POLLIN, Clock::now() + wait, wake, waitError)) {
    // Ready also covers a hang-up or an error, so a Receive after DataWaiting may still return
    // ClosedByPeer.
    case Readiness::Ready:
      return SocketStatus::DataWaiting;
    case Readiness::Woken:
    case Readiness::TimedOut:
      return SocketStatus::TimedOut;
    case Readiness::Failed:
      break;
  }
  return SocketStatus::Failed;
}

bool CWSocket::HasPeerClosed() const {
  if (descriptor_ < 0) return true;
  // POLLRDHUP tells a received FIN apart from data that waits, which POLLIN alone does not.
  pollfd fd{descriptor_, POLLRDHUP, 0};
  while (::poll(&fd, 1, 0) < 0) {
    // When poll itself fails, nothing shows that the peer has closed, so the answer is no.
    if (errno != EINTR) return false;
  }
  // A yes does not mean that everything was read: data that came before the close may still wait
  // for Receive.
  return (fd.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

std::size_t CWSocket::UnacknowledgedBytes() const {
  int queued = 0;
  // SIOCOUTQ counts the bytes in the send queue, unsent ones included. A failed query gives 0, the
  // same as an empty queue.
  if (descriptor_ < 0 || ::ioctl(descriptor_, SIOCOUTQ, &queued) != 0 || queued < 0) return 0;
  return static_cast<std::size_t>(queued);
}

void CWSocket::Close() {
  // The state is cleared before the descriptor is closed, so the object counts as closed even when
  // this call throws. A second call stops at the descriptor test.
  connected_ = false;
  peerAddress_.clear();
  if (descriptor_ < 0) return;
  // The descriptor is released even when close reports an error, so it is never closed twice.
  const int result = ::close(std::exchange(descriptor_, -1));
  if (result != 0 && errno != EINTR) throw CWSocketError(Step::Close, errno, "close");
}

std::uint16_t CWSocket::GetLocalPort() const {
  // sockaddr_storage has room for both families, as Connect may have picked an IPv6 address. After
  // a Listen on port 0 this gives the port the system chose.
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  if (descriptor_ < 0 || ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
    return 0;
  }
  if (local.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in*>(&local)->sin_port);
  if (local.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6*>(&local)->sin6_port);
  return 0;
}
