// The "ACPR Results" controller: its requests and font-size key, and the band sets of two spectrum
// windows arriving on their threads.
#include "plots/CWUIACPRResults.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/CJAppSettings.h"
#include "core/CJCArrayTD.h"
#include "core/CWGetSetData.h"
#include "core/threads/TestThread.h"
#include "plots/CWUIPlotSpectrumAlt.h"
#include "plots/CWWindowThread.h"
#include "plots/WindowCores.h"
#include "plots/WindowTestSupport.h"
#include "support/RecordingWindowPort.h"
#include "support/TempFolder.h"

namespace {

// The name is what the results window merges by, so two sets with the same name and different
// powers show whether the later one replaced the earlier.
CJACPRMeasBands NamedACPRSet(const std::string& name, float centerW) {
  CJACPRMeasBands bands;
  bands.SetName(name);
  bands.active = true;
  bands.valid = true;
  bands.results.centerAvgW = centerW;
  return bands;
}

// Runs the results core directly on the test's thread, without a window thread. The port is
// declared before the core that is built on it and so outlives it.
class ACPRResultsController : public ::testing::Test {
 protected:
  ACPRResultsController() {
    core_->Start();
    settings_.SetFileName(folder_.Path() / "acpr.config");
  }

  ReportedErrorsScope reported_;
  CWWindowViewPort port_;
  std::unique_ptr<CWWindowCore> core_ = MakeWindowCore(GetWindowTableEntry(WindowId::ACPRResults), port_);
  // The same object as core_, seen as its concrete class; the cast to a reference throws if the
  // table entry yields another kind of core.
  CWUIACPRResults& results_ = dynamic_cast<CWUIACPRResults&>(*core_);
  TempFolder folder_;
  CJAppSettings settings_;
};

// Nothing here shows the window, so the sets must be stored and drawn while it is hidden. Three
// sends under two names leave two sets: the third replaces the first in place, so item 0 then
// holds 1e-2 W.
TEST_F(ACPRResultsController, SetsMergeByNameWhileHiddenAndTheClearEmptiesTheTable) {
  const CJSnapshot<QImage> blank = LatestFrameOf(port_);
  Send(*core_, &CWWindowCore::SetParam, ACPR_RESULTS_PARAM_BANDS, NamedACPRSet("Input Spectrum: Band 1", 1e-3F));
  Send(*core_, &CWWindowCore::SetParam, ACPR_RESULTS_PARAM_BANDS, NamedACPRSet("Input Spectrum 2: Band 1", 1e-3F));
  Send(*core_, &CWWindowCore::SetParam, ACPR_RESULTS_PARAM_BANDS, NamedACPRSet("Input Spectrum: Band 1", 1e-2F));
  ASSERT_EQ(results_.GetStoredBands().GetSize(), 2);
  EXPECT_EQ(results_.GetStoredBands().GetItem(0).results.centerAvgW, 1e-2F);
  EXPECT_NE(LatestFrameOf(port_), blank);
  // A request without a set only draws again.
  const CJSnapshot<QImage> drawn = LatestFrameOf(port_);
  Send(*core_, &CWWindowCore::SetParam, ACPR_RESULTS_PARAM_BANDS, nullptr);
  EXPECT_NE(LatestFrameOf(port_), drawn);
  EXPECT_EQ(results_.GetStoredBands().GetSize(), 2);

  core_->OnClearMessage();
  EXPECT_EQ(results_.GetStoredBands().GetSize(), 0);
  // The stored sets are gone, but the table still has one row.
  EXPECT_EQ(results_.Rows().size(), 1u);
}

TEST_F(ACPRResultsController, IdsOtherThanTheSetsAndVisibleAreRefused) {
  ExpectUnknownParameters(*core_, {{&CWWindowCore::SetParam, ACPR_RESULTS_PARAM_WINDOW_RECT, "SetParam"},
                                   {&CWWindowCore::SetParam, ACPR_RESULTS_PARAM_PARENT_AREA, "SetParam"},
                                   {&CWWindowCore::SetParam, 5, "SetParam"},
                                   {&CWWindowCore::GetParam, ACPR_RESULTS_PARAM_WINDOW_RECT, "GetParam"}});
}

TEST_F(ACPRResultsController, OnlyTheMenusFontSizesAreRecalled) {
  // The temporary stream is destroyed at the end of its statement, which closes the file before
  // RecallSettings reads it.
  const auto recall = [&](int size) {
    std::ofstream(settings_.GetFileName()) << CJAppSettings::kFirstLine << "\nACPRResults:Font size = " << size << "\n";
    core_->RecallSettings(settings_);
  };
  recall(18);
  // 18 is not an offered size, so the font stays at 16; 20 is offered and taken.
  EXPECT_EQ(results_.GetFontSize(), 16);
  recall(20);
  EXPECT_EQ(results_.GetFontSize(), 20);
  // Drops what the recall left in the settings, so the file compared below holds just the keys
  // this save writes, in their order.
  settings_.ResetContents();
  core_->SaveSettings(settings_);
  EXPECT_EQ(TempFolder::Read(settings_.GetFileName()),
            std::string(CJAppSettings::kFirstLine) +
                "\nACPRResults:Visible = 0\nACPRResults:Window rect = 100 100 500 500\nACPRResults:Font size = 20\n");
}

// ---- Two spectrum windows and the results window on their threads ---------------------------------------

CJSnapshot<CJCArrayTD> ACPRTestTone() {
  // 20000 points at 10 MHz last 2 ms, which is 200 full cycles of the 100 kHz tone at 100 points a
  // cycle.
  constexpr int kPoints = 20000;
  constexpr double kRateHz = 10e6;
  std::vector<CJComplex> points(kPoints);
  for (int i = 0; i < kPoints; ++i) {
    const double phase = 2.0 * std::numbers::pi * 1e5 * i / kRateHz;
    points[static_cast<std::size_t>(i)] = {static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase))};
  }
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(points.data(), kPoints, kRateHz, 0.0);
  return MakeSnapshot(std::move(block));
}

