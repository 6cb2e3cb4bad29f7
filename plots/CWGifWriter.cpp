#include "plots/CWGifWriter.h"

#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/CJError.h"

namespace {

constexpr int kPaletteSize = 256;

// Pixel indexes and the palette they point into.
struct IndexedImage {
  std::array<GifColorType, kPaletteSize> palette{};
  std::vector<GifByteType> indexes;
};

// The exact palette of the image, or none when it has more than kPaletteSize colours.
bool IndexExactly(const QImage& image, IndexedImage& out) {
  std::unordered_map<QRgb, int> found;
  out.indexes.resize(static_cast<std::size_t>(image.width()) * image.height());
  std::size_t k = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb rgb = row[x] & 0xFFFFFFu;
      auto [entry, added] = found.try_emplace(rgb, static_cast<int>(found.size()));
      if (added) {
        if (entry->second >= kPaletteSize) return false;
        out.palette[entry->second] = GifColorType{static_cast<GifByteType>(qRed(rgb)),
                                                  static_cast<GifByteType>(qGreen(rgb)),
                                                  static_cast<GifByteType>(qBlue(rgb))};
      }
      out.indexes[k++] = static_cast<GifByteType>(entry->second);
    }
  }
  return true;
}

// Every pixel reduced to 3 bits of red, 3 of green and 2 of blue.
void IndexReduced(const QImage& image, IndexedImage& out) {
  for (int i = 0; i < kPaletteSize; ++i) {
    out.palette[i] = GifColorType{static_cast<GifByteType>((i >> 5) * 255 / 7),
                                  static_cast<GifByteType>(((i >> 2) & 7) * 255 / 7),
                                  static_cast<GifByteType>((i & 3) * 255 / 3)};
  }
  std::size_t k = 0;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb rgb = row[x];
      out.indexes[k++] = static_cast<GifByteType>((qRed(rgb) >> 5) << 5 | (qGreen(rgb) >> 5) << 2 | qBlue(rgb) >> 6);
    }
  }
}

int AppendToBuffer(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  return length;
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};

struct MapFreer {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

}  // namespace

QByteArray CWGifWriter::Encode(const QImage& source) {
  try {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    IndexedImage indexed;
    if (!IndexExactly(image, indexed)) IndexReduced(image, indexed);

    QByteArray bytes;
    int error = 0;
    const std::unique_ptr<ColorMapObject, MapFreer> map(GifMakeMapObject(kPaletteSize, indexed.palette.data()));
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, AppendToBuffer, &error));
    if (!map || !gif) throw CJError(QERR_ALLOC);
    bool written = EGifPutScreenDesc(gif.get(), image.width(), image.height(), 8, 0, map.get()) == GIF_OK &&
                   EGifPutImageDesc(gif.get(), 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
    for (int y = 0; written && y < image.height(); ++y) {
      written = EGifPutLine(gif.get(), indexed.indexes.data() + static_cast<std::size_t>(y) * image.width(),
                            image.width()) == GIF_OK;
    }
    // Closing writes the trailer; it frees the handle whatever it returns.
    written = EGifCloseFile(gif.release(), &error) == GIF_OK && written;
    if (!written) throw CJError("Error writing output file.");
    return bytes;
  }
  CJ_RETHROW_WITH("CWGifWriter::Encode")
}
