#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class CJAppSettings;
class CWGetSetData;

inline constexpr char kQueueNotInitializedMessage[] =
    "Coding error: Initialize() must be called first.";
inline constexpr char kThreadEndedMessage[] = "The receiving thread has ended.";

// One message of a thread's queue, or one event forwarded by the GUI thread.
struct CWThreadMessage {
  int id = 0;                                // ThreadMessageId; 0 for a GUI event
  std::int64_t param = 0;                    // flag, file slot or dialog number
  std::shared_ptr<CWGetSetData> request;     // MSG_GET_PARAM, MSG_SET_PARAM, MSG_SET_PARAM_NO_WAIT
  CJAppSettings* settings = nullptr;         // MSG_SAVE_SETTINGS, MSG_RECALL_SETTINGS; not owned
  std::function<void()> guiEvent;            // an event forwarded by the GUI thread, run by the owner
};

// The inbox of one thread: a ring of 30 messages that any thread may put into, beside an unbounded
// channel for events that the GUI thread forwards. Only the owning thread takes, one item at a time,
// in the order in which messages and events arrived. A put from another thread waits while 30
// messages wait; the owner's own puts never wait (the ring grows for them). Once closed (the owner
// has ended), puts fail and waiting requests are answered with an error.
class CWThreadQueue {
 public:
  using Clock = std::chrono::steady_clock;
  // Messages that another thread may have waiting before its put waits.
  static constexpr int kCapacity = 30;
  // A put with this deadline waits as long as the ring stays full.
  static constexpr Clock::time_point kNoDeadline = Clock::time_point::max();

  CWThreadQueue() = default;
  CWThreadQueue(const CWThreadQueue&) = delete;
  CWThreadQueue& operator=(const CWThreadQueue&) = delete;
  // Answers the requests that still wait (see Close).
  ~CWThreadQueue();

  // Empties the queue and puts it in service with 30 entries; before it, every put throws.
  void Initialize();
  // Makes the calling thread the owner: the only taker, whose puts never wait.
  void BindToCallingThread();
  // True when the calling thread is the owner.
  [[nodiscard]] bool IsCallingThreadOwner() const;

  // Appends a message; waits while the ring is full unless the caller is the owner. A ring still full
  // at the deadline throws kWaitFailedMessage (nothing appended), so a caller with a request time
  // limit never hangs on a busy thread.
  void PutMessage(int id, std::int64_t param = 0, Clock::time_point deadline = kNoDeadline);
  // Appends MSG_SAVE_SETTINGS or MSG_RECALL_SETTINGS with the settings store, which must outlive it.
  void PutMessage(int id, CJAppSettings& settings, Clock::time_point deadline = kNoDeadline);
  // Appends a get or set request.
  void PutRequest(int id, std::shared_ptr<CWGetSetData> request,
                  Clock::time_point deadline = kNoDeadline);
  // Appends a GUI event; never waits. False when the queue is closed (the event is dropped).
  bool PostGuiEvent(std::function<void()> event);

  // Owner: takes the oldest message or event; false when nothing waits.
  bool RetrieveMessage(CWThreadMessage& out);
  // Owner: as RetrieveMessage, waiting until something arrives; false once the queue is closed.
  bool WaitForMessage(CWThreadMessage& out);
  // Owner: as RetrieveMessage, but only when the oldest item is a message with this id; false, with
  // nothing taken, otherwise.
  bool RetrieveMessageIf(int id, CWThreadMessage& out);
  // The id of the oldest item when it is a message; none when nothing waits or a GUI event is older.
  [[nodiscard]] std::optional<int> OldestMessageId() const;
  // Owner: removes the oldest waiting message with this id; false (nothing changed) when none waits.
  // Meant for messages without a request (a removed request would never be answered). A timed
  // message (PutMessageAt) with this id counts as waiting.
  bool IsMessageInQueue(int id);
  // Owner: a message to itself that WaitForMessage hands out once the time has come and nothing else
  // waits, so that the owner serves other messages until then instead of sleeping. One at a time: a
  // later call replaces it.
  void PutMessageAt(int id, std::chrono::steady_clock::time_point due);

  // Owner: ends service. Waiting requests fail with kThreadEndedMessage, other waiting messages and
  // events are dropped, blocked and later puts throw that error.
  void Close();
  // True once Close was called.
  [[nodiscard]] bool IsClosed() const;

  // Messages waiting in the ring (GUI events not counted).
  [[nodiscard]] int GetCount() const;
  // Puts from other threads that are waiting for a free entry.
  [[nodiscard]] int GetBlockedPutCount() const;

 private:
  struct Entry {
    CWThreadMessage message;
    std::uint64_t arrival = 0;
  };

  void Put(CWThreadMessage message, Clock::time_point deadline);
  // The oldest item under the held lock when it is a message of the ring; null otherwise.
  [[nodiscard]] const Entry* OldestMessageLocked() const;
  // Takes the oldest item under the held lock; false when nothing waits.
  bool TakeLocked(CWThreadMessage& out);
  void GrowLocked();
  void ThrowIfClosedLocked() const;
  // Moves every waiting message and event out, so that they are answered or freed without the lock.
  std::vector<Entry> DrainLocked();
  static void AnswerEnded(std::vector<Entry>& drained);

  mutable std::mutex lock_;
  std::condition_variable messageArrived_;
  std::condition_variable entryFreed_;
  std::vector<Entry> ring_;  // empty until Initialize
  int readIndex_ = 0;
  int writeIndex_ = 0;
  int count_ = 0;
  std::deque<Entry> guiEvents_;
  std::optional<int> timedId_;  // the id of PutMessageAt's message, while one waits
  std::chrono::steady_clock::time_point timedDue_;
  std::uint64_t nextArrival_ = 0;
  std::thread::id owner_;
  int blockedPuts_ = 0;
  bool closed_ = false;
};
