/*
 * Checks where a plot lands on a printed page and that printing one gives a single page. Place and
 * PlaceToFit are compared with worked numbers: one fits a fixed box by the printer's resolution,
 * the other fits the page less its offsets. The PDF test feeds a window through its parameters,
 * takes the picture it makes for printing and hands that to Print with the image size.
 */
#include "plots/CWPlotPrinter.h"

#include <QPdfWriter>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/CWGetSetData.h"
#include "core/CJCArray.h"
#include "plots/CWUIPlotConst.h"
#include "support/TempFolder.h"

// At 600 dots an inch the box is 3000 wide; 800 x 600 becomes 3000 x 2250, and (4961 - 3000) / 2
// drops its half. With 300 across and 600 down, the tighter 1500 sets one scale for both
// directions. A width of 0 gives an empty placement.
TEST(CWPlotPrinter, FitsAFiveInchBoxCentredOnThePage) {
  EXPECT_EQ(CWPlotPrinter::Place(600, 600, 4961, 7016, 800, 600), (CWPrintPlacement{980, 2383, 3000, 2250}));
  EXPECT_EQ(CWPlotPrinter::Place(300, 600, 2480, 7016, 400, 400), (CWPrintPlacement{490, 2758, 1500, 1500}));
  EXPECT_EQ(CWPlotPrinter::Place(600, 600, 4961, 7016, 0, 600), CWPrintPlacement{});
}

TEST(CWPlotPrinter, AConstellationPrintsOnOnePage) {
  CWWindowViewPort port;
  CWUIPlotConst window(GetWindowTableEntry(WindowId::Constellation), port);
  window.Start();
  CWGetSetData show(CONST_PARAM_VISIBLE, 0);
  show.SetValue(true);
  window.SetParam(show);
  auto symbols = std::make_unique<CJCArray>();
  const CJComplex points[] = {{0.7F, 0.7F}, {-0.7F, 0.7F}, {-0.7F, -0.7F}, {0.7F, -0.7F}};
  symbols->Set(points, 4);
  CWGetSetData data(CONST_PARAM_DATA, 0);
  data.SetValue(MakeSnapshot(std::move(symbols)));
  window.SetParam(data);

  TempFolder folder;
  const std::filesystem::path file = folder.Path() / "plot.pdf";
  {
    // The writer ends with this inner block, which finishes the file before it is read back.
    QPdfWriter writer(QString::fromStdString(file.string()));
    writer.setResolution(600);
    writer.setTitle(CWPlotPrinter::kDocumentName);
    CWPlotPrinter::Print(writer, window.PrintPicture(), window.GetImageWidth(), window.GetImageHeight());
  }
  std::ifstream in(file, std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The page tree of a PDF holds the number of pages under /Count.
  EXPECT_NE(pdf.find("/Count 1"), std::string::npos);
}

TEST(CWPlotPrinter, PageFitLeavesFourOffsetsAndCentres) {
  struct Case {
    int pageWidth, pageHeight, offsetX, offsetY, imageWidth, imageHeight;
    CWPrintPlacement place;
  };
  // Fractions of a pixel are dropped: 601 x 5.6029 = 3367.3 becomes 3367.
  const Case cases[] = {
      // Offsets 0 stand for 1/50 of the page: s = min((5000 - 400) / 821, (7000 - 560) / 601) = 5.6029...
      {5000, 7000, 0, 0, 821, 601, {(5000 - 4600) / 2, (7000 - 3367) / 2, 4600, 3367}},
      // Given offsets: s = min((4800 - 480) / 800, (6600 - 480) / 600) = 5.4, the width decides.
      {4800, 6600, 120, 120, 800, 600, {(4800 - 4320) / 2, (6600 - 3240) / 2, 4320, 3240}},
      // A wide page: the height decides, s = (1000 - 100) / 400 = 2.25.
      {5000, 1000, 0, 25, 800, 400, {(5000 - 1800) / 2, (1000 - 900) / 2, 1800, 900}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CWPlotPrinter::PlaceToFit(c.pageWidth, c.pageHeight, c.offsetX, c.offsetY, c.imageWidth, c.imageHeight),
              c.place)
        << c.pageWidth << " x " << c.pageHeight;
  }
  EXPECT_EQ(CWPlotPrinter::PlaceToFit(5000, 7000, 0, 0, 0, 600), CWPrintPlacement{});
}
