#pragma once

#include <QWidget>

#include <functional>
#include <utility>

#include "core/CJSnapshot.h"

class QImage;
class QPainter;

// The client area of a window widget: it shows the latest frame of the window's core as it is and
// tells the core its size, so that the next frame fits it pixel for pixel.
class CWFrameView final : public QWidget {
 public:
  // sized is called with the new width and height whenever the view is resized.
  CWFrameView(std::function<void(int, int)> sized, QWidget* parent);

  void SetFrame(CJSnapshot<QImage> frame);
  [[nodiscard]] const CJSnapshot<QImage>& GetFrame() const { return frame_; }
  // Paints over the frame on every paint (the band and read-out box of a plot window's tools).
  void SetOverlay(std::function<void(QPainter&)> overlay) { overlay_ = std::move(overlay); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::function<void(int, int)> sized_;
  CJSnapshot<QImage> frame_;
  std::function<void(QPainter&)> overlay_;
};
