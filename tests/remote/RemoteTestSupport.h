#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <thread>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "core/CJError.h"
#include "core/CJErrorLog.h"
#include "core/CJErrorPresenter.h"
#include "core/CJPendingErrors.h"
#include "core/CWAppDirectories.h"
#include "core/ReportError.h"
#include "platform/CWSocket.h"
#include "platform/CWSocketError.h"
#include "remote/CWKroTCPReplyChannel.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

using namespace std::chrono_literals;

inline constexpr std::chrono::seconds kRemoteWaitLimit{20};

// Stands in for the error dialog and message boxes: takes every reported error and records messages.
class RecordingPresenter : public CJErrorPresenter {
 public:
  void OnErrorsPending() override {
    while (std::optional<CJError> error = PendingErrors().TakeNext()) {
      const std::lock_guard hold(lock_);
      errors_.push_back(*error);
      changed_.notify_all();
    }
  }
  void ShowMessage(const std::string& text, CJMessageKind, CWWindowPort*) override {
    const std::lock_guard hold(lock_);
    messages_.push_back(text);
    changed_.notify_all();
  }
  std::vector<CJError> Errors() const {
    const std::lock_guard hold(lock_);
    return errors_;
  }
  std::vector<std::string> Messages() const {
    const std::lock_guard hold(lock_);
    return messages_;
  }
  bool WaitForErrors(std::size_t count) {
    std::unique_lock hold(lock_);
    return changed_.wait_for(hold, kRemoteWaitLimit, [&] { return errors_.size() >= count; });
  }
  bool WaitForMessages(std::size_t count) {
    std::unique_lock hold(lock_);
    return changed_.wait_for(hold, kRemoteWaitLimit, [&] { return messages_.size() >= count; });
  }

 private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<CJError> errors_;
  std::vector<std::string> messages_;
};

// Each test with its own per-user folder (where the error log goes), a recording presenter and no
// remote client left connected afterwards.
class RemoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetErrorPresenter(presenter_);
    CWAppDirectories::Initialize();
    CJErrorLog::SetFileName({});
  }
  void TearDown() override {
    gRemoteClientConnected = false;
    CJErrorLog::SetFileName({});
    SetErrorPresenter(nullptr);
  }
  std::filesystem::path LogFile() const { return CWAppDirectories::GetUserDirectory() / "Error Log.txt"; }
  std::string ReadLog() const { return TempFolder::Read(LogFile()); }

  TempFolder folder_;
  ScopedEnv config_{"XDG_CONFIG_HOME", folder_.Path().c_str()};
  std::shared_ptr<RecordingPresenter> presenter_ = std::make_shared<RecordingPresenter>();
};

// The parser's client in tests and fuzzing: records what is sent and answers with a chosen status.
class RecordingChannel : public CWKroTCPReplyChannel {
 public:
  SocketStatus SendBytes(std::span<const char> bytes) override {
    replies.emplace_back(bytes.data(), bytes.size());
    return status;
  }
  void Close() override { closed = true; }
  std::string AllSent() const {
    std::string all;
    for (const std::string& reply : replies) all += reply;
    return all;
  }

  SocketStatus status = SocketStatus::Done;
  std::vector<std::string> replies;
  bool closed = false;
};

// A port that was free a moment ago.
inline std::uint16_t ProbeFreePort() {
  CWSocket probe = CWSocket::Listen(0, CWSocket::Scope::Loopback);
  return probe.GetLocalPort();
}

// A remote client over loopback.
class TestClient {
 public:
  explicit TestClient(std::uint16_t port) : socket_(CWSocket::Connect("127.0.0.1", port, 5s)) {}

  void Send(const std::string& text) {
    ASSERT_EQ(socket_.Send(std::span<const char>(text.data(), text.size()), 5s), SocketStatus::Done);
  }
  // Reads until count bytes arrived, the peer closed or the time-out passed.
  std::string Read(std::size_t count, std::chrono::milliseconds limit = kRemoteWaitLimit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::string text;
    std::vector<char> buffer(1 << 16);
    while (text.size() < count) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left <= 0ms) break;
      std::size_t received = 0;
      const SocketStatus status =
          socket_.Receive(std::span<char>(buffer.data(), std::min(buffer.size(), count - text.size())), received, left);
      if (status != SocketStatus::Done) break;
      text.append(buffer.data(), received);
    }
    return text;
  }
  // True when nothing arrives within the wait.
  bool StaysSilent(std::chrono::milliseconds wait) {
    return socket_.WaitReadable(wait) == SocketStatus::TimedOut;
  }
  // True when the server closes the connection within the limit.
  bool WaitClosed() {
    std::vector<char> buffer(4096);
    const auto end = std::chrono::steady_clock::now() + kRemoteWaitLimit;
    while (std::chrono::steady_clock::now() < end) {
      std::size_t received = 0;
      const SocketStatus status = socket_.Receive(buffer, received, 100ms);
      if (status == SocketStatus::ClosedByPeer || status == SocketStatus::NotConnected) return true;
    }
    return false;
  }
  CWSocket& Socket() { return socket_; }

 private:
  CWSocket socket_;
};

// Connects as soon as the server listens.
inline std::unique_ptr<TestClient> ConnectWhenListening(std::uint16_t port) {
  const auto end = std::chrono::steady_clock::now() + kRemoteWaitLimit;
  for (;;) {
    try {
      return std::make_unique<TestClient>(port);
    } catch (const CWSocketError&) {
      if (std::chrono::steady_clock::now() > end) throw;
      std::this_thread::yield();
    }
  }
}

// Polls a condition that nothing signals (yielding, never sleeping); false on time-out.
inline bool WaitUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + kRemoteWaitLimit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}
