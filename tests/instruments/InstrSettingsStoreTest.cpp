/*
 * Checks, for two settings record types, how saving and recalling work with the process-wide
 * settings store. Each typed test points the store at a file in its own temporary folder, calls
 * the record, then probes from a second thread whether the store's lock was released. Failures
 * must arrive as CJError with the record's method at the end of the call stack.
 */
#include "core/CJAppSettings.h"
#include "core/CJError.h"
#include "instruments/CJInstrIIOXcvrSettings.h"
#include "instruments/CWInstrACEXcvrSettings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace {

// Whether another thread can take the store's lock. The process-wide store outlives a thread left
// waiting on a lock that was never released.
bool LockIsFree(CJAppSettings& store) {
  // Shared with the thread, which may still need the promise after this function has timed out and
  // returned.
  auto taken = std::make_shared<std::promise<void>>();
  std::future<void> done = taken->get_future();
  // Detached because joining would hang the test if the lock were never released.
  std::thread([&store, taken] {
    store.Lock();
    store.Unlock();
    taken->set_value();
  }).detach();
  return done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size check comes first, as the unsigned subtraction would wrap for a text shorter than
  // end.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Has no general definition, so a record type without a specialization fails to compile.
template <typename Settings>
struct RecordNames;
template <>
struct RecordNames<CJInstrIIOXcvrSettings> {
  static constexpr const char* kClass = "CJInstrIIOXcvrSettings";
  static constexpr const char* kModelKey = "Instr:Xcvr:Model";
};
template <>
struct RecordNames<CWInstrACEXcvrSettings> {
  static constexpr const char* kClass = "CWInstrACEXcvrSettings";
  static constexpr const char* kModelKey = "InstrACE:Xcvr:Model";
};

template <typename Settings>
class InstrSettingsStore : public ::testing::Test {
 protected:
  // Only names the file without writing it, which the missing-file case relies on.
  void SetUp() override { gAppSettings.SetFileName(folder_.Path() / "settings.config"); }
  static std::string Trail(const char* method) {
    return std::string(RecordNames<Settings>::kClass) + "::" + method + "\n";
  }
  TempFolder folder_;
};

using Records = ::testing::Types<CJInstrIIOXcvrSettings, CWInstrACEXcvrSettings>;
TYPED_TEST_SUITE(InstrSettingsStore, Records);

}  // namespace

TYPED_TEST(InstrSettingsStore, ErrorsCarryTheRecordsTrailAndReleaseTheStore) {
  TypeParam record;
  try {
    record.RecallSettings(gAppSettings);  // the file does not exist
    // Records the failure without throwing, so the handler below does not see it.
    ADD_FAILURE() << "recall of a missing file succeeded";
  } catch (const CJError& e) {
    EXPECT_EQ(e.GetMessage(), "Error opening settings file.");
    EXPECT_TRUE(EndsWith(e.GetCallStack(), this->Trail("RecallSettings"))) << e.GetCallStack();
  }
  EXPECT_TRUE(LockIsFree(gAppSettings));

  // The parent folder is never created, so the file cannot be opened for writing either.
  gAppSettings.SetFileName(this->folder_.Path() / "no folder" / "settings.config");
  try {
    record.SaveSettings(gAppSettings);
    ADD_FAILURE() << "save into a missing folder succeeded";
  } catch (const CJError& e) {
    EXPECT_EQ(e.GetMessage(), "Error opening settings file.");
    EXPECT_TRUE(EndsWith(e.GetCallStack(), this->Trail("SaveSettings"))) << e.GetCallStack();
  }
  EXPECT_TRUE(LockIsFree(gAppSettings));
}

TYPED_TEST(InstrSettingsStore, RecallLeavesTheStoreSearchingTheFile) {
  TempFolder::Write(gAppSettings.GetFileName(), std::string("Settings File v1\nOther:Key = 5\n") +
                                                    RecordNames<TypeParam>::kModelKey + " = 9\n");
  TypeParam record;
  record.RecallSettings(gAppSettings);
  EXPECT_EQ(record.model.code, 9);
  EXPECT_TRUE(LockIsFree(gAppSettings));
  // Starts at 0, so the 5 can only come from the lookup of a key outside the record.
  int other = 0;
  EXPECT_TRUE(gAppSettings.GetValue("Other:Key", other));
  EXPECT_EQ(other, 5);
}
