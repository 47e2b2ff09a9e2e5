#include "app/print_command.h"

#include <exception>
#include <optional>
#include <stdexcept>

#include <QEventLoop>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>

#include "app/api.h"
#include "app/print_kinds.h"
#include "app/qt_bridge.h"
#include "app/qt_host.h"
#include "app/qt_page.h"
#include "app/qt_print.h"
#include "app/qt_scheme.h"
#include "document/file_io.h"

namespace gamdok {

namespace {

// The page that draws one printout, named after the "#" of its address.
constexpr char PRINT_PAGE[] = "print.html";
// How the page tells that it is drawn, or why not ("failed:" and the reason).
constexpr char DRAWN[] = "ready";
constexpr char FAILED[] = "failed:";
// A school's largest printout is drawn in seconds.
constexpr int DRAW_LIMIT_MS = 120'000;

// Loads the printout `kind` into `page` and waits until the page has drawn
// it. Throws std::runtime_error when the page fails or takes too long.
void draw(QWebEnginePage& page, std::string_view kind) {
  QEventLoop loop;
  QString outcome;
  auto finish = [&](const QString& text) {
    if (!outcome.isEmpty()) return;
    outcome = text;
    loop.quit();
  };
  QObject::connect(&page, &QWebEnginePage::titleChanged, &loop, [&](const QString& title) {
    if (title == DRAWN || title.startsWith(FAILED)) finish(title);
  });
  QObject::connect(&page, &QWebEnginePage::loadFinished, &loop, [&](bool ok) {
    if (!ok) finish(QString(FAILED) + "인쇄 화면을 불러오지 못했습니다.");
  });
  QTimer::singleShot(DRAW_LIMIT_MS, &loop, [&] { finish(QString(FAILED) + "인쇄 화면을 그리는 데 너무 오래 걸립니다."); });
  QUrl url = app_url(PRINT_PAGE);
  url.setFragment(QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())));
  page.load(url);
  loop.exec();
  if (outcome != DRAWN) throw std::runtime_error(outcome.mid(static_cast<qsizetype>(sizeof FAILED - 1)).toStdString());
}

}  // namespace

int print_pdf(const std::vector<std::string>& args, std::ostream& errors) {
  try {
    if (args.size() != 3) {
      throw std::runtime_error("사용법: gamdok --print-pdf 종류 문서.json 출력.pdf (종류: " + print_kind_names() + ")");
    }
    const PrintKind& kind = print_kind(args[0]);
    json document = parse_document(read_file(path_from_utf8(args[1])));

    QtHost host;
    Api api(host, errors, std::move(document), std::nullopt);
    PageBridge bridge(api);
    QWebEngineProfile profile;  // off the record: nothing of the run is kept
    serve_app_scheme(&profile, host.resource_dir());
    profile.setUrlRequestInterceptor(new LocalOnlyInterceptor(&profile));
    LockedPage page(&profile, nullptr, PRINT_PAGE);
    QWebChannel channel;
    channel.registerObject(PageBridge::CHANNEL_NAME, &bridge);
    page.setWebChannel(&channel);

    draw(page, kind.name);
    write_file_atomically(path_from_utf8(args[2]), pdf_of(page, a4_layout(kind.orientation)));
    return 0;
  } catch (const std::exception& e) {
    errors << "gamdok: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace gamdok
