#include "plots/CWImageExport.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/ErrorExpectations.h"
#include "support/TempFolder.h"

namespace {

// A plot-like image: a black background, a grey grid and a yellow and a red trace (few colours).
QImage FewColours() {
  QImage image(97, 61, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 0));
  for (int x = 0; x < image.width(); x += 10) {
    for (int y = 0; y < image.height(); ++y) image.setPixel(x, y, qRgb(128, 128, 128));
  }
  for (int x = 0; x < image.width(); ++x) {
    image.setPixel(x, (x * 7) % image.height(), qRgb(255, 255, 0));
    image.setPixel(x, (x * 3) % image.height(), qRgb(254, 100, 0));
  }
  return image;
}

// A smooth picture with many more than 256 colours.
QImage ManyColours() {
  QImage image(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 5, (x + y) * 2));
  }
  return image;
}

bool SamePixels(const QImage& a, const QImage& b) {
  return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// A name ending in an offered format's extension keeps it and is written in that format; any other
// gets the chosen filter's.
TEST(CWImageExportTest, FinalExtensionOfTheLastComponentDecides) {
  const struct {
    const char* chosen;
    CWImageFormat filter;
    const char* saved;
    CWImageFormat written;
  } cases[] = {
      {"results", CWImageFormat::Gif, "results.gif", CWImageFormat::Gif},
      {"a.png", CWImageFormat::Png, "a.png", CWImageFormat::Png},
      {"a.PNG", CWImageFormat::Png, "a.PNG", CWImageFormat::Png},
      {"dir/x.png.d/plot", CWImageFormat::Png, "dir/x.png.d/plot.png", CWImageFormat::Png},
      {"plot.pngx", CWImageFormat::Png, "plot.pngx.png", CWImageFormat::Png},
      {"a.png.bak", CWImageFormat::Png, "a.png.bak.png", CWImageFormat::Png},
      {"Meas results.jpg", CWImageFormat::Jpeg, "Meas results.jpg", CWImageFormat::Jpeg},
      {"Plot.png", CWImageFormat::Bmp, "Plot.png", CWImageFormat::Png},
      {"whole.jpg", CWImageFormat::Png, "whole.jpg", CWImageFormat::Jpeg},
      {"map.GIF", CWImageFormat::Jpeg, "map.GIF", CWImageFormat::Gif},
      {"shot.Bmp", CWImageFormat::Gif, "shot.Bmp", CWImageFormat::Bmp},
      {"photo.jpeg", CWImageFormat::Png, "photo.jpeg.png", CWImageFormat::Png},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CWImageExport::FinalName(c.chosen, c.filter), std::filesystem::path(c.saved)) << c.chosen;
    EXPECT_EQ(CWImageExport::WrittenFormat(c.chosen, c.filter), c.written) << c.chosen;
  }
}

// "whole.jpg" saved with the PNG filter is a JPEG file of that name, and nothing else is written.
TEST(CWImageExportTest, ANameWithAnOfferedExtensionIsWrittenInItsFormat) {
  TempFolder folder;
  const std::filesystem::path saved = CWImageExport::Save(FewColours(), folder.Path() / "whole.jpg", CWImageFormat::Png);
  EXPECT_EQ(saved, folder.Path() / "whole.jpg");
  QImageReader reader(QString::fromStdString(saved.string()));
  reader.setDecideFormatFromContent(true);
  EXPECT_EQ(reader.format(), "jpeg");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(CWImageExportTest, FilesReadBackAsWritten) {
  TempFolder folder;
  const QImage image = FewColours();
  const struct {
    CWImageFormat format;
    bool exact;
  } cases[] = {{CWImageFormat::Bmp, true}, {CWImageFormat::Png, true}, {CWImageFormat::Gif, true},
               {CWImageFormat::Jpeg, false}};
  for (const auto& c : cases) {
    const std::filesystem::path saved = CWImageExport::Save(image, folder.Path() / "plot", c.format);
    EXPECT_EQ(saved, folder.Path() / ("plot" + std::string(CWImageExport::Extension(c.format))));
    QImageReader reader(QString::fromStdString(saved.string()));
    reader.setDecideFormatFromContent(true);
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << saved;
    EXPECT_EQ(read.size(), image.size()) << saved;
    if (c.exact) {
      EXPECT_TRUE(SamePixels(read, image)) << saved;
    }
  }
  // Only the final names are left: the files were written beside them and renamed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 4);
}

TEST(CWImageExportTest, GifOfManyColoursIsReducedToAFixedPalette) {
  TempFolder folder;
  const QImage image = ManyColours();
  const std::filesystem::path saved = CWImageExport::Save(image, folder.Path() / "many.gif", CWImageFormat::Gif);
  const QImage read(QString::fromStdString(saved.string()));
  ASSERT_EQ(read.size(), image.size());
  for (const QPoint p : {QPoint(0, 0), QPoint(63, 47), QPoint(30, 20)}) {
    const QRgb a = image.pixel(p);
    const QRgb b = read.pixel(p);
    EXPECT_LE(std::abs(qRed(a) - qRed(b)), 36);
    EXPECT_LE(std::abs(qGreen(a) - qGreen(b)), 36);
    EXPECT_LE(std::abs(qBlue(a) - qBlue(b)), 85);
  }
}

TEST(CWImageExportTest, UnwritableFolderIsAnErrorAndLeavesNoFile) {
  TempFolder folder;
  const std::filesystem::path missing = folder.Path() / "missing" / "plot";
  ExpectErrors(std::vector<ExpectedError>{
      {"missing folder", [&] { (void)CWImageExport::Save(FewColours(), missing, CWImageFormat::Png); }, 0,
       "Error creating output file.", "CWImageExport::Save\n"}});
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 0);
}

}  // namespace
