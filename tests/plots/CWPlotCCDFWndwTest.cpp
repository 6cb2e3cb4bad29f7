// The "Input CCDF" window: its statistics against numpy, the power-range fallbacks, blocks without a
// usable average, the marker on the bins, the saved files and the log axis's limits.
#include "plots/CWUIPlotCCDF.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/CJCArrayTD.h"
#include "core/CWGetSetData.h"
#include "plots/WindowTestSupport.h"
#include "support/HeapBytesInUse.h"
#include "support/PythonReference.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"

namespace {

CJSnapshot<CJCArrayTD> Block(const std::vector<CJComplex>& samples) {
  auto block = std::make_unique<CJCArrayTD>();
  // An empty list skips Set, so the block stays as default-constructed; the test of blocks without
  // an average relies on this.
  if (!samples.empty()) block->Set(samples.data(), static_cast<int>(samples.size()), 1e6, 0.0);
  return MakeSnapshot(std::move(block));
}

std::vector<CJComplex> GaussianSamples(int n) {
  // A fixed seed makes the samples the same on each run. Real and imaginary part both have
  // variance 1, so the mean power is about 2.
  std::mt19937 generator(48);
  std::normal_distribution<float> normal(0.0F, 1.0F);
  std::vector<CJComplex> samples(static_cast<std::size_t>(n));
  for (CJComplex& s : samples) s = CJComplex{normal(generator), normal(generator)};
  return samples;
}

// A tone of constant envelope: every sample's power is the average.
std::vector<CJComplex> Tone(int n) {
  std::vector<CJComplex> samples(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) samples[static_cast<std::size_t>(i)] = CJComplex{std::cos(0.1F * i), std::sin(0.1F * i)};
  return samples;
}

std::string ReadCCDFFile(const std::filesystem::path& path) {
  // Binary mode keeps the \r\n line ends as they are in the file, which the tests count. A file
  // that cannot be opened gives an empty string.
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class CCDFWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.Start();
    Send(window_, &CWWindowCore::SetParam, SPGM_PARAM_VISIBLE, true);
  }
  // Takes the message path that ends in a drawn plot, whereas the numpy test calls SetData and
  // ComputeCCDF directly.
  void SendBlock(const std::vector<CJComplex>& samples) {
    Send(window_, &CWWindowCore::SetParam, SPGM_PARAM_DATA, Block(samples));
  }
  // Places the marker with the mouse at x (dB) on the CCDF.
  void PlaceMarker(double x) {
    // The tool has to be chosen before the press, or the click would not place a marker. The pixel
    // comes from the current axes, so send a block first. The 1.0 for y is just a value the log
    // axis can show.
    window_.HandleCommand(PLOT_CMD_PLACE_MARKER);
    CWPoint at;
    window_.ValueToPixel(x, 1.0, at);
    window_.OnMouseDown(at);
  }

  // Declared first, so it is in place before the window is built and still there while the window
  // is destroyed.
  ReportedErrorsScope reported_;
  CWWindowViewPort port_;
  CWUIPlotCCDF window_{GetWindowTableEntry(WindowId::InputCCDF), port_};
};

TEST_F(CCDFWindow, AsBuiltItDrawsTwoHundredAndOneBinsFromMinusFiveToFifteen) {
  EXPECT_TRUE(window_.logY);
  EXPECT_FALSE(window_.autoScaleY);
  EXPECT_EQ(window_.yMin, 0.001);
  EXPECT_EQ(window_.yMax, 100.0);
  SendBlock(GaussianSamples(1000));
  ASSERT_TRUE(window_.hasData);
  // Both ends are bin centres, hence one more than the steps: (15 - (-5)) / 0.1 + 1 = 201.
  // Datasets are numbered from 1.
  EXPECT_EQ(window_.GetDataset(1).GetNumPoints(), 201);
  EXPECT_NEAR(window_.xMin, -5.0, 1e-6);
  EXPECT_NEAR(window_.xMax, 15.0, 1e-5);
  EXPECT_EQ(window_.xAxisTitle, "Power Above Average (dB)");
}

// The window draws from the block it was sent and keeps no copy of its own beside it: the powers
// the histogram is made of (8 bytes a sample) are gone once it is drawn.
TEST_F(CCDFWindow, HoldsNoCopyOfTheBlockItDraws) {
  constexpr int kSamples = 1 << 20;
  const std::vector<CJComplex> samples = GaussianSamples(kSamples);
  CJSnapshot<CJCArrayTD> block = Block(samples);
  // Measured with the samples and the block already allocated, so the difference shows what the
  // window adds.
  const std::size_t before = HeapBytesInUse();
  Send(window_, &CWWindowCore::SetParam, SPGM_PARAM_DATA, std::move(block));
  ASSERT_TRUE(window_.hasData);
  // In units of one block: a kept copy of the samples would give about 1, and the quarter allowed
  // below leaves room for histograms and frames. Both sizes become double before the subtraction,
  // as an unsigned difference would wrap if memory use fell.
  const double heldBlocks =
      (static_cast<double>(HeapBytesInUse()) - static_cast<double>(before)) / (sizeof(CJComplex) * kSamples);
  EXPECT_LT(heldBlocks, 0.25);
}

