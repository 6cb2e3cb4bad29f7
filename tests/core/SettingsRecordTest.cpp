#include "core/SettingsRecord.h"

#include <gtest/gtest.h>

#include <string>

#include "core/CJRect.h"
#include "support/TempFolder.h"

namespace {

// A record of every kind of value the store keeps, with a recall filter on one of them.
struct SampleRecord {
  int mode = 1;
  double freqHz = 0.0;
  bool on = false;
  std::string name;
  CJRect rect;
};

int ClampMode(int mode) { return mode >= 1 && mode <= 3 ? mode : 1; }

template <typename R, typename Visit>
void VisitSavedValues(R& r, Visit&& visit) {
  visit("Rec:Mode", r.mode, ClampMode);
  visit("Rec:Freq", r.freqHz);
  visit("Rec:On", r.on);
  visit("Rec:Name", r.name);
  visit("Rec:Window rect", r.rect);
}

class SettingsRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    store_.SetFileName(folder_.Path() / "test.config");
    store_.ResetContents();
  }
  void Save(const SampleRecord& r) {
    SaveSettingsRecord(store_, [&r](auto visit) { VisitSavedValues(r, visit); });
  }
  void Recall(SampleRecord& r) {
    RecallSettingsRecord(store_, "Rec:", [&r](auto visit) { VisitSavedValues(r, visit); });
  }

  TempFolder folder_;
  CJAppSettings store_;
};

}  // namespace

TEST_F(SettingsRecord, OneListServesSaveAndRecall) {
  const SampleRecord saved{3, 2.4e9 + 0.125, true, "Board A", {1, 2, 300, 400}};
  Save(saved);
  SampleRecord recalled;
  Recall(recalled);
  EXPECT_EQ(recalled.mode, 3);
  EXPECT_EQ(recalled.freqHz, saved.freqHz);
  EXPECT_TRUE(recalled.on);
  EXPECT_EQ(recalled.name, "Board A");
  EXPECT_EQ(recalled.rect, saved.rect);
}

TEST_F(SettingsRecord, RecallFiltersValuesAndKeepsFieldsWithoutKeys) {
  Save(SampleRecord{7, 5.0, true, "", {}});  // an unset text writes no line
  EXPECT_EQ(TempFolder::Read(folder_.Path() / "test.config").find("Rec:Name"), std::string::npos);
  SampleRecord recalled;
  recalled.name = "kept";
  Recall(recalled);
  EXPECT_EQ(recalled.mode, 1);  // 7 is no mode: the filter gives 1
  EXPECT_EQ(recalled.name, "kept");
}

TEST_F(SettingsRecord, RecallSearchesTheWholeFileAgainAfterItsSection) {
  store_.SetValue("Other:Count", 5);
  Save(SampleRecord{});
  SampleRecord recalled;
  Recall(recalled);
  int count = 0;
  EXPECT_TRUE(store_.GetValue("Other:Count", count));
  EXPECT_EQ(count, 5);
}
