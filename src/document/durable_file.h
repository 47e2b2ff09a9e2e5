// The few file operations that the standard library cannot do portably:
// creating a file exclusively and flushing it, and a folder, to the disk.
// One implementation per platform: durable_file_posix.cpp and
// durable_file_windows.cpp.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace gamdok::durable {

// Creates the file `path`, which must not exist yet, writes `content` to it
// and flushes it to the disk before closing it. The file gets exactly `mode`
// when given, the platform's default for new files otherwise. Returns the
// error of the first step that failed, leaving whatever was created for the
// caller to remove.
std::error_code write_new_file(const std::filesystem::path& path, std::string_view content,
                               std::optional<std::filesystem::perms> mode);

// Flushes the entries of the folder `path` (a rename done in it) to the
// disk where the platform allows it. Returns the error, if any.
std::error_code sync_folder(const std::filesystem::path& path);

// False when the user of the process may not write the existing file `path`
// by the platform's access rules (ownership, groups, access lists).
bool may_write(const std::filesystem::path& path);

}  // namespace gamdok::durable
