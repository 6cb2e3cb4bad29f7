#include "plots/CWImageExport.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <string>

#include "core/CJError.h"
#include "plots/CWGifWriter.h"

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The encoded file in memory; Qt's encoders for BMP, JPEG and PNG, giflib for GIF.
QByteArray Encode(const QImage& image, CWImageFormat format) {
  if (format == CWImageFormat::Gif) return CWGifWriter::Encode(image);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format == CWImageFormat::Bmp ? "bmp" : format == CWImageFormat::Jpeg ? "jpg" : "png");
  if (format == CWImageFormat::Jpeg) writer.setQuality(95);
  if (!writer.write(image)) throw CJError("Error writing output file.");
  return bytes;
}

}  // namespace

std::string_view CWImageExport::Extension(CWImageFormat format) {
  switch (format) {
    case CWImageFormat::Bmp:
      return ".bmp";
    case CWImageFormat::Jpeg:
      return ".jpg";
    case CWImageFormat::Gif:
      return ".gif";
    case CWImageFormat::Png:
      break;
  }
  return ".png";
}

CWImageFormat CWImageExport::WrittenFormat(const std::filesystem::path& chosen, CWImageFormat filterFormat) {
  const std::string extension = chosen.filename().extension().string();
  for (const CWImageFormat format : {CWImageFormat::Bmp, CWImageFormat::Jpeg, CWImageFormat::Gif, CWImageFormat::Png}) {
    if (EqualNoCase(extension, Extension(format))) return format;
  }
  return filterFormat;
}

std::filesystem::path CWImageExport::FinalName(const std::filesystem::path& chosen, CWImageFormat filterFormat) {
  const std::string_view extension = Extension(WrittenFormat(chosen, filterFormat));
  if (EqualNoCase(chosen.filename().extension().string(), extension)) return chosen;
  std::filesystem::path named = chosen;
  named += std::string(extension);
  return named;
}

std::filesystem::path CWImageExport::Save(const QImage& image, const std::filesystem::path& chosen,
                                          CWImageFormat filterFormat) {
  try {
    const CWImageFormat format = WrittenFormat(chosen, filterFormat);
    const std::filesystem::path name = FinalName(chosen, format);
    const QByteArray bytes = Encode(image, format);
    QSaveFile file(QString::fromStdString(name.string()));
    if (!file.open(QIODevice::WriteOnly)) throw CJError("Error creating output file.");
    if (file.write(bytes) != bytes.size()) {
      file.cancelWriting();
      throw CJError("Error writing output file.");
    }
    if (!file.commit()) throw CJError("Error writing output file.");
    return name;
  }
  CJ_RETHROW_WITH("CWImageExport::Save")
}
