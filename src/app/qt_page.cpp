#include "app/qt_page.h"

#include "app/qt_scheme.h"

namespace gamdok {

LockedPage::LockedPage(QWebEngineProfile* profile, QObject* parent, const QString& start_page)
    : QWebEnginePage(profile, parent), start_(app_url(start_page)) {}

// The interface is the one start page: any other address of the program's
// own, a missing one above all, would put the engine's error page in its
// place, in a window with no controls of its own. Frames of the page are
// held to the resource folder.
bool LockedPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool is_main_frame) {
  if (is_main_frame) return url.adjusted(QUrl::RemoveFragment) == start_;
  return is_app_url(url);
}

QWebEnginePage* LockedPage::createWindow(WebWindowType) { return nullptr; }

void LocalOnlyInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QUrl url = info.requestUrl();
  const QString scheme = url.scheme();
  info.block(!is_app_url(url) && scheme != "data" && scheme != "blob");
}

}  // namespace gamdok
