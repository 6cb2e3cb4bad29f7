/*
 * Checks CWThreadQueue by calling it directly, with no serving thread behind it. The fixture
 * initialises a new queue for each test, and several tests first move its ring positions forward
 * so that the messages under test wrap past the last entry. Numbered messages then go in, and
 * DrainParams shows which come out and in what order. Where a put has to wait, a second thread
 * makes it, and the test polls GetBlockedPutCount before it takes a message or closes the queue.
 */
#include "core/CWThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/CJError.h"
#include "core/CWGetSetData.h"
#include "core/threads/TestThread.h"

namespace {

// Takes every waiting item; GUI events are run and listed by the id -1.
std::vector<std::int64_t> DrainParams(CWThreadQueue& queue) {
  std::vector<std::int64_t> params;
  CWThreadMessage message;
  // RetrieveMessage returns false on an empty queue instead of waiting, which ends the loop. The
  // drained messages carry params of 0 or more, so -1 can only mean a GUI event.
  while (queue.RetrieveMessage(message)) {
    if (message.guiEvent) {
      message.guiEvent();
      params.push_back(-1);
    } else {
      params.push_back(message.param);
    }
  }
  return params;
}

std::vector<std::int64_t> Range(std::int64_t first, std::int64_t last) {
  std::vector<std::int64_t> values;
  for (std::int64_t v = first; v <= last; ++v) values.push_back(v);
  return values;
}

class CWThreadQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { queue_.Initialize(); }

  // Moves the ring's read and write positions forward by n without leaving anything behind.
  void Advance(int n) {
    // The puts all come before the drain, so n must not exceed the capacity unless this thread
    // owns the queue; the extra put would wait for a take that only this thread makes.
    for (int k = 0; k < n; ++k) queue_.PutMessage(1, 0);
    ASSERT_EQ(DrainParams(queue_).size(), static_cast<std::size_t>(n));
  }

  CWThreadQueue queue_;
};

TEST(CWThreadQueueUninitialised, PutThrowsTheCodingError) {
  CWThreadQueue queue;
  try {
    queue.PutMessage(7, 1);
    FAIL() << "put into an uninitialised queue succeeded";
  } catch (const CJError& error) {
    EXPECT_EQ(error.GetMessage(), "Coding error: Initialize() must be called first.");
    EXPECT_EQ(error.GetCallStack(), "CWThreadQueue::PutMessage\n");
  }
  CWThreadMessage message;
  EXPECT_FALSE(queue.RetrieveMessage(message));
  EXPECT_FALSE(queue.PostGuiEvent([] {}));
}

TEST_F(CWThreadQueueTest, StaysFirstInFirstOutAcrossTheWrap) {
  // The queue is kept between rounds, so the offsets add up. A fill of 30 ends at the entry where
  // it began, so the fills start at entries 0, 1, 18 and 17.
  for (const int start : {0, 1, 17, 29}) {
    SCOPED_TRACE(start);
    Advance(start);
    for (int k = 1; k <= CWThreadQueue::kCapacity; ++k) queue_.PutMessage(7, k);
    EXPECT_EQ(queue_.GetCount(), CWThreadQueue::kCapacity);
    EXPECT_EQ(DrainParams(queue_), Range(1, CWThreadQueue::kCapacity));
    EXPECT_EQ(queue_.GetCount(), 0);
  }
}

TEST_F(CWThreadQueueTest, ThirtyFirstPutWaitsForATakeAndKeepsTheOrder) {
  Advance(11);
  for (int k = 1; k <= CWThreadQueue::kCapacity; ++k) queue_.PutMessage(7, k);
  std::atomic<bool> putReturned{false};
  std::thread putter([&] {
    queue_.PutMessage(7, 31);
    putReturned = true;
  });
  // A count of 1 shows that the putter has reached its wait, so the next checks do not pass merely
  // because it has not run yet.
  ASSERT_TRUE(WaitUntil([&] { return queue_.GetBlockedPutCount() == 1; }));
  EXPECT_FALSE(putReturned);
  EXPECT_EQ(queue_.GetCount(), CWThreadQueue::kCapacity);

  CWThreadMessage first;
  // Frees the entry the putter needs, so it must come before the join, which would otherwise not
  // return.
  ASSERT_TRUE(queue_.RetrieveMessage(first));
  EXPECT_EQ(first.param, 1);
  putter.join();
  EXPECT_TRUE(putReturned);
  EXPECT_EQ(DrainParams(queue_), Range(2, 31));
}

TEST_F(CWThreadQueueTest, RemovesFromAWrappedRingAndKeepsTheRest) {
  Advance(25);  // the ten messages below occupy entries 25..29 and 0..4
  for (int k = 0; k < 10; ++k) queue_.PutMessage(20 + k, k);
  queue_.PutMessage(23, 99);  // a second message with id 23, after the first

  // A hit also takes the message out. Id 27 is at 25 + 7 = 32, which wraps to entry 2.
  EXPECT_TRUE(queue_.IsMessageInQueue(27));  // entry 2, past the end of the ring
  EXPECT_TRUE(queue_.IsMessageInQueue(23));  // removes the oldest of the two
  EXPECT_FALSE(queue_.IsMessageInQueue(42));
  EXPECT_EQ(queue_.GetCount(), 9);
  queue_.PutMessage(40, 100);  // the write position moved back with the removals
  // Params 7 and 3 left with ids 27 and 23; the second message with id 23 keeps its place as 99.
  EXPECT_EQ(DrainParams(queue_), (std::vector<std::int64_t>{0, 1, 2, 4, 5, 6, 8, 9, 99, 100}));
}

