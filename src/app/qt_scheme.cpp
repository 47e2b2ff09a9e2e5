/*
 * Serves the program's pages to the web engine from a folder on disk, under a scheme of its own.
 * The scheme is registered once for the process, then a handler is installed on a profile. Each
 * request passes through the handler, which refuses foreign addresses and methods other than GET,
 * tries the built-in channel script, and then looks for a file under its root. The scheme and host
 * constants are shared by the code that builds addresses and the code that checks them, so the two
 * agree.
 */
#include "app/qt_scheme.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include <QBuffer>
#include <QFile>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include "document/file_io.h"
#include "app/host.h"

namespace gamdok {

namespace fs = std::filesystem;

namespace {

constexpr char SCHEME[] = "gamdok";
constexpr char HOST[] = "app";

// The page-side half of QWebChannel, served from the copy built into Qt so
// that it always matches the channel it talks to.
constexpr char CHANNEL_SCRIPT_PATH[] = "/qwebchannel.js";
constexpr char CHANNEL_SCRIPT_RESOURCE[] = ":/qtwebchannel/qwebchannel.js";

struct MimeType {
  std::string_view extension;
  const char* type;
};

// Module scripts load only with a JavaScript type.
const MimeType MIME_TYPES[] = {
    {".html", "text/html"},        {".js", "text/javascript"}, {".mjs", "text/javascript"}, {".css", "text/css"},
    {".json", "application/json"}, {".svg", "image/svg+xml"},  {".png", "image/png"},       {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},       {".gif", "image/gif"},      {".ico", "image/x-icon"},    {".woff2", "font/woff2"},
};

QByteArray mime_type_of(const fs::path& file) {
  // Lower-cased before the lookup, so "LOGO.PNG" still becomes image/png. The cast to unsigned
  // char matters because tolower is undefined for negative values.
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const MimeType& m : MIME_TYPES) {
    if (m.extension == extension) return m.type;
  }
  return "application/octet-stream";
}

// The file that `url_path` names under `root`, or nothing when there is
// none. Real paths are compared, so neither ".." nor a symbolic link can lead
// out of the folder.
std::optional<fs::path> file_under(const fs::path& root, const QString& url_path) {
  std::error_code error;
  // The path of a URL starts with "/", and joining an absolute path would replace `root`;
  // relative_path() drops that slash. canonical() also fails for a missing file, which ends as
  // "nothing" below.
  fs::path file = fs::canonical(root / path_from_utf8(url_path.toStdString()).relative_path(), error);
  if (error || !fs::is_regular_file(file, error)) return std::nullopt;
  // Compares whole path components, so with root /a/res the file /a/res2/x is refused although its
  // text begins alike. `root` has to be canonical too for this to match.
  if (std::mismatch(root.begin(), root.end(), file.begin(), file.end()).first != root.end()) return std::nullopt;
  return file;
}

void reply(QWebEngineUrlRequestJob* job, const QByteArray& mime_type, const QByteArray& content) {
  // The engine reads the buffer after this function has returned, so it belongs to the job and is
  // deleted with it.
  auto* body = new QBuffer(job);
  body->setData(content);
  job->reply(mime_type, body);
}

class AppSchemeHandler : public QWebEngineUrlSchemeHandler {
 public:
  AppSchemeHandler(const fs::path& resource_dir, QObject* parent) : QWebEngineUrlSchemeHandler(parent) {
    std::error_code error;
    root_ = fs::canonical(resource_dir, error);
    if (error) root_ = resource_dir;
  }

  void requestStarted(QWebEngineUrlRequestJob* job) override {
    const QUrl url = job->requestUrl();
    if (job->requestMethod() != "GET" || !is_app_url(url)) {
      job->fail(QWebEngineUrlRequestJob::RequestDenied);
      return;
    }
    // Should the built-in script fail to open, the request falls through to the folder like any
    // other path.
    if (url.path() == CHANNEL_SCRIPT_PATH) {
      QFile script(CHANNEL_SCRIPT_RESOURCE);
      if (script.open(QIODevice::ReadOnly)) {
        reply(job, "text/javascript", script.readAll());
        return;
      }
    }
    std::optional<fs::path> file = file_under(root_, url.path());
    if (!file) {
      job->fail(QWebEngineUrlRequestJob::UrlNotFound);
      return;
    }
    // The file can vanish or become unreadable after the check above, so a read error fails this
    // one request.
    try {
      std::string content = read_file(*file);
      reply(job, mime_type_of(*file), QByteArray(content.data(), static_cast<qsizetype>(content.size())));
    } catch (const std::runtime_error&) {
      job->fail(QWebEngineUrlRequestJob::RequestFailed);
    }
  }

 private:
  fs::path root_;
};

}  // namespace

QUrl app_url(const QString& path) {
  QUrl url;
  url.setScheme(SCHEME);
  url.setHost(HOST);
  url.setPath("/" + path);
  return url;
}

bool is_app_url(const QUrl& url) { return url.scheme() == SCHEME && url.host() == HOST; }

void register_app_scheme() {
  QWebEngineUrlScheme scheme(SCHEME);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  // Secure, so that the pages are a secure context; CORS-enabled, since
  // module scripts load in CORS mode.
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

void serve_app_scheme(QWebEngineProfile* profile, const fs::path& resource_dir) {
  // The profile does not take ownership of an installed handler; making it the parent keeps the
  // handler alive as long as the profile.
  profile->installUrlSchemeHandler(SCHEME, new AppSchemeHandler(resource_dir, profile));
}

}  // namespace gamdok
