#include "remote/CWKroTCPControlChildThread.h"

#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

#include "core/CJError.h"
#include "core/CJErrorLog.h"
#include "core/ReportError.h"

namespace {

// The thread waits this long when nothing can happen before it is woken (a change of the settings,
// quit); each pass checks the flags again anyway.
constexpr std::chrono::milliseconds kUntilWoken{std::chrono::hours(1)};

constexpr char kRunContext[] = "CWKroTCPControlChildThread::OnIdle";

// How often the thread looks whether the client still takes a reply while it waits for its pause.
constexpr std::chrono::milliseconds kReplyProgressPoll{10};

}  // namespace

CWKroTCPControlChildThread::CWKroTCPControlChildThread(Milliseconds sendTimeBase, Milliseconds sendTimePerMiB,
                                                       RemoteLinksSource links, Milliseconds tailSilence, Now now)
    : sendTimeBase_(sendTimeBase),
      sendTimePerMiB_(sendTimePerMiB),
      tailSilence_(tailSilence),
      now_(std::move(now)),
      parser_(std::move(links)) {}

CWKroTCPControlChildThread::~CWKroTCPControlChildThread() { Quit(); }

void CWKroTCPControlChildThread::Start() {
  try {
    receiveBuffer_.resize(kReceiveSize);
    thread_ = std::thread(&CWKroTCPControlChildThread::Run, this);
  } catch (const std::system_error&) {
    throw CJError("The remote-control connection thread could not be started.",
                  "CWKroTCPControlChildThread::InitInstance");
  } catch (const std::bad_alloc&) {
    throw CJError(QERR_ALLOC, "CWKroTCPControlChildThread::InitInstance");
  }
}

void CWKroTCPControlChildThread::Allow(int port) {
  port_ = port;
  allowed_ = true;
  if (!connected_) acceptRequested_ = true;
  wake_.Signal();
}

void CWKroTCPControlChildThread::Disallow() {
  allowed_ = false;
  wake_.Signal();
}

void CWKroTCPControlChildThread::Quit() {
  quit_ = true;
  wake_.Signal();
  if (thread_.joinable()) thread_.join();
}

void CWKroTCPControlChildThread::Run() {
  while (!quit_) {
    std::optional<CJError> failure;
    try {
      try {
        Pass();
      }
      CJ_RETHROW_WITH(kRunContext)
    } catch (const CJError& error) {
      failure = error;
    } catch (const std::exception& error) {
      failure = CJError(error.what(), kRunContext);
    }
    if (failure && !quit_) {
      ReportError(*failure);
      // A failure that repeats at once must not flood the error log.
      wake_.Wait(kRetryInterval);
    }
  }
  try {
    DropClient();
  } catch (const CJError&) {
    // The thread ends: nobody is left to tell about a socket that did not close cleanly.
  }
  listener_.reset();
}

void CWKroTCPControlChildThread::Pass() {
  // Cleared before the flags are read, so that a change made from now on wakes the next wait. Quit
  // is one of them: a quit signalled just before the clear would otherwise leave the wait below
  // asleep for good.
  wake_.Clear();
  if (quit_) return;
  if (!allowed_) {
    listener_.reset();
    createFailureReported_ = false;
    wake_.Wait(kUntilWoken);
    return;
  }
  if (!listener_ && !CreateListener()) {
    wake_.Wait(kRetryInterval);
    return;
  }
  if (acceptRequested_ || !client_) {
    AcceptClient();
  } else {
    ServeClient();
  }
}

bool CWKroTCPControlChildThread::CreateListener() {
  auto listener = std::make_unique<CWTCPServerSocket>();
  listener->SetSendTimeOut(sendTimeBase_, sendTimePerMiB_);
  try {
    listener->Create(static_cast<std::uint16_t>(port_.load()));
  } catch (CJError& error) {
    if (!createFailureReported_) {
      createFailureReported_ = true;
      ReportErrorWith(error, kRunContext);
    }
    return false;
  }
  listener_ = std::move(listener);
  createFailureReported_ = false;
  return true;
}

void CWKroTCPControlChildThread::AcceptClient() {
  DropClient();
  std::unique_ptr<CWTCPServerSocket> client = listener_->AcceptConnection(kUntilWoken, &wake_);
  if (!client) return;
  // Named before errors are routed to it; a client that cannot be logged for is not kept.
  CJErrorLog::NameInUserDirectory();
  client_ = std::move(client);
  acceptRequested_ = false;
  connected_ = true;
  gRemoteClientConnected = true;
  // Only a client that waited behind another can have closed before its turn: one accepted at once
  // that closed after a last line has had its turn, and that line runs.
  if (std::exchange(nextClientWaited_, false) && client_->HasPeerClosed()) DropDepartedClient();
}

