// The spectrogram window's requests and keys as its controller serves them: the image is computed
// after the sender goes on, a failure there is reported with the image kept, and each key applies on
// its own, written in the file's order.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/CJAppSettings.h"
#include "core/CJCArrayTD.h"
#include "core/CWGetSetData.h"
#include "plots/CWPlotSpgmWndw.h"
#include "plots/WindowCores.h"
#include "plots/WindowTestSupport.h"
#include "support/TempFolder.h"

namespace {

CJSnapshot<CJCArrayTD> SpgmControllerTone(int n) {
  constexpr double kRateHz = 1e6;
  std::vector<CJComplex> points(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double phase = 2.0 * std::numbers::pi * 1e5 * i / kRateHz;
    points[static_cast<std::size_t>(i)] = {static_cast<float>(0.1 * std::cos(phase)),
                                           static_cast<float>(0.1 * std::sin(phase))};
  }
  auto block = std::make_unique<CJCArrayTD>();
  block->Set(points.data(), n, kRateHz, 0.0);
  return MakeSnapshot(std::move(block));
}

class SpgmController : public ::testing::Test {
 protected:
  SpgmController() {
    core_->Start();
    settings_.SetFileName(folder_.Path() / "spgm.config");
    Set(SPGM_PARAM_SETTINGS_PREFIX, std::string("PlotSpgm:"));
  }
  void Set(int id, auto value) { Send(*core_, &CWWindowCore::SetParam, id, value); }
  void Recall(const std::string& lines) {
    std::ofstream(settings_.GetFileName()) << CJAppSettings::kFirstLine << "\n" << lines;
    core_->RecallSettings(settings_);
  }

  ReportedErrorsScope reported_;
  CWWindowViewPort port_;
  std::unique_ptr<CWWindowCore> core_ = MakeWindowCore(GetWindowTableEntry(WindowId::InputSpectrogram), port_);
  CWPlotSpgmWndw& spgm_ = dynamic_cast<CWPlotSpgmWndw&>(*core_);
  TempFolder folder_;
  CJAppSettings settings_;
};

TEST_F(SpgmController, AComputeFailureIsReportedAfterTheRequestSucceededAndTheImageStays) {
  Set(SPGM_PARAM_VISIBLE, true);
  Set(SPGM_PARAM_DATA, SpgmControllerTone(20000));
  const QImage computed = *port_.Latest().frame;
  EXPECT_TRUE(reported_.errors->WaitFor(0).empty());

  Recall("PlotSpgm:Auto RBW = 0\nPlotSpgm:RBW = 1e8\n");
  EXPECT_NO_THROW(Set(SPGM_PARAM_DATA, SpgmControllerTone(20000)));
  const std::vector<CJError> errors = reported_.errors->WaitFor(1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].GetMessage(), "RBW too large. Please select a smaller value.");
  EXPECT_NE(errors[0].GetCallStack().find("CWUIPlotSpgm::SetParam\n"), std::string::npos);
  EXPECT_EQ(*port_.Latest().frame, computed);
}

TEST_F(SpgmController, SaveWritesTheKeysInOrderAndEachRecalledKeyAppliesAlone) {
  settings_.ResetContents();
  core_->SaveSettings(settings_);
  EXPECT_EQ(TempFolder::Read(settings_.GetFileName()), std::string(CJAppSettings::kFirstLine) +
                                                           "\n"
                                                           "PlotSpgm:Visible = 0\n"
                                                           "PlotSpgm:Window rect = 150 150 550 550\n"
                                                           "PlotSpgm:Power scale min = -1.00000000e+02\n"
                                                           "PlotSpgm:Power scale max = 0.00000000e+00\n"
                                                           "PlotSpgm:Auto time range = 1\n"
                                                           "PlotSpgm:Time range = 1.0000000000000000e-03\n"
                                                           "PlotSpgm:Auto freq = 1\n"
                                                           "PlotSpgm:Start freq = -1.0000000000000000e+06\n"
                                                           "PlotSpgm:Stop freq = 1.0000000000000000e+06\n"
                                                           "PlotSpgm:Auto RBW = 1\n"
                                                           "PlotSpgm:RBW = 1.0000000000000000e+05\n"
                                                           "PlotSpgm:DSP window = 7\n");

  Recall("PlotSpgm:Start freq = -2e5\n");
  EXPECT_EQ(spgm_.GetDialogValues().startFreqHz, -2e5);
  EXPECT_EQ(spgm_.GetDialogValues().stopFreqHz, 1e6);

  Recall("PlotSpgm:Visible = 1\nPlotSpgm:Window rect = 20 20 420 420\n");
  const CJRect shownAt = core_->GetWindowRect();
  EXPECT_TRUE(core_->IsVisible());
  Recall("PlotSpgm:Visible = 0\nPlotSpgm:Window rect = 40 40 300 300\n");
  EXPECT_FALSE(core_->IsVisible());
  EXPECT_EQ(core_->GetWindowRect(), shownAt);
}

}  // namespace
