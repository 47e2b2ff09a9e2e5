// Whole-file reads and safe whole-file writes. Every file the program writes
// goes through write_file_atomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace gamdok {

// Files larger than this are not read: a school's document is a few hundred
// kilobytes, and the largest ever seen some tens of megabytes.
inline constexpr std::uintmax_t MAX_READ_BYTES = std::uintmax_t{128} << 20;

// Returns the whole content of the regular file at `path` (symbolic links
// followed). Throws std::runtime_error with a Korean message naming the path
// when it is missing, a folder, anything but a regular file (a FIFO would
// block the program), a link loop, larger than `max_bytes`, or cannot be
// read. Nothing is opened before the kind of file is known.
std::string read_file(const std::filesystem::path& path, std::uintmax_t max_bytes = MAX_READ_BYTES);

// Saves `content` at `path` so that a crash or a full disk never leaves a
// damaged file: the content goes to a new temporary file in the same folder,
// is flushed to the disk, and the temporary file is renamed over the target,
// after which the folder is flushed too.
//
// A symbolic link at `path` is followed: its final target is replaced and
// the link stays. An existing target keeps its permissions. A target that is
// read-only or that the user may not write, a folder, or anything but a
// regular file is refused. Temporary files of earlier saves into the same
// folder that were left by a crash are removed first.
//
// A target with several hard links is replaced too, which detaches it from
// its other names: writing into the shared file in place would give up the
// guarantee that a crash leaves either the old or the new content. The
// returned text then tells the user so; it is empty otherwise.
//
// On any failure the target is left as it was, the temporary file is
// removed and std::runtime_error is thrown with a Korean message.
std::string write_file_atomically(const std::filesystem::path& path, std::string_view content);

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
