#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

class CWWakeEvent;

// Outcome of a send, receive or wait. The numbers are those the remote-control server reports.
enum class SocketStatus : int {
  Failed = 0,        // any other failure
  Done = 1,          // everything sent, or some data received
  TimedOut = 2,      // nothing happened within the time-out (or the wait was woken)
  NotConnected = 3,  // the connection is gone (reset, aborted, never connected)
  ClosedByPeer = 4,  // the peer closed or reset the connection (Receive only)
  DataWaiting = 5,   // the socket is readable (WaitReadable only)
};

// An IPv4/IPv6 TCP socket: a listener, an accepted client or a connected client. The descriptor is
// always non-blocking; every wait goes through poll with a time-out, so no call hangs on a silent or
// stalled peer, and sends never raise SIGPIPE. Move-only; closes its descriptor when destroyed.
// Creating calls throw CWSocketError; the traffic calls return a SocketStatus, because a lost peer is
// part of a connection's normal life.
class CWSocket {
 public:
  using Milliseconds = std::chrono::milliseconds;

  // Which local addresses a listener accepts on.
  enum class Scope { AnyIPv4Address, Loopback };

  CWSocket() = default;
  ~CWSocket();
  CWSocket(CWSocket&& other) noexcept;
  CWSocket& operator=(CWSocket&& other) noexcept;
  CWSocket(const CWSocket&) = delete;
  CWSocket& operator=(const CWSocket&) = delete;

  // A listening IPv4 socket on the port (0: a free port chosen by the system, see GetLocalPort), with
  // the system's largest backlog. A port in use elsewhere fails with Step::Bind and IsAddressInUse().
  static CWSocket Listen(std::uint16_t port, Scope scope = Scope::AnyIPv4Address);
  // A client connected to host (a name or a numeric address) on the port, trying each address that the
  // name resolves to until one answers or the time-out has passed for all of them. Name resolution
  // itself is the system resolver's and not bounded by the time-out. Fails with Step::Resolve (error
  // number 0) or Step::Connect (ECONNREFUSED, ETIMEDOUT, ...).
  static CWSocket Connect(const std::string& host, std::uint16_t port, Milliseconds timeout);

  // Waits up to `wait` for a client on a listener and accepts it with no-delay set. None when nothing
  // arrived, the wake event was signalled, the accept failed (the client may have gone again) or this
  // socket is not open. A failing wait throws Step::Wait; a failing no-delay option Step::Option.
  std::optional<CWSocket> Accept(Milliseconds wait, const CWWakeEvent* wake = nullptr);

  // Sends all bytes, waiting for the peer to make room, until the time-out measured from the call.
  SocketStatus Send(std::span<const char> data, Milliseconds timeout);
  // Receives at most buffer.size() bytes, waiting up to the time-out for the first. `received` is the
  // byte count for Done and 0 otherwise.
  SocketStatus Receive(std::span<char> buffer, std::size_t& received, Milliseconds timeout);
  // Waits up to `wait` until data, a close or a reset is waiting (DataWaiting; the next Receive tells
  // which) or the wake event is signalled (TimedOut).
  SocketStatus WaitReadable(Milliseconds wait, const CWWakeEvent* wake = nullptr);
  // The peer has closed its side or reset the connection, though data it sent before may still wait;
  // at once, without waiting. A socket without descriptor has no peer left.
  [[nodiscard]] bool HasPeerClosed() const;
  // Bytes sent that the peer's system has not acknowledged yet (this side's send queue); 0 when the
  // system does not tell.
  [[nodiscard]] std::size_t UnacknowledgedBytes() const;

  // Closes the descriptor; a failing close throws Step::Close (the descriptor is gone all the same).
  void Close();

  [[nodiscard]] bool IsOpen() const { return descriptor_ >= 0; }
  // True for an accepted or connected socket until a lost connection is seen.
  [[nodiscard]] bool IsConnected() const { return connected_; }
  // The local port (0 when not open).
  [[nodiscard]] std::uint16_t GetLocalPort() const;
  // The peer's numeric address of an accepted or connected socket ("127.0.0.1"), else empty.
  [[nodiscard]] const std::string& GetPeerAddress() const { return peerAddress_; }

 private:
  CWSocket(int descriptor, std::string peerAddress);
  // Status of a failed send or receive; a lost connection clears the connected flag.
  SocketStatus StatusOfFailure(int errorNumber, SocketStatus whenLost);

  int descriptor_ = -1;
  bool connected_ = false;
  std::string peerAddress_;
};
