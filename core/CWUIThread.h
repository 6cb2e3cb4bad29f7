#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

#include "core/CJError.h"
#include "core/CJStopFlag.h"
#include "core/CWGetSetData.h"
#include "core/CWParamKey.h"
#include "core/CWThreadQueue.h"
#include "core/ThreadMessages.h"

class CJAppSettings;
class CWWindowPort;

inline constexpr char kUnhandledMessageMessage[] = "Unhandled message in thread queue.";
inline constexpr char kSelfRequestMessage[] =
    "Coding error: a thread cannot wait for a request to itself.";
// The request time limit of the GUI thread: a dialog reports a busy or hung worker instead of freezing.
inline constexpr std::chrono::milliseconds kGuiRequestTimeLimit{10000};

// Base of every long-lived thread: a std::thread that serves its CWThreadQueue, one message or GUI
// event per loop turn, until MSG_QUIT. The first turn posts WM_THREAD_STARTED to the main window.
// Any thread may send it get and set requests (GetParam, SetParam, SetParamInOut, SetParamNoWait),
// which it serves on its own thread through the OnMsg* handlers.
//
// A thread class overrides the handlers of the ids it serves (an id it does not serve is reported
// as "Unhandled message in thread queue.", and a waiting request for it fails with that error),
// closes each handler's try with CJ_RETHROW_WITH("Class::Method"), and calls Shutdown() in its own
// destructor when its handlers use its own members.
class CWUIThread {
 public:
  // className names the thread class in error trails ("CWKroEngineThread" gives
  // "CWKroEngineThread::OnIdle").
  explicit CWUIThread(std::string className);
  CWUIThread(const CWUIThread&) = delete;
  CWUIThread& operator=(const CWUIThread&) = delete;
  // Ends the thread if it still runs (see Shutdown).
  virtual ~CWUIThread();

  // Initialises the queue and starts the thread, which posts its messages to mainWindow (it must
  // outlive the thread). Throws when called twice or when no thread can be created.
  void Start(CWWindowPort& mainWindow);
  // Waits until the thread has ended (after MSG_QUIT). Not from the thread itself.
  void Join();
  // Join with a bound: waits at most bound for the thread to end; false when it still runs (it is
  // then neither joined nor safe to delete). True at once for a thread that never started. A
  // stand-in may answer as a thread that takes longer to end would, without taking that long.
  [[nodiscard]] virtual bool JoinFor(std::chrono::milliseconds bound);
  // Asks the thread to quit unless it has already ended, and joins it.
  void Shutdown();

  // Puts a message into the thread's queue (see CWThreadQueue::PutMessage); a full queue is waited
  // on no longer than the calling thread's request time limit. A message that ends the thread's
  // long work (EndsLongWork) raises its stop flag first, so that the work ends before it is served.
  void PutMessage(int id, std::int64_t param = 0) {
    if (EndsLongWork(id)) stopFlag_.Raise();
    queue_.PutMessage(id, param, PutDeadline());
  }
  // Raises the stop flag from any thread: for a request that travels as a GUI event, which the
  // thread serves only after its work.
  void RaiseStopFlag() { stopFlag_.Raise(); }
  // Puts MSG_SAVE_SETTINGS or MSG_RECALL_SETTINGS with the settings store.
  void PutMessage(int id, CJAppSettings& settings) {
    queue_.PutMessage(id, settings, PutDeadline());
  }
  // Forwards an event from the GUI thread; it runs on this thread in arrival order among the queue's
  // messages. Never waits; false when the thread has ended (the event is dropped).
  bool PostGuiEvent(std::function<void()> event) { return queue_.PostGuiEvent(std::move(event)); }

  // Waiting requests sent from the calling thread from now on give up after this time (zero, the
  // default, waits without limit); the time counts from the put, so a full queue uses it up too, and
  // puts without a wait (messages, SetParamNoWait) wait no longer for a free entry. A request given up
  // on after its put stays queued and is still served; its error then goes to the receiver's Report.
  // Meant for the GUI thread, which must not hang on a busy worker.
  static void SetRequestTimeLimitOfCallingThread(std::chrono::milliseconds limit);

