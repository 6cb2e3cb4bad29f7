// Renders a help document written in Markdown to the PDF that the program's Help menu opens:
//   pelta-help-document <input.md> <output.pdf>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <iostream>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Usage: pelta-help-document <input.md> <output.pdf>\n";
    return 2;
  }
  QGuiApplication application(argc, argv);
  QFile input(QString::fromLocal8Bit(argv[1]));
  if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
    std::cerr << "Cannot read \"" << argv[1] << "\".\n";
    return 1;
  }
  QTextDocument document;
  document.setMarkdown(QString::fromUtf8(input.readAll()));
  QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
  writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
  document.print(&writer);
  return 0;
}
