// A web page that stays on its start page, the program's by default: it
// follows no link away from it, opens no new window and loads nothing from
// outside the resource folder.
#pragma once

#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

namespace gamdok {

// The page the window shows, in the resource folder.
inline constexpr char START_PAGE[] = "index.html";

class LockedPage : public QWebEnginePage {
 public:
  // `start_page`: the page's file in the resource folder.
  LockedPage(QWebEngineProfile* profile, QObject* parent, const QString& start_page = START_PAGE);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  QUrl start_;
};

// Blocks every request of a profile that leaves the program's scheme
// (except inline data: and blob: addresses the pages make themselves).
class LocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
 public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

  void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

}  // namespace gamdok
