/*
 * Passes messages from any thread to one owner through a ring and a deque that share one mutex and
 * one arrival counter. Taking compares the arrival numbers at the two fronts, so both streams come
 * out merged in order of arrival. messageArrived_ wakes the owner, entryFreed_ the blocked puts.
 * Methods ending in Locked need lock_ to be held by the caller. Initialize must size the ring
 * before the first put.
 */
#include "core/CWThreadQueue.h"

#include <utility>

#include "core/CJError.h"
#include "core/CWGetSetData.h"

CWThreadQueue::~CWThreadQueue() { Close(); }

void CWThreadQueue::Initialize() {
  std::vector<Entry> drained;
  {
    const std::lock_guard hold(lock_);
    // Draining walks the old ring and sets count and indices to 0, so it must come before the ring
    // is replaced.
    drained = DrainLocked();
    ring_.assign(kCapacity, Entry{});
    closed_ = false;
  }
  AnswerEnded(drained);
}

void CWThreadQueue::BindToCallingThread() {
  const std::lock_guard hold(lock_);
  // Until this runs, owner_ equals no running thread's id, so every put counts as foreign and may
  // wait.
  owner_ = std::this_thread::get_id();
}

bool CWThreadQueue::IsCallingThreadOwner() const {
  const std::lock_guard hold(lock_);
  return owner_ == std::this_thread::get_id();
}

void CWThreadQueue::PutMessage(int id, std::int64_t param, Clock::time_point deadline) {
  CWThreadMessage message;
  message.id = id;
  message.param = param;
  Put(std::move(message), deadline);
}

void CWThreadQueue::PutMessage(int id, CJAppSettings& settings, Clock::time_point deadline) {
  CWThreadMessage message;
  message.id = id;
  message.settings = &settings;
  Put(std::move(message), deadline);
}

void CWThreadQueue::PutRequest(int id, std::shared_ptr<CWGetSetData> request,
                               Clock::time_point deadline) {
  CWThreadMessage message;
  message.id = id;
  message.request = std::move(request);
  Put(std::move(message), deadline);
}

void CWThreadQueue::Put(CWThreadMessage message, Clock::time_point deadline) {
  std::unique_lock hold(lock_);
  if (ring_.empty()) throw CJError(kQueueNotInitializedMessage, "CWThreadQueue::PutMessage");
  ThrowIfClosedLocked();
  if (owner_ == std::this_thread::get_id()) {
    // Only the owner empties the ring, so waiting here would never end.
    if (count_ == static_cast<int>(ring_.size())) GrowLocked();
  } else if (count_ >= kCapacity) {
    // Foreign puts are held to kCapacity, not to the ring's size: when the owner has grown the
    // ring to 60, they still wait until fewer than 30 messages remain.
    const auto entryFree = [this] { return closed_ || count_ < kCapacity; };
    bool freed = true;
    // Raised before the wait releases the lock, because takers notify entryFreed_ only while this
    // count is above 0.
    ++blockedPuts_;
    if (deadline == kNoDeadline) {
      entryFreed_.wait(hold, entryFree);
    } else {
      freed = entryFreed_.wait_until(hold, deadline, entryFree);
    }
    --blockedPuts_;
    // Close also ends the wait, so closing is tested first and reported as an ended thread, not as
    // a time-out.
    ThrowIfClosedLocked();
    if (!freed) throw CJError(kWaitFailedMessage, "CWThreadQueue::PutMessage");
  }
  Entry& entry = ring_[static_cast<std::size_t>(writeIndex_)];
  entry.message = std::move(message);
  entry.arrival = nextArrival_++;
  writeIndex_ = (writeIndex_ + 1) % static_cast<int>(ring_.size());
  ++count_;
  hold.unlock();
  messageArrived_.notify_one();
}

bool CWThreadQueue::PostGuiEvent(std::function<void()> event) {
  const std::lock_guard hold(lock_);
  // The ring is empty until Initialize; an event posted before that is refused with false, where
  // Put would throw.
  if (closed_ || ring_.empty()) return false;
  Entry entry;
  entry.message.guiEvent = std::move(event);
  entry.arrival = nextArrival_++;
  guiEvents_.push_back(std::move(entry));
  messageArrived_.notify_one();
  return true;
}

bool CWThreadQueue::RetrieveMessage(CWThreadMessage& out) {
  const std::lock_guard hold(lock_);
  return TakeLocked(out);
}

bool CWThreadQueue::RetrieveMessageIf(int id, CWThreadMessage& out) {
  const std::lock_guard hold(lock_);
  const Entry* oldest = OldestMessageLocked();
  return oldest != nullptr && oldest->message.id == id && TakeLocked(out);
}

std::optional<int> CWThreadQueue::OldestMessageId() const {
  const std::lock_guard hold(lock_);
  const Entry* oldest = OldestMessageLocked();
  if (oldest == nullptr) return std::nullopt;
  return oldest->message.id;
}

const CWThreadQueue::Entry* CWThreadQueue::OldestMessageLocked() const {
  if (count_ == 0) return nullptr;
  const Entry& entry = ring_[static_cast<std::size_t>(readIndex_)];
  // With arrival 7 at the ring's front and 5 at the events' front, the event is older and the
  // result is null.
  return guiEvents_.empty() || entry.arrival < guiEvents_.front().arrival ? &entry : nullptr;
}

