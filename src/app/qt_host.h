// The desktop window platform: one frameless Qt WebEngine window that shows
// the pages from the resource folder, and Qt's file dialogs on it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "app/host.h"
#include "app/window_position.h"

class QObject;
class QScreen;
class QWebEngineView;

namespace gamdok {

inline constexpr char WINDOW_TITLE[] = "시험감독 배정 프로그램";

class QtHost : public Host {
 public:
  // Requires the QApplication. Finds the resource folder from the program's
  // own folder and the current directory.
  QtHost();
  ~QtHost() override;

  // Creates and shows the main window on the start page, with `bridge`
  // on the page's web channel. Without `position` the platform places it.
  void open_window(QObject* bridge, std::optional<WindowPosition> position);

  std::vector<std::string> ask_save(std::string_view proposed_name, const FileTypes& types) override;
  std::vector<std::string> ask_open(const FileTypes& types) override;
  std::vector<std::string> ask_folder() override;
  bool has_window() const override { return view_ != nullptr; }
  void minimize() override;
  void maximize() override;
  void restore() override;
  void close() override;
  Bounds bounds() const override;
  void move(std::int64_t x, std::int64_t y) override;
  // Gives the window that size, held to the work area of the screen it is
  // on (see fitted_size).
  void resize(std::int64_t w, std::int64_t h) override;
  bool ask_broken_working_copy(const std::string& question) override;
  // Kept with QSettings, per user.
  std::string setting(std::string_view key) const override;
  void set_setting(std::string_view key, const std::string& value) override;
  // Print the main window's page (qt_print.h).
  bool print_page(PaperOrientation orientation) override;
  std::string page_pdf(PaperOrientation orientation) override;
  std::filesystem::path resource_dir() const override { return resource_dir_; }
  std::filesystem::path program_dir() const override { return program_dir_; }

 private:
  // Sizes the window to `w` x `h` on `screen` and makes the minimum the
  // one of that screen.
  void hold_to(const QScreen* screen, std::int64_t w, std::int64_t h);

  std::filesystem::path program_dir_;
  std::filesystem::path resource_dir_;
  std::unique_ptr<QWebEngineView> view_;
};

}  // namespace gamdok
