#pragma once

#include <any>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "core/CJError.h"
#include "core/CJRect.h"
#include "core/ThreadMessages.h"

// Records of the data manager, defined with the data manager; requests carry them as owned values.
class CJDataFileInfo;
class CJFileDataRequest;

// Texts that serving threads and senders share.
inline constexpr char kUnknownParameterMessage[] = "Unknown parameter type.";
inline constexpr char kRequestTypeMismatchMessage[] =
    "Data type of the request does not match the parameter.";
inline constexpr char kWaitFailedMessage[] =
    "Error while waiting for a Get or Set operation to complete.";

// Messages of a get whose server answered another data type than the out value's.
inline constexpr char kBoolMismatchMessage[] =
    "Returned data type was not boolean, which was expected.";
inline constexpr char kIntMismatchMessage[] =
    "Returned data type was not integer, which was expected.";
inline constexpr char kInt64MismatchMessage[] =
    "Returned data type was not 64-bit integer, which was expected.";
inline constexpr char kFloatMismatchMessage[] =
    "Returned data type was not float, which was expected.";
inline constexpr char kDoubleMismatchMessage[] =
    "Returned data type was not double, which was expected.";
inline constexpr char kTextMismatchMessage[] =
    "Returned data type was not wide character, which was expected.";
inline constexpr char kRectMismatchMessage[] =
    "Returned data type was not rectangle, which was expected.";
inline constexpr char kHandleMismatchMessage[] =
    "Returned data type was not void*, which was expected.";
inline constexpr char kPointerMismatchMessage[] =
    "Returned data type was not the expected type of pointer.";

// How a value travels in a request: the type it is stored as, its data-type code, the message of a
// get that receives another code, and whether the server fills it in and hands it back (such a record
// is sent with SetParamInOut only).
template <class S, int Code, const char* MismatchMessage, bool FilledByServer = false>
struct CWGetSetKindBase {
  using Stored = S;
  static constexpr int kDataType = Code;
  static constexpr const char* kMismatchMessage = MismatchMessage;
  static constexpr bool kFilledByServer = FilledByServer;
};

// Records (any other copyable class) travel as owned GSD_TYPEDPTR values; object pointers travel as
// non-owning GSD_VOIDPTR handles that keep their type (a server reads back the pointer type that was
// sent, never an untyped one), and "no object" as nullptr; a C text travels as an owned std::string.
template <class T>
struct CWGetSetKind : CWGetSetKindBase<T, GSD_TYPEDPTR, kPointerMismatchMessage> {
  static_assert(std::is_class_v<T>, "requests carry bool, int, int64_t, float, double, texts, "
                                    "rectangles, non-owning object pointers or records");
};
template <>
struct CWGetSetKind<bool> : CWGetSetKindBase<bool, GSD_BOOL, kBoolMismatchMessage> {};
template <>
struct CWGetSetKind<int> : CWGetSetKindBase<int, GSD_INT, kIntMismatchMessage> {};
template <>
struct CWGetSetKind<std::int64_t>
    : CWGetSetKindBase<std::int64_t, GSD_INT64, kInt64MismatchMessage> {};
template <>
struct CWGetSetKind<float> : CWGetSetKindBase<float, GSD_FLOAT, kFloatMismatchMessage> {};
template <>
struct CWGetSetKind<double> : CWGetSetKindBase<double, GSD_DOUBLE, kDoubleMismatchMessage> {};
template <>
struct CWGetSetKind<std::string>
    : CWGetSetKindBase<std::string, GSD_WSTRING, kTextMismatchMessage> {};
template <>
struct CWGetSetKind<const char*> : CWGetSetKind<std::string> {};
template <>
struct CWGetSetKind<char*> : CWGetSetKind<std::string> {};
template <>
struct CWGetSetKind<CJRect> : CWGetSetKindBase<CJRect, GSD_RECT, kRectMismatchMessage> {};
template <class T>
struct CWGetSetKind<T*> : CWGetSetKindBase<T*, GSD_VOIDPTR, kHandleMismatchMessage> {
  static_assert(!std::is_const_v<T>, "a pointer travels as a non-owning handle; send records by value");
  static_assert(!std::is_void_v<T>, "a handle keeps the type of its object");
};
template <>
struct CWGetSetKind<std::nullptr_t>
    : CWGetSetKindBase<std::nullptr_t, GSD_VOIDPTR, kHandleMismatchMessage> {};
