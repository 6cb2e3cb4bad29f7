#include "core/CWUIThread.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "core/ReportError.h"
#include "platform/CWWindowPort.h"

namespace {

// Time limit of the waiting requests that the calling thread sends; zero waits without limit.
thread_local std::chrono::milliseconds tRequestTimeLimit{0};

// The exception in flight as the system's error, so that no failure escapes a thread's loop.
CJError CurrentErrorAsCJError() {
  try {
    throw;
  } catch (const CJError& error) {
    return error;
  } catch (const std::bad_alloc&) {
    return CJError(QERR_ALLOC);
  } catch (const std::exception& error) {
    return CJError(error.what());
  } catch (...) {
    return CJError("Unknown error.");
  }
}

}  // namespace

CWUIThread::CWUIThread(std::string className) : className_(std::move(className)) {}

CWUIThread::~CWUIThread() { Shutdown(); }

void CWUIThread::Start(CWWindowPort& mainWindow) {
  if (mainWindow_ != nullptr) {
    throw CJError("Coding error: Start() must be called only once.", "CWUIThread::Start");
  }
  mainWindow_ = &mainWindow;
  queue_.Initialize();
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    queue_.Close();
    throw CJError("Error creating thread.", "CWUIThread::Start");
  }
}

void CWUIThread::Join() {
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id()) {
    throw CJError("Coding error: a thread cannot wait for its own end.", "CWUIThread::Join");
  }
  thread_.join();
}

bool CWUIThread::JoinFor(std::chrono::milliseconds bound) {
  if (!thread_.joinable()) return true;
  {
    std::unique_lock hold(endLock_);
    if (!endSignal_.wait_for(hold, bound, [this] { return ended_; })) return false;
  }
  Join();
  return true;
}

void CWUIThread::Shutdown() {
  if (!thread_.joinable()) return;
  stopFlag_.Raise();
  try {
    queue_.PutMessage(MSG_QUIT);
  } catch (const CJError&) {
    // The queue is closed: the thread has ended on its own and only needs joining.
  }
  Join();
}

void CWUIThread::SetRequestTimeLimitOfCallingThread(std::chrono::milliseconds limit) {
  tRequestTimeLimit = limit;
}

CWThreadQueue::Clock::time_point CWUIThread::PutDeadline() {
  if (tRequestTimeLimit <= std::chrono::milliseconds::zero()) return CWThreadQueue::kNoDeadline;
  return CWThreadQueue::Clock::now() + tRequestTimeLimit;
}

void CWUIThread::Run() {
  queue_.BindToCallingThread();
  bool running = true;
  try {
    InitInstance();
  } catch (...) {
    Report(CurrentErrorAsCJError());
    running = false;
  }
  while (running) running = OnIdle();
  // Close before the clean-up, so that senders waiting on this thread are answered at once.
  queue_.Close();
  try {
    ExitInstance();
  } catch (...) {
    Report(CurrentErrorAsCJError());
  }
  const std::lock_guard hold(endLock_);
  ended_ = true;
  endSignal_.notify_all();
}

bool CWUIThread::OnIdle() {
  try {
    if (!startNoticeSent_) {
      startNoticeSent_ = true;
      mainWindow_->PostMessage(WM_THREAD_STARTED, reinterpret_cast<std::uintptr_t>(this), 0);
    }
    CWThreadMessage message;
    if (!queue_.WaitForMessage(message)) return false;
    if (message.guiEvent) {
      message.guiEvent();
      return true;
    }
    return Dispatch(message);
  } catch (...) {
    CJError error = CurrentErrorAsCJError();
    error.AddToCallStack(className_ + "::OnIdle");
    Report(error);
  }
  return true;
}

bool CWUIThread::Dispatch(const CWThreadMessage& message) {
  switch (message.id) {
    case MSG_QUIT:
      return false;
    case MSG_GET_PARAM:
      ServeWaiting(message, &CWUIThread::OnMsgGetParam, "::OnMsgGetParam");
      break;
    case MSG_SET_PARAM:
      ServeWaiting(message, &CWUIThread::OnMsgSetParam, "::OnMsgSetParam");
      break;
    case MSG_SET_PARAM_NO_WAIT:
      if (!message.request) throw CJError(QERR_NULL_INPUT, className_ + "::OnMsgSetParamNoWait");
      OnMsgSetParamNoWait(*message.request);
      break;
    case MSG_SAVE_SETTINGS:
      ServeSettings(message, &CWUIThread::OnMsgSaveSettings, WM_SAVE_SETTINGS_DONE,
                    "::OnMsgSaveSettings");
      break;
    case MSG_RECALL_SETTINGS:
      ServeSettings(message, &CWUIThread::OnMsgRecallSettings, WM_RECALL_SETTINGS_DONE,
                    "::OnMsgRecallSettings");
      break;
    default:
      OnThreadMessage(message);
      break;
  }
  return true;
}

