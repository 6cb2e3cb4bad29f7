#pragma once

#include <QByteArray>
#include <QImage>

// Encodes an image as a GIF with a palette of its own: the image's colours exactly when it has 256
// or fewer (plots and tables have few), otherwise a fixed palette of 8 reds, 8 greens and 4 blues to
// which each pixel is reduced. Errors: "Error writing output file." (trail "CWGifWriter::Encode").
class CWGifWriter {
 public:
  [[nodiscard]] static QByteArray Encode(const QImage& image);
};
