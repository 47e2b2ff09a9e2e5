// A web page that stays on the program's start page: it follows no link
// away from it, opens no new window and loads nothing from outside the
// resource folder.
#pragma once

#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

namespace gamdok {

// The page the window shows, in the resource folder.
inline constexpr char START_PAGE[] = "index.html";

class LockedPage : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
};

// Blocks every request of a profile that leaves the program's scheme
// (except inline data: and blob: addresses the pages make themselves).
class LocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

}  // namespace gamdok
