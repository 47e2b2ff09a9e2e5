// Printing of a web page on A4 paper: through the platform's print dialog
// with a preview, or into a PDF file's bytes. The engine lays the page out
// itself, in its print media; what the page shows there is the page's.
#pragma once

#include <string>

#include <QPageLayout>

#include "app/host.h"

class QWebEnginePage;
class QWidget;

namespace gamdok {

// A4 in `orientation` with the printouts' margins.
QPageLayout a4_layout(PaperOrientation orientation);

// The PDF of `page` laid out on `layout`. Waits for the engine in a local
// event loop. Throws std::runtime_error (Korean) when the engine gives none.
std::string pdf_of(QWebEnginePage& page, const QPageLayout& layout);

// Shows the print preview of `page` on `layout`, over `parent`, and prints
// it to the printer the user picks there. Returns false when the user
// closes the preview without printing. Throws std::runtime_error (Korean)
// when the engine gives no pages.
bool print_with_preview(QWebEnginePage& page, QWidget* parent, const QPageLayout& layout);

}  // namespace gamdok
