// gamdok: the desktop program. Makes the bridge from the working copy (or,
// when that is broken and the user agrees, from an empty document), opens
// the main window on the start page and runs the event loop until the window
// is closed. It takes no environment (the test build aside, which reads its
// debugging port from it): the switches Chromium needs are decided here. Its
// one argument form, --print-pdf, writes a printout without a window
// (print_command.h).
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQuickWindow>
#include <QScreen>
#include <QTranslator>

#include "app/api.h"
#include "app/print_command.h"
#include "app/qt_bridge.h"
#include "app/qt_host.h"
#include "app/qt_platform.h"
#include "app/qt_scheme.h"
#include "app/window_position.h"
#include "app/working_copy.h"

namespace gamdok {
namespace {

std::vector<std::string> chromium_switches() {
  std::vector<std::string> switches;
  if (sandbox_refused()) switches.push_back("--no-sandbox");
  // Without a graphics device Chromium's GPU process fails and is retried
  // before Chromium falls back to software.
  if (!has_gpu()) switches.push_back("--disable-gpu");
#ifdef GAMDOK_TEST_WINDOW
  // Test builds only: tests drive the real window through the port they
  // chose, so that several can run at once.
  if (const char* port = std::getenv("GAMDOK_DEBUG_PORT")) switches.push_back("--remote-debugging-port=" + std::string(port));
#endif
  return switches;
}

// The argument list handed to QApplication, which keeps referring to it for
// the whole run.
class QtArguments {
 public:
  explicit QtArguments(const char* program) : strings_{program} {
    std::vector<std::string> switches = chromium_switches();
    if (!switches.empty()) strings_.push_back("--webEngineArgs");
    strings_.insert(strings_.end(), switches.begin(), switches.end());
    for (std::string& s : strings_) pointers_.push_back(s.data());
    pointers_.push_back(nullptr);
    count_ = static_cast<int>(strings_.size());
  }

  int& count() { return count_; }
  char** values() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
  int count_ = 0;
};

// Korean for everything Qt itself shows: dialog buttons, file dialogs.
void use_korean(QApplication& app, QTranslator& translator) {
  if (translator.load(QLocale(), "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    app.installTranslator(&translator);
  }
}

std::vector<ScreenSize> list_screens() {
  std::vector<ScreenSize> sizes;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QSize size = screen->size();
    sizes.push_back({size.width(), size.height()});
  }
  return sizes;
}

int run(const char* program, const std::vector<std::string>& args) {
  const bool print_pdf_mode = !args.empty() && args.front() == PRINT_PDF_SWITCH;
  // The printing command shows nothing, and needs no screen.
  if (print_pdf_mode) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error carries the command's own reason alone, not Qt's notes
    // on the missing screen and graphics.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
      if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << '\n';
    });
  }
  QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
  register_app_scheme();
  // Qt's OpenGL path would only draw Chromium's software frames again
  // through a software OpenGL, slowly, and it stalls on some drivers.
  if (!has_gpu()) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QtArguments arguments(program);
  QApplication app(arguments.count(), arguments.values());
  // The program's settings are kept under this name.
  QApplication::setOrganizationName("gamdok");
  QApplication::setApplicationName("gamdok");
  QApplication::setDesktopFileName("gamdok");
  QTranslator translator;
  use_korean(app, translator);
  if (print_pdf_mode) return print_pdf({args.begin() + 1, args.end()}, std::cerr);

  QtHost host;
  std::optional<json> data = start_document(std::filesystem::path(Api::WORKING_COPY), host, std::cerr, std::time(nullptr));
  if (!data) return EXIT_FAILURE;
  Api api(host, std::cout, std::move(*data));
  PageBridge bridge(api);
  host.open_window(&bridge, initial_position(list_screens, std::cout));
  return QApplication::exec();
}

}  // namespace
}  // namespace gamdok

int main(int argc, char* argv[]) { return gamdok::run(argv[0], {argv + 1, argv + argc}); }