void CWUIThread::ServeWaitingRequests(std::initializer_list<int> ids) {
  CWThreadMessage message;
  for (std::optional<int> id = queue_.OldestMessageId(); id && std::ranges::find(ids, *id) != ids.end();
       id = queue_.OldestMessageId()) {
    if (!queue_.RetrieveMessageIf(*id, message)) break;
    try {
      Dispatch(message);
    } catch (...) {
      // A get's sender has given up on it, or the request waits for no answer: the work it came
      // between is none of its business.
      Report(CurrentErrorAsCJError());
    }
  }
}

void CWUIThread::ServeWaiting(const CWThreadMessage& message,
                              void (CWUIThread::*handler)(CWGetSetData&), const char* handlerName) {
  if (!message.request) throw CJError(QERR_NULL_INPUT, className_ + handlerName);
  CWGetSetData& request = *message.request;
  try {
    (this->*handler)(request);
  } catch (...) {
    // A request completed early or abandoned by its sender has nobody left to take the error: report
    // it here.
    if (!request.Fail(CurrentErrorAsCJError())) throw;
    return;
  }
  request.Complete();
}

void CWUIThread::ServeSettings(const CWThreadMessage& message,
                               void (CWUIThread::*handler)(CJAppSettings&), unsigned doneMessage,
                               const char* handlerName) {
  if (message.settings == nullptr) throw CJError(QERR_NULL_INPUT, className_ + handlerName);
  // The settings chain moves on to the next thread whether or not this one succeeded.
  auto answer = [&] {
    if (IsInSettingsChain()) {
      mainWindow_->PostMessage(doneMessage, reinterpret_cast<std::uintptr_t>(this), 0);
    }
  };
  try {
    (this->*handler)(*message.settings);
  } catch (const CJError& error) {
    // What was not recalled stays in view after the error's own report has been closed.
    if (doneMessage == WM_RECALL_SETTINGS_DONE && mainWindow_ != nullptr) {
      const std::string& text = error.GetMessage();
      mainWindow_->PostStatusText(text.substr(0, text.find('\n')), kRecallStatusPane);
    }
    answer();
    throw;
  } catch (...) {
    answer();
    throw;
  }
  answer();
}

void CWUIThread::OnMsgGetParam(CWGetSetData&) { throw CJError(kUnhandledMessageMessage); }

void CWUIThread::OnMsgSetParam(CWGetSetData&) { throw CJError(kUnhandledMessageMessage); }

void CWUIThread::OnMsgSetParamNoWait(CWGetSetData&) { throw CJError(kUnhandledMessageMessage); }

void CWUIThread::OnMsgSaveSettings(CJAppSettings&) {}

void CWUIThread::OnMsgRecallSettings(CJAppSettings&) {}

void CWUIThread::OnThreadMessage(const CWThreadMessage&) {
  throw CJError(kUnhandledMessageMessage);
}

void CWUIThread::Report(const CJError& error) { ReportError(error); }

void CWUIThread::SendAndWait(int messageId, const std::shared_ptr<CWGetSetData>& request) {
  AwaitAnswer(*request, Send(messageId, request));
}

CWThreadQueue::Clock::time_point CWUIThread::Send(int messageId,
                                                 const std::shared_ptr<CWGetSetData>& request) {
  if (queue_.IsCallingThreadOwner()) throw CJError(kSelfRequestMessage);
  const CWThreadQueue::Clock::time_point deadline = PutDeadline();
  queue_.PutRequest(messageId, request, deadline);
  return deadline;
}

void CWUIThread::AwaitAnswer(CWGetSetData& request, CWThreadQueue::Clock::time_point deadline) {
  std::chrono::milliseconds waitLimit = std::chrono::milliseconds::zero();
  if (deadline != CWThreadQueue::kNoDeadline) {
    // What the put left of the limit; at least 1 ms, since zero would wait without limit.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - CWThreadQueue::Clock::now());
    waitLimit = std::max(left, std::chrono::milliseconds(1));
  }
  request.WaitForDone(waitLimit);
  if (const CJError* error = request.GetError()) throw error->MakeCopy();
}

void CWUIThread::PendingSet::Wait() {
  try {
    AwaitAnswer(*request_, deadline_);
  }
  CJ_RETHROW_WITH("CWUIThread::SetParam")
}

void CWUIThread::CheckAnswer(const CWGetSetData& request, int dataType, bool holdsType,
                             const char* mismatchMessage) {
  if (request.GetDataType() != dataType || !holdsType) throw CJError(mismatchMessage);
}
