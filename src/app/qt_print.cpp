#include "app/qt_print.h"

#include <stdexcept>

#include <QEventLoop>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace gamdok {

namespace {

// Runs a local event loop until `done` is set; the engine may also answer
// before the loop has started.
template <typename Start>
void wait_for(QObject* context, Start start, bool& done) {
  QEventLoop loop;
  QObject::connect(context, &QObject::destroyed, &loop, &QEventLoop::quit);
  start([&] {
    done = true;
    loop.quit();
  });
  if (!done) loop.exec();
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
  wait_for(
      &page,
      [&](auto finish) {
        page.printToPdf(
            [&pdf, finish](const QByteArray& bytes) {
              pdf = bytes;
              finish();
            },
            layout);
      },
      done);
  if (pdf.isEmpty()) throw std::runtime_error("PDF를 만들지 못했습니다.");
  return pdf.toStdString();
}

bool print_with_preview(QWebEngineView& view, const QPageLayout& layout) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(layout);
  QPrintPreviewDialog preview(&printer, &view);
  preview.setWindowTitle(QStringLiteral("인쇄 미리 보기"));
  // The preview asks for the pages whenever its settings change; the engine
  // prints asynchronously, and the preview must have them when this returns.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &view, [&view](QPrinter* target) {
    bool done = false;
    wait_for(
        &view,
        [&](auto finish) {
          QObject::connect(&view, &QWebEngineView::printFinished, &view, finish, Qt::SingleShotConnection);
          view.print(target);
        },
        done);
  });
  return preview.exec() == QDialog::Accepted;
}

}  // namespace gamdok
