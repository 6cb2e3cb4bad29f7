#include "app/windows/CWFrameView.h"

#include <QImage>
#include <QPainter>
#include <QResizeEvent>

#include <utility>

CWFrameView::CWFrameView(std::function<void(int, int)> sized, QWidget* parent)
    : QWidget(parent), sized_(std::move(sized)) {
  // Every pixel comes from the frame or the background fill below.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CWFrameView::SetFrame(CJSnapshot<QImage> frame) {
  if (frame == frame_) return;
  frame_ = std::move(frame);
  update();
}

void CWFrameView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (frame_) painter.drawImage(0, 0, *frame_);
  // Until the frame of a new size arrives, the part it does not cover shows the window background.
  const int frameWidth = frame_ ? frame_->width() : 0;
  const int frameHeight = frame_ ? frame_->height() : 0;
  painter.fillRect(frameWidth, 0, width() - frameWidth, height(), Qt::white);
  painter.fillRect(0, frameHeight, frameWidth, height() - frameHeight, Qt::white);
  if (overlay_) overlay_(painter);
}

void CWFrameView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  sized_(event->size().width(), event->size().height());
}
