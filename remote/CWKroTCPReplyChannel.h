#pragma once

#include <span>

#include "platform/CWSocket.h"

// Where the command parser sends its replies: the connected client's socket, or a recorder in tests
// and fuzzing.
class CWKroTCPReplyChannel {
 public:
  virtual ~CWKroTCPReplyChannel() = default;
  // Sends every byte; Done, or why they did not all leave.
  virtual SocketStatus SendBytes(std::span<const char> bytes) = 0;
  // Ends the connection; the connection thread then accepts the next client.
  virtual void Close() = 0;
};
