#include <gtest/gtest.h>

#include <type_traits>

#include "core/CJAppSettings.h"
#include "engine/CopyInSetting.h"
#include "engine/RemoteField.h"
#include "support/TempFolder.h"

namespace {

// A record whose list gives a tolerance, a remote command and a recall filter, and saves one value
// that it does not recall (so the list differs for a const record).
struct CopyInSample {
  double rateHz = 1e6;
  float gain = 1.0F;
  int mode = 1;
  bool savedOnly = false;

  static int FilterMode(int mode) { return mode > 3 ? 1 : mode; }

  template <typename Self, typename Visit>
  static void VisitValues(Self& r, Visit&& visit) {
    visit("Sample:Rate", r.rateHz, CopyTolerance::Hz,
          RemoteField{"RATE", RemoteFormat::Number, "<rate>", "", "", 1});
    if constexpr (std::is_const_v<Self>) visit("Sample:Saved only", r.savedOnly);
    visit("Sample:Gain", r.gain, CopyTolerance::Float);
    visit("Sample:Mode", r.mode, FilterMode);
  }
};

}  // namespace

// Each field is compared with its line's tolerance (exactly without one), and only a change beyond it
// is copied and reported.
TEST(CopyInSettings, ComparesEachFieldWithItsLinesTolerance) {
  struct Case {
    double rateHz;
    float gain;
    int mode;
    bool changed;
  };
  const Case cases[] = {{1e6 + 0.9, 1.009F, 1, false}, {1e6 + 1.1, 1.0F, 1, true},
                        {1e6, 1.011F, 1, true},         {1e6, 1.0F, 2, true}};
  for (const Case& c : cases) {
    CopyInSample working;
    const CopyInSample incoming{c.rateHz, c.gain, c.mode, true};
    EXPECT_EQ(CopyInSettings(working, incoming), c.changed) << c.rateHz << " " << c.gain << " " << c.mode;
    EXPECT_EQ(working.rateHz, c.rateHz > 1e6 + 1.0 ? c.rateHz : 1e6);
    EXPECT_EQ(working.mode, c.mode);
    EXPECT_FALSE(working.savedOnly);  // not in the list that a working copy walks
  }
}

// Save and recall pass over the descriptions that are no recall filter.
TEST(CopyInSettings, SaveAndRecallKeepToKeysAndFilters) {
  TempFolder folder;
  CJAppSettings store;
  store.SetFileName(folder.Path() / "sample.config");
  store.ResetContents();
  const CopyInSample saved{2.5e6, 0.5F, 7, true};
  SaveSettingsRecord(store, [&saved](auto visit) { CopyInSample::VisitValues(saved, visit); });
  CopyInSample recalled;
  RecallSettingsRecord(store, "Sample:", [&recalled](auto visit) { CopyInSample::VisitValues(recalled, visit); });
  EXPECT_EQ(recalled.rateHz, 2.5e6);
  EXPECT_EQ(recalled.gain, 0.5F);
  EXPECT_EQ(recalled.mode, 1);  // 7 passed the filter
}