  // Sends MSG_SET_PARAM with an owned copy of value (moved when it is an rvalue) and waits until the
  // thread has served it; throws what the server raised. Value kinds and codes: CWGetSetKind.
  template <CWNotParamKey T>
  void SetParam(T&& value, int paramId, int index = 0);

  // A SetParam already in the receiver's queue whose answer the sender awaits later, so that one
  // sender hands a snapshot to several threads at once and waits once for all of them.
  class PendingSet {
   public:
    // Waits until the receiver has served the set; throws what it raised, as SetParam does.
    void Wait();
    // True once Wait gave up at the calling thread's time limit: the set stays queued, the receiver
    // still serves it and reports its error itself.
    [[nodiscard]] bool IsAbandoned() const { return request_->IsAbandoned(); }

   private:
    friend class CWUIThread;
    PendingSet(std::shared_ptr<CWGetSetData> request, CWThreadQueue::Clock::time_point deadline)
        : request_(std::move(request)), deadline_(deadline) {}
    std::shared_ptr<CWGetSetData> request_;
    CWThreadQueue::Clock::time_point deadline_;
  };
  // Puts the set as SetParam does and returns at once.
  template <CWNotParamKey T>
  [[nodiscard]] PendingSet BeginSetParam(T&& value, int paramId, int index = 0);
  // As SetParam, but the record travels moved and comes back as the server left it (a read request,
  // an acquisition to fill). After a time-out the record is left moved-from.
  template <CWNotParamKey T>
  void SetParamInOut(T& record, int paramId, int index = 0);
  // Sends MSG_SET_PARAM_NO_WAIT with an owned copy of value and returns at once; the server reports
  // its own errors.
  template <CWNotParamKey T>
  void SetParamNoWait(T&& value, int paramId, int index = 0);
  // As SetParamNoWait, but through the channel of GUI events (PostGuiEvent): never waits, not even on
  // a full queue, and is served in arrival order among the queue's messages, so a message put after
  // it is served after it. False when the thread has ended (the request is dropped).
  template <CWNotParamKey T>
  bool PostParamNoWait(T&& value, int paramId, int index = 0);
  // Sends MSG_GET_PARAM and waits; out receives the server's owned copy. Throws the server's error, or
  // the kind's mismatch message when the server answered another type (out unchanged).
  template <CWNotParamKey T>
  void GetParam(T& out, int paramId, int index = 0);
  // As GetParam, but a server that answered with no value at all (it holds no such record) gives
  // false and leaves out unchanged.
  template <CWNotParamKey T>
  [[nodiscard]] bool GetParamIfAny(T& out, int paramId, int index = 0);

  // The same requests through a typed key: the value is of the key's type, or the compiler refuses
  // the call; the request carries the key's id and index, as an id-based one does.
  template <class T, CWParamValueFor<T> V>
  void SetParam(CWParamKey<T> key, V&& value) {
    SetParam(ParamValueOf<T>(std::forward<V>(value)), key.id, key.index);
  }
  template <class T, CWParamValueFor<T> V>
  void SetParamNoWait(CWParamKey<T> key, V&& value) {
    SetParamNoWait(ParamValueOf<T>(std::forward<V>(value)), key.id, key.index);
  }
  template <class T>
  void GetParam(CWParamKey<T> key, T& out) {
    GetParam(out, key.id, key.index);
  }
  template <class T>
  [[nodiscard]] bool GetParamIfAny(CWParamKey<T> key, T& out) {
    return GetParamIfAny(out, key.id, key.index);
  }
  // The key's value as the server holds it.
  template <class T>
  [[nodiscard]] T GetParam(CWParamKey<T> key) {
    T value{};
    GetParam(value, key.id, key.index);
    return value;
  }

