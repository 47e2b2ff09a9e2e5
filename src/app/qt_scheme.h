// The program's own URL scheme: gamdok://app/PATH is the file PATH of the
// resource folder. The pages load from it, never from file:// (where module
// scripts are refused) and never from the network.
#pragma once

#include <filesystem>

#include <QUrl>

class QWebEngineProfile;

namespace gamdok {

// The address of `path` in the resource folder.
QUrl app_url(const QString& path);

// Whether `url` names something in the resource folder.
bool is_app_url(const QUrl& url);

// Declares the scheme to the web engine. Must run before the QApplication is
// made.
void register_app_scheme();

// Makes `profile` answer the scheme with the files under `resource_dir`
// and with Qt's web channel script; every other request of it fails.
void serve_app_scheme(QWebEngineProfile* profile, const std::filesystem::path& resource_dir);

}  // namespace gamdok
