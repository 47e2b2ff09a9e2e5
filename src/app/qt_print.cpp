#include "app/qt_print.h"

#include <stdexcept>

#include <QBuffer>
#include <QEventLoop>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWebEnginePage>

namespace gamdok {

namespace {

// Each page goes to the printer as an image of this resolution: sharp
// enough for the smallest print of the timetable, and a school's slips
// preview in some hundred megabytes.
constexpr int PRINT_DPI = 200;

// Draws every page of `document` that `printer` asks for on a whole sheet:
// the pages carry their own margins.
void draw_pages(QPdfDocument& document, QPrinter& printer) {
  int first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
  int last = printer.toPage() > 0 ? printer.toPage() - 1 : document.pageCount() - 1;
  QPainter painter(&printer);
  const QRect sheet = painter.viewport();
  for (int page = first; page <= last && page < document.pageCount(); ++page) {
    if (page > first) printer.newPage();
    painter.drawImage(sheet, document.render(page, sheet.size()));
  }
}

}  // namespace

QPageLayout a4_layout(PaperOrientation orientation) {
  return QPageLayout(QPageSize(QPageSize::A4),
                     orientation == PaperOrientation::landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

std::string pdf_of(QWebEnginePage& page, const QPageLayout& layout) {
  QByteArray pdf;
  bool done = false;
  QEventLoop loop;
  page.printToPdf(
      [&](const QByteArray& bytes) {
        pdf = bytes;
        done = true;
        loop.quit();
      },
      layout);
  // The engine may answer before the loop runs.
  if (!done) loop.exec();
  if (pdf.isEmpty()) throw std::runtime_error("PDF를 만들지 못했습니다.");
  return pdf.toStdString();
}

// The engine's own printing onto a QPrinter draws each page with its
// margins into the printable area once more, so the page is printed from
// its PDF instead, which is what PDF 저장 writes.
bool print_with_preview(QWebEnginePage& page, QWidget* parent, const QPageLayout& layout) {
  QByteArray pdf = QByteArray::fromStdString(pdf_of(page, layout));
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  if (document.status() != QPdfDocument::Status::Ready) throw std::runtime_error("인쇄할 쪽을 만들지 못했습니다.");

  QPrinter printer;
  printer.setResolution(PRINT_DPI);
  printer.setPageLayout(layout);
  printer.setFullPage(true);
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(QStringLiteral("인쇄 미리 보기"));
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [&document](QPrinter* target) { draw_pages(document, *target); });
  return preview.exec() == QDialog::Accepted;
}

}  // namespace gamdok
