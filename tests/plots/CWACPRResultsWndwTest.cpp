// The ACPR results window: the table's rows and text of stored band sets, merging by name, clearing,
// the font sizes with their tab stops, the saved image's size and locale-free numbers.
#include "plots/CWACPRResultsWndw.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

#include "plots/CWRecordingSurface.h"
#include "plots/WindowTestSupport.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"

namespace {

class ACPRResultsUnderTest final : public CWACPRResultsWndw {
 public:
  using CWACPRResultsWndw::CWACPRResultsWndw;
  using CWACPRResultsWndw::FormatText;
  using CWACPRResultsWndw::Paint;
};

// A valid set: centre 1 mW (0 dBm), adjacent bands 10 µW (-20 dBm, ratio -20 dB).
CJACPRMeasBands ResultSet(const std::string& name) {
  CJACPRMeasBands bands;
  bands.active = true;
  bands.valid = true;
  bands.centerOffsetHz = 1e6;
  bands.centerBWHz = 1e6;
  bands.adjOffsetHz = 5e6;
  bands.adjBWHz = 2e6;
  bands.results.centerAvgW = 1e-3F;
  bands.results.lowerAdjAvgW = 1e-5F;
  bands.results.upperAdjAvgW = 1e-5F;
  bands.results.lowerAdjRatioAvg = 1e-2F;
  bands.results.upperAdjRatioAvg = 1e-2F;
  bands.SetName(name);
  return bands;
}

class CWACPRResultsWndwTest : public ::testing::Test {
 protected:
  CWACPRResultsWndwTest() : core_(GetWindowTableEntry(WindowId::ACPRResults), port_) { core_.Start(); }

  CWWindowViewPort port_;
  ACPRResultsUnderTest core_;
};

TEST_F(CWACPRResultsWndwTest, RowsOfEachSetAsItsBandsSay) {
  EXPECT_EQ(core_.FormatText(), "Band\tOffset\tBandwidth\tdBm\tdB\n");

  CJACPRMeasBands relative = ResultSet("Input Spectrum: Band 1");
  core_.StoreBands(relative);
  EXPECT_EQ(core_.FormatText(),
            "Band\tOffset\tBandwidth\tdBm\tdB\n"
            "Input Spectrum: Band 1\n"
            "Center\t1 MHz\t1.000 MHz\t0.0\n"
            "Lower Adj\t-4 MHz\t2.000 MHz\t-20.0\t-20.0\n"
            "Upper Adj\t6 MHz\t2.000 MHz\t-20.0\t-20.0\n"
            "\n");

  // Not relative, both adjacent 2 bands and the extra band, a band without power.
  CJACPRMeasBands full = ResultSet("Processing Spectrum: Band 4");
  full.relativeToCenter = false;
  full.adj2On = true;
  full.extraOn = true;
  full.adj2OffsetHz = 10e6;
  full.extraOffsetHz = 7.5e6;
  full.extraBWHz = 1.5e5;
  full.results.lowerAdj2AvgW = 1e-6F;
  full.results.lowerAdj2RatioAvg = 1e-3F;
  full.results.extraAvgW = 1e-3F;
  full.results.extraRatioAvg = 1.0F;
  core_.StoreBands(full);
  const std::vector<std::string> rows = core_.Rows();
  ASSERT_EQ(rows.size(), 14U);
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 7, rows.end()),
            (std::vector<std::string>{"Center\t1 MHz\t1.000 MHz\t0.0", "Lower Adj\t-5 MHz\t2.000 MHz\t-20.0\t-20.0",
                                      "Upper Adj\t5 MHz\t2.000 MHz\t-20.0\t-20.0",
                                      "Lower Adj 2\t-10 MHz\t1.000 MHz\t-30.0\t-30.0",
                                      "Upper Adj 2\t10 MHz\t1.000 MHz\t-200.0\t-200.0",
                                      "Extra\t7.5 MHz\t150 kHz\t0.0\t0.0", ""}));

  // A repeated name replaces its set in place; inactive or invalid sets show nothing.
  relative.results.centerAvgW = 1e-2F;
  core_.StoreBands(relative);
  EXPECT_EQ(core_.GetStoredBands().GetSize(), 2);
  EXPECT_EQ(core_.Rows()[2], "Center\t1 MHz\t1.000 MHz\t10.0");
  CJACPRMeasBands inactive = ResultSet("Input Spectrum: Band 2");
  inactive.active = false;
  CJACPRMeasBands invalid = ResultSet("Input Spectrum: Band 3");
  invalid.valid = false;
  core_.StoreBands(inactive);
  core_.StoreBands(invalid);
  EXPECT_EQ(core_.Rows().size(), 14U);

  core_.OnClearMessage();
  EXPECT_EQ(core_.Rows(), std::vector<std::string>{"Band\tOffset\tBandwidth\tdBm\tdB"});
}

TEST_F(CWACPRResultsWndwTest, TwelveSetsCopyWholeAndTheSameUnderAGermanLocale) {
  for (const char* window : {"Input Spectrum", "Input Spectrum 2", "Processing Spectrum"}) {
    for (int set = 1; set <= 4; ++set) {
      CJACPRMeasBands bands = ResultSet(std::string(window) + ": Band " + std::to_string(set));
      bands.adj2On = true;
      bands.extraOn = true;
      core_.StoreBands(bands);
    }
  }
  const std::string text = core_.FormatText();
  EXPECT_GT(text.size(), 2048U);
  // The header and eight rows for each set, nothing cut.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 12 * 8);
  EXPECT_NE(text.find("\nProcessing Spectrum: Band 4\nCenter\t"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
  ScopedLocale german("de_DE.UTF-8");
  if (!german.Installed()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  EXPECT_EQ(core_.FormatText(), text);
}

TEST_F(CWACPRResultsWndwTest, FontSizeMovesTheCheckAndTheTabStopsAndTheImageHasTheOuterSize) {
  core_.StoreBands(ResultSet("Input Spectrum: Band 1"));
  EXPECT_EQ(port_.Latest().checkedCommands, std::vector<int>{RESULTS_TABLE_FONT_16});
  core_.RunCommand(RESULTS_TABLE_FONT_20);
  EXPECT_EQ(core_.GetFontSize(), 20);
  EXPECT_EQ(port_.Latest().checkedCommands, std::vector<int>{RESULTS_TABLE_FONT_20});
  const CJSnapshot<QImage> frame = port_.Latest().frame;
  core_.RunCommand(RESULTS_TABLE_FONT_20);
  EXPECT_EQ(port_.Latest().frame, frame);

  CWRecordingSurface surface;
  core_.Paint(surface, CJRect{0, 0, 600, 400}, false);
  std::vector<std::pair<int, int>> header;
  for (const CWRecordedText& text : surface.CallsOf<CWRecordedText>()) {
    EXPECT_EQ(text.font.heightPx, 20);
    if (text.at.y == 0) header.emplace_back(text.at.x, text.at.y);
  }
  // Stops 105, 205, 305 and 355 past the tab origin 1.
  EXPECT_EQ(header, (std::vector<std::pair<int, int>>{{5, 0}, {106, 0}, {206, 0}, {306, 0}, {356, 0}}));

  TempFolder folder;
  core_.SaveImage(folder.Path() / "acpr", CWImageFormat::Png);
  const QImage saved(QString::fromStdString((folder.Path() / "acpr.png").string()));
  EXPECT_EQ(saved.width(), core_.GetWindowRect().Width());
  EXPECT_EQ(saved.height(), core_.GetWindowRect().Height());
}

}  // namespace
