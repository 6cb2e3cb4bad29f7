#include "app/windows/CWClipboardWriter.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPicture>
#include <QSvgGenerator>

#include <memory>

#include "plots/CWWindowViewPort.h"

namespace {

QByteArray ToSvg(const QPicture& sealed) {
  QPicture picture = sealed;  // shares the recording; playing needs a picture of its own
  QByteArray svg;
  QBuffer buffer(&svg);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(picture.boundingRect().size());
  generator.setViewBox(picture.boundingRect());
  {
    QPainter painter(&generator);
    picture.play(&painter);
  }
  return svg;
}

}  // namespace

void CWClipboardWriter::Put(const CWClipboardContent& content) {
  auto mime = std::make_unique<QMimeData>();
  if (content.picture) mime->setData("image/svg+xml", ToSvg(*content.picture));
  if (!content.image.isNull()) mime->setImageData(content.image);
  if (!content.text.empty()) mime->setText(QString::fromStdString(content.text));
  QGuiApplication::clipboard()->setMimeData(mime.release());
}
