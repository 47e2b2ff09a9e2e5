/*
 * Carries out the program's window, dialog, settings and printing operations with Qt, around one
 * web view. The constructor only finds folders; open_window() creates the view, and the window and
 * printing methods use it directly, so they need that call first. File dialogs and settings also
 * work before it, the dialogs then having no parent. Sizes set at opening, by resize() or on a
 * change of screen all pass through hold_to().
 */
#include "app/qt_host.h"

#include <algorithm>
#include <climits>

#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWindow>

#include "app/qt_bridge.h"
#include "app/qt_edge_resize.h"
#include "app/qt_page.h"
#include "app/qt_print.h"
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

// A cancelled dialog gives an empty path and so an empty list; a choice gives a list of one.
std::vector<std::string> chosen(const QString& path) {
  if (path.isEmpty()) return {};
  return {path.toStdString()};
}

// Clamps before narrowing, so 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a
// negative number.
int clamp_to_int(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX)); }

// The work area of `screen`; that of a screen of the window's size when
// there is none or the platform reports it empty.
ScreenSize work_area(const QScreen* screen) {
  // A default QSize is -1 by -1 and counts as empty, so a null screen takes the same fallback as
  // an empty work area.
  const QSize size = screen != nullptr ? screen->availableGeometry().size() : QSize();
  if (size.isEmpty()) return {WINDOW_WIDTH, WINDOW_HEIGHT};
  return {size.width(), size.height()};
}

}  // namespace

// Members are initialized in the order the class declares them: program_dir_ must stay declared
// before resource_dir_, which is computed from it.
QtHost::QtHost()
    : program_dir_(path_from_utf8(QCoreApplication::applicationDirPath().toStdString())),
      resource_dir_(find_resource_dir(program_dir_, std::filesystem::current_path())) {}

// Defined here because unique_ptr needs the complete QWebEngineView to delete it, and the header
// only declares that class.
QtHost::~QtHost() = default;

void QtHost::open_window(QObject* bridge, std::optional<WindowPosition> position) {
  QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
  serve_app_scheme(profile, resource_dir_);
  // The profile owns the interceptor as its parent. Both this and the scheme handler are in place
  // before the page loads, so they cover its first request.
  profile->setUrlRequestInterceptor(new LocalOnlyInterceptor(profile));

  view_ = std::make_unique<QWebEngineView>();
  view_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  view_->setWindowTitle(QString::fromUtf8(WINDOW_TITLE));
  // The first screen is where the window opens, unless the platform places it.
  hold_to(QGuiApplication::primaryScreen(), WINDOW_WIDTH, WINDOW_HEIGHT);
  if (position) view_->move(position->x, position->y);
  new EdgeResizer(view_.get());
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  view_->setAcceptDrops(false);

  auto* page = new LockedPage(profile, view_.get());
  auto* channel = new QWebChannel(page);
  // The channel does not take ownership of the bridge, which stays the caller's. Registered before
  // the load, it is there when the page's script connects.
  channel->registerObject(PageBridge::CHANNEL_NAME, bridge);
  page->setWebChannel(channel);
  view_->setPage(page);
  page->load(app_url(START_PAGE));
  // Creates the native window. Until then windowHandle() is null, so the connection below has to
  // come after it.
  view_->show();
  // Taken to another screen, the window takes that screen's limits.
  QObject::connect(view_->windowHandle(), &QWindow::screenChanged, view_.get(),
                   [this](QScreen* screen) { hold_to(screen, view_->width(), view_->height()); });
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

bool QtHost::ask_broken_working_copy(const std::string& question) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(WINDOW_TITLE), QString::fromStdString(question));
  QPushButton* move_aside = box.addButton(QStringLiteral("옮기고 빈 문서로 시작"), QMessageBox::AcceptRole);
  box.addButton(QStringLiteral("끝내기"), QMessageBox::RejectRole);
  // Enter takes the way that keeps the file and lets the user work.
  box.setDefaultButton(move_aside);
  box.exec();
  // Escape or closing the box counts as its reject button, so that gives false too.
  return box.clickedButton() == move_aside;
}

std::string QtHost::setting(std::string_view key) const {
  // A key never stored reads as an empty string, the same as one stored empty.
  return QSettings().value(qt_text(key)).toString().toStdString();
}

void QtHost::set_setting(std::string_view key, const std::string& value) {
  QSettings().setValue(qt_text(key), qt_text(value));
}

bool QtHost::print_page(PaperOrientation orientation) { return print_with_preview(*view_->page(), view_.get(), a4_layout(orientation)); }

// Waits in a nested event loop for the engine's PDF, so other events are handled meanwhile. Throws
// std::runtime_error when the PDF comes back empty.
std::string QtHost::page_pdf(PaperOrientation orientation) { return pdf_of(*view_->page(), a4_layout(orientation)); }

void QtHost::minimize() { view_->showMinimized(); }

void QtHost::maximize() { view_->showMaximized(); }

void QtHost::restore() { view_->showNormal(); }

void QtHost::close() { view_->close(); }

Bounds QtHost::bounds() const { return {view_->x(), view_->y(), view_->width(), view_->height()}; }

void QtHost::move(std::int64_t x, std::int64_t y) { view_->move(clamp_to_int(x), clamp_to_int(y)); }

void QtHost::resize(std::int64_t w, std::int64_t h) { hold_to(view_->screen(), w, h); }

void QtHost::hold_to(const QScreen* screen, std::int64_t w, std::int64_t h) {
  const ScreenSize area = work_area(screen);
  const ScreenSize least = minimum_size(area);
  const ScreenSize size = fitted_size(w, h, area);
  // The minimum goes first because Qt holds resize() to the current one: coming from a larger
  // screen, the old minimum could keep the window bigger than the new size.
  view_->setMinimumSize(least.width, least.height);
  view_->resize(size.width, size.height);
}

}  // namespace gamdok