bool CWThreadQueue::WaitForMessage(CWThreadMessage& out) {
  std::unique_lock hold(lock_);
  const auto arrived = [this] { return closed_ || count_ > 0 || !guiEvents_.empty(); };
  // The predicate holds at once while anything waits, so even an overdue timed message lets other
  // items go first.
  if (!timedId_) {
    messageArrived_.wait(hold, arrived);
  } else if (!messageArrived_.wait_until(hold, timedDue_, arrived)) {
    out = CWThreadMessage{};
    // Clearing the id hands the timed message out once only.
    out.id = *std::exchange(timedId_, std::nullopt);
    return true;
  }
  return !closed_ && TakeLocked(out);
}

void CWThreadQueue::PutMessageAt(int id, std::chrono::steady_clock::time_point due) {
  const std::lock_guard hold(lock_);
  timedId_ = id;
  timedDue_ = due;
}

bool CWThreadQueue::TakeLocked(CWThreadMessage& out) {
  const bool fromRing =
      count_ > 0 && (guiEvents_.empty() ||
                     ring_[static_cast<std::size_t>(readIndex_)].arrival < guiEvents_.front().arrival);
  if (fromRing) {
    Entry& entry = ring_[static_cast<std::size_t>(readIndex_)];
    // The slot is left with an empty message, so the ring keeps no share in the request.
    out = std::exchange(entry.message, CWThreadMessage{});
    readIndex_ = (readIndex_ + 1) % static_cast<int>(ring_.size());
    --count_;
    if (blockedPuts_ > 0) entryFreed_.notify_all();
    return true;
  }
  if (guiEvents_.empty()) return false;
  out = std::move(guiEvents_.front().message);
  guiEvents_.pop_front();
  return true;
}

bool CWThreadQueue::IsMessageInQueue(int id) {
  const std::lock_guard hold(lock_);
  if (timedId_ == id) {
    timedId_.reset();
    return true;
  }
  // The size is 0 before Initialize, but count_ is then 0 too, so the modulo is never reached.
  const int size = static_cast<int>(ring_.size());
  auto at = [&](int k) -> Entry& { return ring_[static_cast<std::size_t>((readIndex_ + k) % size)]; };
  for (int k = 0; k < count_; ++k) {
    if (at(k).message.id != id) continue;
    // Later entries move up one slot, which keeps their order. With size 30, readIndex_ 28, four
    // entries and a match in slot 29, slots 0 and 1 move to 29 and 0, slot 1 is cleared and
    // writeIndex_ goes from 2 to 1. Adding size before the modulo lets writeIndex_ 0 wrap to 29.
    for (int later = k + 1; later < count_; ++later) at(later - 1) = std::move(at(later));
    at(count_ - 1) = Entry{};
    writeIndex_ = (writeIndex_ + size - 1) % size;
    --count_;
    if (blockedPuts_ > 0) entryFreed_.notify_all();
    return true;
  }
  return false;
}

void CWThreadQueue::Close() {
  std::vector<Entry> drained;
  {
    const std::lock_guard hold(lock_);
    // Closing and draining share one lock hold, so no put can slip in between and leave its
    // request unanswered.
    closed_ = true;
    timedId_.reset();
    drained = DrainLocked();
    messageArrived_.notify_all();
    entryFreed_.notify_all();
  }
  AnswerEnded(drained);
}

bool CWThreadQueue::IsClosed() const {
  const std::lock_guard hold(lock_);
  return closed_;
}

int CWThreadQueue::GetCount() const {
  const std::lock_guard hold(lock_);
  return count_;
}

int CWThreadQueue::GetBlockedPutCount() const {
  const std::lock_guard hold(lock_);
  return blockedPuts_;
}

void CWThreadQueue::GrowLocked() {
  // Entries are laid out anew from slot 0, since a wrapped ring cannot just be lengthened. For a
  // full ring of 30 with readIndex_ 5, slots 5 to 29 become 0 to 24, slots 0 to 4 become 25 to 29,
  // and writing goes on at 30.
  std::vector<Entry> grown(ring_.size() * 2);
  for (int k = 0; k < count_; ++k) {
    grown[static_cast<std::size_t>(k)] =
        std::move(ring_[static_cast<std::size_t>((readIndex_ + k) % static_cast<int>(ring_.size()))]);
  }
  ring_ = std::move(grown);
  readIndex_ = 0;
  writeIndex_ = count_;
}

void CWThreadQueue::ThrowIfClosedLocked() const {
  if (closed_) throw CJError(kThreadEndedMessage, "CWThreadQueue::PutMessage");
}

std::vector<CWThreadQueue::Entry> CWThreadQueue::DrainLocked() {
  std::vector<Entry> drained;
  drained.reserve(static_cast<std::size_t>(count_) + guiEvents_.size());
  CWThreadMessage message;
  while (TakeLocked(message)) drained.push_back(Entry{std::move(message), 0});
  readIndex_ = 0;
  writeIndex_ = 0;
  return drained;
}

void CWThreadQueue::AnswerEnded(std::vector<Entry>& drained) {
  for (Entry& entry : drained) {
    // Fail takes the request's own lock and wakes its sender, so callers run this after releasing
    // lock_. Its result can be ignored: false means that no sender waits for this error.
    if (entry.message.request) entry.message.request->Fail(CJError(kThreadEndedMessage));
  }
}
