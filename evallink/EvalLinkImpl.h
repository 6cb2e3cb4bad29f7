#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/CWSocket.h"

// The client side of the line protocol of ACE's remote-control service. One request and one reply are
// each one UTF-8 line ending in LF, at most kMaxLineBytes long with the LF. A request is a command word
// with its arguments ("CONTEXT <path>", "GET <type> <name>", "SETBOOL <name> <0|1>", "RAWCAPTURE
// <path>", "DATACAPTURE <count> <timeout> <path> <flag>"); the reply is "OK", "OK <text>" or
// "ERR <message>". Every failure throws std::runtime_error with the message for the error text. A
// failure of the link itself ends the session, so that a late reply cannot pass for the answer to a
// later request.
class EvalLinkImpl {
 public:
  static constexpr std::size_t kMaxLineBytes = 65536;

  // timeout: of the connection and of every send and receive.
  explicit EvalLinkImpl(std::chrono::milliseconds timeout) : timeout_(timeout) {}

  // Makes the client manager, which sessions need.
  void CreateManager() { managerCreated_ = true; }
  // Ends any session, then connects to the service at host (a name or an address, optionally
  // "host:port" or "[address]:port", whose port replaces the argument).
  void Connect(std::string_view host, int port);
  // Ends the session, if any.
  void Disconnect() noexcept;
  // Sends one request and returns the reply's text ("" for a bare "OK"); throws the message of an
  // "ERR" reply.
  std::string Request(std::string_view request);

 private:
  // Ends the session and throws message.
  [[noreturn]] void Fail(const std::string& message);
  void Send(std::string_view request);
  std::string ReceiveLine();

  const std::chrono::milliseconds timeout_;
  bool managerCreated_ = false;
  CWSocket socket_;
};