// Joins two spectrum threads to one results thread, as the sets pass from the former to the
// latter. The main window's port is declared first, so it outlives the three threads that are
// started with it.
class ACPRFromSpectrumThreads : public ::testing::Test {
 protected:
  ACPRFromSpectrumThreads() {
    // The results thread starts first, and the destructor shuts it down last, so the spectrum
    // threads have a running receiver for as long as they can send.
    for (CWWindowThread* thread : {&results_, &spectrum_, &spectrum2_}) thread->Start(mainWindow_);
    CJACPRMeasBandsList sets;
    sets.SetSize(CWPlotSAWndwAlt::kNumACPRSets);
    CJACPRMeasBands third;
    third.active = true;
    // Index 2 appears in the names as "Band 3", since the bands are numbered from 1 there.
    sets.SetItem(2, &third);
    for (CWWindowThread* spectrum : {&spectrum_, &spectrum2_}) {
      // The cast makes the request carry a pointer to the base class; without it the value's type
      // would be CWWindowThread*.
      spectrum->SetParam(static_cast<CWUIThread*>(&results_), SPECTRUM_PARAM_ACPR_THREAD);
      // The sets are captured by copy, because the function runs on the spectrum's thread and may
      // do so after this constructor's local list is gone.
      spectrum->PostToCore([sets](CWWindowCore& core) { dynamic_cast<CWUIPlotSpectrumAlt&>(core).ApplyACPRBands(sets); });
    }
  }
  ~ACPRFromSpectrumThreads() override {
    for (CWWindowThread* thread : {&spectrum_, &spectrum2_, &results_}) thread->Shutdown();
  }
  // The names of the sets the results window holds, read on its thread once both spectrum threads
  // have computed what they were sent (a spectrum is computed after its sender was released).
  std::vector<std::string> StoredNames() {
    // The value is not looked at; the requests are made for the wait, which lets each spectrum
    // finish its earlier work before the results window is asked.
    bool visible = false;
    for (CWWindowThread* spectrum : {&spectrum_, &spectrum2_}) spectrum->GetParam(visible, SPECTRUM_PARAM_VISIBLE);
    std::promise<std::vector<std::string>> names;
    results_.PostToCore([&](CWWindowCore& core) {
      const CJACPRMeasBandsList& stored = dynamic_cast<CWUIACPRResults&>(core).GetStoredBands();
      std::vector<std::string> found;
      for (int i = 0; i < stored.GetSize(); ++i) found.push_back(stored.GetItem(i).GetName());
      names.set_value(found);
    });
    std::future<std::vector<std::string>> answer = names.get_future();
    // The limit turns a stuck thread into a failed comparison instead of a test that hangs.
    if (answer.wait_for(kTestWaitLimit) != std::future_status::ready) return {"(no answer)"};
    return answer.get();
  }

  ReportedErrorsScope reported_;
  RecordingWindowPort mainWindow_;
  CWWindowThread results_{GetWindowTableEntry(WindowId::ACPRResults), MakeWindowCore};
  CWWindowThread spectrum_{GetWindowTableEntry(WindowId::InputSpectrum), MakeWindowCore};
  CWWindowThread spectrum2_{GetWindowTableEntry(WindowId::InputSpectrum2), MakeWindowCore};
};

TEST_F(ACPRFromSpectrumThreads, EachVisibleSpectrumSendsItsActiveSetsUnderItsTitle) {
  spectrum_.SetParam(true, SPECTRUM_PARAM_VISIBLE);
  spectrum_.SetParam(ACPRTestTone(), SPECTRUM_PARAM_DATA);
  spectrum2_.SetParam(ACPRTestTone(), SPECTRUM_PARAM_DATA);  // hidden: nothing computed, nothing sent
  EXPECT_EQ(StoredNames(), std::vector<std::string>{"Input Spectrum: Band 3"});
  // A resend replaces the group.
  spectrum_.SetParam(ACPRTestTone(), SPECTRUM_PARAM_DATA);
  // Still one name: the second block's set replaced the first under the same name and was not
  // appended.
  EXPECT_EQ(StoredNames(), std::vector<std::string>{"Input Spectrum: Band 3"});

  // Shown, the second window has no block of its own yet; its next block sends its group.
  spectrum2_.SetParam(true, SPECTRUM_PARAM_VISIBLE);
  // The block sent while the window was hidden was dropped, so showing the window has nothing to
  // compute from.
  EXPECT_EQ(StoredNames().size(), 1u);
  spectrum2_.SetParam(ACPRTestTone(), SPECTRUM_PARAM_DATA);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Input Spectrum: Band 3", "Input Spectrum 2: Band 3"}));
  EXPECT_TRUE(reported_.errors->WaitFor(0).empty());
}

}  // namespace