void CWKroTCPControlChildThread::DropDepartedClient() {
  // One byte beyond what the log quotes, so that the quote shows it was cut.
  constexpr std::size_t kKept = CWKroTCPParser::kMaxQuotedBytes + 1;
  departedSent_.clear();
  std::size_t byteCount = 0;
  std::size_t received = 0;
  // The peer has closed: what it sent is there to read, and the reads end at the close.
  while (client_->Receive(receiveBuffer_, received) == SocketStatus::Done) {
    byteCount += received;
    departedSent_.append(receiveBuffer_.data(), std::min(received, kKept - std::min(departedSent_.size(), kKept)));
  }
  // One that sent nothing (a probe of the port) has nothing to tell.
  if (byteCount > 0) parser_.RefuseDepartedClient(departedSent_, byteCount);
  LoseClient();
}

void CWKroTCPControlChildThread::ServeClient() {
  // A line that waits for its end, and a client that asked for the close, wait for the client's pause.
  const bool awaitingPause = assembler_.HasTail() || parser_.IsCloseRequested();
  // A client whose system still takes a reply is not pausing. Nothing signals the moment the last byte
  // has reached it, so the thread looks now and then.
  if (awaitingPause) {
    const std::size_t inFlight = client_->ReplyBytesInFlight();
    if (inFlight != replyBytesInFlight_) {
      replyBytesInFlight_ = inFlight;
      pauseStart_ = std::max(pauseStart_, now_());
    }
  }
  const Clock::time_point pauseEnd = pauseStart_ + tailSilence_;
  const Milliseconds wait = awaitingPause
                                ? std::min(std::chrono::ceil<Milliseconds>(pauseEnd - now_()), kReplyProgressPoll)
                                : kUntilWoken;
  switch (client_->CheckForData(std::max(wait, Milliseconds(0)), &wake_)) {
    case SocketStatus::DataWaiting:
      // Data that arrives together with a disable waits, as the client does, until connections are
      // allowed again.
      if (allowed_) ReceiveFromClient();
      break;
    case SocketStatus::TimedOut:
      if (now_() >= pauseEnd) EndSending(false);
      break;
    default:
      EndSending(true);
  }
}

void CWKroTCPControlChildThread::ReceiveFromClient() {
  std::size_t received = 0;
  switch (client_->Receive(receiveBuffer_, received)) {
    case SocketStatus::Done: {
      pauseStart_ = now_();
      const std::uint64_t sentBefore = client_->BytesSent();
      assembler_.Append(std::span<const char>(receiveBuffer_.data(), received));
      parser_.HandleReceived(assembler_, *client_);
      // A client reading a long reply is not pausing: its pause begins once it can have read it.
      const auto replyMiB = static_cast<double>(client_->BytesSent() - sentBefore) / (1 << 20);
      pauseStart_ = now_() + std::chrono::ceil<Milliseconds>(replyMiB * kReplyReadTimePerMiB);
      if (!client_->IsOpen()) LoseClient();
      break;
    }
    case SocketStatus::TimedOut:
      break;
    default:
      EndSending(true);
  }
}

void CWKroTCPControlChildThread::EndSending(bool clientGone) {
  if (assembler_.TakeTail(tail_)) parser_.HandleMessage(tail_, *client_);
  if (clientGone || parser_.IsCloseRequested() || !client_->IsOpen()) LoseClient();
}

void CWKroTCPControlChildThread::DropClient() {
  assembler_.Clear();
  replyBytesInFlight_ = 0;
  parser_.ForgetClient();
  if (!client_) return;
  connected_ = false;
  gRemoteClientConnected = false;
  // Forgotten even when the close fails, so a broken socket is never served again.
  const std::unique_ptr<CWTCPServerSocket> client = std::move(client_);
  client->Close();
}

void CWKroTCPControlChildThread::LoseClient() {
  // Looked at before the client is dropped, so that one who connects after it has gone is not taken
  // for one who waited.
  nextClientWaited_ = listener_->CheckForData(Milliseconds(0), nullptr) == SocketStatus::DataWaiting;
  DropClient();
  acceptRequested_ = allowed_.load();
}