 protected:
  // Runs on the thread before its loop (creates the worker object). An error is reported and ends
  // the thread.
  virtual void InitInstance() {}
  // Runs on the thread after its loop (deletes the worker object, destroys windows).
  virtual void ExitInstance() {}
  // Serve MSG_GET_PARAM, MSG_SET_PARAM and MSG_SET_PARAM_NO_WAIT. A get answers with
  // request.SetValue; an error thrown here travels back to a waiting sender. A handler may call
  // request.Complete() early to let the sender go on while it finishes its work.
  virtual void OnMsgGetParam(CWGetSetData& request);
  virtual void OnMsgSetParam(CWGetSetData& request);
  virtual void OnMsgSetParamNoWait(CWGetSetData& request);
  // Serve MSG_SAVE_SETTINGS and MSG_RECALL_SETTINGS (default: no keys). The base then posts
  // WM_SAVE_SETTINGS_DONE or WM_RECALL_SETTINGS_DONE, also after an error, unless IsInSettingsChain
  // is false.
  virtual void OnMsgSaveSettings(CJAppSettings& settings);
  virtual void OnMsgRecallSettings(CJAppSettings& settings);
  // False for a thread that accepts the settings messages without answering the settings chain.
  [[nodiscard]] virtual bool IsInSettingsChain() const { return true; }
  // Serves every other id (7 and above).
  virtual void OnThreadMessage(const CWThreadMessage& message);
  // Where the loop's errors end; ReportError unless overridden.
  virtual void Report(const CJError& error);

  // The messages whose put ends the thread's long work early: MSG_QUIT, and those a thread adds.
  [[nodiscard]] virtual bool EndsLongWork(int id) const { return id == MSG_QUIT; }
  // What the thread's long work looks at between its pieces; the owner lowers it once it has served
  // what raised it.
  [[nodiscard]] const CJStopFlag& StopFlag() const { return stopFlag_; }
  void LowerStopFlag() { stopFlag_.Lower(); }
  // Owner: serves the requests at the head of the queue whose ids are among ids, in their order, up to
  // the first other message or event; for a thread between two pieces of a long work, whose requests
  // would otherwise wait for its end (a set served there must leave the work alone, or the work must
  // end after it). A waiting request's error goes back to its sender, any other to Report.
  void ServeWaitingRequests(std::initializer_list<int> ids);
  // Owner: removes the oldest waiting message with this id (the engine drops stale continues).
  bool IsMessageInQueue(int id) { return queue_.IsMessageInQueue(id); }
  // Owner: a message to itself that arrives at due unless removed first (see CWThreadQueue).
  void PutMessageAt(int id, std::chrono::steady_clock::time_point due) { queue_.PutMessageAt(id, due); }
  // The main window given to Start.
  [[nodiscard]] CWWindowPort& MainWindow() const { return *mainWindow_; }
  // "<thread class>::<method>", for error trails.
  [[nodiscard]] std::string Trail(const char* method) const { return className_ + "::" + method; }

 private:
  void Run();
  // One loop turn: the start notice once, then one message or event. False after MSG_QUIT.
  bool OnIdle();
  bool Dispatch(const CWThreadMessage& message);
  void ServeWaiting(const CWThreadMessage& message, void (CWUIThread::*handler)(CWGetSetData&),
                    const char* handlerName);
  void ServeSettings(const CWThreadMessage& message, void (CWUIThread::*handler)(CJAppSettings&),
                     unsigned doneMessage, const char* handlerName);
  // When a put from the calling thread gives up waiting for a free queue entry.
  static CWThreadQueue::Clock::time_point PutDeadline();
  // A new request carrying value.
  template <class T>
  static std::shared_ptr<CWGetSetData> MakeRequest(T&& value, int paramId, int index);
  // Puts the request and waits for its completion; throws a copy of the server's error.
  void SendAndWait(int messageId, const std::shared_ptr<CWGetSetData>& request);
  // Puts a waiting request; returns the put's deadline, from which the wait takes what is left.
  CWThreadQueue::Clock::time_point Send(int messageId, const std::shared_ptr<CWGetSetData>& request);
  static void AwaitAnswer(CWGetSetData& request, CWThreadQueue::Clock::time_point deadline);
  // Throws the get's mismatch message unless the answer has the kind's code and type.
  static void CheckAnswer(const CWGetSetData& request, int dataType, bool holdsType,
                          const char* mismatchMessage);

  const std::string className_;
  CWThreadQueue queue_;
  CJStopFlag stopFlag_;
  CWWindowPort* mainWindow_ = nullptr;
  std::thread thread_;
  bool startNoticeSent_ = false;
  std::mutex endLock_;
  std::condition_variable endSignal_;
  bool ended_ = false;  // the thread function has returned
};

