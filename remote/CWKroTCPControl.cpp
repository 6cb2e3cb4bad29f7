/*
 * Switches remote access on and off by pairing two resources: a named mutex that claims the port
 * and a connection thread that listens on it. Enabling takes the mutex first, then creates the
 * thread if there is none, and finally passes it the claimed port. The chosen port (port_) and the
 * claimed one (mutexPort_) may differ while connections are enabled. Parameter requests and
 * recalled settings go through the same enabling path.
 */
#include "remote/CWKroTCPControl.h"

#include "core/CJAppSettings.h"
#include "core/CJError.h"
#include "core/CJMessage.h"
#include "core/CWGetSetData.h"
#include "core/CJTextNumbers.h"
#include "remote/CWKroTCPControlChildThread.h"

#include <utility>

namespace {

void CheckPort(int port) {
  if (port < CWKroTCPControl::kLowestPort || port > CWKroTCPControl::kHighestPort) {
    throw CJError(CWKroTCPControl::kInvalidPortMessage);
  }
}

std::string AnotherInstanceMessage(int port) {
  return "Another instance of Pelta Transceiver is currently accepting\nTCP connections on port " +
         std::to_string(port) + ".\nPlease choose a different TCP port number.";
}

}  // namespace

CWKroTCPControl::CWKroTCPControl(std::chrono::milliseconds sendTimeBase, std::chrono::milliseconds sendTimePerMiB,
                                 RemoteLinksSource links, std::chrono::milliseconds tailSilence)
    : sendTimeBase_(sendTimeBase),
      sendTimePerMiB_(sendTimePerMiB),
      tailSilence_(tailSilence),
      links_(std::move(links)) {}

// Joins the thread, which closes its listener as it ends, before mutex_ is destroyed and the
// port's name is given up.
CWKroTCPControl::~CWKroTCPControl() { Stop(); }

int CWKroTCPControl::ParsePort(std::string_view text) {
  // Read as 64 bits and range-checked before the cast, so 4294972321 is refused and not cut to
  // 5025.
  long long port = 0;
  if (!CJTextNumbers::ReadInt64(text, port) || text.find_first_not_of(" \t") != std::string_view::npos ||
      port < kLowestPort || port > kHighestPort) {
    throw CJError(kInvalidPortMessage);
  }
  return static_cast<int>(port);
}

std::string CWKroTCPControl::MutexName(int port) { return "Global\\PeltaXcvrTCP" + std::to_string(port); }

void CWKroTCPControl::SetAllowConnections(bool allow) {
  try {
    if (!allow) {
      mutex_.Release();
      if (connection_) connection_->Disallow();
      allow_ = false;
      return;
    }
    // A mutex already held is kept along with its port: after a change from 5025 to 6000 while
    // enabled, enabling again still passes 5025. Only disabling and enabling moves to 6000.
    if (!mutex_.IsHeld()) {
      switch (mutex_.Acquire(MutexName(port_))) {
        case CWNamedMutex::Result::Acquired:
          mutexPort_ = port_;
          break;
        case CWNamedMutex::Result::HeldElsewhere:
          CJMessage::Show(AnotherInstanceMessage(port_), CJMessage::kInformation);
          if (connection_) connection_->Disallow();
          allow_ = false;
          return;
        case CWNamedMutex::Result::Failed:
          throw CJError("Error creating TCP connection mutex object.");
      }
    }
    if (!connection_) {
      try {
        // Kept in a local until Start succeeds, so a failed start leaves connection_ empty and the
        // next enabling tries again.
        auto connection = std::make_unique<CWKroTCPControlChildThread>(sendTimeBase_, sendTimePerMiB_, links_,
                                                                       tailSilence_);
        connection->Start();
        connection_ = std::move(connection);
      } catch (...) {
        // Connections stay disabled, so the port stays free for another instance.
        mutex_.Release();
        throw;
      }
    }
    connection_->Allow(mutexPort_);
    allow_ = true;
  }
  CJ_RETHROW_WITH("CWKroTCPControl::SetAllowConnections")
}

void CWKroTCPControl::SetPort(int port) {
  // Checked before the assignment, so a refused port leaves the old choice in place.
  CheckPort(port);
  port_ = port;
}

void CWKroTCPControl::SetParam(CWGetSetData& request) {
  try {
    switch (request.GetParamId()) {
      case TCPCONTROL_PARAM_ALLOW:
        SetAllowConnections(request.GetValue<bool>());
        break;
      case TCPCONTROL_PARAM_PORT:
        SetPort(request.GetValue<int>());
        break;
      default:
        throw CJError(kUnknownParameterMessage);
    }
  }
  CJ_RETHROW_WITH("CWKroTCPControl::SetParam")
}

void CWKroTCPControl::GetParam(CWGetSetData& request) {
  try {
    switch (request.GetParamId()) {
      case TCPCONTROL_PARAM_ALLOW:
        request.SetValue(allow_);
        break;
      case TCPCONTROL_PARAM_PORT:
        // This is the chosen port, which the listener may not use yet.
        request.SetValue(port_);
        break;
      default:
        throw CJError(kUnknownParameterMessage);
    }
  }
  CJ_RETHROW_WITH("CWKroTCPControl::GetParam")
}

void CWKroTCPControl::SaveSettings(CJAppSettings& settings) {
  try {
    settings.SetValue(kAllowKey, allow_);
    settings.SetValue(kPortKey, port_);
  }
  CJ_RETHROW_WITH("CWKroTCPControl::SaveSettings")
}

void CWKroTCPControl::RecallSettings(CJAppSettings& settings) {
  try {
    const CJAppSettings::ScopedSection section(settings, kSectionPrefix);
    std::string portText;
    // The port comes first because SetAllowConnections claims the mutex for port_. A bad port
    // throws here, before the allow flag is applied.
    if (settings.FindValueString(kPortKey, portText)) port_ = ParsePort(portText);
    // Starts from the current state, so a missing key applies that state again.
    bool allow = allow_;
    settings.GetValue(kAllowKey, allow);
    SetAllowConnections(allow);
  }
  CJ_RETHROW_WITH("CWKroTCPControl::RecallSettings")
}

void CWKroTCPControl::Stop() {
  // connection_ stays set after the thread has ended, so a later enabling does not create another.
  // Quit joins only a joinable thread, so the destructor may call this again.
  if (connection_) connection_->Quit();
}