TEST_F(CWThreadQueueTest, RemovingTheOnlyMessageEmptiesTheQueue) {
  Advance(29);
  queue_.PutMessage(34);
  EXPECT_TRUE(queue_.IsMessageInQueue(34));
  EXPECT_FALSE(queue_.IsMessageInQueue(34));
  EXPECT_EQ(queue_.GetCount(), 0);
  CWThreadMessage message;
  EXPECT_FALSE(queue_.RetrieveMessage(message));
  queue_.PutMessage(7, 5);
  EXPECT_EQ(DrainParams(queue_), (std::vector<std::int64_t>{5}));
}

TEST_F(CWThreadQueueTest, GuiEventsAreUnboundedAndKeepArrivalOrder) {
  queue_.PutMessage(7, 1);
  // Only this thread drains the queue, so events that counted against the capacity of 30 would
  // stall here; 60 go in.
  for (int k = 0; k < 2 * CWThreadQueue::kCapacity; ++k) ASSERT_TRUE(queue_.PostGuiEvent([] {}));
  queue_.PutMessage(7, 2);
  std::vector<std::int64_t> expected{1};
  expected.insert(expected.end(), 2 * CWThreadQueue::kCapacity, -1);
  expected.push_back(2);
  EXPECT_EQ(DrainParams(queue_), expected);
}

TEST_F(CWThreadQueueTest, OwnersPutsNeverWait) {
  // Makes this thread the owner. Without it the 31st put below would wait for a take that no other
  // thread makes.
  queue_.BindToCallingThread();
  Advance(7);
  for (int k = 1; k <= 3 * CWThreadQueue::kCapacity; ++k) queue_.PutMessage(34, k);
  EXPECT_EQ(queue_.GetCount(), 3 * CWThreadQueue::kCapacity);
  // Removes only the oldest message with id 34, param 1, which leaves 2 to 90.
  EXPECT_TRUE(queue_.IsMessageInQueue(34));
  EXPECT_EQ(DrainParams(queue_), Range(2, 3 * CWThreadQueue::kCapacity));
}

TEST_F(CWThreadQueueTest, CloseAnswersWaitingRequestsAndRefusesPuts) {
  // 29 messages and one request fill the queue, so the putter's message has to wait.
  for (int k = 0; k < CWThreadQueue::kCapacity - 1; ++k) queue_.PutMessage(7, k);
  auto request = std::make_shared<CWGetSetData>(1, 0);
  queue_.PutRequest(2, request);
  std::thread putter([&] {
    try {
      queue_.PutMessage(7, 31);
      ADD_FAILURE() << "put into a closed queue succeeded";
    } catch (const CJError& error) {
      EXPECT_EQ(error.GetMessage(), kThreadEndedMessage);
    }
  });
  ASSERT_TRUE(WaitUntil([&] { return queue_.GetBlockedPutCount() == 1; }));

  queue_.Close();
  putter.join();
  // The zero wait leaves no time for a late answer: Close must have failed the request before it
  // returned.
  request->WaitForDone(std::chrono::milliseconds(0));
  ASSERT_NE(request->GetError(), nullptr);
  EXPECT_EQ(request->GetError()->GetMessage(), kThreadEndedMessage);
  EXPECT_TRUE(queue_.IsClosed());
  EXPECT_EQ(queue_.GetCount(), 0);
  EXPECT_FALSE(queue_.PostGuiEvent([] {}));
  EXPECT_THROW(queue_.PutMessage(7), CJError);
  CWThreadMessage message;
  EXPECT_FALSE(queue_.WaitForMessage(message));
}

}  // namespace

TEST_F(CWThreadQueueTest, ATimedMessageWaitsForItsTimeWhileOthersAreServed) {
  queue_.BindToCallingThread();
  // Due well after the wait limit: the message waiting meanwhile is handed out without waiting for it.
  auto start = std::chrono::steady_clock::now();
  // Due after 40 s, so a queue that held back message 2 for it would break the 20 s check below.
  queue_.PutMessageAt(34, start + 2 * kTestWaitLimit);
  queue_.PutMessage(2, 5);
  CWThreadMessage message;
  ASSERT_TRUE(queue_.WaitForMessage(message));
  EXPECT_EQ(message.id, 2);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kTestWaitLimit);
  // A later time replaces it; it arrives at that time and not before.
  start = std::chrono::steady_clock::now();
  queue_.PutMessageAt(34, start + std::chrono::milliseconds(60));
  ASSERT_TRUE(queue_.WaitForMessage(message));
  EXPECT_EQ(message.id, 34);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
  // Removed before its time, it never arrives.
  queue_.PutMessageAt(34, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
  EXPECT_TRUE(queue_.IsMessageInQueue(34));
  EXPECT_FALSE(queue_.IsMessageInQueue(34));
  queue_.PutMessage(3, 0);
  ASSERT_TRUE(queue_.WaitForMessage(message));
  EXPECT_EQ(message.id, 3);
  EXPECT_FALSE(queue_.RetrieveMessage(message));
}