template <class T>
std::shared_ptr<CWGetSetData> CWUIThread::MakeRequest(T&& value, int paramId, int index) {
  auto request = std::make_shared<CWGetSetData>(paramId, index);
  request->SetValue(std::forward<T>(value));
  return request;
}

template <CWNotParamKey T>
void CWUIThread::SetParam(T&& value, int paramId, int index) {
  static_assert(!CWGetSetKindOf<T>::kFilledByServer, "send this record with SetParamInOut");
  try {
    SendAndWait(MSG_SET_PARAM, MakeRequest(std::forward<T>(value), paramId, index));
  }
  CJ_RETHROW_WITH("CWUIThread::SetParam")
}

template <CWNotParamKey T>
CWUIThread::PendingSet CWUIThread::BeginSetParam(T&& value, int paramId, int index) {
  static_assert(!CWGetSetKindOf<T>::kFilledByServer, "send this record with SetParamInOut");
  try {
    std::shared_ptr<CWGetSetData> request = MakeRequest(std::forward<T>(value), paramId, index);
    const CWThreadQueue::Clock::time_point deadline = Send(MSG_SET_PARAM, request);
    return PendingSet(std::move(request), deadline);
  }
  CJ_RETHROW_WITH("CWUIThread::SetParam")
}

template <CWNotParamKey T>
void CWUIThread::SetParamInOut(T& record, int paramId, int index) {
  using Stored = typename CWGetSetKind<T>::Stored;
  static_assert(std::is_same_v<Stored, T>, "SetParamInOut carries records");
  try {
    const std::shared_ptr<CWGetSetData> request = MakeRequest(std::move(record), paramId, index);
    try {
      SendAndWait(MSG_SET_PARAM, request);
    } catch (const CJError&) {
      // Unless the sender gave up, nobody else holds the record any more: give it back.
      if (!request->IsAbandoned()) record = request->TakeValue<Stored>();
      throw;
    }
    record = request->TakeValue<Stored>();
  }
  CJ_RETHROW_WITH("CWUIThread::SetParam")
}

template <CWNotParamKey T>
void CWUIThread::SetParamNoWait(T&& value, int paramId, int index) {
  static_assert(!CWGetSetKindOf<T>::kFilledByServer, "send this record with SetParamInOut");
  try {
    queue_.PutRequest(MSG_SET_PARAM_NO_WAIT, MakeRequest(std::forward<T>(value), paramId, index),
                      PutDeadline());
  }
  CJ_RETHROW_WITH("CWUIThread::SetParamNoWait")
}

template <CWNotParamKey T>
bool CWUIThread::PostParamNoWait(T&& value, int paramId, int index) {
  static_assert(!CWGetSetKindOf<T>::kFilledByServer, "send this record with SetParamInOut");
  std::shared_ptr<CWGetSetData> request = MakeRequest(std::forward<T>(value), paramId, index);
  // Served as MSG_SET_PARAM_NO_WAIT is: an error travels on to the loop, which reports it.
  return queue_.PostGuiEvent([this, request = std::move(request)] { OnMsgSetParamNoWait(*request); });
}

template <CWNotParamKey T>
void CWUIThread::GetParam(T& out, int paramId, int index) {
  if (!GetParamIfAny(out, paramId, index)) {
    throw CJError(CWGetSetKind<T>::kMismatchMessage, "CWUIThread::GetParam");
  }
}

template <CWNotParamKey T>
bool CWUIThread::GetParamIfAny(T& out, int paramId, int index) {
  using Kind = CWGetSetKind<T>;
  using Stored = typename Kind::Stored;
  static_assert(std::is_same_v<Stored, T>, "GetParam receives std::string for texts");
  try {
    auto request = std::make_shared<CWGetSetData>(paramId, index);
    SendAndWait(MSG_GET_PARAM, request);
    if (request->GetDataType() == GSD_NONE) return false;
    CheckAnswer(*request, Kind::kDataType, request->Holds<Stored>(), Kind::kMismatchMessage);
    out = request->TakeValue<Stored>();
    return true;
  }
  CJ_RETHROW_WITH("CWUIThread::GetParam")
}
