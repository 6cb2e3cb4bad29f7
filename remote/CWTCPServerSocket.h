#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/CWSocket.h"
#include "remote/CWKroTCPReplyChannel.h"

class CWWakeEvent;

// The remote-control server's socket: the listener, or the socket of one accepted client. Failures to
// create, accept or close are CJError with the system's messages; traffic reports a SocketStatus.
class CWTCPServerSocket : public CWKroTCPReplyChannel {
 public:
  using Milliseconds = std::chrono::milliseconds;

  // A send of n bytes may take kSendTimeBase + n / 1 MiB * kSendTimePerMiB, so that a large binary
  // reply to a client on a slow network still arrives whole, while a client that stopped reading is
  // dropped after a few seconds.
  static constexpr Milliseconds kSendTimeBase{2000};
  static constexpr Milliseconds kSendTimePerMiB{1000};
  // Receive waits this long for data that a readiness check announced.
  static constexpr Milliseconds kReceiveTimeOut{100};

  CWTCPServerSocket() = default;

  // Makes the listener on every local IPv4 address. Errors: "Error creating socket.", "Error creating a
  // listening socket.\nAnother program is already listening on port number %d.", "Error binding
  // socket.", "Error directing socket to listen.".
  void Create(std::uint16_t port);
  // Waits up to `wait` (or until woken) for a client; null when none came. Errors: "An error occurred
  // during select() call.", "Error setting no delay socket option.".
  std::unique_ptr<CWTCPServerSocket> AcceptConnection(Milliseconds wait, const CWWakeEvent* wake);
  // Closes the socket ("Error closing server socket." when the system refuses); no socket: nothing.
  void Close() override;

  // Sends the bytes within the send time-out; no socket raises "Invalid socket.".
  SocketStatus SendBytes(std::span<const char> bytes) override;
  // Sends a text, adding a line feed when it does not end in one (an empty text sends a line feed).
  SocketStatus SendText(std::string_view text);
  // Receives what is waiting, at most buffer.size() bytes; `received` is the count for Done, else 0.
  SocketStatus Receive(std::span<char> buffer, std::size_t& received);
  // Waits up to `wait` (or until woken) for data or the peer's close: DataWaiting or TimedOut.
  SocketStatus CheckForData(Milliseconds wait, const CWWakeEvent* wake);

  // The send time-out of this socket and of the clients it accepts (tests shorten it).
  void SetSendTimeOut(Milliseconds base, Milliseconds perMiB);

  [[nodiscard]] bool IsOpen() const { return socket_.IsOpen(); }
  [[nodiscard]] bool IsConnected() const { return socket_.IsConnected(); }
  // A client that has closed or reset its connection (what it sent may still wait to be received).
  [[nodiscard]] bool HasPeerClosed() const { return socket_.HasPeerClosed(); }
  // Bytes of the replies sent that have not reached the client's system yet.
  [[nodiscard]] std::size_t ReplyBytesInFlight() const { return socket_.UnacknowledgedBytes(); }
  // Bytes sent whole since the socket was made.
  [[nodiscard]] std::uint64_t BytesSent() const { return bytesSent_; }
  // The listener's port (0 for a client or before Create).
  [[nodiscard]] std::uint16_t GetPort() const { return port_; }
  [[nodiscard]] const std::string& GetPeerAddress() const { return socket_.GetPeerAddress(); }

 private:
  explicit CWTCPServerSocket(CWSocket client) : socket_(std::move(client)) {}
  void RequireSocket() const;

  CWSocket socket_;
  std::uint16_t port_ = 0;
  Milliseconds sendTimeBase_ = kSendTimeBase;
  Milliseconds sendTimePerMiB_ = kSendTimePerMiB;
  std::uint64_t bytesSent_ = 0;
};
