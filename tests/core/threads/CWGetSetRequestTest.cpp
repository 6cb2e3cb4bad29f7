#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/CJError.h"
#include "core/CJRect.h"
#include "core/CWGetSetData.h"
#include "core/CWUIThread.h"
#include "core/ThreadMessages.h"
#include "support/ErrorExpectations.h"
#include "support/RecordingWindowPort.h"
#include "core/threads/TestThread.h"

namespace {

// A settings-like record with text and a buffer, to show that records come back as owned copies.
struct Record {
  int id = 0;
  std::string name;
  std::vector<double> values;
  friend bool operator==(const Record&, const Record&) = default;
};

enum Param : int {
  kBool = 1,
  kInt,
  kInt64,
  kFloat,
  kDouble,
  kText,
  kRect,
  kHandle,
  kRecord,
  kVector,
};

class CWGetSetRequestTest : public ::testing::Test {
 protected:
  CWGetSetRequestTest() : server_(&gate_) {
    server_.AddParam<bool>(kBool);
    server_.AddParam<int>(kInt);
    server_.AddParam<std::int64_t>(kInt64);
    server_.AddParam<float>(kFloat);
    server_.AddParam<double>(kDouble);
    server_.AddParam<std::string>(kText);
    server_.AddParam<CJRect>(kRect);
    server_.AddParam<TestThread*>(kHandle);
    server_.AddParam<Record>(kRecord);
    server_.AddParam<std::vector<int>>(kVector);
    server_.Start(port_);
  }

  // Sets value at (paramId, index), reads it back, and checks what the server saw.
  template <class T>
  void ExpectRoundTrip(int paramId, const T& value, int expectedCode) {
    for (const int index : {0, 5}) {
      SCOPED_TRACE(index);
      const std::size_t before = server_.Arrivals().size();
      server_.SetParam(value, paramId, index);
      // The sender returns only after the server has served the set.
      const std::vector<TestThread::Arrival> arrivals = server_.Arrivals();
      ASSERT_EQ(arrivals.size(), before + 1);
      EXPECT_EQ(arrivals.back().paramId, paramId);
      EXPECT_EQ(arrivals.back().index, index);
      EXPECT_EQ(arrivals.back().dataType, expectedCode);

      T out{};
      server_.GetParam(out, paramId, index);
      EXPECT_EQ(out, value);
      EXPECT_EQ(server_.Arrivals().back().index, index);
    }
    T untouched{};
    server_.GetParam(untouched, paramId, 1);
    EXPECT_EQ(untouched, T{});
  }

  // A get whose server answers a double: the kind's message, the out value unchanged.
  template <class T>
  void ExpectMismatch(T initial, const char* message) {
    T out = initial;
    try {
      server_.GetParam(out, TestThread::kParamAnswerDouble);
      ADD_FAILURE() << "no mismatch for " << message;
    } catch (const CJError& error) {
      EXPECT_EQ(error.GetMessage(), message);
      EXPECT_EQ(error.GetCallStack(), "CWUIThread::GetParam\n");
    }
    EXPECT_EQ(out, initial);
  }

