// What the bridge needs from the window platform, and nothing more. The Qt
// window implements it for the desktop program, the command-line tool answers
// its dialogs from the command line, and tests script a fake.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/file_io.h"

namespace gamdok {

// File-type filters of a dialog, each a description and its pattern, in the
// order offered: {"JSON 파일", "*.json"}.
using FileTypes = std::vector<std::pair<std::string, std::string>>;

// How a printout stands on its A4 sheet.
enum class PaperOrientation { portrait, landscape };

struct Bounds {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t w = 0;
  std::int64_t h = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // File dialogs on the main window. Each returns the chosen paths as UTF-8
  // text, or nothing when the user cancels.
  virtual std::vector<std::string> ask_save(std::string_view proposed_name, const FileTypes& types) = 0;
  virtual std::vector<std::string> ask_open(const FileTypes& types) = 0;
  // A folder dialog; the chosen folder, or nothing when the user cancels.
  virtual std::vector<std::string> ask_folder() = 0;

  // Whether the main window exists yet. The window operations below are
  // called only when it does.
  virtual bool has_window() const = 0;
  virtual void minimize() = 0;
  virtual void maximize() = 0;
  virtual void restore() = 0;
  virtual void close() = 0;
  virtual Bounds bounds() const = 0;
  virtual void move(std::int64_t x, std::int64_t y) = 0;
  virtual void resize(std::int64_t w, std::int64_t h) = 0;

  // Asks whether to move a working copy that cannot be read aside and start
  // from an empty document; `question` says why and where. Returns true for
  // yes. A host that cannot ask answers no, and the program does not start.
  virtual bool ask_broken_working_copy(const std::string& /*question*/) { return false; }

  // The program's own settings, kept for the user across runs apart from
  // any document: the value of `key`, "" when it has none. A host without
  // settings keeps nothing.
  virtual std::string setting(std::string_view /*key*/) const { return {}; }
  virtual void set_setting(std::string_view /*key*/, const std::string& /*value*/) {}

  // Printing of the page the main window shows, on A4 paper with the
  // printouts' margins. print_page opens the platform's print dialog with a
  // preview and returns false when the user cancels it; page_pdf returns the
  // page as a PDF file's bytes. A host without a window to print throws
  // std::runtime_error, as these defaults do.
  virtual bool print_page(PaperOrientation orientation);
  virtual std::string page_pdf(PaperOrientation orientation);

  // The folder of the program's packaged pages.
  virtual std::filesystem::path resource_dir() const = 0;
  // The folder that holds the program itself.
  virtual std::filesystem::path program_dir() const = 0;
};

}  // namespace gamdok
