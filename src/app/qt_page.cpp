#include "app/qt_page.h"

#include "app/qt_scheme.h"

namespace gamdok {

bool LockedPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) { return is_app_url(url); }

QWebEnginePage* LockedPage::createWindow(WebWindowType) { return nullptr; }

void LocalOnlyInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
  const QUrl url = info.requestUrl();
  const QString scheme = url.scheme();
  info.block(!is_app_url(url) && scheme != "data" && scheme != "blob");
}

}  // namespace gamdok
