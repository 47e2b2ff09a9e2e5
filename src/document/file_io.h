// Whole-file reads and safe whole-file writes. Every file the program writes
// goes through write_file_atomically.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace gamdok {

// Returns the whole content of the file at `path`. Throws std::runtime_error
// with a Korean message when it cannot be opened or read.
std::string read_file(const std::filesystem::path& path);

// Writes `content` to a temporary file in the folder of `path`, flushes it and
// renames it over `path`. On any failure `path` is left as it was, the
// temporary file is removed and std::runtime_error is thrown.
void write_file_atomically(const std::filesystem::path& path, std::string_view content);

// A path from the UTF-8 text that dialogs and the pages use, on every platform.
inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The UTF-8 text of a path.
inline std::string utf8_of(const std::filesystem::path& path) {
  auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace gamdok