TEST_F(CCDFWindow, StatisticsMatchNumpyAndThePDFFileIsTheSameInEveryLocale) {
  const std::vector<CJComplex> samples = GaussianSamples(100000);
  // With the first field true the other numbers are ignored, and the range is -10 to 10 dB in
  // steps of 0.1.
  window_.ApplyPowerRange({true, 0.0F, 0.0F, 0.0F});
  window_.SetData(Block(samples));
  window_.ComputeCCDF();
  PythonReference ref;
  ref.SetInput("x", samples);
  // Repeats the window's arithmetic, with powers in float32 and their sum in float64. Bins are
  // centred on multiples of the step: 0 dB gives floor((0 + 10.05) / 0.1) = 100. The clip puts
  // powers beyond either end into the first or last bin, so the 201 bins sum to 1.
  ref.Run(R"(
p = (x.real.astype(np.float32) ** 2 + x.imag.astype(np.float32) ** 2).astype(np.float32)
avg = np.float32(np.float32(np.sum(p, dtype=np.float64)) / np.float32(len(p)))
rel = (p * (np.float32(1) / avg)).astype(np.float32)
db = 10 * np.log10(rel.astype(np.float64))
w = float(np.float32(0.1))
k = np.clip(np.floor((db - (-10.0 - w / 2)) / w), 0, 200).astype(int)
emit('pdf', np.bincount(k, minlength=201) / len(p))
)");
  const std::vector<double> expected = ref.GetReal("pdf");
  const CJHistArray* pdf = window_.GetPDFHistogram();
  ASSERT_EQ(pdf->GetNumBins(), 201);
  ASSERT_EQ(expected.size(), 201u);
  // 5e-5 of 100000 samples lets five of them fall into a neighbouring bin through rounding. The
  // CCDF's 5e-3 below is the same allowance in percent.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(pdf->GetProbabilities()[i], expected[i], 5e-5) << i;
  // The CCDF in percent is what lies at or above each upper edge.
  double above = 100.0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    above -= 100.0 * expected[i];
    EXPECT_NEAR(window_.GetCCDFHistogram()->GetProbabilities()[i], above, 5e-3) << i;
  }

  TempFolder folder;
  const std::filesystem::path path = folder.Path() / "PDF data.txt";
  window_.SaveHistogram(PLOT_CMD_SAVE_PDF_DATA, path);
  const std::string text = ReadCCDFFile(path);
  // One heading and 201 rows, each ended by \r\n.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 202);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 202);
  // A search from position 0 that must be found at 0 tests the beginning of the file. The first
  // row carries the bin's upper edge, -10 + 0.05 = -9.950, not its centre.
  EXPECT_EQ(text.rfind("Power Above Average (dB)\tProbability\r\n-9.950\t", 0), 0u);
  // German writes a decimal comma, so a file formatted by the current locale would differ from the
  // first one.
  const ScopedLocale german("de_DE.UTF-8");
  if (!german.Installed()) GTEST_SKIP() << "de_DE.UTF-8 is not available";
  window_.SaveHistogram(PLOT_CMD_SAVE_PDF_DATA, path);
  EXPECT_EQ(ReadCCDFFile(path), text);
}

TEST_F(CCDFWindow, UnusableRangesFallBackToTheAutomaticRangeWhichStays) {
  const CJCCDFPowerRange automatic{true, -10.0F, 10.0F, 0.1F};
  const struct {
    const char* what;
    CJCCDFPowerRange entered;
    CJCCDFPowerRange used;
  } cases[] = {
      {"increment 0", {false, -5.0F, 15.0F, 0.0F}, automatic},
      {"0.001 dB steps", {false, -10.0F, 10.0F, 0.001F}, automatic},
      {"start no number", {false, std::nanf(""), 10.0F, 0.1F}, automatic},
      {"infinite stop", {false, -10.0F, INFINITY, 0.1F}, automatic},
      {"stop below start", {false, 10.0F, -10.0F, 0.1F}, automatic},
      {"box checked", {true, -3.0F, 3.0F, 0.5F}, automatic},
      {"2000 steps", {false, -10.0F, 10.0F, 0.01F}, {false, -10.0F, 10.0F, 0.01F}},
  };
  // One block is enough: ApplyPowerRange computes and draws again from the block the window holds.
  SendBlock(GaussianSamples(1000));
  for (const auto& c : cases) {
    window_.ApplyPowerRange(c.entered);
    // The range itself is compared, because -10 to 10 and the -5 to 15 of a new window both have
    // 201 bins.
    EXPECT_EQ(window_.GetPowerRange(), c.used) << c.what;
    const int bins = window_.GetPDFHistogram()->GetNumBins();
    EXPECT_EQ(window_.GetDataset(1).GetNumPoints(), bins) << c.what;
    EXPECT_EQ(bins, c.used == automatic ? 201 : 2001) << c.what;
  }
  EXPECT_TRUE(reported_.errors->WaitFor(0).empty());
}

