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

}  // namespace gamdok