template <>
struct CWGetSetKind<CJDataFileInfo>
    : CWGetSetKindBase<CJDataFileInfo, GSD_IQFILEINFO_PTR, kPointerMismatchMessage> {};
template <>
struct CWGetSetKind<CJFileDataRequest>
    : CWGetSetKindBase<CJFileDataRequest, GSD_DATA_BUFFER_PTR, kPointerMismatchMessage, true> {};

// The kind of a value as it is passed (references, const and arrays of char stripped).
template <class T>
using CWGetSetKindOf = CWGetSetKind<std::decay_t<T>>;

// One get or set request between two threads. The sender fills parameter id, index and, for a set,
// the value; the serving thread reads or writes the value on its own thread and then completes the
// request; the sender reads the outcome only after completion. Values are owned copies, never
// pointers into the other thread's objects (object-pointer handles excepted). The request is shared
// by both sides, so an abandoned request is freed by the server when it lets go of it.
class CWGetSetData {
 public:
  CWGetSetData(int paramId, int index) : paramId_(paramId), index_(index) {}
  CWGetSetData(const CWGetSetData&) = delete;
  CWGetSetData& operator=(const CWGetSetData&) = delete;

  // The serving thread's own parameter number.
  [[nodiscard]] int GetParamId() const { return paramId_; }
  // Slot, channel or item number; 0 where the parameter has one value.
  [[nodiscard]] int GetIndex() const { return index_; }
  // GetSetDataType code of the value; GSD_NONE until a value is written.
  [[nodiscard]] int GetDataType() const { return dataType_; }

  // True when the request carries a value stored as S (see CWGetSetKind::Stored).
  template <class S>
  [[nodiscard]] bool Holds() const {
    return value_.type() == typeid(S);
  }
  // The carried value; throws kRequestTypeMismatchMessage when it is stored as another type.
  template <class S>
  [[nodiscard]] const S& GetValue() const {
    return *ValuePointer<S>();
  }
  // The carried value for a server that fills it in (a record sent with SetParamInOut).
  template <class S>
  [[nodiscard]] S& GetMutableValue() {
    return *ValuePointer<S>();
  }
  // Moves the carried value out, so that a server keeps a large record without copying it again.
  template <class S>
  [[nodiscard]] S TakeValue() {
    return std::move(*ValuePointer<S>());
  }
  // Writes the value and its data-type code (a get's answer, a set's value).
  template <class T>
  void SetValue(T&& value) {
    using Kind = CWGetSetKindOf<T>;
    value_.emplace<typename Kind::Stored>(std::forward<T>(value));
    dataType_ = Kind::kDataType;
  }

  // Server: the request is served; the sender runs on and the server no longer touches the request.
  // Does nothing when the request was already completed.
  void Complete();
  // Server: the request failed; the sender receives the error. False (and nothing stored) when the
  // request had already been completed or its sender stopped waiting (a time-out), so the server
  // must report the error itself.
  bool Fail(const CJError& error);
  // True once the sender stopped waiting; the server may skip work it would hand to nobody.
  [[nodiscard]] bool IsAbandoned() const;

  // Sender: waits until the request is completed; a zero limit waits without limit. When the limit
  // passes first, the request is abandoned and kWaitFailedMessage is thrown.
  void WaitForDone(std::chrono::milliseconds limit);
  // Sender, after completion: the error raised while serving, or null.
  [[nodiscard]] const CJError* GetError() const { return error_ ? &*error_ : nullptr; }

 private:
  template <class S>
  const S* ValuePointer() const {
    if (const S* value = std::any_cast<S>(&value_)) return value;
    throw CJError(kRequestTypeMismatchMessage, "CWGetSetData::GetValue");
  }
  template <class S>
  S* ValuePointer() {
    return const_cast<S*>(std::as_const(*this).template ValuePointer<S>());
  }

  const int paramId_;
  const int index_;
  int dataType_ = GSD_NONE;
  std::any value_;
  std::optional<CJError> error_;

  // The done event and the abandoned flag; the completion under this lock orders the hand-over of
  // value and error.
  mutable std::mutex lock_;
  std::condition_variable doneChanged_;
  bool done_ = false;
  bool abandoned_ = false;
};