// Powers are divided by the average, which is zero, not a number or missing here. The histogram is
// then emptied while dataset 1 and the frame stay as the last good block left them.
TEST_F(CCDFWindow, BlocksWithoutAUsableAverageKeepThePlotAndReportNothing) {
  SendBlock(Tone(100));
  const CJSnapshot<QImage> frame = LatestFrameOf(port_);
  const CWPlotDataset shown = window_.GetDataset(1);
  const struct {
    const char* what;
    std::vector<CJComplex> samples;
  } cases[] = {
      {"all zero", std::vector<CJComplex>(64)},
      {"no number", {{std::nanf(""), 0.0F}, {1.0F, 0.0F}}},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    SendBlock(c.samples);
    EXPECT_EQ(window_.GetPDFHistogram()->GetNumBins(), 0) << c.what;
    EXPECT_EQ(window_.GetDataset(1).GetNumPoints(), shown.GetNumPoints()) << c.what;
  }
  window_.OnDrawMessage();  // nothing to draw: the frame stays
  EXPECT_EQ(LatestFrameOf(port_), frame);
  EXPECT_TRUE(reported_.errors->WaitFor(0).empty());
}

// All samples lie at 0 dB, give or take float rounding. Bin i counts what is above its upper edge,
// -10 + 0.1 i + 0.05: for bin 99 that is -0.05, so everything is above it, and for bin 100 it is
// 0.05, so nothing is.
TEST_F(CCDFWindow, AConstantEnvelopeIsAboveEveryBinBelowItsAverage) {
  window_.ApplyPowerRange({true, 0.0F, 0.0F, 0.1F});
  SendBlock(Tone(1000));
  const auto ccdf = window_.GetCCDFHistogram()->GetProbabilities();
  for (int i = 0; i <= 99; ++i) EXPECT_FLOAT_EQ(ccdf[static_cast<std::size_t>(i)], 100.0F) << i;  // up to -0.1 dB
  for (int i = 100; i <= 200; ++i) EXPECT_FLOAT_EQ(ccdf[static_cast<std::size_t>(i)], 0.0F) << i;  // from 0 dB on
}

TEST_F(CCDFWindow, TheMarkerSitsOnBinCentresAndTheArrowsMoveIt) {
  EXPECT_FALSE(window_.OnKeyDown(CWPlotKey::RightArrow));  // marker off: the default handling's
  SendBlock(Tone(1000));
  // Between two centres the marker goes to the nearer one, -0.3. Its CCDF is 100 percent because
  // the tone's power lies at 0 dB.
  PlaceMarker(-0.32);
  ASSERT_TRUE(window_.markerOn);
  EXPECT_NEAR(window_.markerX, -0.3, 1e-5);
  EXPECT_FLOAT_EQ(static_cast<float>(window_.markerY), 100.0F);
  EXPECT_TRUE(window_.IsCommandChecked(PLOT_CMD_MARKER_ON_OFF));

  // Three steps of one bin each, -0.2, -0.1 and 0.0, cross the tone's power, so the value drops
  // from 100 to 0.
  EXPECT_TRUE(window_.OnKeyDown(CWPlotKey::RightArrow));
  EXPECT_TRUE(window_.OnKeyDown(CWPlotKey::RightArrow));
  EXPECT_TRUE(window_.OnKeyDown(CWPlotKey::RightArrow));
  EXPECT_NEAR(window_.markerX, 0.0, 1e-5);
  EXPECT_EQ(window_.markerY, 0.0);
  CJSnapshot<QImage> frame = LatestFrameOf(port_);
  EXPECT_TRUE(window_.OnKeyDown(CWPlotKey::Other));  // moves nothing, redraws
  EXPECT_NEAR(window_.markerX, 0.0, 1e-5);
  EXPECT_NE(LatestFrameOf(port_), frame);

  // 14.9 is the last centre but one. The first arrow reaches the last bin at 15.0, and the next
  // runs off the end, which switches the marker off but still counts as handled.
  PlaceMarker(14.9);
  ASSERT_TRUE(window_.markerOn);
  EXPECT_TRUE(window_.OnKeyDown(CWPlotKey::RightArrow));  // the last bin
  EXPECT_NEAR(window_.markerX, 15.0, 1e-4);
  frame = LatestFrameOf(port_);
  EXPECT_TRUE(window_.OnKeyDown(CWPlotKey::RightArrow));
  EXPECT_FALSE(window_.markerOn);
  EXPECT_EQ(LatestFrameOf(port_), frame);  // switched off without drawing

  // "Marker On/Off": on draws nothing yet, off redraws.
  window_.RunCommand(PLOT_CMD_MARKER_ON_OFF);
  EXPECT_TRUE(window_.markerOn);
  EXPECT_EQ(LatestFrameOf(port_), frame);
  window_.RunCommand(PLOT_CMD_MARKER_ON_OFF);
  EXPECT_FALSE(window_.markerOn);
  EXPECT_NE(LatestFrameOf(port_), frame);
}

