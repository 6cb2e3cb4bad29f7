#include "app/windows/CWClipboardWriter.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPicture>
#include <QRegularExpression>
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
  // The generator states the size in millimetres at its own 72 dpi, which renderers read at 90 or 96
  // dpi, so a pasted picture would come out a quarter larger; plain pixels keep the window's size.
  const QSize size = picture.boundingRect().size();
  static const QRegularExpression kMillimetreSize(R"(<svg width="[^"]*" height="[^"]*")");
  QString text = QString::fromUtf8(svg);
  const QRegularExpressionMatch match = kMillimetreSize.match(text);
  if (!match.hasMatch()) return svg;
  text.replace(match.capturedStart(), match.capturedLength(),
               QString(R"(<svg width="%1" height="%2")").arg(size.width()).arg(size.height()));
  return text.toUtf8();
}

}  // namespace

void CWClipboardWriter::Put(const CWClipboardContent& content) {
  auto mime = std::make_unique<QMimeData>();
  if (content.picture) mime->setData("image/svg+xml", ToSvg(*content.picture));
  if (!content.image.isNull()) mime->setImageData(content.image);
  if (!content.text.empty()) mime->setText(QString::fromStdString(content.text));
  QGuiApplication::clipboard()->setMimeData(mime.release());
}
