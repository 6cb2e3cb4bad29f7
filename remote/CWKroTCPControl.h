#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/CWNamedMutex.h"
#include "remote/CWKroTCPControlChildThread.h"
#include "remote/CWTCPServerSocket.h"
#include "remote/RemoteLinks.h"

class CJAppSettings;
class CWGetSetData;

// Parameter ids of the remote-control thread's get and set requests.
enum TCPCONTROL_PARAM : int {
  TCPCONTROL_PARAM_ALLOW = 1,  // bool: connections allowed; a set enables or disables them
  TCPCONTROL_PARAM_PORT = 2,   // int: the TCP port, 1 to 65535; takes effect at the next enabling
};

// The user's choice whether remote clients may connect and on which port. It makes sure that only one
// process on the machine accepts remote connections on a port (a named mutex per port) and steers the
// connection thread, which it creates at the first enabling. Lives on the remote-control thread.
class CWKroTCPControl {
 public:
  static constexpr int kDefaultPort = 5025;
  static constexpr std::string_view kAllowKey = "Remote:Allow connections";
  static constexpr std::string_view kPortKey = "Remote:TCP port number";
  static constexpr std::string_view kSectionPrefix = "Remote:";
  static constexpr char kInvalidPortMessage[] = "Invalid TCP port number.";
  // The ports a user may choose.
  static constexpr int kLowestPort = 1;
  static constexpr int kHighestPort = 65535;

  // The send time-out of the replies (tests shorten it), the threads that remote commands drive and
  // the client's silence after which a line without line end is parsed (CWKroTCPControlChildThread;
  // tests lengthen it).
  explicit CWKroTCPControl(
      std::chrono::milliseconds sendTimeBase = CWTCPServerSocket::kSendTimeBase,
      std::chrono::milliseconds sendTimePerMiB = CWTCPServerSocket::kSendTimePerMiB,
      RemoteLinksSource links = {},
      std::chrono::milliseconds tailSilence = CWKroTCPControlChildThread::kTailSilence);
  // Ends the connection thread and releases the mutex.
  ~CWKroTCPControl();
  CWKroTCPControl(const CWKroTCPControl&) = delete;
  CWKroTCPControl& operator=(const CWKroTCPControl&) = delete;

  // Enabling takes the mutex of the port unless this object holds one; when another instance holds
  // it, the user is told and connections stay disabled. Enabling while enabled keeps the port in use.
  // Disabling releases the mutex; the connection thread drops its listener.
  void SetAllowConnections(bool allow);
  [[nodiscard]] bool GetAllowConnections() const { return allow_; }
  // Refuses ports outside 1 to 65535 with kInvalidPortMessage; no other effect.
  void SetPort(int port);
  [[nodiscard]] int GetPort() const { return port_; }

  // The TCPCONTROL_PARAM requests; any other id raises "Unknown parameter type.".
  void SetParam(CWGetSetData& request);
  void GetParam(CWGetSetData& request);
  // Writes the allow flag, then the port.
  void SaveSettings(CJAppSettings& settings);
  // Reads the port, then the allow flag, which is applied; an absent key leaves its value as it is, a
  // port that is no number of 1 to 65535 is refused.
  void RecallSettings(CJAppSettings& settings);

  // Ends the connection thread (at shut-down); connections are then off for good.
  void Stop();

  // A port typed by the user or read from a file: a decimal number of 1 to 65535 with nothing after it
  // but blanks, else kInvalidPortMessage.
  static int ParsePort(std::string_view text);
  // "Global\PeltaXcvrTCP<port>", the machine-wide name held while connections are enabled.
  static std::string MutexName(int port);

 private:
  bool allow_ = false;
  int port_ = kDefaultPort;
  CWNamedMutex mutex_;
  // The port whose mutex is held: the one the connection thread listens on until the next enabling.
  int mutexPort_ = 0;
  const std::chrono::milliseconds sendTimeBase_;
  const std::chrono::milliseconds sendTimePerMiB_;
  const std::chrono::milliseconds tailSilence_;
  const RemoteLinksSource links_;
  std::unique_ptr<CWKroTCPControlChildThread> connection_;
};
