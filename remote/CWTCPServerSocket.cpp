/*
 * Wraps one CWSocket as either the listener or a single client's connection, raising CJError for
 * setup failures and handing traffic results back as SocketStatus. Create opens the listener,
 * AcceptConnection builds a new object around each client, and sending and receiving then work on
 * that object.
 */
#include "remote/CWTCPServerSocket.h"

#include <string>
#include <utility>

#include "core/CJError.h"
#include "platform/CWSocketError.h"

namespace {

constexpr char kInvalidSocket[] = "Invalid socket.";

std::string PortInUseMessage(const char* what, int port) {
  return std::string(what) + "\nAnother program is already listening on port number " + std::to_string(port) +
         ".";
}

// The failed step picks the text, and only a bind failure looks further: with the address in use,
// port 5000 ends the message in "port number 5000.".
CJError CreateError(const CWSocketError& error, int port) {
  switch (error.GetStep()) {
    case CWSocketError::Step::Bind:
      return CJError(error.IsAddressInUse() ? PortInUseMessage("Error creating a listening socket.", port)
                                            : std::string("Error binding socket."));
    case CWSocketError::Step::Listen:
      return CJError("Error directing socket to listen.");
    default:
      return CJError("Error creating socket.");
  }
}

}  // namespace

void CWTCPServerSocket::Create(std::uint16_t port) {
  try {
    // The inner try translates the error, so the CJError it throws still reaches the outer
    // handler; a sibling catch clause would not see it.
    try {
      socket_ = CWSocket::Listen(port);
    } catch (const CWSocketError& error) {
      throw CreateError(error, port);
    }
    // Set only once Listen has succeeded, so a failed Create leaves the old number.
    port_ = port;
  }
  CJ_RETHROW_WITH("CWTCPServerSocket::Create")
}

std::unique_ptr<CWTCPServerSocket> CWTCPServerSocket::AcceptConnection(Milliseconds wait,
                                                                       const CWWakeEvent* wake) {
  try {
    std::optional<CWSocket> client;
    try {
      client = socket_.Accept(wait, wake);
    } catch (const CWSocketError& error) {
      throw CJError(error.GetStep() == CWSocketError::Step::Option ? "Error setting no delay socket option."
                                                                    : "An error occurred during select() call.");
    }
    if (!client) return nullptr;
    // The client constructor is private, which std::make_unique could not call.
    auto accepted = std::unique_ptr<CWTCPServerSocket>(new CWTCPServerSocket(std::move(*client)));
    // The listener's limits are copied now; changing them later does not affect clients already
    // accepted.
    accepted->SetSendTimeOut(sendTimeBase_, sendTimePerMiB_);
    return accepted;
  }
  CJ_RETHROW_WITH("CWTCPServerSocket::AcceptConnection")
}

void CWTCPServerSocket::Close() {
  try {
    try {
      socket_.Close();
    } catch (const CWSocketError&) {
      throw CJError("Error closing server socket.");
    }
  }
  CJ_RETHROW_WITH("CWTCPServerSocket::Close")
}

void CWTCPServerSocket::RequireSocket() const {
  if (!socket_.IsOpen()) throw CJError(kInvalidSocket);
}

SocketStatus CWTCPServerSocket::SendBytes(std::span<const char> bytes) {
  try {
    RequireSocket();
    // The shift drops any part of a MiB: by default 3.5 MiB may take 2000 + 3 * 1000 = 5000 ms.
    const auto mebibytes = static_cast<long long>(bytes.size() >> 20);
    const SocketStatus status = socket_.Send(bytes, sendTimeBase_ + mebibytes * sendTimePerMiB_);
    // A send that did not finish adds nothing, even if part of it left.
    if (status == SocketStatus::Done) bytesSent_ += bytes.size();
    return status;
  }
  CJ_RETHROW_WITH("CWTCPServerSocket::Send")
}

SocketStatus CWTCPServerSocket::SendText(std::string_view text) {
  if (!text.empty() && text.back() == '\n') return SendBytes(text);
  std::string line;
  // Only the copy is guarded here, because SendBytes rethrows its own failures with this same
  // name.
  try {
    line.reserve(text.size() + 1);
    line.append(text).push_back('\n');
  }
  CJ_RETHROW_WITH("CWTCPServerSocket::Send")
  return SendBytes(line);
}

SocketStatus CWTCPServerSocket::Receive(std::span<char> buffer, std::size_t& received) {
  // Cleared before the socket check, so the count is 0 even when that throws.
  received = 0;
  try {
    RequireSocket();
    return socket_.Receive(buffer, received, kReceiveTimeOut);
  }
  CJ_RETHROW_WITH("CWTCPServerSocket::Receive")
}

SocketStatus CWTCPServerSocket::CheckForData(Milliseconds wait, const CWWakeEvent* wake) {
  try {
    RequireSocket();
    return socket_.WaitReadable(wait, wake);
  }
  CJ_RETHROW_WITH("CWTCPServerSocket::CheckForData")
}

void CWTCPServerSocket::SetSendTimeOut(Milliseconds base, Milliseconds perMiB) {
  sendTimeBase_ = base;
  sendTimePerMiB_ = perMiB;
}