TEST_F(CCDFWindow, SavingBeforeAnyBlockReportsThatThereIsNoData) {
  // The check and the save each report an error of their own, which makes the two awaited below.
  EXPECT_FALSE(window_.CheckHistogramToSave(PLOT_CMD_SAVE_CDF_DATA));
  TempFolder folder;
  window_.SaveHistogram(PLOT_CMD_SAVE_PDF_DATA, folder.Path() / "PDF data.txt");
  const std::vector<CJError> errors = reported_.errors->WaitFor(2);
  ASSERT_EQ(errors.size(), 2u);
  for (const CJError& error : errors) EXPECT_EQ(error.GetMessage(), "There is no PDF data to save.");
  EXPECT_EQ(errors[0].GetCallStack(), "CWPlotCCDFWndw::OnPopupMenuSaveCDFData\n");
  // The save must stop before it opens the file, so that no empty one is left behind.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "PDF data.txt"));

  SendBlock(GaussianSamples(1000));
  window_.SaveHistogram(PLOT_CMD_SAVE_CDF_DATA, folder.Path() / "CDF data.txt");
  const std::string text = ReadCCDFFile(folder.Path() / "CDF data.txt");
  // The last row stands at the upper edge 15 + 0.05. The file holds the CDF as a fraction that
  // ends at 1, not in percent like the plot.
  EXPECT_NE(text.find("\r\n15.050\t1.000000\r\n"), std::string::npos);
}

TEST_F(CCDFWindow, TheLogAxisRefusesLimitsThatItCannotShow) {
  // A log axis needs a minimum above zero and below the maximum, so zero, negative, reversed and
  // equal limits are refused as a whole.
  const struct {
    double max, min;
    bool taken;
  } cases[] = {{100.0, 0.0, false}, {100.0, -1.0, false}, {1.0, 10.0, false}, {5.0, 5.0, false}, {50.0, 0.01, true}};
  // The dialog learns of the axis, so that it refuses these itself and stays open.
  EXPECT_TRUE(window_.GetAxesLimits().yLogarithmic);
  for (const auto& c : cases) {
    CJAxesLimits limits = window_.GetAxesLimits();
    limits.yAuto = false;
    limits.yMax = c.max;
    // On this toolbar kind ySecond is the lower limit, not a step per division.
    limits.ySecond = c.min;
    // Read in each pass before the answer is applied, because a refused answer must leave exactly
    // this value.
    const double oldMin = window_.yMin;
    window_.SetAxesLimits(limits);
    EXPECT_EQ(window_.yMin, c.taken ? c.min : oldMin) << c.max << " " << c.min;
  }
  CJAxesLimits automatic = window_.GetAxesLimits();
  automatic.yAuto = true;
  window_.SetAxesLimits(automatic);
  EXPECT_TRUE(window_.autoScaleY);
}

TEST_F(CCDFWindow, ItsPopupMenuEndsWithTheRangeAndTheTwoFiles) {
  const std::vector<CWMenuItem> menu = *port_.Latest().menu;
  // size() is unsigned, so the subtractions below would wrap to huge indices on a shorter menu.
  ASSERT_GE(menu.size(), 5u);
  const std::vector<std::string> last{menu[menu.size() - 5].text, menu[menu.size() - 4].text, menu[menu.size() - 3].text,
                                      menu[menu.size() - 2].text, menu[menu.size() - 1].text};
  // The first empty text is the separator between the common entries and those this window adds.
  EXPECT_EQ(last, (std::vector<std::string>{"", "Power Range...", "", "Save PDF Data...", "Save CDF Data..."}));
  EXPECT_EQ(menu.back().id, PLOT_CMD_SAVE_CDF_DATA);
}

}  // namespace