  Gate gate_;
  RecordingWindowPort port_;
  TestThread server_;
};

TEST_F(CWGetSetRequestTest, EveryValueKindRoundTripsWithItsIndex) {
  ExpectRoundTrip(kBool, true, GSD_BOOL);
  ExpectRoundTrip(kInt, -123456, GSD_INT);
  ExpectRoundTrip(kInt64, std::int64_t{1} << 40, GSD_INT64);
  ExpectRoundTrip(kFloat, 1.25f, GSD_FLOAT);
  ExpectRoundTrip(kDouble, 2.4e9, GSD_DOUBLE);
  ExpectRoundTrip(kText, std::string("Input Spectrum \xC2\xB5s"), GSD_WSTRING);
  ExpectRoundTrip(kRect, CJRect{10, 20, 310, 220}, GSD_RECT);
  ExpectRoundTrip(kHandle, &server_, GSD_VOIDPTR);
  ExpectRoundTrip(kRecord, Record{7, "PSK", {1.5, -2.5, 3.0}}, GSD_TYPEDPTR);
  ExpectRoundTrip(kVector, std::vector<int>(1000, 42), GSD_TYPEDPTR);
}

TEST_F(CWGetSetRequestTest, TextsAndHandlesTravelInTheirNaturalForms) {
  server_.SetParam("PlotInput:", kText, 2);
  std::string text;
  server_.GetParam(text, kText, 2);
  EXPECT_EQ(text, "PlotInput:");

  server_.SetParam(&server_, kHandle);
  TestThread* handle = nullptr;
  server_.GetParam(handle, kHandle);
  EXPECT_EQ(handle, &server_);

  // The caller's copy is its own: changing it leaves the server's value alone.
  Record record{1, "a", {1.0}};
  server_.SetParam(record, kRecord);
  record.values.push_back(2.0);
  Record back;
  server_.GetParam(back, kRecord);
  EXPECT_EQ(back, (Record{1, "a", {1.0}}));
}

// Whether a thread takes a set or a get of value through key: the typed requests refuse, at compile
// time, a value of another type than the key's.
template <class Key, class V>
concept SetsThrough = requires(TestThread& thread, Key key, V&& value) { thread.SetParam(key, std::forward<V>(value)); };
template <class Key, class V>
concept GetsThrough = requires(TestThread& thread, Key key, V& out) { thread.GetParam(key, out); };

enum class Colour : int { Red = 1 };
enum LegacyCode : int { kLegacyCode = 3 };

static_assert(SetsThrough<CWParamKey<Record>, Record>);
static_assert(SetsThrough<CWParamKey<Record>, const Record&>);
static_assert(!SetsThrough<CWParamKey<Record>, std::vector<int>>, "a record of another type");
static_assert(!SetsThrough<CWParamKey<std::vector<int>>, int>, "a value the record could be built from");
static_assert(SetsThrough<CWParamKey<int>, LegacyCode>, "a code of an int-based enumeration");
static_assert(!SetsThrough<CWParamKey<int>, Colour>);
static_assert(!SetsThrough<CWParamKey<bool>, int>, "a narrowing number");
static_assert(!SetsThrough<CWParamKey<float>, double>);
static_assert(SetsThrough<CWParamKey<CWUIThread*>, TestThread*>, "a handle as its base class");
static_assert(!SetsThrough<CWParamKey<TestThread*>, Gate*>);
static_assert(GetsThrough<CWParamKey<Record>, Record>);
static_assert(!GetsThrough<CWParamKey<Record>, std::vector<int>>);
static_assert(!GetsThrough<CWParamKey<int>, double>);

// A key's request is the id-based request of its id and index: same arrival, same value back.
TEST_F(CWGetSetRequestTest, TypedKeysTravelAsTheirIdAndIndex) {
  constexpr CWParamKey<Record> kRecordSlot{kRecord, 3};
  constexpr CWParamKey<int> kIntKey{kInt};
  server_.SetParam(kRecordSlot, Record{4, "slot", {0.5}});
  EXPECT_EQ(server_.Arrivals().back().paramId, kRecord);
  EXPECT_EQ(server_.Arrivals().back().index, 3);
  EXPECT_EQ(server_.Arrivals().back().dataType, GSD_TYPEDPTR);
  Record back;
  server_.GetParam(back, kRecord, 3);
  EXPECT_EQ(back, (Record{4, "slot", {0.5}}));
  EXPECT_EQ(server_.GetParam(kRecordSlot), back);
  EXPECT_EQ(server_.GetParam(CWParamKey<Record>{kRecord}), Record{});

  server_.SetParam(kIntKey, kLegacyCode);
  EXPECT_EQ(server_.GetParam(kIntKey), 3);
  int out = 0;
  EXPECT_TRUE(server_.GetParamIfAny(kIntKey, out));
  EXPECT_EQ(out, 3);
}

// A handle keeps the type it was sent as; read as another pointer type it is a mismatch, not a cast.
TEST_F(CWGetSetRequestTest, HandlesComeBackOnlyAsTheirOwnType) {
  server_.SetParam(&server_, kHandle);
  CWUIThread* base = nullptr;
  const CJError error = CatchCJError([&] { server_.GetParam(base, kHandle); });
  EXPECT_EQ(error.GetMessage(), "Returned data type was not void*, which was expected.");
  EXPECT_EQ(base, nullptr);
}

TEST_F(CWGetSetRequestTest, MismatchedAnswerLeavesTheOutValue) {
  ExpectMismatch(true, "Returned data type was not boolean, which was expected.");
  ExpectMismatch(17, "Returned data type was not integer, which was expected.");
  ExpectMismatch(std::int64_t{17}, "Returned data type was not 64-bit integer, which was expected.");
  ExpectMismatch(0.5f, "Returned data type was not float, which was expected.");
  ExpectMismatch(std::string("old"), "Returned data type was not wide character, which was expected.");
  ExpectMismatch(CJRect{1, 2, 3, 4}, "Returned data type was not rectangle, which was expected.");
  ExpectMismatch(&gate_, "Returned data type was not void*, which was expected.");
  ExpectMismatch(Record{3, "r", {}}, "Returned data type was not the expected type of pointer.");

  // A record of another type under the record code is refused the same way.
  std::vector<int> other{1, 2};
  EXPECT_THROW(server_.GetParam(other, kRecord), CJError);
  EXPECT_EQ(other, (std::vector<int>{1, 2}));
}

TEST_F(CWGetSetRequestTest, AnAnswerWithoutAValueIsNoneForGetParamIfAny) {
  Record record{3, "kept", {1.0}};
  EXPECT_FALSE(server_.GetParamIfAny(record, TestThread::kParamAnswerNothing));
  EXPECT_EQ(record, (Record{3, "kept", {1.0}}));
  const CJError error = CatchCJError([&] { server_.GetParam(record, TestThread::kParamAnswerNothing); });
  EXPECT_EQ(error.GetMessage(), "Returned data type was not the expected type of pointer.");
  EXPECT_EQ(error.GetCallStack(), "CWUIThread::GetParam\n");
  // A value of another type is still a mismatch.
  EXPECT_THROW(static_cast<void>(server_.GetParamIfAny(record, TestThread::kParamAnswerDouble)), CJError);
  double value = 0.0;
  EXPECT_TRUE(server_.GetParamIfAny(value, TestThread::kParamAnswerDouble));
  EXPECT_EQ(value, 2.5);
}

// A named caller, so that the trail shows the caller's own line after the request's.
void CallerSetsInt(TestThread& server, int paramId) {
  try {
    server.SetParam(1, paramId);
  }
  CJ_RETHROW_WITH("Caller::SetsInt")
}

TEST_F(CWGetSetRequestTest, ServerErrorsArriveInTheCallerWithTheFullTrail) {
  struct Case {
    const char* what;
    std::function<void()> send;
    const char* message;
    const char* trail;
  };
  const Case cases[] = {
      {"unknown set", [&] { CallerSetsInt(server_, 77); }, "Unknown parameter type.",
       "CWTestThread::OnMsgSetParam\nCWUIThread::SetParam\nCaller::SetsInt\n"},
      {"wrong value type", [&] { CallerSetsInt(server_, kText); },
       "Data type of the request does not match the parameter.",
       "CWGetSetData::GetValue\nCWTestThread::OnMsgSetParam\nCWUIThread::SetParam\nCaller::SetsInt\n"},
      {"unknown get",
       [&] {
         double value = 0;
         server_.GetParam(value, 77);
       },
       "Unknown parameter type.", "CWTestThread::OnMsgGetParam\nCWUIThread::GetParam\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.send();
      ADD_FAILURE() << "no error";
    } catch (const CJError& error) {
      EXPECT_EQ(error.GetMessage(), c.message);
      EXPECT_EQ(error.GetCallStack(), c.trail);
    }
  }
  // The server reported nothing: the errors went back to their senders.
  int value = 0;
  server_.GetParam(value, kInt);
  EXPECT_TRUE(server_.Reports().empty());
}

TEST_F(CWGetSetRequestTest, NoWaitSetsCarryCopiesAndReportOnTheServer) {
  CJRect rect{1, 2, 3, 4};
  server_.SetParamNoWait(rect, kRect);
  rect.left = 99;  // at once: the request holds its own copy
  server_.SetParamNoWait(true, kBool);
  server_.SetParamNoWait(12, 77);

  CJRect back;
  server_.GetParam(back, kRect);  // served after the no-wait sets
  EXPECT_EQ(back, (CJRect{1, 2, 3, 4}));
  bool flag = false;
  server_.GetParam(flag, kBool);
  EXPECT_TRUE(flag);
  ASSERT_TRUE(server_.WaitForReports(1));
  const CJError report = server_.Reports().front();
  EXPECT_EQ(report.GetMessage(), "Unknown parameter type.");
  EXPECT_EQ(report.GetCallStack(), "CWTestThread::OnMsgSetParamNoWait\nCWTestThread::OnIdle\n");
}

TEST_F(CWGetSetRequestTest, InOutRecordsComeBackAsTheServerLeftThem) {
  std::string record = "abc";
  server_.SetParamInOut(record, TestThread::kParamFill);
  EXPECT_EQ(record, "abc+filled");

  record = "abc";
  try {
    server_.SetParamInOut(record, TestThread::kParamFillThenFail);
    ADD_FAILURE() << "no error";
  } catch (const CJError& error) {
    EXPECT_EQ(error.GetMessage(), "Fill failed.");
    EXPECT_EQ(error.GetCallStack(), "CWTestThread::OnMsgSetParam\nCWUIThread::SetParam\n");
  }
  EXPECT_EQ(record, "abc+partial");
}

TEST_F(CWGetSetRequestTest, ErrorAfterEarlyCompletionIsReportedOnTheServer) {
  server_.SetParam(1, TestThread::kParamEarly);
  ASSERT_TRUE(server_.WaitForReports(1));
  EXPECT_EQ(server_.Reports()[0].GetMessage(), "Failed after completion.");
  EXPECT_EQ(server_.Reports()[0].GetCallStack(),
            "CWTestThread::OnMsgSetParam\nCWTestThread::OnIdle\n");
}

TEST_F(CWGetSetRequestTest, RequestToItselfFailsInsteadOfHanging) {
  server_.PutMessage(TestThread::kMsgAskSelf);
  ASSERT_TRUE(server_.WaitForReports(1));
  EXPECT_EQ(server_.Reports()[0].GetMessage(), kSelfRequestMessage);
  EXPECT_EQ(server_.Reports()[0].GetCallStack(),
            "CWUIThread::GetParam\nCWTestThread::OnThreadMessage\nCWTestThread::OnIdle\n");
}

TEST_F(CWGetSetRequestTest, TimedOutRequestIsAbandonedAndFreedByTheServer) {
  std::thread gui([&] {
    CWUIThread::SetRequestTimeLimitOfCallingThread(std::chrono::milliseconds(50));
    int value = 0;
    try {
      server_.GetParam(value, TestThread::kParamHold);
      ADD_FAILURE() << "no time-out";
    } catch (const CJError& error) {
      EXPECT_EQ(error.GetMessage(), kWaitFailedMessage);
      EXPECT_EQ(error.GetCallStack(), "CWGetSetData::WaitForDone\nCWUIThread::GetParam\n");
    }
  });
  gui.join();
  gate_.Open();
  ASSERT_TRUE(server_.WaitForArrivals(1));
  EXPECT_TRUE(server_.Arrivals()[0].abandoned);
  // The thread goes on serving; the abandoned request's error, with nobody waiting for it, is
  // reported by the server.
  int value = 0;
  server_.GetParam(value, kInt);
  ASSERT_EQ(server_.Reports().size(), 1u);
  EXPECT_EQ(server_.Reports()[0].GetMessage(), kUnknownParameterMessage);
  EXPECT_EQ(server_.Reports()[0].GetCallStack(), "CWTestThread::OnMsgGetParam\nCWTestThread::OnIdle\n");
}

TEST_F(CWGetSetRequestTest, TimeLimitAlsoBoundsTheWaitForAFreeQueueEntry) {
  server_.PutMessage(TestThread::kMsgHold);
  ASSERT_TRUE(gate_.WaitUntilEntered());
  for (int k = 0; k < CWThreadQueue::kCapacity; ++k) server_.PutMessage(TestThread::kMsgLog, k);
  struct Case {
    const char* trail;
    std::function<void()> put;
  };
  const Case cases[] = {
      {"CWThreadQueue::PutMessage\nCWUIThread::SetParam\n", [&] { server_.SetParam(7, kInt); }},
      {"CWThreadQueue::PutMessage\nCWUIThread::GetParam\n",
       [&] {
         int value = 0;
         server_.GetParam(value, kInt);
       }},
      {"CWThreadQueue::PutMessage\nCWUIThread::SetParamNoWait\n",
       [&] { server_.SetParamNoWait(7, kInt); }},
      {"CWThreadQueue::PutMessage\n", [&] { server_.PutMessage(TestThread::kMsgLog, 99); }},
  };
  std::thread gui([&] {
    CWUIThread::SetRequestTimeLimitOfCallingThread(std::chrono::milliseconds(50));
    for (const Case& c : cases) {
      const auto start = std::chrono::steady_clock::now();
      const CJError error = CatchCJError(c.put);
      // The server stays held far longer (the gate's limit), so returning at all shows the bound.
      EXPECT_LT(std::chrono::steady_clock::now() - start, kTestWaitLimit / 2) << c.trail;
      EXPECT_EQ(error.GetMessage(), kWaitFailedMessage) << c.trail;
      EXPECT_EQ(error.GetCallStack(), c.trail);
    }
  });
  gui.join();
  gate_.Open();
  // Nothing timed out was queued: the server serves the thirty messages and nothing else.
  ASSERT_TRUE(server_.WaitForLog(CWThreadQueue::kCapacity));
  int value = 0;
  server_.GetParam(value, kInt);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(server_.Log().size(), static_cast<std::size_t>(CWThreadQueue::kCapacity));
  EXPECT_EQ(server_.Arrivals().size(), 1u);
}

TEST_F(CWGetSetRequestTest, RequestToAnEndedThreadFailsPromptly) {
  // A request queued behind MSG_QUIT, and one sent after the end.
  server_.PutMessage(TestThread::kMsgHold);
  ASSERT_TRUE(gate_.WaitUntilEntered());
  server_.PutMessage(MSG_QUIT);
  std::thread late([&] {
    int value = 0;
    EXPECT_THROW(server_.GetParam(value, kInt), CJError);
  });
  gate_.Open();
  late.join();
  server_.Join();

  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      Record record;
      server_.GetParam(record, kRecord);
      ADD_FAILURE() << "request to an ended thread succeeded";
    } catch (const CJError& error) {
      EXPECT_EQ(error.GetMessage(), kThreadEndedMessage);
      EXPECT_EQ(error.GetCallStack(), "CWThreadQueue::PutMessage\nCWUIThread::GetParam\n");
    }
  }
}

TEST(CWGetSetRequestUnserved, RequestToAThreadWithoutHandlersFails) {
  class Silent : public CWUIThread {
   public:
    Silent() : CWUIThread("CWSilentThread") {}
    ~Silent() override { Shutdown(); }
  };
  RecordingWindowPort port;
  Silent silent;
  silent.Start(port);
  try {
    bool flag = false;
    silent.GetParam(flag, 1);
    FAIL() << "unserved request succeeded";
  } catch (const CJError& error) {
    EXPECT_EQ(error.GetMessage(), "Unhandled message in thread queue.");
    EXPECT_EQ(error.GetCallStack(), "CWUIThread::GetParam\n");
  }
}

}  // namespace
