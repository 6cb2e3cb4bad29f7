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
    QPdfWriter writer(QString::fromStdString(file.string()));
    writer.setResolution(600);
    writer.setTitle(CWPlotPrinter::kDocumentName);
    CWPlotPrinter::Print(writer, window.PrintPicture(), window.GetImageWidth(), window.GetImageHeight());
  }
  std::ifstream in(file, std::ios::binary);
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(pdf.find("/Count 1"), std::string::npos);
}
