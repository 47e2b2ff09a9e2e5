#include "app/qt_host.h"

#include <algorithm>
#include <climits>

#include <QCoreApplication>
#include <QFileDialog>
#include <QStringList>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "app/qt_bridge.h"
#include "app/qt_page.h"
#include "app/qt_scheme.h"
#include "app/resource_dir.h"

namespace gamdok {

namespace {

QString qt_text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Filters in Qt's syntax: "JSON 파일 (*.json);;모든 파일 (*.*)".
QString qt_filters(const FileTypes& types) {
  QStringList filters;
  for (const auto& [description, pattern] : types) {
    QString qt_pattern = qt_text(pattern);
#ifndef Q_OS_WIN
    // Outside Windows "*.*" means names with a dot, and Qt's own dialog
    // hides every other file under it; "all files" is "*" there.
    if (qt_pattern == "*.*") qt_pattern = "*";
#endif
    filters << qt_text(description) + " (" + qt_pattern + ")";
  }
  return filters.join(";;");
}

std::vector<std::string> chosen(const QString& path) {
  if (path.isEmpty()) return {};
  return {path.toStdString()};
}

int clamp_to_int(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

QtHost::QtHost()
    : program_dir_(path_from_utf8(QCoreApplication::applicationDirPath().toStdString())),
      resource_dir_(find_resource_dir(program_dir_, std::filesystem::current_path())) {}

QtHost::~QtHost() = default;

void QtHost::open_window(QObject* bridge, std::optional<WindowPosition> position) {
  QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
  serve_app_scheme(profile, resource_dir_);
  profile->setUrlRequestInterceptor(new LocalOnlyInterceptor(profile));

  view_ = std::make_unique<QWebEngineView>();
  view_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  view_->setWindowTitle(QString::fromUtf8(WINDOW_TITLE));
  view_->setMinimumSize(WINDOW_WIDTH, WINDOW_HEIGHT);
  view_->resize(WINDOW_WIDTH, WINDOW_HEIGHT);
  if (position) view_->move(position->x, position->y);
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  view_->setAcceptDrops(false);

  auto* page = new LockedPage(profile, view_.get());
  auto* channel = new QWebChannel(page);
  channel->registerObject(PageBridge::CHANNEL_NAME, bridge);
  page->setWebChannel(channel);
  view_->setPage(page);
  page->load(app_url("index.html"));
  view_->show();
}

std::vector<std::string> QtHost::ask_save(std::string_view proposed_name, const FileTypes& types) {
  return chosen(QFileDialog::getSaveFileName(view_.get(), QStringLiteral("파일 저장"), qt_text(proposed_name),
                                             qt_filters(types)));
}

std::vector<std::string> QtHost::ask_open(const FileTypes& types) {
  return chosen(QFileDialog::getOpenFileName(view_.get(), QStringLiteral("파일 열기"), QString(), qt_filters(types)));
}

std::vector<std::string> QtHost::ask_folder() {
  return chosen(QFileDialog::getExistingDirectory(view_.get(), QStringLiteral("폴더 선택")));
}

void QtHost::minimize() { view_->showMinimized(); }

void QtHost::maximize() { view_->showMaximized(); }

void QtHost::restore() { view_->showNormal(); }

void QtHost::close() { view_->close(); }

Bounds QtHost::bounds() const { return {view_->x(), view_->y(), view_->width(), view_->height()}; }

void QtHost::move(std::int64_t x, std::int64_t y) { view_->move(clamp_to_int(x), clamp_to_int(y)); }

void QtHost::resize(std::int64_t w, std::int64_t h) { view_->resize(clamp_to_int(w), clamp_to_int(h)); }

}  // namespace gamdok
